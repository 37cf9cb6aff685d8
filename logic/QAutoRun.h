#pragma once

#include "QDevInfo.h"
#include "QLoginCancel.h"
#include "QLoginPool.h"
#include "QReachabilityWatch.h"
#include "QSdkLoginAnswer.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QSet>

#include <atomic>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QDeviceLoginService;
class QDevloginThread;

// The background login queue. The login list holds logins the operator asked for (tried once,
// with a notice); the re-login list holds devices that must come back by themselves (retried
// silently until logged in, each failed entry waiting a while before its next try).
//
// Devices are served side by side: the scheduler thread runs the reachability tests of every device
// due at once (one poll) and begins the SDK logins of the devices that answered, which the SDK carries
// out together without a thread each; only what follows a login the device accepted (its queries) runs
// on a small pool (operator logins first). A device has at most one attempt in progress; its other
// entry waits for it.
class QAutoRun
{
public:
    static constexpr int DefaultRetryIntervalMs = 3000;
    static constexpr int DefaultLoginPoolSize = 8;

    // Serves the running logic with the pool size of the settings (QLogicLoginService.cpp).
    QAutoRun();
    explicit QAutoRun(QDeviceLoginService* service, int loginPoolSize = DefaultLoginPoolSize);
    // Stop().
    ~QAutoRun();

    QAutoRun(const QAutoRun&) = delete;
    QAutoRun& operator=(const QAutoRun&) = delete;

    void StartDevLoginThread();
    void AddLoginDeviceInfo(QDevInfo& dev);
    void AddReLoginDeviceInfo(QDevInfo& dev);
    // Takes the device's entries out of both lists (a deleted device; its id may be given again).
    // A login of it already under way is not stopped: the registry drops a login whose record went.
    void RemoveDevice(uint32_t deviceId);
    // Ends the queue for good: tests and SDK logins in progress are abandoned, the logins' queries in
    // progress cancelled (a login opened meanwhile is logged out again), entries still queued dropped, no
    // notice shown. Returns once every thread of the queue has ended.
    void Stop();

    // Set before the thread starts: the pause of a failed re-login before its next try, and the time
    // each address of a device is given to answer.
    void SetRetryInterval(int ms) { m_retryIntervalMs = ms; }
    void SetReachabilityWait(int ms) { m_reachabilityWaitMs = ms; }

private:
    friend class QDevloginThread;

    struct ReLoginEntry
    {
        uint32_t deviceId;
        QDeadlineTimer due; // not tried again before this
    };
    // One try of one device.
    struct Attempt
    {
        uint32_t deviceId = 0;
        bool asked = false; // from the login list: a notice, no retry
    };
    struct PendingTest
    {
        Attempt attempt;
        std::vector<uint32_t> addresses;
        int port = 0;
    };
    struct Answer
    {
        int32_t request = 0;
        QSdkLoginAnswer answer;
    };
    // A login the device accepted, waiting for the pool to run its queries.
    struct Completion
    {
        uint32_t deviceId = 0;
        QSdkLoginAnswer answer;
    };

    bool IsRunning() const { return m_bRunning.load(); }
    // The scheduler thread.
    void RunScheduler();
    void StartDueAttempts(QReachabilityWatch& watch);
    void Begin(const Attempt& attempt, QReachabilityWatch& watch);
    // False when the test must wait for a descriptor (kept in m_deferred).
    bool StartTest(const PendingTest& test, QReachabilityWatch& watch);
    void StartWaitingTests(QReachabilityWatch& watch);
    void TestEnded(const QReachabilityWatch::Result& result);
    // Begins the SDK login; answered is null when no address answered the test.
    void StartLogin(const Attempt& attempt, const char* answered);
    void TakeAnswers();
    // At the end: logins in progress given up, answers that came logged out again.
    void AbandonLogins();
    // After the pool's end: the accepted logins it did not come to, logged out again.
    void AbandonCompletions();
    bool TakeCompletion(int32_t request, Completion& completion);
    int NextWakeMs();
    // The SDK's login thread.
    static void OnLoginResult(int32_t request, int32_t handle, int32_t error, uint32_t netError,
                              NET_LOGIN_REPLY* reply, uintptr_t user);
    // Any thread.
    void Finish(const Attempt& attempt);
    void Release(uint32_t deviceId);
    void Wake();
    // Refreshes work from the logic; false when the device no longer exists.
    bool Refresh(uint32_t deviceId, QDevInfo& work);
    void ShowLoginNotice(const QDevInfo& dev, bool succeeded);

    std::atomic<bool> m_bRunning{true};
    std::atomic<bool> m_bStopped{false};
    QMutex m_mutexLogin;
    QMutex m_mutexReLogin;
    QMutex m_mutexBusy; // after a list mutex when both are held
    QMutex m_mutexResolved;
    QMutex m_mutexAnswers; // m_answers and m_completing
    QList<uint32_t> m_loginList;
    QList<ReLoginEntry> m_reLoginList;
    QSet<uint32_t> m_busy; // devices with an attempt in progress
    QList<PendingTest> m_resolved; // host names resolved on the pool, waiting for their test
    QList<Answer> m_answers; // from the SDK, waiting for the scheduler
    std::map<int32_t, Completion> m_completing; // by request
    // Scheduler thread only: attempts under test, SDK logins in progress by request, and tests waiting
    // for a descriptor.
    std::map<uint32_t, Attempt> m_testing;
    std::map<int32_t, Attempt> m_logging;
    QList<PendingTest> m_deferred;
    QDevInfo m_work; // the scheduler's working record
    QLoginCancel m_cancel;
    int m_wakeFd;
    QLoginPool m_pool;
    QDevloginThread* m_pLoginThread;
    QDeviceLoginService* m_service;
    int m_retryIntervalMs = DefaultRetryIntervalMs;
    int m_reachabilityWaitMs;
};
