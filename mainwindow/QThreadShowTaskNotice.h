#pragma once

#include "QVisibleEndThread.h"

#include <QSemaphore>

class QTaskbarNotifier;

// Paces the notifier: waits for a notice, then posts one step message per rise, stay and sink
// step; the notifier moves itself on the GUI thread.
class QThreadShowTaskNotice : public QVisibleEndThread
{
public:
    explicit QThreadShowTaskNotice(QTaskbarNotifier* notifier);

    // Handed between this thread and the GUI thread twice per notice (taken; hidden).
    QSemaphore m_semThread{0};

protected:
    void Work() override;

private:
    QTaskbarNotifier* m_pNotifier;
};
