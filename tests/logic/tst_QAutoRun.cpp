#include "LoopbackSocket.h"
#include "QAutoRun.h"
#include "QDeviceLoginService.h"
#include "QLoginCancel.h"
#include "RecordingMainWindow.h"
#include "Utf8Field.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <poll.h>
#include <sys/eventfd.h>

namespace {

// How a fake device answers its logins.
struct LoginScript
{
    int failuresBeforeSuccess = 0; // -1 fails for ever
    quint32 errorCode = 1;
    bool deleteDuringLogin = false;
    bool block = false; // waits for releaseLogin() or the queue's cancel
};

// One call of DeviceLoginTested.
struct Attempt
{
    quint32 id;
    QByteArray answered; // "-" when no address answered
    qint64 atMs;
};

// Stands in for the logic: a few device records and scripted login outcomes. Devices log in at
// 127.0.0.1 without a reachability test (login type 2) unless they are given a port to be tested on.
class FakeLoginService final : public QDeviceLoginService
{
public:
    using Script = LoginScript;

    FakeLoginService() : m_releaseFd(::eventfd(0, EFD_CLOEXEC | EFD_SEMAPHORE)) { m_clock.start(); }
    ~FakeLoginService() { ::close(m_releaseFd); }

    void addDevice(quint32 id, const QString& title, const char* address, Script script = {}, int testedPort = -1)
    {
        QMutexLocker locker(&m_mutex);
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
        QMutexLocker locker(&m_mutex);
        m_devices[id].nLoginState = 1;
        m_devices[id].lLoginHandle = 7000 + int(id);
    }

    void deleteDevice(quint32 id)
    {
        QMutexLocker locker(&m_mutex);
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
        QMutexLocker locker(&m_mutex);
        auto found = m_devices.constFind(id);
        if (found != m_devices.constEnd())
            dev = *found;
    }

    int DeviceLoginTested(quint32 id, const char* answered, const QLoginCancel& cancel) override
    {
        Script script;
        {
            QMutexLocker locker(&m_mutex);
            m_attempts.append(Attempt{id, answered ? QByteArray(answered) : QByteArray("-"), m_clock.elapsed()});
            script = m_scripts.value(id);
            m_maxOfOneDevice = std::max(m_maxOfOneDevice, ++m_running[id]);
            m_maxRunning = std::max(m_maxRunning, ++m_runningAll);
        }
        const int result = Login(id, answered, script, cancel);
        QMutexLocker locker(&m_mutex);
        --m_running[id];
        --m_runningAll;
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
        QMutexLocker locker(&m_mutex);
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
    int running()
    {
        QMutexLocker locker(&m_mutex);
        return m_runningAll;
    }
    int maxRunning()
    {
        QMutexLocker locker(&m_mutex);
        return m_maxRunning;
    }
    int maxOfOneDevice()
    {
        QMutexLocker locker(&m_mutex);
        return m_maxOfOneDevice;
    }
    int cancelledLogins() const { return m_cancelled.load(); }

    void releaseLogin(int count = 1)
    {
        const uint64_t n = uint64_t(count);
        QCOMPARE(::write(m_releaseFd, &n, sizeof n), ssize_t(sizeof n));
    }

private:
    int Login(quint32 id, const char* answered, const Script& script, const QLoginCancel& cancel)
    {
        if (script.block) {
            pollfd wake[2] = {{m_releaseFd, POLLIN, 0}, {cancel.Fd(), POLLIN, 0}};
            ::poll(wake, 2, 30000);
            if (wake[1].revents != 0) {
                m_cancelled.fetch_add(1);
                return -3;
            }
            uint64_t one = 0;
            [[maybe_unused]] const ssize_t taken = ::read(m_releaseFd, &one, sizeof one);
        }
        QMutexLocker locker(&m_mutex);
        if (script.deleteDuringLogin) {
            m_devices.remove(id);
            return -1;
        }
        if (!m_devices.contains(id))
            return -1;
        QDevInfo& dev = m_devices[id];
        if (dev.nLoginType != 2 && !answered) {
            dev.nLastError = 9;
            return -2;
        }
        Script& live = m_scripts[id];
        if (live.failuresBeforeSuccess != 0) {
            if (live.failuresBeforeSuccess > 0)
                --live.failuresBeforeSuccess;
            dev.nLastError = live.errorCode;
            return -1;
        }
        dev.nLoginState = 1;
        dev.lLoginHandle = 7000 + int(id);
        return 0;
    }

    QMutex m_mutex;
    QElapsedTimer m_clock;
    QMap<quint32, QDevInfo> m_devices;
    QMap<quint32, Script> m_scripts;
    QList<Attempt> m_attempts;
    QMap<quint32, int> m_running;
    int m_runningAll = 0;
    int m_maxRunning = 0;
    int m_maxOfOneDevice = 0;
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
    // one at a time, whatever the pool has free.
    void oneDeviceNeverLogsInTwiceAtOnce()
    {
        FakeLoginService::Script slowFirstFailure;
        slowFirstFailure.block = true;
        slowFirstFailure.failuresBeforeSuccess = 1;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", slowFirstFailure);
        makeQueue(4);
        m_queue->SetRetryInterval(10);
        m_queue->StartDevLoginThread();
        queueLogin(kA);
        QTRY_COMPARE(m_service->running(), 1);
        queueRelogin(kA);
        queueLogin(kA);
        drain(); // a login queued behind A's entries ran on a free thread; A's waited
        QCOMPARE(m_service->attemptsOf(kA), 1);
        m_service->releaseLogin(3);
        QTRY_VERIFY(m_service->loggedIn(kA));
        QTRY_COMPARE(deviceNotices().size(), 2); // the first, failed; the second, logged in
        QCOMPARE(deviceNotices().at(0).text, QStringLiteral("Login Faild!\nA(Password is wrong!)"));
        QCOMPARE(m_service->attemptsOf(kA), 2);
        QCOMPARE(m_service->maxOfOneDevice(), 1);
    }

    void poolBoundsTheLoginsAtOnce()
    {
        FakeLoginService::Script slow;
        slow.block = true;
        makeQueue(3);
        m_queue->StartDevLoginThread();
        for (quint32 id = 2001; id <= 2010; ++id) {
            m_service->addDevice(id, QStringLiteral("D%1").arg(id), "10.0.1.1", slow);
            queueRelogin(id);
        }
        QTRY_COMPARE(m_service->running(), 3);
        QCOMPARE(m_service->attempts().size(), 3);
        m_service->releaseLogin(10);
        for (quint32 id = 2001; id <= 2010; ++id)
            QTRY_VERIFY(m_service->loggedIn(id));
        // Over the whole run, however the logins were timed: an unbounded pool starts all ten at once.
        QCOMPARE(m_service->maxRunning(), 3);
    }

    void operatorLoginsGoAheadOfWaitingRelogins()
    {
        FakeLoginService::Script slow;
        slow.block = true;
        m_queue->StartDevLoginThread();
        for (quint32 id = 2001; id <= 2004; ++id) {
            m_service->addDevice(id, QStringLiteral("R%1").arg(id), "10.0.1.1", slow);
            queueRelogin(id);
        }
        QTRY_COMPARE(m_service->running(), 1);
        LoopbackSocket refusing(-1);
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", slow);
        m_service->addDevice(kB, QStringLiteral("B"), "127.0.0.1", {}, refusing.port());
        queueLogin(kA);
        queueLogin(kB);
        // B's failed test is noted once the scheduler has handed A's login on.
        QTRY_COMPARE(m_service->attemptsOf(kB), 1);
        m_service->releaseLogin(5);
        QTRY_VERIFY(m_service->loggedIn(kA) && m_service->loggedIn(2004));
        QList<quint32> order = m_service->attemptIds();
        order.removeAll(kB);
        QCOMPARE(order, (QList<quint32>{2001, kA, 2002, 2003, 2004}));
    }

    // Real sockets: a device whose connection attempts are dropped is tested while the others are
    // tested and logged in, and one that accepts but keeps its login waiting holds only its own slot.
    void silentAndDroppingDevicesHoldNoOthers()
    {
        LoopbackSocket dropping(0);
        dropping.fillQueue();
        LoopbackSocket refusing(-1);
        LoopbackSocket answering(64);
        FakeLoginService::Script silent;
        silent.block = true;
        m_service->addDevice(kA, QStringLiteral("Dropping"), "127.0.0.1", {}, dropping.port());
        m_service->addDevice(kB, QStringLiteral("Silent"), "127.0.0.1", silent, answering.port());
        m_service->addDevice(kC, QStringLiteral("Refusing"), "127.0.0.1", {}, refusing.port());
        makeQueue(2);
        m_queue->SetReachabilityWait(60000);
        queueLogin(kA);
        queueLogin(kB);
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
        QCOMPARE(m_service->running(), 1);      // the silent one
        for (const Attempt& attempt : m_service->attempts()) {
            if (attempt.id != kC)
                QCOMPARE(attempt.answered, QByteArray("127.0.0.1"));
        }
    }

    // Stopping ends a login in progress through its cancel and abandons a test in progress; nothing
    // more is tried or shown.
    void stopCancelsWhatIsInProgress()
    {
        LoopbackSocket dropping(0);
        dropping.fillQueue();
        FakeLoginService::Script silent;
        silent.block = true;
        FakeLoginService::Script refused;
        refused.failuresBeforeSuccess = -1;
        m_service->addDevice(kA, QStringLiteral("Silent"), "10.0.0.1", silent);
        m_service->addDevice(kB, QStringLiteral("Dropping"), "127.0.0.1", {}, dropping.port());
        m_service->addDevice(kC, QStringLiteral("Refused"), "10.0.0.3", refused);
        makeQueue(2);
        m_queue->SetReachabilityWait(kLongWaitMs);
        m_queue->SetRetryInterval(kLongWaitMs);
        m_queue->StartDevLoginThread();
        queueLogin(kA);
        queueLogin(kB);
        queueRelogin(kC);
        QTRY_COMPARE(m_service->attemptsOf(kC), 1);
        QTRY_COMPARE(m_service->running(), 1);
        QElapsedTimer stopping;
        stopping.start();
        m_queue->Stop(); // would wait for the blocked login (30 s) or the test (a minute) without a cancel
        QVERIFY2(stopping.elapsed() < kPromptMs, qPrintable(QString::number(stopping.elapsed())));
        QCOMPARE(m_service->cancelledLogins(), 1);
        QCOMPARE(m_service->running(), 0);
        QCOMPARE(m_service->attemptsOf(kB), 0);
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
