// QDevManagerDlg: the checks, and saving, test-logging and deleting records of the working copy.

#include "QDevManagerDlg.h"

#include "QCheckBoxHeader.h"
#include "QCommon.h"
#include "QDevFieldChecks.h"
#include "QDevInfo.h"
#include "QDevMatch.h"
#include "QDevTableRows.h"
#include "QDeviceManager.h"
#include "ui_QDevManagerDlg.h"

#include <QGuiApplication>
#include <QStandardItemModel>

namespace {

// Must equal the constant of the same name beside the form code, which shows and locks fields by
// it.
constexpr int kCardLoginType = 2;
// The login result that marks a device as an NVD. It is the one result that makes the dialog
// refuse a record; other failed logins still let it be stored.
constexpr int kLoginNvd = -9;

// The wait cursor while the GUI thread waits for a device.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copy would take one off that it never put on.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QString NvdMessage()
{
    return QObject::tr("The device is NVD, so you shouldn't  add it to list.");
}

} // namespace

bool QDevManagerDlg::IsSameDevice(const QDevInfo& a, const QDevInfo& b)
{
    return QDevMatch::IsSameDevice(a, b);
}

bool QDevManagerDlg::IsDeviceNeedReLogin(const QDevInfo& a, const QDevInfo& b)
{
    return QDevMatch::IsDeviceNeedReLogin(a, b);
}

// Reports one failure at a time and moves the focus to its field, so the operator corrects the
// form step by step.
bool QDevManagerDlg::checkDataValid()
{
    const auto failure = QDevFieldChecks::FirstFailure(formFields());
    if (!failure)
        return true;
    QCommon::ShowMsgInfo(this, failure->message, QCommon::MsgOk);
    fieldWidget(failure->focus)->setFocus(Qt::OtherFocusReason);
    return false;
}

// Looks for a duplicate of dev among the listed records, leaving out the given row: with four rows
// and row 2, it compares rows 0, 1 and 3. The comparison uses the records of the working copy,
// found by the ID in column 0, and not the texts in the table. Without a working copy the answer
// is false, with no message.
bool QDevManagerDlg::checkDataValid(const QDevInfo& dev, const int& row)
{
    QDeviceManager* devices = getCurUserDevManger();
    if (!devices)
        return false;
    for (int r = 0; r < m_pModel->rowCount(); ++r) {
        if (r == row)
            continue;
        const quint32 id = getCtrListData(r, 0, Qt::UserRole).toUInt();
        QDevInfo listed;
        devices->GetDevice(id, listed);
        // A row whose ID leads to no record has nothing to compare with and is passed over.
        if (listed.nDevId != id || id == 0)
            continue;
        if (QDevMatch::IsDuplicate(listed, dev)) {
            QCommon::ShowMsgInfo(this, QObject::tr("Device Title or IP has in list!"), QCommon::MsgOk);
            return false;
        }
    }
    return true;
}

int QDevManagerDlg::testLogin(QDeviceManager& devices, quint32 id)
{
    const WaitCursor wait;
    const int result = devices.DeviceLoginNoMsg(id);
    // Done whatever the login returned: the test is there for its result, and the working copy is
    // not meant to stay connected.
    devices.DeviceLogoffNoMsg(id);
    return result;
}

// Rows below the removed one move up, so the stored numbers no longer fit and are gathered again
// from the boxes. With rows 1 and 3 checked, removing row 1 leaves {2}. This comes before the
// renumbering, whose changes to items may call tableItemChanged().
void QDevManagerDlg::removeRow(int row)
{
    m_pModel->removeRow(row);
    m_checkedRows.clear();
    for (int r = 0; r < m_pModel->rowCount(); ++r) {
        if (m_pModel->item(r, 0) && m_pModel->item(r, 0)->checkState() == Qt::Checked)
            m_checkedRows.insert(r);
    }
    QDevTableRows::Renumber(*m_pModel);
}

// Stores the form's record in the working copy and tests it against the device. 0 means stored,
// and the caller then returns to the view state; -1 means not stored, with the operator's input
// left in place except where a modified record turns out to be an NVD.
int QDevManagerDlg::addOrUpdateDeviceInfo()
{
    const QString title = m_pUi->txtName->text();
    QDeviceManager* devices = getCurUserDevManger();
    if (!devices)
        return -1;

    const bool adding = m_editState == EditStateAdd;
    QDevInfo dev;
    QDevInfo old;
    if (!adding) {
        const quint32 id = getCtrListData(currentRow(), 0, Qt::UserRole).toUInt();
        devices->GetDevice(id, dev);
        if (id == 0 || dev.nDevId != id)
            return -1;
        // Kept from before the form is read into dev, as the later comparison needs both versions.
        old = dev;
    }
    if (getCurrentEditData(&dev) != 0)
        return -1;

    if (adding) {
        if (devices->AddDevice(dev) != 0) {
            QCommon::ShowMsgInfo(this, QObject::tr("Add device failed: too many devices!"), QCommon::MsgOk);
            return -1;
        }
        // The login goes by ID and so needs the record in the registry first; that is why an NVD
        // is added and then taken out again.
        if (testLogin(*devices, dev.nDevId) == kLoginNvd) {
            devices->DelDevice(dev.nDevId);
            QCommon::ShowMsgInfo(this, NvdMessage(), QCommon::MsgOk);
            return -1;
        }
        // Read back so that the row shows what the login stored in the record.
        devices->GetDevice(dev.nDevId, dev);
        addDeviceToListOrUpdate(dev, -1);
    } else {
        devices->UpdateDevice(dev.nDevId, dev);
        QDevInfo oldLoggedIn = old;
        // Set on a copy, so the question whether the login data changed does not hinge on the
        // working copy's record being logged off at the moment.
        oldLoggedIn.nLoginState = 1;
        // The device is contacted when the record now points to another device or its login
        // changed. An edit that neither comparison reports is stored without a test.
        const bool retest = !QDevMatch::IsSameDevice(old, dev) || QDevMatch::IsDeviceNeedReLogin(oldLoggedIn, dev);
        if (retest) {
            // The counts belong to the device as it was before the edit. They are cleared so that
            // they do not outlive a failed login; after a good one the record is read again below.
            // Card login records keep theirs.
            if (dev.nLoginType != kCardLoginType) {
                dev.nChannelNum = 0;
                dev.nAlarmInNum = 0;
                dev.nAlarmOutNum = 0;
                devices->UpdateDevice(dev.nDevId, dev);
            }
            if (testLogin(*devices, dev.nDevId) == kLoginNvd) {
                devices->DelDevice(dev.nDevId);
                QCommon::ShowMsgInfo(this, NvdMessage(), QCommon::MsgOk);
                // The row names no record any more.
                removeRow(currentRow());
                if (m_pModel->rowCount() > 0)
                    m_pUi->tableView->selectRow(m_pModel->rowCount() - 1);
                // The caller stops at -1 without changing the state, so this path has to leave the
                // modify state and switch OK on by itself.
                setDeviceEditState(EditStateView);
                m_pUi->btnConfirm->setEnabled(true);
                return -1;
            }
            devices->GetDevice(dev.nDevId, dev);
        }
        addDeviceToListOrUpdate(dev, currentRow());
    }

    // The three texts are filled in by one arg() call, so a percent sign with a digit in the title
    // is left as typed.
    QCommon::ShowMsgInfo(this,
                         QStringLiteral("%1 %2 %3")
                             .arg(QObject::tr("Device:"), title, adding ? QObject::tr("Add succeed!") : QObject::tr("Update succeed!")),
                         QCommon::MsgOk);
    return 0;
}

// One button with two roles: the first click opens an empty form, the next one stores it. If
// storing fails, the form stays open for correction.
void QDevManagerDlg::on_btnAdd_clicked()
{
    if (m_editState == EditStateAdd) {
        if (addOrUpdateDeviceInfo() != 0)
            return;
        // The new record was put in the last row. It is selected before the state changes, because
        // the view state shows the record of the current row.
        m_pUi->tableView->selectRow(m_pModel->rowCount() - 1);
        setDeviceEditState(EditStateView);
        m_pUi->btnConfirm->setEnabled(true);
        return;
    }
    QDeviceManager* devices = getCurUserDevManger();
    if (!devices)
        return;
    // Asked before the form opens, so the operator does not fill in a record that cannot be added.
    if (devices->IsMaxCount()) {
        QCommon::ShowMsgInfo(this, QObject::tr("Add device failed: too many devices!"), QCommon::MsgOk);
        return;
    }
    setDeviceEditState(EditStateAdd);
    // OK stays off while a record is open, so the list cannot be applied with input that was not
    // stored.
    m_pUi->btnConfirm->setEnabled(false);
}

// Works like the add button: the first click unlocks the fields of the current record, the next
// one stores them.
void QDevManagerDlg::on_btnModify_clicked()
{
    if (m_editState != EditStateModify) {
        setDeviceEditState(EditStateModify);
        m_pUi->btnConfirm->setEnabled(false);
        return;
    }
    if (addOrUpdateDeviceInfo() != 0)
        return;
    setDeviceEditState(EditStateView);
    m_pUi->btnConfirm->setEnabled(true);
}

// Deletes the checked rows, not the selected one, and from the working copy alone; the logic's
// devices stay until OK.
void QDevManagerDlg::on_btnDel_clicked()
{
    const int answer = QCommon::ShowMsgInfo(this, QObject::tr("Are you sure to delete this item?"),
                                            QCommon::MsgOk | QCommon::MsgCancel);
    if (answer != QCommon::MsgOk)
        return;
    QDeviceManager* devices = getCurUserDevManger();
    if (!devices)
        return;
    // Goes from the highest row down, so the remaining numbers stay right. With rows 1 and 3
    // checked, removing row 1 first would turn row 3 into row 2. The ID is read before its row
    // goes.
    for (auto row = m_checkedRows.rbegin(); row != m_checkedRows.rend(); ++row) {
        devices->DelDevice(getCtrListData(*row, 0, Qt::UserRole).toUInt());
        m_pModel->removeRow(*row);
    }
    // Cleared before the state is set below, since the delete button is enabled from this set.
    m_checkedRows.clear();
    if (m_pModel->rowCount() > 0) {
        QDevTableRows::Renumber(*m_pModel);
        m_pUi->tableView->selectRow(m_pModel->rowCount() - 1);
    }
    setDeviceEditState(EditStateView);
    // With no rows left, no item change will come to switch the header's box off, so it is done
    // here.
    if (m_pModel->rowCount() == 0)
        m_pHeader->setCheckState(0, false);
}
