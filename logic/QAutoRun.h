#pragma once

#include "QDevInfo.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QSemaphore>

#include <atomic>

class QDeviceLoginService;
class QDevloginThread;

// The background login queue. The login list holds logins the operator asked for (tried once,
// with a notice); the re-login list holds devices that must come back by themselves (retried
// silently until logged in, each failed entry waiting a while before its next try).
class QAutoRun
{
public:
    static constexpr int DefaultRetryIntervalMs = 3000;

    // Serves the running logic (QLogicLoginService.cpp).
    QAutoRun();
    explicit QAutoRun(QDeviceLoginService* service);
    ~QAutoRun();

    QAutoRun(const QAutoRun&) = delete;
    QAutoRun& operator=(const QAutoRun&) = delete;

    void StartDevLoginThread();
    void AddLoginDeviceInfo(QDevInfo& dev);
    void AddReLoginDeviceInfo(QDevInfo& dev);
    // Takes the device's entries out of both lists (a deleted device; its id may be given again).
    // A login of it already under way is not stopped: the registry drops a login whose record went.
    void RemoveDevice(uint32_t deviceId);

    // Pause of a failed re-login before its next try; set before the thread starts.
    void SetRetryInterval(int ms) { m_retryIntervalMs = ms; }

private:
    friend class QDevloginThread;

    struct ReLoginEntry
    {
        QDevInfo dev;
        QDeadlineTimer due; // not tried again before this
    };

    bool IsRunning() const { return m_bRunning.load(); }
    void ServeLoginList(QDevInfo& work);
    void ServeReLoginList(QDevInfo& work);
    void WaitForWork();
    // Refreshes work from the logic; false when the device no longer exists.
    bool Refresh(uint32_t deviceId, QDevInfo& work);
    void ShowLoginNotice(const QDevInfo& dev, bool succeeded);

    std::atomic<bool> m_bRunning{true};
    QMutex m_mutexLogin;
    QMutex m_mutexReLogin;
    QSemaphore m_semWork{0};
    QList<QDevInfo> m_loginList;
    QList<ReLoginEntry> m_reLoginList;
    // The device ids each list holds, so that an add tests for a duplicate without reading records.
    QSet<uint32_t> m_loginIds;
    QSet<uint32_t> m_reLoginIds;
    QDevloginThread* m_pLoginThread;
    QDeviceLoginService* m_service;
    int m_retryIntervalMs = DefaultRetryIntervalMs;
};
