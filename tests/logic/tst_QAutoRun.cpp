#include "LoopbackSocket.h"
#include "QAutoRun.h"
#include "QDeviceLoginService.h"
#include "QLoginCancel.h"
#include "QSdkLoginAnswer.h"
#include "RecordingMainWindow.h"
#include "Utf8Field.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>

namespace {

// How a fake device answers its logins.
struct LoginScript
{
    int failuresBeforeSuccess = 0; // -1 fails for ever
    quint32 errorCode = 1;
    bool deleteDuringLogin = false;
    bool holdAnswer = false;  // the SDK answers on releaseAnswers() only; the queue's cancel gives it up
    bool holdQueries = false; // an accepted login's queries wait for releaseQueries() or the queue's cancel
};

// One login begun.
struct Attempt
{
    quint32 id;
    QByteArray answered; // "-" when no address answered
    qint64 atMs;
};

// Stands in for the logic and the SDK's login thread: a few device records and scripted login outcomes,
// the answers delivered from a thread of its own. Devices log in at 127.0.0.1 without a reachability test
// (login type 2) unless they are given a port to be tested on.
class FakeLoginService final : public QDeviceLoginService
{
public:
    using Script = LoginScript;

    FakeLoginService() : m_releaseFd(::eventfd(0, EFD_CLOEXEC | EFD_SEMAPHORE)) { m_clock.start(); }
    ~FakeLoginService()
    {
        {
            std::unique_lock<std::mutex> locker(m_mutex);
            m_stopping = true;
        }
        m_answerReady.notify_all();
        if (m_sdkThread.joinable())
            m_sdkThread.join();
        ::close(m_releaseFd);
    }

    void addDevice(quint32 id, const QString& title, const char* address, Script script = {}, int testedPort = -1)
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        QDevInfo dev;
        dev.nDevId = id;
        dev.strTitle = title;
        Utf8Field::copy(dev.szIp, address);
        dev.nLoginType = testedPort < 0 ? 2 : 0;
        dev.nPort = testedPort < 0 ? 37777 : testedPort;
        m_devices.insert(id, dev);
        m_scripts.insert(id, script);
    }

    void setLoggedIn(quint32 id)
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_devices[id].nLoginState = 1;
        m_devices[id].lLoginHandle = 7000 + int(id);
    }

    void deleteDevice(quint32 id)
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_devices.remove(id);
    }

    QDevInfo record(quint32 id)
    {
        QDevInfo dev;
        GetDevice(id, dev);
        return dev;
    }

    bool loggedIn(quint32 id) { return record(id).nLoginState == 1; }

    void GetDevice(quint32 id, QDevInfo& dev) override
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        auto found = m_devices.constFind(id);
        if (found != m_devices.constEnd())
            dev = *found;
    }

    int BeginLoginTested(quint32 id, const char* answered, fLoginResultCallBack onResult, uintptr_t user,
                         int32_t& request) override
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_attempts.append(Attempt{id, answered ? QByteArray(answered) : QByteArray("-"), m_clock.elapsed()});
        if (!m_devices.contains(id))
            return -1;
        QDevInfo& dev = m_devices[id];
        if (dev.nLoginState == 1)
            return 0;
        if (dev.nLoginType != 2 && !answered) {
            dev.nLastError = 9;
            return -2;
        }
        Script& script = m_scripts[id];
        SdkAnswer sdk;
        sdk.request = request = ++m_lastRequest;
        sdk.deviceId = id;
        sdk.onResult = onResult;
        sdk.user = user;
        sdk.held = script.holdAnswer;
        if (script.failuresBeforeSuccess != 0) {
            if (script.failuresBeforeSuccess > 0)
                --script.failuresBeforeSuccess;
            sdk.answer.error = int32_t(script.errorCode);
        } else {
            sdk.answer.handle = 7000 + int(id);
        }
        m_maxOfOneDevice = std::max(m_maxOfOneDevice, ++m_inProgress[id]);
        m_sdkAnswers.append(sdk);
        if (!m_sdkThread.joinable())
            m_sdkThread = std::thread([this] { DeliverAnswers(); });
        m_answerReady.notify_all();
        return kLoginStarted;
    }

    bool CancelLogin(int32_t request) override
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_delivered.wait(locker, [&] { return m_delivering != request; });
        for (qsizetype k = 0; k < m_sdkAnswers.size(); ++k) {
            if (m_sdkAnswers[k].request == request) {
                --m_inProgress[m_sdkAnswers[k].deviceId];
                m_sdkAnswers.removeAt(k);
                m_cancelled.fetch_add(1);
                return true;
            }
        }
        return false;
    }

    int CompleteLoginTested(quint32 id, const QSdkLoginAnswer& answer, const QLoginCancel& cancel) override
    {
        Script script;
        {
            std::unique_lock<std::mutex> locker(m_mutex);
            script = m_scripts.value(id);
            if (answer.handle != 0) {
                m_completed.append(id);
                m_maxCompleting = std::max(m_maxCompleting, ++m_completing);
            }
        }
        const int result = Complete(id, answer, script, cancel);
        std::unique_lock<std::mutex> locker(m_mutex);
        --m_inProgress[id];
        if (answer.handle != 0)
            --m_completing;
        return result;
    }

    QString GetDevLastErrorInfo(quint32 id) override
    {
        switch (record(id).nLastError) {
        case 1: return QStringLiteral("Password is wrong!");
        case 9: return QStringLiteral("Host is not find!");
        default: return QString();
        }
    }

    QList<Attempt> attempts()
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return QList<Attempt>(m_attempts.cbegin(), m_attempts.cend());
    }
    QList<quint32> attemptIds()
    {
        QList<quint32> ids;
        for (const Attempt& attempt : attempts())
            ids.append(attempt.id);
        return ids;
    }
    int attemptsOf(quint32 id) { return int(attemptIds().count(id)); }
    // Accepted logins whose queries are running, and their order.
    int completing()
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return m_completing;
    }
    int maxCompleting()
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return m_maxCompleting;
    }
    QList<quint32> completedIds()
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return m_completed;
    }
    // Logins whose SDK answer is held.
    int awaitingAnswers()
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return int(std::count_if(m_sdkAnswers.cbegin(), m_sdkAnswers.cend(),
                                 [](const SdkAnswer& sdk) { return sdk.held; }));
    }
    // Answers the SDK has yet to hand to the queue (held or not), the one being handed included.
    int undeliveredAnswers()
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return int(m_sdkAnswers.size()) + (m_delivering != 0 ? 1 : 0);
    }
    int maxOfOneDevice()
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        return m_maxOfOneDevice;
    }
    // Logins given up: an answer cancelled, queries ended by the cancel, an accepted login logged out.
    int cancelledLogins() const { return m_cancelled.load(); }

    void releaseAnswers(int count = 1)
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        m_answerCredits += count;
        m_answerReady.notify_all();
    }
    void releaseQueries(int count = 1)
    {
        const uint64_t n = uint64_t(count);
        QCOMPARE(::write(m_releaseFd, &n, sizeof n), ssize_t(sizeof n));
    }

private:
    struct SdkAnswer
    {
        int32_t request = 0;
        quint32 deviceId = 0;
        QSdkLoginAnswer answer;
        fLoginResultCallBack onResult = nullptr;
        uintptr_t user = 0;
        bool held = false;
    };

    // The SDK's login thread: answers in the order begun, a held one once a release allows it.
    void DeliverAnswers()
    {
        std::unique_lock<std::mutex> locker(m_mutex);
        while (!m_stopping) {
            qsizetype next = -1;
            for (qsizetype k = 0; k < m_sdkAnswers.size() && next < 0; ++k) {
                if (!m_sdkAnswers[k].held || m_answerCredits > 0)
                    next = k;
            }
            if (next < 0) {
                m_answerReady.wait(locker);
                continue;
            }
            const SdkAnswer sdk = m_sdkAnswers.takeAt(next);
            if (sdk.held)
                --m_answerCredits;
            m_delivering = sdk.request;
            locker.unlock();
            NET_LOGIN_REPLY reply = sdk.answer.reply;
            sdk.onResult(sdk.request, sdk.answer.handle, sdk.answer.error, 0, sdk.answer.handle ? &reply : nullptr,
                         sdk.user);
            locker.lock();
            m_delivering = 0;
            m_delivered.notify_all();
        }
    }

    int Complete(quint32 id, const QSdkLoginAnswer& answer, const Script& script, const QLoginCancel& cancel)
    {
        if (answer.handle != 0 && script.holdQueries && !cancel.IsCancelled()) {
            pollfd wake[2] = {{m_releaseFd, POLLIN, 0}, {cancel.Fd(), POLLIN, 0}};
            ::poll(wake, 2, 30000);
            if (wake[1].revents == 0) {
                uint64_t one = 0;
                [[maybe_unused]] const ssize_t taken = ::read(m_releaseFd, &one, sizeof one);
            }
        }
        if (cancel.IsCancelled()) {
            if (answer.handle != 0)
                m_cancelled.fetch_add(1);
            return -3;
        }
        std::unique_lock<std::mutex> locker(m_mutex);
        if (script.deleteDuringLogin) {
            m_devices.remove(id);
            return -1;
        }
        if (!m_devices.contains(id))
            return -1;
        QDevInfo& dev = m_devices[id];
        if (answer.handle == 0) {
            dev.nLastError = uint32_t(answer.error);
            return -1;
        }
        dev.nLoginState = 1;
        dev.lLoginHandle = answer.handle;
        return 0;
    }

    std::mutex m_mutex;
    std::condition_variable m_answerReady;
    std::condition_variable m_delivered;
    QElapsedTimer m_clock;
    QMap<quint32, QDevInfo> m_devices;
    QMap<quint32, Script> m_scripts;
    QList<Attempt> m_attempts;
    QList<SdkAnswer> m_sdkAnswers;
    QList<quint32> m_completed;
    QMap<quint32, int> m_inProgress;
    int m_completing = 0;
    int m_maxCompleting = 0;
    int m_maxOfOneDevice = 0;
    int m_answerCredits = 0;
    int32_t m_lastRequest = 0;
    int32_t m_delivering = 0;
    bool m_stopping = false;
    std::thread m_sdkThread;
    int m_releaseFd;
    std::atomic<int> m_cancelled{0};
};

// Waits the tests expect to be cut short: long enough that one waited out fails its own check
// (kPromptMs) well before the test's time-out.
constexpr int kLongWaitMs = 60000;
constexpr int kPromptMs = 10000;

constexpr quint32 kA = 1001;
constexpr quint32 kB = 1002;
constexpr quint32 kC = 1003;

} // namespace

class tst_QAutoRun : public QObject
{
    Q_OBJECT

private:
    FakeLoginService* m_service = nullptr;
    RecordingMainWindow* m_window = nullptr;
    std::unique_ptr<QAutoRun> m_queue;

    void makeQueue(int poolSize)
    {
        m_queue = std::make_unique<QAutoRun>(m_service, poolSize);
    }
    void queueLogin(quint32 id)
    {
        QDevInfo dev = m_service->record(id);
        m_queue->AddLoginDeviceInfo(dev);
    }
    void queueRelogin(quint32 id)
    {
        QDevInfo dev = m_service->record(id);
        m_queue->AddReLoginDeviceInfo(dev);
    }
    // Queues a login of a fresh device and waits for its notice: with a pool of one, every login
    // queued before it has ended by then.
    void drain()
    {
        static quint32 marker = 9000;
        ++marker;
        m_service->addDevice(marker, QStringLiteral("marker"), "127.0.0.1");
        queueLogin(marker);
        QTRY_VERIFY(m_service->loggedIn(marker) && markerNotices() > 0);
    }
    // A witness that fails for ever is queued for re-login and tried rounds more times: the retry
    // interval has passed that often, on the same scheduler, in the meantime.
    void waitRetryRounds(int rounds)
    {
        static quint32 witness = 8000;
        ++witness;
        FakeLoginService::Script refused;
        refused.failuresBeforeSuccess = -1;
        m_service->addDevice(witness, QStringLiteral("witness"), "10.0.0.99", refused);
        queueRelogin(witness);
        QTRY_VERIFY(m_service->attemptsOf(witness) >= rounds + 1);
    }
    int markerNotices()
    {
        int count = 0;
        for (const RecordingMainWindow::Notice& notice : m_window->notices())
            count += notice.text.contains(QStringLiteral("marker")) ? 1 : 0;
        return count;
    }
    QList<RecordingMainWindow::Notice> deviceNotices()
    {
        QList<RecordingMainWindow::Notice> notices;
        for (const RecordingMainWindow::Notice& notice : m_window->notices()) {
            if (!notice.text.contains(QStringLiteral("marker")))
                notices.append(notice);
        }
        return notices;
    }

private slots:
    void init()
    {
        m_service = new FakeLoginService;
        m_window = new RecordingMainWindow;
        makeQueue(1);
    }

    void cleanup()
    {
        m_queue.reset();
        delete m_window;
        delete m_service;
    }

    void successNoticeShowsTheStoredAddress()
    {
        m_service->addDevice(kA, QStringLiteral("Gate"), "cam-gate.example");
        m_queue->StartDevLoginThread();
        queueLogin(kA);
        QTRY_COMPARE(deviceNotices().size(), 1);
        const RecordingMainWindow::Notice notice = deviceNotices().front();
        QCOMPARE(notice.title, QStringLiteral("Device Login:"));
        QCOMPARE(notice.text, QStringLiteral("Login Succeed!\nGate(IP:cam-gate.example)"));
        QCOMPARE(notice.type, 0);
        QCOMPARE(notice.rise, 20u);
        QCOMPARE(notice.stay, 2000u);
        QCOMPARE(notice.hide, 20u);
    }

    void refusedLoginGivesOneNoticeAndNoRetry()
    {
        FakeLoginService::Script wrongPassword;
        wrongPassword.failuresBeforeSuccess = -1;
        m_service->addDevice(kA, QStringLiteral("Gate"), "10.0.0.5", wrongPassword);
        m_queue->StartDevLoginThread();
        queueLogin(kA);
        QTRY_COMPARE(deviceNotices().size(), 1);
        QCOMPARE(deviceNotices().front().text,
                 QStringLiteral("Login Faild!\nGate(Password is wrong!)"));
        drain();
        QCOMPARE(m_service->attemptsOf(kA), 1);
        QCOMPARE(deviceNotices().size(), 1);
    }

    void loggedInDevicesAreDroppedSilently()
    {
        m_service->addDevice(kA, QStringLiteral("Gate"), "10.0.0.5");
        m_service->setLoggedIn(kA);
        m_queue->StartDevLoginThread();
        queueLogin(kA);
        queueRelogin(kA);
        drain();
        QCOMPARE(m_service->attemptsOf(kA), 0);
        QVERIFY(deviceNotices().isEmpty());
    }

    void duplicatesInOneListAreIgnored()
    {
        m_service->addDevice(kA, QStringLiteral("Gate"), "10.0.0.5");
        queueLogin(kA);
        queueLogin(kA);
        m_queue->StartDevLoginThread();
        drain();
        QCOMPARE(m_service->attemptsOf(kA), 1);
        QCOMPARE(deviceNotices().size(), 1);
    }

    // The duplicate test forgets a device once its entry has been served or removed.
    void servedOrRemovedDevicesCanBeQueuedAgain()
    {
        FakeLoginService::Script refused;
        refused.failuresBeforeSuccess = 1;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", refused);
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2");
        queueLogin(kB);
        m_queue->RemoveDevice(kB);
        queueLogin(kB);
        queueLogin(kA);
        m_queue->StartDevLoginThread();
        drain();
        queueLogin(kA); // the operator tries again after the failure notice
        drain();
        QCOMPARE(m_service->attemptsOf(kA), 2);
        QCOMPARE(m_service->attemptsOf(kB), 1);
        QCOMPARE(m_service->record(kA).nLoginState, 1);
    }

    void deviceInBothListsIsLoggedInOnce()
    {
        m_service->addDevice(kA, QStringLiteral("Gate"), "10.0.0.5");
        queueRelogin(kA);
        queueLogin(kA);
        m_queue->StartDevLoginThread();
        drain();
        QCOMPARE(m_service->attemptsOf(kA), 1);
        QCOMPARE(deviceNotices().size(), 1); // from the login list, served first
    }

    // Each failing device waits its interval between tries, and one does not starve the other.
    void failingReloginsWaitTheirIntervalAndTakeTurns()
    {
        FakeLoginService::Script refused;
        refused.failuresBeforeSuccess = -1;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", refused);
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2", refused);
        makeQueue(4);
        m_queue->SetRetryInterval(100);
        queueRelogin(kA);
        queueRelogin(kB);
        m_queue->StartDevLoginThread();
        QTRY_VERIFY(m_service->attemptsOf(kA) >= 3 && m_service->attemptsOf(kB) >= 3);
        for (quint32 id : {kA, kB}) {
            qint64 previous = -1;
            for (const Attempt& attempt : m_service->attempts()) {
                if (attempt.id != id)
                    continue;
                if (previous >= 0)
                    QVERIFY2(attempt.atMs - previous >= 95, qPrintable(QString::number(attempt.atMs - previous)));
                previous = attempt.atMs;
            }
        }
        QCOMPARE(m_service->maxOfOneDevice(), 1);
        QVERIFY(deviceNotices().isEmpty());
    }

    void reloginEndsOnceTheDeviceIsBack()
    {
        FakeLoginService::Script twoFailures;
        twoFailures.failuresBeforeSuccess = 2;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", twoFailures);
        m_queue->SetRetryInterval(20);
        queueRelogin(kA);
        m_queue->StartDevLoginThread();
        QTRY_VERIFY(m_service->loggedIn(kA));
        waitRetryRounds(2); // a fourth try of A would have come meanwhile
        QCOMPARE(m_service->attemptsOf(kA), 3);
        QVERIFY(deviceNotices().isEmpty());
    }

    void deletedDevicesAreDropped()
    {
        FakeLoginService::Script vanishing;
        vanishing.deleteDuringLogin = true;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", vanishing);
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2");
        m_queue->SetRetryInterval(10);
        queueRelogin(kA);
        queueRelogin(kB);
        queueLogin(kB);
        m_service->deleteDevice(kB); // deleted while queued in both lists
        m_queue->StartDevLoginThread();
        drain();
        waitRetryRounds(2); // another try of A would have come meanwhile
        QCOMPARE(m_service->attemptsOf(kA), 1);
        QCOMPARE(m_service->attemptsOf(kB), 0);
        QVERIFY(deviceNotices().isEmpty());
    }

    void removedDevicesLeaveBothLists()
    {
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1");
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2");
        queueLogin(kA);
        queueRelogin(kA);
        queueRelogin(kB);
        m_queue->RemoveDevice(kA);
        // The id is given to another device before the thread comes to the old entries.
        m_service->deleteDevice(kA);
        m_service->addDevice(kA, QStringLiteral("Other"), "10.0.0.9");
        m_queue->StartDevLoginThread();
        drain();
        QTRY_VERIFY(m_service->loggedIn(kB));
        QCOMPARE(m_service->attemptsOf(kA), 0);
        QVERIFY(!m_service->loggedIn(kA));
    }

    void newEntriesAreServedWhileRetriesWait()
    {
        FakeLoginService::Script refused;
        refused.failuresBeforeSuccess = -1;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", refused);
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2");
        m_service->addDevice(kC, QStringLiteral("C"), "10.0.0.3");
        m_queue->SetRetryInterval(60000);
        queueRelogin(kA);
        m_queue->StartDevLoginThread();
        QTRY_COMPARE(m_service->attemptsOf(kA), 1);
        queueRelogin(kB);
        QTRY_VERIFY(m_service->loggedIn(kB));
        queueLogin(kC);
        QTRY_VERIFY(m_service->loggedIn(kC));
        QCOMPARE(m_service->attemptsOf(kA), 1);
    }

    // A device queued again while its login runs waits for it: its entries are served in order,
    // one at a time, whatever else is under way.
    void oneDeviceNeverLogsInTwiceAtOnce()
    {
        FakeLoginService::Script slowFirstFailure;
        slowFirstFailure.holdAnswer = true;
        slowFirstFailure.failuresBeforeSuccess = 1;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", slowFirstFailure);
        makeQueue(4);
        m_queue->SetRetryInterval(10);
        m_queue->StartDevLoginThread();
        queueLogin(kA);
        QTRY_COMPARE(m_service->awaitingAnswers(), 1);
        queueRelogin(kA);
        queueLogin(kA);
        drain(); // a login queued behind A's entries was served meanwhile; A's waited
        QCOMPARE(m_service->attemptsOf(kA), 1);
        m_service->releaseAnswers(3);
        QTRY_VERIFY(m_service->loggedIn(kA));
        QTRY_COMPARE(deviceNotices().size(), 2); // the first, failed; the second, logged in
        QCOMPARE(deviceNotices().at(0).text, QStringLiteral("Login Faild!\nA(Password is wrong!)"));
        QCOMPARE(m_service->attemptsOf(kA), 2);
        QCOMPARE(m_service->maxOfOneDevice(), 1);
    }

    // Logins that wait for their devices' answers wait together; only the queries after a login the
    // device accepted take one of the pool's threads.
    void poolBoundsOnlyTheQueriesAtOnce()
    {
        FakeLoginService::Script slowQueries;
        slowQueries.holdQueries = true;
        FakeLoginService::Script silent;
        silent.holdAnswer = true;
        makeQueue(3);
        m_queue->StartDevLoginThread();
        for (quint32 id = 2001; id <= 2010; ++id) {
            m_service->addDevice(id, QStringLiteral("D%1").arg(id), "10.0.1.1", slowQueries);
            queueRelogin(id);
        }
        for (quint32 id = 2101; id <= 2120; ++id) {
            m_service->addDevice(id, QStringLiteral("S%1").arg(id), "10.0.1.2", silent);
            queueRelogin(id);
        }
        QTRY_COMPARE(m_service->completing(), 3);
        QTRY_COMPARE(m_service->attempts().size(), 30); // every login begun, none waiting for another
        QCOMPARE(m_service->awaitingAnswers(), 20);
        m_service->releaseQueries(10);
        for (quint32 id = 2001; id <= 2010; ++id)
            QTRY_VERIFY(m_service->loggedIn(id));
        // Over the whole run, however the logins were timed: an unbounded pool runs all ten at once.
        QCOMPARE(m_service->maxCompleting(), 3);
    }

    void operatorLoginsGoAheadOfWaitingRelogins()
    {
        FakeLoginService::Script slow;
        slow.holdQueries = true;
        m_queue->StartDevLoginThread();
        for (quint32 id = 2001; id <= 2004; ++id) {
            m_service->addDevice(id, QStringLiteral("R%1").arg(id), "10.0.1.1", slow);
            queueRelogin(id);
        }
        QTRY_COMPARE(m_service->completing(), 1);
        QTRY_COMPARE(m_service->attempts().size(), 4);
        LoopbackSocket refusing(-1);
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", slow);
        m_service->addDevice(kB, QStringLiteral("B"), "127.0.0.1", {}, refusing.port());
        queueLogin(kA);
        queueLogin(kB);
        QTRY_COMPARE(m_service->attemptsOf(kA), 1);
        QTRY_COMPARE(m_service->attemptsOf(kB), 1); // its failed test
        QTRY_COMPARE(m_service->undeliveredAnswers(), 0); // A's answer is the queue's before a slot frees
        m_service->releaseQueries(5);
        QTRY_VERIFY(m_service->loggedIn(kA) && m_service->loggedIn(2004));
        QCOMPARE(m_service->completedIds(), (QList<quint32>{2001, kA, 2002, 2003, 2004}));
    }

    // Real sockets: a device whose connection attempts are dropped is tested while the others are
    // tested and logged in, and devices that accept but never answer their logins hold nothing.
    void silentAndDroppingDevicesHoldNoOthers()
    {
        LoopbackSocket dropping(0);
        dropping.fillQueue();
        LoopbackSocket refusing(-1);
        LoopbackSocket answering(64);
        FakeLoginService::Script silent;
        silent.holdAnswer = true;
        m_service->addDevice(kA, QStringLiteral("Dropping"), "127.0.0.1", {}, dropping.port());
        m_service->addDevice(kC, QStringLiteral("Refusing"), "127.0.0.1", {}, refusing.port());
        makeQueue(1);
        m_queue->SetReachabilityWait(60000);
        queueLogin(kA);
        for (quint32 id = 3101; id <= 3110; ++id) {
            m_service->addDevice(id, QStringLiteral("Silent"), "127.0.0.1", silent, answering.port());
            queueLogin(id);
        }
        queueLogin(kC);
        for (quint32 id = 3001; id <= 3005; ++id) {
            m_service->addDevice(id, QStringLiteral("Good"), "127.0.0.1", {}, answering.port());
            queueRelogin(id);
        }
        m_queue->StartDevLoginThread();
        for (quint32 id = 3001; id <= 3005; ++id)
            QTRY_VERIFY(m_service->loggedIn(id));
        QTRY_COMPARE(deviceNotices().size(), 1);
        QCOMPARE(deviceNotices().front().text, QStringLiteral("Login Faild!\nRefusing(Host is not find!)"));
        QCOMPARE(m_service->attemptsOf(kA), 0); // still under test
        QCOMPARE(m_service->awaitingAnswers(), 10);
        for (const Attempt& attempt : m_service->attempts()) {
            if (attempt.id != kC)
                QCOMPARE(attempt.answered, QByteArray("127.0.0.1"));
        }
    }

    // Stopping gives up what is in progress: a login waiting for its answer, a test, the queries of an
    // accepted login and one the pool had not come to (logged out again); nothing more is tried or shown.
    void stopCancelsWhatIsInProgress()
    {
        LoopbackSocket dropping(0);
        dropping.fillQueue();
        FakeLoginService::Script silent;
        silent.holdAnswer = true;
        FakeLoginService::Script slowQueries;
        slowQueries.holdQueries = true;
        FakeLoginService::Script refused;
        refused.failuresBeforeSuccess = -1;
        constexpr quint32 kD = 1004;
        constexpr quint32 kE = 1005;
        m_service->addDevice(kA, QStringLiteral("Silent"), "10.0.0.1", silent);
        m_service->addDevice(kB, QStringLiteral("Dropping"), "127.0.0.1", {}, dropping.port());
        m_service->addDevice(kC, QStringLiteral("Refused"), "10.0.0.3", refused);
        m_service->addDevice(kD, QStringLiteral("Slow"), "10.0.0.4", slowQueries);
        m_service->addDevice(kE, QStringLiteral("Behind"), "10.0.0.5", slowQueries);
        makeQueue(1);
        m_queue->SetReachabilityWait(kLongWaitMs);
        m_queue->SetRetryInterval(kLongWaitMs);
        m_queue->StartDevLoginThread();
        queueLogin(kA);
        queueLogin(kB);
        queueRelogin(kC);
        queueLogin(kD);
        QTRY_COMPARE(m_service->completing(), 1);
        queueLogin(kE);
        QTRY_COMPARE(m_service->attemptsOf(kE), 1);
        QTRY_COMPARE(m_service->attemptsOf(kC), 1);
        QTRY_COMPARE(m_service->awaitingAnswers(), 1);
        QElapsedTimer stopping;
        stopping.start();
        m_queue->Stop(); // would wait for the queries (30 s) or the test (a minute) without a cancel
        QVERIFY2(stopping.elapsed() < kPromptMs, qPrintable(QString::number(stopping.elapsed())));
        QCOMPARE(m_service->cancelledLogins(), 3); // A's answer, D's queries, E's login
        QCOMPARE(m_service->completing(), 0);
        QCOMPARE(m_service->attemptsOf(kB), 0);
        QVERIFY(!m_service->loggedIn(kD) && !m_service->loggedIn(kE));
        QVERIFY(deviceNotices().isEmpty());
        // Stopped for good: the entry is dropped and no thread starts again.
        queueLogin(kC);
        m_queue->StartDevLoginThread();
        QCOMPARE(m_service->attemptsOf(kC), 1);
    }

    void destructorDoesNotWaitForAPendingRetry()
    {
        FakeLoginService::Script refused;
        refused.failuresBeforeSuccess = -1;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", refused);
        m_queue->SetRetryInterval(kLongWaitMs);
        queueRelogin(kA);
        m_queue->StartDevLoginThread();
        QTRY_COMPARE(m_service->attemptsOf(kA), 1);
        QElapsedTimer destroying;
        destroying.start();
        m_queue.reset(); // would wait out the minute if the retry wait were not woken
        QVERIFY2(destroying.elapsed() < kPromptMs, qPrintable(QString::number(destroying.elapsed())));
    }
};

QTEST_GUILESS_MAIN(tst_QAutoRun)
#include "tst_QAutoRun.moc"
