#include "QAutoRun.h"

#include "QDeviceLoginService.h"
#include "QDevloginThread.h"
#include "QMainWindowServices.h"

#include <QObject>

#include <utility>

QAutoRun::QAutoRun(QDeviceLoginService* service)
    : m_pLoginThread(new QDevloginThread(this))
    , m_service(service)
{
}

QAutoRun::~QAutoRun()
{
    m_bRunning.store(false);
    m_semWork.release();
    m_pLoginThread->wait(); // a login in progress is completed first
    delete m_pLoginThread;
    // The thread touched the lists only under these; taking them orders its last use before ours.
    QMutexLocker loginLocker(&m_mutexLogin);
    QMutexLocker reLoginLocker(&m_mutexReLogin);
    m_loginList.clear();
    m_reLoginList.clear();
    m_loginIds.clear();
    m_reLoginIds.clear();
}

void QAutoRun::StartDevLoginThread()
{
    m_pLoginThread->start(QThread::InheritPriority);
}

void QAutoRun::AddLoginDeviceInfo(QDevInfo& dev)
{
    QMutexLocker locker(&m_mutexLogin);
    if (m_loginIds.contains(dev.nDevId))
        return;
    m_loginIds.insert(dev.nDevId);
    m_loginList.append(dev);
    m_semWork.release();
}

void QAutoRun::AddReLoginDeviceInfo(QDevInfo& dev)
{
    QMutexLocker locker(&m_mutexReLogin);
    if (m_reLoginIds.contains(dev.nDevId))
        return;
    m_reLoginIds.insert(dev.nDevId);
    m_reLoginList.append(ReLoginEntry{dev, QDeadlineTimer(0)});
    m_semWork.release();
}

void QAutoRun::RemoveDevice(uint32_t deviceId)
{
    {
        QMutexLocker locker(&m_mutexLogin);
        if (m_loginIds.remove(deviceId))
            m_loginList.removeIf([deviceId](const QDevInfo& dev) { return dev.nDevId == deviceId; });
    }
    QMutexLocker locker(&m_mutexReLogin);
    if (m_reLoginIds.remove(deviceId))
        m_reLoginList.removeIf([deviceId](const ReLoginEntry& entry) { return entry.dev.nDevId == deviceId; });
}

bool QAutoRun::Refresh(uint32_t deviceId, QDevInfo& work)
{
    work.nDevId = 0;
    m_service->GetDevice(deviceId, work);
    return work.nDevId == deviceId;
}

void QAutoRun::ServeLoginList(QDevInfo& work)
{
    {
        QMutexLocker locker(&m_mutexLogin);
        if (!IsRunning() || m_loginList.isEmpty())
            return;
        work = m_loginList.takeFirst();
        m_loginIds.remove(work.nDevId);
    }
    const uint32_t deviceId = work.nDevId;
    if (!Refresh(deviceId, work) || work.lLoginHandle != 0)
        return; // deleted meanwhile, or logged in already
    m_service->DeviceLogin(deviceId);
    if (!Refresh(deviceId, work))
        return;
    ShowLoginNotice(work, work.lLoginHandle != 0);
}

void QAutoRun::ServeReLoginList(QDevInfo& work)
{
    {
        QMutexLocker locker(&m_mutexReLogin);
        if (!IsRunning())
            return;
        auto due = m_reLoginList.begin();
        while (due != m_reLoginList.end() && !due->due.hasExpired())
            ++due;
        if (due == m_reLoginList.end())
            return;
        work = due->dev;
        m_reLoginList.erase(due);
        m_reLoginIds.remove(work.nDevId);
    }
    const uint32_t deviceId = work.nDevId;
    if (!Refresh(deviceId, work) || work.lLoginHandle != 0)
        return;
    m_service->DeviceLogin(deviceId);
    if (!Refresh(deviceId, work) || work.lLoginHandle != 0)
        return;

    // Failed: back to the end of the list, not tried again before the interval has passed.
    // A new entry for the device, added while this attempt ran, stands in for it.
    QMutexLocker locker(&m_mutexReLogin);
    if (m_reLoginIds.contains(deviceId))
        return;
    m_reLoginIds.insert(deviceId);
    m_reLoginList.append(ReLoginEntry{work, QDeadlineTimer(m_retryIntervalMs)});
}

void QAutoRun::WaitForWork()
{
    QDeadlineTimer nextRetry(QDeadlineTimer::Forever);
    {
        QMutexLocker locker(&m_mutexReLogin);
        for (const ReLoginEntry& entry : std::as_const(m_reLoginList)) {
            if (entry.due < nextRetry)
                nextRetry = entry.due;
        }
    }
    if (nextRetry.isForever())
        m_semWork.acquire();
    else
        m_semWork.tryAcquire(1, int(qMax<qint64>(0, nextRetry.remainingTime())));
}

void QAutoRun::ShowLoginNotice(const QDevInfo& dev, bool succeeded)
{
    QString text;
    if (succeeded) {
        text = QStringLiteral("%1\n%2(IP:%3)")
                   .arg(QObject::tr("Login Succeed!"), dev.strTitle, QString::fromLocal8Bit(dev.szIp));
    } else {
        text = QStringLiteral("%1\n%2(%3)")
                   .arg(QObject::tr("Login Faild!"), dev.strTitle,
                        m_service->GetDevLastErrorInfo(dev.nDevId));
    }
    QMainWindowServices::Notice(QObject::tr("Device Login:"), text, 0, 20, 2000, 20);
}
