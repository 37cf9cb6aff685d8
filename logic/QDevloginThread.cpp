#include "QDevloginThread.h"

#include "QAutoRun.h"
#include "QDevInfo.h"

QDevloginThread::QDevloginThread(QAutoRun* autoRun)
    : m_pAutoRun(autoRun)
{
}

QDevloginThread::~QDevloginThread() = default;

void QDevloginThread::run()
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
