/*
 * Runs the scheduler of the given QAutoRun, or nothing when null.
 */
#include "QDevloginThread.h"

#include "QAutoRun.h"

QDevloginThread::QDevloginThread(QAutoRun* autoRun)
    : m_pAutoRun(autoRun)
{
}

void QDevloginThread::Work()
{
    if (m_pAutoRun)
        m_pAutoRun->RunScheduler();
}
