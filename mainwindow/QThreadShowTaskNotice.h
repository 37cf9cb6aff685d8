#pragma once

#include <QSemaphore>
#include <QThread>

class QTaskbarNotifier;

// Paces the notifier: waits for a notice, then posts one step message per rise, stay and sink
// step; the notifier moves itself on the GUI thread.
class QThreadShowTaskNotice : public QThread
{
public:
    explicit QThreadShowTaskNotice(QTaskbarNotifier* notifier);

    // Handed between this thread and the GUI thread twice per notice (taken; hidden).
    QSemaphore m_semThread{0};

protected:
    void run() override;

private:
    QTaskbarNotifier* m_pNotifier;
};
