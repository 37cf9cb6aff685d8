// Opening live video and playback from the main window, and its reports.
#include "QZorvClientDlg.h"

#include "LogicMessages.h"
#include "QAutoRun.h"
#include "QCommon.h"
#include "QMainWindowLinks.h"
#include "QOpenRealReport.h"
#include "QPaneWall.h"
#include "QTaskbarNotifier.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QGuiApplication>

namespace {

// The GUI thread waits for the device while a stream is opened into a pane.
class WaitCursor
{
public:
    // The override cursor is a stack in Qt, so the push here and the pop in the destructor must
    // stay paired; tying both to a scope keeps that true on each way out of it.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A scheme lock alone does not make the pane busy: at least one channel slot in use must also hold
// a handle.
bool IsSchemeRunPane(const QWndOpenInfo& info)
{
    if (!info.bSchemeLock)
        return false;
    // The reported count is clamped so that the loop stays inside the channels array.
    const int used = qBound(0, info.nChannelCount, QWndOpenInfo::MaxChannels);
    for (int slot = 0; slot < used; ++slot) {
        if (info.channels[slot].lHandle != 0)
            return true;
    }
    return false;
}

} // namespace

// Returns what RealPlay gives, or a negative code from the checks before it: -101 when no pane is
// chosen, -205 when the device has no login handle, -1 for a running scheme, an unknown device or
// a channel out of range. A pane of -1 means the selected one.
int QZorvClientDlg::OpenReal(int pane, unsigned long deviceId, int channel, int stream, bool messageBox,
                             bool paneText, bool noSchemeCheck)
{
    QPaneWall* grid = GetRealPaneWall();
    if (pane == -1)
        pane = grid ? grid->GetSelWndIndex() : -1;
    if (pane == -1) {
        showOpenRealFailMessage(-101, messageBox, -1, QString());
        return -101;
    }

    QZorvLogic* logic = Singleton<QZorvLogic>::instance();
    QWndOpenInfo before;
    // Taken before RealPlay, because the decode type and the first handle are needed below as they
    // were before this call.
    logic->GetRealPlayWndOpenInfo(pane, before);

    if (!noSchemeCheck && IsSchemeRunPane(before)) {
        if (messageBox)
            QCommon::ShowMsgInfo(this, QObject::tr("Task or Project is in process now!"), QCommon::MsgOk);
        return -1;
    }

    const quint32 devId = quint32(deviceId);
    QDevInfo dev;
    logic->GetDevice(devId, dev);
    if (dev.nDevId == 0 || dev.nDevId != devId)
        return -1;
    const QString deviceName = dev.strTitle;

    if (dev.lLoginHandle == 0) {
        m_pAutoRun->AddReLoginDeviceInfo(dev);
        showOpenRealFailMessage(-205, messageBox, paneText ? pane : -1, paneText ? deviceName : QString());
        if (before.nDecodeType != 1)
            logic->StopRealWndPlay(pane, -1, false);
        return -205;
    }

    // Channel numbers above 999 skip the range check. With 4 channels, 0 to 3 pass, 4 to 999 are
    // refused and 1000 goes on to RealPlay.
    if (channel <= 999 && (channel < 0 || channel >= dev.nChannelNum))
        return -1;

    int result;
    {
        // The inner block ends before the result is reported, so a message box does not appear
        // under the wait cursor.
        WaitCursor wait;
        const WId window = grid ? grid->GetHWND(pane) : 0;
        result = logic->RealPlay(devId, channel, pane, window, stream);
    }
    showOpenRealFailMessage(result, messageBox, paneText ? pane : -1, paneText ? deviceName : QString());

    // The refresh is posted only when the first slot held no stream before and the open succeeded.
    if (result >= 0 && before.channels[0].lHandle == 0)
        QCommon::PostMessage(this, MsgVideoWndRefresh, quint32(pane), PaneRefreshClearMsg);
    return result;
}

// A notice excludes the other two outputs, while the pane text and the message box can both appear
// for one result. Callers suppress the pane text with a pane of -1 or an empty device name.
void QZorvClientDlg::showOpenRealFailMessage(int result, bool messageBox, int pane, QString deviceName)
{
    const QOpenRealReport report = QOpenRealReport::For(result);
    if (report.asNotice) {
        QString title = report.noticeTitle;
        QString text = report.text;
        m_pTaskbarNotifier->AddNotification(title, text, 0, 20, 2000, 20);
        return;
    }
    if (report.inPane && pane >= 0 && !deviceName.isEmpty()) {
        if (QPaneWall* grid = GetRealPaneWall())
            grid->SetMsgOfVideoWnd(pane, QStringLiteral("%1\n%2").arg(deviceName, report.text), Qt::red);
    }
    if (report.inBox && messageBox)
        QCommon::ShowMsgInfo(this, report.text, QCommon::MsgOk);
}

int QZorvClientDlg::OpenMutlNetReplay(int pane, unsigned long deviceId, QVector<NET_RECORDFILE_INFO>& records)
{
    QPaneWall* grid = QMainWindowLinks::PlaybackPaneWall(this);
    if (pane == -1)
        pane = grid ? grid->GetSelWndIndex() : -1;
    if (pane < 0)
        return -101;
    // Panes above 15, or a missing grid, go on with a window of 0.
    const WId window = (grid && pane <= 15) ? grid->GetHWND(pane) : 0;
    return Singleton<QZorvLogic>::instance()->PlayBackDeviceRecordEx(pane, window, quint32(deviceId), records);
}

int QZorvClientDlg::OpenOneNetReplay(int pane, unsigned long deviceId, NET_RECORDFILE_INFO& record)
{
    QVector<NET_RECORDFILE_INFO> records{record};
    return OpenMutlNetReplay(pane, deviceId, records);
}
