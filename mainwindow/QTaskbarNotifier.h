#pragma once

#include "QDlgSkin.h"
#include "QTaskNoticeSetting.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>

#include <atomic>

class QLabel;
class QLinkLabel;
class QThreadShowTaskNotice;

// The pop-up notifier: a frameless window that rises out of the screen's bottom edge at its
// right-hand end, shows a title and a message, and sinks again; queued notices are shown one
// after another. Its notice thread paces the steps; the window moves on the GUI thread.
class QTaskbarNotifier : public QDlgSkin
{
    Q_OBJECT
public:
    enum NoticeState { Rising = 0, Shown = 1, Sinking = 2, Hidden = 3 };

    explicit QTaskbarNotifier(QWidget* parent);
    ~QTaskbarNotifier() override;

    void StartService();
    // Queues a notice; any thread, returns at once.
    void AddNotification(QString& title, QString& text, unsigned long type, unsigned long riseStep,
                         unsigned long stay, unsigned long hideStep);
    // Ends the notice thread and drops the queued notices (the destructor does the same).
    void StopService();

    int State() const { return m_nState.load(); }
    int ShownHeight() const { return m_nShownHeight; }
    QString TitleText() const;
    QString MessageText() const;

    // For the notice thread.
    bool IsStopped() const { return m_bStop.load(); }
    bool PeekFirstNotice(QTaskNoticeSetting& notice);
    void SetSinking() { m_nState.store(Sinking); }
    // Sleeps for ms, or less when the service stops.
    void Pause(quint32 ms);
    void WaitForNotice() { m_semQueue.acquire(); }

protected:
    void customEvent(QEvent* event) override;

private:
    void ShowNextNotice();
    void MoveOneStep();
    void PlaceAtShownHeight();

    std::atomic<bool> m_bStop{false};
    QMutex m_mutexQueue;
    QSemaphore m_semQueue{0};
    QList<QTaskNoticeSetting> m_queue;
    QThreadShowTaskNotice* m_pThread = nullptr;
    int m_nStep = 2;
    int m_nBaseLine = 0;
    int m_nLeft = 0;
    int m_nShownHeight = 0;
    quint32 m_nNoticeType = 0;
    QLinkLabel* m_pMessage = nullptr;
    QLabel* m_pTitle = nullptr;
    std::atomic<int> m_nState{Hidden};
    int m_nSkinHeight = 0;
    QSemaphore m_semStopped{0}; // released by StopService to cut a pause short
};
