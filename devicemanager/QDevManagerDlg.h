#pragma once

#include "DeviceEditState.h"
#include "QDevEditFields.h"
#include "QDlgSkin.h"

#include <QList>
#include <QVariant>

#include <set>

class QCheckBoxHeader;
class QDevInfo;
class QDevManagerHost;
class QDeviceManager;
class QStandardItem;
class QStandardItemModel;
class QZorvLogic;
class Ui_QDevManagerDlg;

// "Device Manage": the operator edits a working copy of the device list, read from Device.xml into
// a registry of the dialog's own, with field checks, a duplicate test and a test login; "OK" applies
// it to the logic's registry and writes the file, "Cancel" drops it. Created once, hidden, by the
// settings panel; opened with Init() and then _Show().
class QDevManagerDlg : public QDlgSkin
{
    Q_OBJECT
public:
    // The super-user ID for which the dialog offers a working copy (a switch of the settings file).
    static constexpr const char* SuperUserId = "chief";

    explicit QDevManagerDlg(QWidget* parent = nullptr);
    ~QDevManagerDlg() override;

    // Where the dialog refreshes other windows and the login queue; null for none.
    void setHost(QDevManagerHost* host) { m_pHost = host; }

    // Opening: reads the working copy afresh and shows it in the view state.
    void Init();
    int loadAllUserAndDeviceInformation();
    QDeviceManager* getCurUserDevManger() const;
    int releaseAllDeviceInfo();
    // Applies the working copy to the logic, writes Device.xml and refreshes the device windows.
    int saveAllDeviceInfo();
    static void copyDeviceInfo(QDevInfo& dst, const QDevInfo& src);
    static void resetDeviceId(QDevInfo& dev, unsigned long id);

    // The table.
    bool setCtrListData(const int& row, const int& column, const QVariant& value, int role);
    QVariant getCtrListData(const int& row, const int& column, int role) const;
    void addDeviceToListOrUpdate(QDevInfo& dev, int row);
    void showCurDeviceList();

    // The record fields.
    void setDeviceEditState(DeviceEditState state);
    void setControlsEnable(bool enable);
    void showDeviceInfo(const QDevInfo& dev);
    int getCurrentEditData(QDevInfo* dev);
    bool checkDataValid();
    bool checkDataValid(const QDevInfo& dev, const int& row);
    static bool IsSameDevice(const QDevInfo& a, const QDevInfo& b);
    static bool IsDeviceNeedReLogin(const QDevInfo& a, const QDevInfo& b);
    int addOrUpdateDeviceInfo();

    DeviceEditState editState() const { return m_editState; }
    const std::set<int>& checkedRows() const { return m_checkedRows; }
    Ui_QDevManagerDlg* form() const { return m_pUi; }
    QStandardItemModel* tableModel() const { return m_pModel; }
    QCheckBoxHeader* tableHeader() const { return m_pHeader; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void OnSelectAllRows(int column, bool checked);
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
    void on_btnAdd_clicked();
    void on_btnModify_clicked();
    void on_btnDel_clicked();
    void on_btnConfirm_clicked();
    void tableItemChanged(QStandardItem* item);
    void OnLoginTypeIndexChanged(int index);
    void OnClose();

private:
    QZorvLogic& logic() const;
    int currentLoginType() const;
    int currentRow() const;
    QDevEditFields formFields() const;
    QWidget* fieldWidget(QDevField field) const;
    void setCardFieldsVisible(bool visible);
    // Logs the working copy's record in and out again, with a wait cursor; the login's result.
    int testLogin(QDeviceManager& devices, quint32 id);
    // Removes a row and renumbers the others.
    void removeRow(int row);

    Ui_QDevManagerDlg* m_pUi;
    QStandardItemModel* m_pModel = nullptr;
    QList<QWidget*> m_editControls;
    std::set<int> m_checkedRows;
    bool m_bBusy = false;
    DeviceEditState m_editState = EditStateView;

    QCheckBoxHeader* m_pHeader = nullptr;
    QDevManagerHost* m_pHost = nullptr;
    int m_nLastFilterRow = -1;  // the current row the viewport filter saw last
    bool m_bReadFailed = false; // Device.xml did not read when the dialog was opened
    int m_nReadCount = 0;       // records it gave
};
