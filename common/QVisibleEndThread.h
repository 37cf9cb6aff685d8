#pragma once

#include <QThread>

#include <atomic>

// A QThread whose end the thread checker can see. QThread::wait() hands over everything the thread
// did, but through a lock inside Qt that the checker cannot see when the thread has already ended,
// so it would report the thread's last accesses against whatever the waiter frees next. run()
// ends with a release that Join() acquires; a subclass does its work in Work() and is waited for
// with Join().
class QVisibleEndThread : public QThread
{
public:
    using QThread::QThread;

    // QThread::wait() without a time limit, then the hand-over of everything Work() did.
    bool Join()
    {
        const bool ended = wait();
        (void)m_workEnded.load(std::memory_order_acquire);
        return ended;
    }

protected:
    virtual void Work() = 0;

    void run() final
    {
        Work();
        m_workEnded.store(true, std::memory_order_release);
    }

private:
    std::atomic<bool> m_workEnded{false};
};
