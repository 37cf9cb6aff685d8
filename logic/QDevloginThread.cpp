#include "QDevloginThread.h"

#include "QAutoRun.h"
#include "QDevInfo.h"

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
    RunLoop();
    m_runEnded.store(true, std::memory_order_release);
}

void QDevloginThread::RunLoop()
{
    if (!m_pAutoRun)
        return;
    QDevInfo work; // reused for every entry
    while (m_pAutoRun->IsRunning()) {
        m_pAutoRun->ServeLoginList(work);
        m_pAutoRun->ServeReLoginList(work);
        m_pAutoRun->WaitForWork();
    }
}
