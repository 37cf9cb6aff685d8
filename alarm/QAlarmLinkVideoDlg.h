#pragma once

#include "AlarmLinkInfo.h"
#include "QDlgSkin.h"

#include <QTimer>

class PixmapButtonEx;
class QAutoRun;
class QPaneWall;

// The pop-up window in which alarm linkage shows live video: a link goes to the pane showing the
// same link, a free pane, or (for a type with link priority) a pane of another alarm, else it
// waits in the logic's pending-link queue; each pane is released or refilled from the queue when
// its stay ends. The logic keeps the panes' state, streams and the queue.
class QAlarmLinkVideoDlg : public QDlgSkin
{
    Q_OBJECT

public:
    explicit QAlarmLinkVideoDlg(QWidget* parent);
    ~QAlarmLinkVideoDlg() override;

    // Shows the window and shows or queues the link; always 0.
    int OpenAlarmLink(const AlarmLinkInfo& link);

    // The queue that logs in a link's device when it is not logged in (the main window's).
    void SetLoginQueue(QAutoRun* queue) { m_pLoginQueue = queue; }
    QPaneWall* GetPaneWall() const { return m_pPaneWall; }

    // Whether a pane shown at shownAt with that stay has expired at now (seconds of the logic's steady
    // clock, so setting the system clock neither ends nor stretches a stay).
    static bool StayExpired(quint32 now, quint32 shownAt, qint32 staySeconds);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_update_alarmstate();
    void on_close_alarmWnd(int nWndNum);
    void on_videownd_sizeChanged();

private:
    void OpenAlarmLinkByOrder(const AlarmLinkInfo& link);
    void OpenAlarmLinkVideo(int pane, const AlarmLinkInfo& link);
    // The next pending link into the pane; false when none can be shown.
    bool OpenNextPendingLink(int pane);
    void SendPreset(int pane, const AlarmLinkInfo& link);

    QPaneWall* m_pPaneWall = nullptr;
    PixmapButtonEx* m_pExitButton = nullptr;
    PixmapButtonEx* m_pSwitchButton = nullptr;
    QTimer m_stateTimer;
    QAutoRun* m_pLoginQueue = nullptr;
};
