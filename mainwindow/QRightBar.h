#pragma once

#include "QDlgSkin.h"

// Stand-in for the right bar until it is built: an empty skinned strip. The main window uses
// the three operations below (through QMainWindowLinks); the right bar keeps them.
class QRightBar : public QDlgSkin
{
public:
    explicit QRightBar(QDlgSkin* parent) : QDlgSkin(parent) {}

    // The device tree of the device-list panel (the one drag source of channels).
    QWidget* DeviceTreeWidget() const { return nullptr; }
    // Message 112 on a live pane: QPTZ8Dlg::UpdatePtz8BtnsState() and QPTZDlg::on_screenfoucs_change().
    void RefreshPtzAfterPaneRefresh() {}
    // A live pane closed: QPTZ8Dlg::on_screenfoucs_change() and QPTZDlg::on_screenfoucs_change().
    void RefreshPtzAfterScreenFocus() {}
};
