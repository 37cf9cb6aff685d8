/*
 * Brings devices online from one scheduler thread without tying up a thread for each. Callers put
 * device ids in two mutex-guarded lists and wake the scheduler through an eventfd; it marks due
 * ids busy, tests their addresses and hands the outcome to the login service. The SDK's answers
 * come back through a callback into a queue; refused ones are finished on the scheduler, accepted
 * ones on the pool, and both paths go through Finish, which frees the device for its next entry.
 * Nothing is served before StartDevLoginThread, and Stop takes the parts down in a fixed order.
 */
#include "QAutoRun.h"

#include "QDeviceLoginService.h"
#include "QDevloginThread.h"
#include "QHostReachability.h"
#include "QMainWindowServices.h"

#include <QObject>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// How soon a test that found no free descriptor is tried again.
constexpr int kDeferredRetryMs = 100;

} // namespace

// The thread is created but not started, so entries may be added early and wait in their lists.
// The eventfd is non-blocking because the scheduler also reads it when no wake is pending.
QAutoRun::QAutoRun(QDeviceLoginService* service, int loginPoolSize)
    : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    , m_pool(loginPoolSize)
    , m_pLoginThread(new QDevloginThread(this))
    , m_service(service)
    , m_reachabilityWaitMs(QHostReachability::DefaultWaitMs)
{
}

QAutoRun::~QAutoRun()
{
    // The scheduler and the pool jobs use the thread object's owner and the descriptor, so they
    // must have ended before either goes.
    Stop();
    delete m_pLoginThread;
    ::close(m_wakeFd);
}

void QAutoRun::Stop()
{
    // Lets one caller through: the destructor's call after an explicit Stop returns here.
    if (m_bStopped.exchange(true))
        return;
    // The flag falls before the wake, so that the scheduler, roused from its wait, finds it false
    // and leaves its loop.
    m_bRunning.store(false);
    m_cancel.Cancel();
    Wake();
    // The scheduler is what posts pool jobs, so it is joined first; after that no new job or
    // completion can appear, and AbandonCompletions sees all that the pool left behind.
    m_pLoginThread->Join();
    m_pool.Stop();
    AbandonCompletions();
    // The Add methods test the running flag under these same mutexes, so no late entry can get in
    // after the lists are cleared.
    QMutexLocker loginLocker(&m_mutexLogin);
    QMutexLocker reLoginLocker(&m_mutexReLogin);
    m_loginList.clear();
    m_reLoginList.clear();
}

void QAutoRun::StartDevLoginThread()
{
    if (!IsRunning())
        return;
    // Started before the scheduler, which may post jobs on its first pass.
    m_pool.Start();
    m_pLoginThread->start(QThread::InheritPriority);
}

void QAutoRun::AddLoginDeviceInfo(QDevInfo& dev)
{
    {
        QMutexLocker locker(&m_mutexLogin);
        // An id leaves the list when its attempt starts, so asking again during an attempt queues
        // one more login instead of counting as a duplicate.
        if (!IsRunning() || m_loginList.contains(dev.nDevId))
            return;
        m_loginList.append(dev.nDevId);
    }
    Wake();
}

void QAutoRun::AddReLoginDeviceInfo(QDevInfo& dev)
{
    {
        QMutexLocker locker(&m_mutexReLogin);
        if (!IsRunning())
            return;
        for (const ReLoginEntry& entry : std::as_const(m_reLoginList)) {
            // A device already listed keeps its deadline: adding it again does not cut short the
            // pause after a failure.
            if (entry.deviceId == dev.nDevId)
                return;
        }
        m_reLoginList.append(ReLoginEntry{dev.nDevId, QDeadlineTimer(0)});
    }
    Wake();
}

void QAutoRun::RemoveDevice(uint32_t deviceId)
{
    {
        QMutexLocker locker(&m_mutexLogin);
        m_loginList.removeAll(deviceId);
    }
    QMutexLocker locker(&m_mutexReLogin);
    m_reLoginList.removeIf([deviceId](const ReLoginEntry& entry) { return entry.deviceId == deviceId; });
}

bool QAutoRun::Refresh(uint32_t deviceId, QDevInfo& work)
{
    // Cleared so that an id left from an earlier use of the record cannot pass for a match when
    // GetDevice fills nothing in.
    work.nDevId = 0;
    m_service->GetDevice(deviceId, work);
    return work.nDevId == deviceId;
}

void QAutoRun::Wake()
{
    // The eventfd adds up writes until it is read: three wakes come back as one value of 3 and
    // cost one pass. A write that fails because the counter is full loses nothing, as the
    // descriptor is readable then anyway.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void QAutoRun::RunScheduler()
{
    QReachabilityWatch watch(m_reachabilityWaitMs);
    std::vector<QReachabilityWatch::Result> ended;
    while (IsRunning()) {
        // Tests left from earlier passes get free descriptors before the attempts that are due
        // now.
        StartWaitingTests(watch);
        StartDueAttempts(watch);
        ended.clear();
        watch.Wait(NextWakeMs(), m_wakeFd, ended);
        uint64_t wakes = 0;
        // Drained before the answers are taken: one queued after this read leaves a fresh wake, so
        // the next wait ends at once. Draining later could swallow the wake of an answer that
        // TakeAnswers had just missed.
        [[maybe_unused]] const ssize_t drained = ::read(m_wakeFd, &wakes, sizeof wakes);
        for (const QReachabilityWatch::Result& result : ended) {
            if (!IsRunning())
                break;
            TestEnded(result);
        }
        if (IsRunning())
            TakeAnswers();
    }
    watch.Clear(); // connects in progress are abandoned
    AbandonLogins();
}

void QAutoRun::StartDueAttempts(QReachabilityWatch& watch)
{
    // Collected under the locks but begun after them, because Begin may call Release, which locks
    // m_mutexBusy again, and a QMutex is not recursive.
    std::vector<Attempt> starting;
    {
        QMutexLocker listLocker(&m_mutexLogin);
        QMutexLocker busyLocker(&m_mutexBusy);
        for (auto entry = m_loginList.begin(); entry != m_loginList.end();) {
            if (m_busy.contains(*entry)) {
                ++entry;
                continue;
            }
            m_busy.insert(*entry);
            starting.push_back(Attempt{*entry, true});
            entry = m_loginList.erase(entry);
        }
    }
    {
        QMutexLocker listLocker(&m_mutexReLogin);
        QMutexLocker busyLocker(&m_mutexBusy);
        for (auto entry = m_reLoginList.begin(); entry != m_reLoginList.end();) {
            // A device in both lists was marked busy by the loop above, so its re-login entry
            // stays until the asked login has ended.
            if (!entry->due.hasExpired() || m_busy.contains(entry->deviceId)) {
                ++entry;
                continue;
            }
            m_busy.insert(entry->deviceId);
            starting.push_back(Attempt{entry->deviceId, false});
            entry = m_reLoginList.erase(entry);
        }
    }
    for (const Attempt& attempt : starting)
        Begin(attempt, watch);
}

void QAutoRun::Begin(const Attempt& attempt, QReachabilityWatch& watch)
{
    // Deleted meanwhile, or logged in already: dropped without a notice.
    if (!Refresh(attempt.deviceId, m_work) || m_work.lLoginHandle != 0) {
        // The id was marked busy before this call; leaving without a release would block its later
        // entries.
        Release(attempt.deviceId);
        return;
    }
    if (m_work.nLoginType == 2) {
        StartLogin(attempt, nullptr); // no test: the login goes to 127.0.0.1
        return;
    }
    PendingTest test{attempt, {}, m_work.nPort};
    if (QHostReachability::Resolve(m_work.szIp, true, test.addresses)) {
        StartTest(test, watch);
        return;
    }
    // A host name: resolved on the pool, which may wait for a name server.
    const std::string host(m_work.szIp, strnlen(m_work.szIp, sizeof m_work.szIp));
    // The job works on copies, since m_work is overwritten by the next device. It only queues the
    // result and wakes the scheduler, because the watch is used on the scheduler thread alone.
    m_pool.Post([this, test, host]() mutable {
        QHostReachability::Resolve(host.c_str(), false, test.addresses);
        {
            QMutexLocker locker(&m_mutexResolved);
            m_resolved.append(test);
        }
        Wake();
    }, attempt.asked);
}

void QAutoRun::StartWaitingTests(QReachabilityWatch& watch)
{
    // Tests that found no descriptor go first, in their order, until one finds none again.
    while (!m_deferred.isEmpty()) {
        const PendingTest test = m_deferred.takeFirst();
        if (!StartTest(test, watch)) {
            // StartTest has put the failed test at the end, so it is moved back to the front: with
            // A, B, C waiting and A failing, the list goes from B, C, A to A, B, C.
            m_deferred.move(m_deferred.size() - 1, 0);
            return;
        }
    }
    // Reached only when no deferred test is left, so resolved names do not overtake tests already
    // waiting for a descriptor.
    QList<PendingTest> resolved;
    {
        QMutexLocker locker(&m_mutexResolved);
        resolved.swap(m_resolved);
    }
    for (const PendingTest& test : std::as_const(resolved))
        StartTest(test, watch);
}

bool QAutoRun::StartTest(const PendingTest& test, QReachabilityWatch& watch)
{
    // The device id can serve as the watch's key because m_busy allows one attempt per device;
    // TestEnded finds the attempt by it.
    if (!watch.Start(test.attempt.deviceId, test.addresses, test.port)) {
        m_deferred.append(test);
        return false;
    }
    m_testing[test.attempt.deviceId] = test.attempt;
    return true;
}

void QAutoRun::TestEnded(const QReachabilityWatch::Result& result)
{
    const auto found = m_testing.find(result.key);
    if (found == m_testing.end())
        return;
    const Attempt attempt = found->second;
    m_testing.erase(found);
    StartLogin(attempt, result.answered ? result.address : nullptr);
}

void QAutoRun::StartLogin(const Attempt& attempt, const char* answered)
{
    int32_t request = 0;
    const int started =
        m_service->BeginLoginTested(attempt.deviceId, answered, &QAutoRun::OnLoginResult, uintptr_t(this), request);
    // The answer may arrive before the request is noted here. It then waits in m_answers until
    // this same thread runs TakeAnswers, by which time m_logging has the entry.
    if (started == kLoginStarted)
        m_logging[request] = attempt;
    else
        Finish(attempt); // not reachable ("Host is not find!"), refused at once, or logged in meanwhile
}

void QAutoRun::OnLoginResult(int32_t request, int32_t handle, int32_t error, uint32_t, NET_LOGIN_REPLY* reply,
                             uintptr_t user)
{
    auto* queue = reinterpret_cast<QAutoRun*>(user);
    Answer answer;
    answer.request = request;
    answer.answer.handle = handle;
    answer.answer.error = error;
    // Copied by value, so that the queued answer does not point into the SDK's memory after the
    // callback returns.
    if (reply)
        answer.answer.reply = *reply;
    {
        QMutexLocker locker(&queue->m_mutexAnswers);
        queue->m_answers.append(answer);
    }
    queue->Wake();
}

void QAutoRun::TakeAnswers()
{
    QList<Answer> answers;
    {
        QMutexLocker locker(&m_mutexAnswers);
        answers.swap(m_answers);
    }
    for (const Answer& answer : std::as_const(answers)) {
        const auto found = m_logging.find(answer.request);
        if (found == m_logging.end())
            continue;
        const Attempt attempt = found->second;
        m_logging.erase(found);
        if (answer.answer.handle == 0) { // refused or not answered: the error is stored at once
            m_service->CompleteLoginTested(attempt.deviceId, answer.answer, m_cancel);
            Finish(attempt);
            continue;
        }
        {
            // Stored before the job is posted. Whoever takes the entry out completes it, either
            // the job or AbandonCompletions once the pool has stopped, so an accepted login is not
            // completed twice.
            QMutexLocker locker(&m_mutexAnswers);
            m_completing.emplace(answer.request, Completion{attempt.deviceId, answer.answer});
        }
        const int32_t request = answer.request;
        m_pool.Post([this, attempt, request] {
            Completion completion;
            if (!TakeCompletion(request, completion))
                return;
            m_service->CompleteLoginTested(completion.deviceId, completion.answer, m_cancel);
            Finish(attempt);
        }, attempt.asked);
    }
}

bool QAutoRun::TakeCompletion(int32_t request, Completion& completion)
{
    QMutexLocker locker(&m_mutexAnswers);
    const auto found = m_completing.find(request);
    if (found == m_completing.end())
        return false;
    completion = found->second;
    m_completing.erase(found);
    return true;
}

void QAutoRun::AbandonLogins()
{
    // Cancelled first and collected afterwards, so that an answer arriving during the cancelling
    // is still picked up below.
    for (const auto& logging : m_logging)
        m_service->CancelLogin(logging.first);
    // Answers that came before their cancel: with the cancel raised, their logins are logged out again.
    QList<Answer> answers;
    {
        QMutexLocker locker(&m_mutexAnswers);
        answers.swap(m_answers);
    }
    for (const Answer& answer : std::as_const(answers)) {
        const auto found = m_logging.find(answer.request);
        if (found != m_logging.end() && answer.answer.handle != 0)
            m_service->CompleteLoginTested(found->second.deviceId, answer.answer, m_cancel);
    }
    m_logging.clear();
}

void QAutoRun::AbandonCompletions()
{
    std::map<int32_t, Completion> left;
    {
        QMutexLocker locker(&m_mutexAnswers);
        left.swap(m_completing);
    }
    for (const auto& entry : left)
        m_service->CompleteLoginTested(entry.second.deviceId, entry.second.answer, m_cancel);
}

void QAutoRun::Finish(const Attempt& attempt)
{
    if (m_cancel.IsCancelled()) {
        Release(attempt.deviceId);
        return;
    }
    // A record of its own, because Finish also runs on pool threads while m_work belongs to the
    // scheduler.
    QDevInfo dev;
    const bool exists = Refresh(attempt.deviceId, dev);
    // Success is read from the device record, not from the answer, so a device that got its login
    // another way meanwhile also counts as logged in.
    const bool loggedIn = exists && dev.lLoginHandle != 0;
    if (attempt.asked) {
        if (exists)
            ShowLoginNotice(dev, loggedIn);
    } else if (exists && !loggedIn) {
        // Failed: back to the end of the list, not tried again before the interval has passed.
        // A new entry for the device, added while this attempt ran, stands in for it.
        QMutexLocker locker(&m_mutexReLogin);
        const bool queued = std::any_of(m_reLoginList.cbegin(), m_reLoginList.cend(),
                                        [&](const ReLoginEntry& entry) { return entry.deviceId == attempt.deviceId; });
        if (!queued)
            m_reLoginList.append(ReLoginEntry{attempt.deviceId, QDeadlineTimer(m_retryIntervalMs)});
    }
    // Released after the entry is back in the list, so that the wake makes the scheduler reckon
    // with the new deadline.
    Release(attempt.deviceId);
}

void QAutoRun::Release(uint32_t deviceId)
{
    {
        QMutexLocker locker(&m_mutexBusy);
        m_busy.remove(deviceId);
    }
    // NextWakeMs leaves busy devices out, so without this wake the scheduler could sleep on while
    // an entry of the freed device waits.
    Wake();
}

int QAutoRun::NextWakeMs()
{
    // Retried by time, since a descriptor freed elsewhere in the process sends no wake.
    if (!m_deferred.isEmpty())
        return kDeferredRetryMs;
    QDeadlineTimer next(QDeadlineTimer::Forever);
    {
        QMutexLocker listLocker(&m_mutexLogin);
        QMutexLocker busyLocker(&m_mutexBusy);
        for (uint32_t deviceId : std::as_const(m_loginList)) {
            if (!m_busy.contains(deviceId))
                return 0;
        }
    }
    {
        QMutexLocker listLocker(&m_mutexReLogin);
        QMutexLocker busyLocker(&m_mutexBusy);
        for (const ReLoginEntry& entry : std::as_const(m_reLoginList)) {
            if (!m_busy.contains(entry.deviceId) && entry.due < next)
                next = entry.due;
        }
    }
    // An expired deadline gives 0, one 2500 ms away gives 2500, and no deadline gives -1, which
    // poll takes as no time limit.
    return next.isForever() ? -1 : int(qMax<qint64>(0, next.remainingTime()));
}

void QAutoRun::ShowLoginNotice(const QDevInfo& dev, bool succeeded)
{
    QString text;
    if (succeeded) {
        // All values go into one arg call, so a title that itself contains %1 is not substituted
        // again.
        text = QStringLiteral("%1\n%2(IP:%3)")
                   .arg(QObject::tr("Login Succeed!"), dev.strTitle, QString::fromLocal8Bit(dev.szIp));
    } else {
        text = QStringLiteral("%1\n%2(%3)")
                   .arg(QObject::tr("Login Faild!"), dev.strTitle,
                        m_service->GetDevLastErrorInfo(dev.nDevId));
    }
    QMainWindowServices::Notice(QObject::tr("Device Login:"), text, 0, 20, 2000, 20);
}
