#include "QAutoRun.h"
#include "QDeviceLoginService.h"
#include "RecordingMainWindow.h"
#include "Utf8Field.h"

#include <QMap>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// How a fake device answers its logins.
struct LoginScript
{
    int failuresBeforeSuccess = 0; // -1 fails for ever
    quint32 errorCode = 1;
    bool deleteDuringLogin = false;
    bool block = false;            // waits for releaseLogin()
};

// Stands in for the logic: a few device records and scripted login outcomes.
class FakeLoginService final : public QDeviceLoginService
{
public:
    using Script = LoginScript;

    void addDevice(quint32 id, const QString& title, const char* address, Script script = {})
    {
        QMutexLocker locker(&m_mutex);
        QDevInfo dev;
        dev.nDevId = id;
        dev.strTitle = title;
        Utf8Field::copy(dev.szIp, address);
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

    void GetDevice(quint32 id, QDevInfo& dev) override
    {
        QMutexLocker locker(&m_mutex);
        auto found = m_devices.constFind(id);
        if (found != m_devices.constEnd())
            dev = *found;
    }

    int DeviceLogin(quint32 id) override
    {
        Script script;
        {
            QMutexLocker locker(&m_mutex);
            m_attempts.append(id);
            script = m_scripts.value(id);
        }
        if (script.block) {
            m_loginStarted.release();
            m_releaseLogin.acquire();
        }
        QMutexLocker locker(&m_mutex);
        if (script.block)
            m_finishedLogins.fetch_add(1);
        if (script.deleteDuringLogin) {
            m_devices.remove(id);
            return -1;
        }
        if (!m_devices.contains(id))
            return -1;
        QDevInfo& dev = m_devices[id];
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

    QString GetDevLastErrorInfo(quint32 id) override
    {
        const quint32 code = record(id).nLastError;
        return code == 1 ? QStringLiteral("Password is wrong!") : QString();
    }

    QList<quint32> attempts()
    {
        QMutexLocker locker(&m_mutex);
        // A deep copy: a shared one would let the login thread's next append race with its release.
        return QList<quint32>(m_attempts.cbegin(), m_attempts.cend());
    }

    int attemptsOf(quint32 id) { return int(attempts().count(id)); }

    void waitUntilLoginStarted() { m_loginStarted.acquire(); }
    void releaseLogin() { m_releaseLogin.release(); }
    int finishedLogins() const { return m_finishedLogins.load(); }

private:
    QMutex m_mutex;
    QMap<quint32, QDevInfo> m_devices;
    QMap<quint32, Script> m_scripts;
    QList<quint32> m_attempts;
    QSemaphore m_loginStarted;
    QSemaphore m_releaseLogin;
    std::atomic<int> m_finishedLogins{0};
};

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
    // Queues a login of a fresh device behind everything queued so far and waits for its
    // notice: by then every earlier login entry, and the re-login entries served beside them,
    // are done.
    void drain()
    {
        static quint32 marker = 9000;
        ++marker;
        m_service->addDevice(marker, QStringLiteral("marker"), "127.0.0.1");
        queueLogin(marker);
        QTRY_VERIFY(m_service->record(marker).nLoginState == 1 && markerNotices() > 0);
        QTest::qWait(50);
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
        m_queue = std::make_unique<QAutoRun>(m_service);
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

    void failingReloginsTakeTurnsWithAPause()
    {
        FakeLoginService::Script unreachable;
        unreachable.failuresBeforeSuccess = -1;
        unreachable.errorCode = 9;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", unreachable);
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2", unreachable);
        m_queue->SetRetryInterval(100);
        queueRelogin(kA);
        queueRelogin(kB);
        m_queue->StartDevLoginThread();
        QTRY_VERIFY(m_service->attempts().size() >= 6);
        const QList<quint32> attempts = m_service->attempts();
        QCOMPARE(attempts.mid(0, 6), (QList<quint32>{kA, kB, kA, kB, kA, kB}));
        // Without the pause this would be many thousands by now.
        QVERIFY2(attempts.size() < 60, qPrintable(QString::number(attempts.size())));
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
        QTRY_COMPARE(m_service->record(kA).nLoginState, 1);
        QTest::qWait(100);
        QCOMPARE(m_service->attemptsOf(kA), 3);
        QVERIFY(deviceNotices().isEmpty());
    }

    void deletedDevicesAreDropped()
    {
        FakeLoginService::Script vanishing;
        vanishing.deleteDuringLogin = true;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", vanishing);
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2");
        m_service->addDevice(kC, QStringLiteral("C"), "10.0.0.3");
        m_queue->SetRetryInterval(10);
        queueRelogin(kA);
        queueRelogin(kB);
        queueLogin(kB);
        m_service->deleteDevice(kB); // deleted while queued in both lists
        m_queue->StartDevLoginThread();
        drain();
        QTest::qWait(100);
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
        QTRY_COMPARE(m_service->record(kB).nLoginState, 1);
        QCOMPARE(m_service->attemptsOf(kA), 0);
        QCOMPARE(m_service->record(kA).nLoginState, 0);
    }

    void newEntriesAreServedWhileRetriesWait()
    {
        FakeLoginService::Script unreachable;
        unreachable.failuresBeforeSuccess = -1;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", unreachable);
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2");
        m_service->addDevice(kC, QStringLiteral("C"), "10.0.0.3");
        m_queue->SetRetryInterval(60000);
        queueRelogin(kA);
        m_queue->StartDevLoginThread();
        QTRY_COMPARE(m_service->attemptsOf(kA), 1);
        queueRelogin(kB);
        QTRY_COMPARE(m_service->record(kB).nLoginState, 1);
        queueLogin(kC);
        QTRY_COMPARE(m_service->record(kC).nLoginState, 1);
        QCOMPARE(m_service->attemptsOf(kA), 1);
    }

    void destructorWaitsForTheRunningLogin()
    {
        FakeLoginService::Script slow;
        slow.block = true;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", slow);
        m_service->addDevice(kB, QStringLiteral("B"), "10.0.0.2");
        queueLogin(kA);
        queueRelogin(kB);
        queueLogin(kB);
        m_queue->StartDevLoginThread();
        m_service->waitUntilLoginStarted();

        std::thread releaser([this] {
            QThread::msleep(100);
            m_service->releaseLogin();
        });
        m_queue.reset();
        const int finished = m_service->finishedLogins();
        releaser.join();
        QCOMPARE(finished, 1);
        // The entries still queued are not logged in.
        QCOMPARE(m_service->attemptsOf(kB), 0);
    }

    void destructorDoesNotWaitForAPendingRetry()
    {
        FakeLoginService::Script unreachable;
        unreachable.failuresBeforeSuccess = -1;
        m_service->addDevice(kA, QStringLiteral("A"), "10.0.0.1", unreachable);
        m_queue->SetRetryInterval(600000);
        queueRelogin(kA);
        m_queue->StartDevLoginThread();
        QTRY_COMPARE(m_service->attemptsOf(kA), 1);
        m_queue.reset(); // would hang for ten minutes if the retry wait were not woken
    }
};

QTEST_GUILESS_MAIN(tst_QAutoRun)
#include "tst_QAutoRun.moc"
