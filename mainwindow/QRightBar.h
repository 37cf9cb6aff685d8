#pragma once

#include "QDlgSkin.h"
#include "QToolInfor.h"

#include <QSize>
#include <QVector>

class QDevTreeWidget;
class QMenuToolDlg;
class QPTZ8Dlg;
class QPTZDlg;
class QRightBarDevList;
class QSettingManageDlg;

// The right bar of the main window: an accordion of five panels (device list, PTZ pad, advanced
// PTZ panel, tools, settings), one expanded at a time; a panel standing as a window of its own is
// left out of the column until it docks again.
class QRightBar : public QDlgSkin
{
    Q_OBJECT
public:
    explicit QRightBar(QDlgSkin* parent);
    ~QRightBar() override;

    // Appends a panel to the column, collapsed, below the panels before it.
    void AddItem(QWidget* panel, QSize& collapsed, QSize& expanded);

    QRightBarDevList* DevListPanel() const { return m_pDevList; }
    QPTZ8Dlg* Ptz8Dlg() const { return m_pPtz8Dlg; }
    QPTZDlg* PtzDlg() const { return m_pPtzDlg; }
    QMenuToolDlg* MenuToolDlg() const { return m_pMenuToolDlg; }
    QSettingManageDlg* SettingManageDlg() const { return m_pSettingManageDlg; }
    const QVector<QToolInfor>& Panels() const { return m_lstTools; }

    // The device tree of the device-list panel (the one drag source of channels).
    QDevTreeWidget* DevTree() const;
    QWidget* DeviceTreeWidget() const;
    // Message 112 on a live pane: the PTZ pad's buttons and the advanced panel.
    void RefreshPtzAfterPaneRefresh();
    // A live pane was closed or the selection moved: both PTZ panels.
    void RefreshPtzAfterScreenFocus();

private slots:
    void active_response(QWidget* pTar, bool isDockView);

private:
    template <class Panel>
    Panel* AddPanel(Panel* panel);

    QRightBarDevList* m_pDevList = nullptr;
    QPTZ8Dlg* m_pPtz8Dlg = nullptr;
    QPTZDlg* m_pPtzDlg = nullptr;
    QMenuToolDlg* m_pMenuToolDlg = nullptr;
    QSettingManageDlg* m_pSettingManageDlg = nullptr;
    qint16 m_nNextTop = 1;
    QVector<QToolInfor> m_lstTools;
};
