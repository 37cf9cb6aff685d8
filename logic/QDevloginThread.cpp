#include "QDevloginThread.h"

#include "QAutoRun.h"

QDevloginThread::QDevloginThread(QAutoRun* autoRun)
    : m_pAutoRun(autoRun)
{
}

QDevloginThread::~QDevloginThread()
{
    // QThread::wait() is the hand-over, but it happens inside Qt where the thread checker cannot see
    // it; this acquire pairs with the release at the end of run().
    (void)m_runEnded.load(std::memory_order_acquire);
}

void QDevloginThread::run()
{
    if (m_pAutoRun)
        m_pAutoRun->RunScheduler();
    m_runEnded.store(true, std::memory_order_release);
}
