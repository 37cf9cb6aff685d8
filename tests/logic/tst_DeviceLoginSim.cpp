// A device logs in through the real network SDK against devsim, loses its connection when the
// simulator drops it, and comes back through the login queue once the simulator accepts again.

#include "DevsimLogic.h"
#include "LoopbackSocket.h"
#include "QAutoRun.h"
#include "QLogicLoginService.h"
#include "QLogicUse.h"
#include "RecordingMainWindow.h"

#include "LogicMessages.h"
#include "QCommon.h"
#include "QLogicEvent.h"
#include "QLogicReceivers.h"
#include "QSystemInfo.h"
#include "Singleton.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

// Plays the main window's part: on a lost connection it logs the device off and queues it for
// a re-login; it keeps every connection message.
class MainWindowStandIn : public QObject
{
public:
    MainWindowStandIn(QZorvLogic& logic, QAutoRun& queue)
        : m_logic(logic)
        , m_queue(queue)
    {
        QCommon::RegisterMessageReceiver(this);
        QLogicReceivers::SetMainWindow(this);
    }
    ~MainWindowStandIn() override
    {
        QLogicReceivers::SetMainWindow(nullptr);
        QCommon::UnregisterMessageReceiver(this);
    }

    QList<quint32> connectionStates; // lParam of each message 107
    int relogins = 0;

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != QLogicEvent::EventType)
            return;
        const auto* message = static_cast<QLogicEvent*>(event);
        if (message->message == MsgDevConnectInfoChange) {
            connectionStates.append(message->lParam);
        } else if (message->message == MsgAddReloginDev && message->lParam == 0) {
            ++relogins;
            m_logic.m_devManager.DeviceLogoff(message->wParam);
            QDevInfo dev;
            m_logic.GetDevice(message->wParam, dev);
            m_queue.AddReLoginDeviceInfo(dev);
        }
    }

private:
    QZorvLogic& m_logic;
    QAutoRun& m_queue;
};

} // namespace

class tst_DeviceLoginSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DevsimLogic::useFreshAppDir();
    }

    void lostDeviceComesBackThroughTheQueue()
    {
        DevsimProcess sim;
        QVERIFY2(sim.start(QString::fromLatin1(DevsimLogic::kHallConfig)), qPrintable(sim.error()));

        auto logic = std::make_unique<QZorvLogic>();
        logic->Init();
        QDevInfo dev = DevsimLogic::deviceRecord(sim, QStringLiteral("hall"), QStringLiteral("Hall"));
        QVERIFY(dev.nPort != 0);
        QCOMPARE(logic->m_devManager.AddDevice(dev), 0);

        RecordingMainWindow notices;
        auto queue = std::make_unique<QAutoRun>();
        queue->SetRetryInterval(300);
        auto window = std::make_unique<MainWindowStandIn>(*logic, *queue);
        queue->StartDevLoginThread();

        queue->AddLoginDeviceInfo(dev);
        QTRY_COMPARE_WITH_TIMEOUT(window->connectionStates, (QList<quint32>{1}), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(notices.notices().size(), 1, 20000);
        QVERIFY(notices.notices().front().text.startsWith(QStringLiteral("Login Succeed!\nHall(IP:127.0.0.1)")));
        QDevInfo loggedIn;
        logic->GetDevice(dev.nDevId, loggedIn);
        QCOMPARE(loggedIn.nLoginState, 1);
        QCOMPARE(QByteArray(loggedIn.szDevType), QByteArray("DVR"));
        QCOMPARE(loggedIn.nChannelNum, 4);
        QCOMPARE(loggedIn.channelInfo[3].strName, QStringLiteral("Yard"));
        QCOMPARE(loggedIn.nAlarmInNum, 2);
        const qint32 firstHandle = loggedIn.lLoginHandle;

        // The device stops accepting logins, then drops the connection.
        QVERIFY(sim.command(QStringLiteral("refuse hall 7")).startsWith(QLatin1String("ok")));
        QVERIFY(sim.command(QStringLiteral("drop hall all")).startsWith(QLatin1String("ok")));
        QTRY_COMPARE_WITH_TIMEOUT(window->connectionStates, (QList<quint32>{1, 0}), 30000);
        QVERIFY(window->relogins >= 1);
        QTRY_COMPARE_WITH_TIMEOUT(logic->m_devManager.GetDevLastErrorInfo(dev.nDevId),
                                  QStringLiteral("System busy!"), 30000);
        logic->GetDevice(dev.nDevId, loggedIn);
        QCOMPARE(loggedIn.nLoginState, 0);

        // It accepts again: the queue logs it in by itself, silently.
        QVERIFY(sim.command(QStringLiteral("refuse hall off")).startsWith(QLatin1String("ok")));
        QTRY_COMPARE_WITH_TIMEOUT(window->connectionStates, (QList<quint32>{1, 0, 1}), 30000);
        logic->GetDevice(dev.nDevId, loggedIn);
        QCOMPARE(loggedIn.nLoginState, 1);
        QVERIFY(loggedIn.lLoginHandle != 0);
        QVERIFY(loggedIn.lLoginHandle != firstHandle);
        QCOMPARE(notices.notices().size(), 1);

        queue.reset();
        QCOMPARE(logic->m_devManager.DeviceLogoff(dev.nDevId), 0);
        window.reset();
        logic.reset();
        sim.stop();
    }

    // A device that accepts connections and never answers (suspended) holds only its own login: the
    // other is logged in meanwhile, and stopping the queue cancels the waiting login through the SDK.
    void stopCancelsALoginWaitingForASilentDevice()
    {
        DevsimProcess silent;
        DevsimProcess answering;
        QVERIFY2(silent.start(QString::fromLatin1(DevsimLogic::kHallConfig)), qPrintable(silent.error()));
        QVERIFY2(answering.start(QString::fromLatin1(DevsimLogic::kHallConfig)), qPrintable(answering.error()));
        auto logic = std::make_unique<QZorvLogic>();
        logic->Init();
        QDevInfo stopped = DevsimLogic::deviceRecord(silent, QStringLiteral("hall"), QStringLiteral("Stopped"));
        QDevInfo running = DevsimLogic::deviceRecord(answering, QStringLiteral("hall"), QStringLiteral("Running"));
        QCOMPARE(logic->m_devManager.AddDevice(stopped), 0);
        QCOMPARE(logic->m_devManager.AddDevice(running), 0);
        QVERIFY(silent.suspend());

        RecordingMainWindow notices;
        auto queue = std::make_unique<QAutoRun>();
        queue->StartDevLoginThread();
        queue->AddReLoginDeviceInfo(stopped);
        queue->AddReLoginDeviceInfo(running);
        QDevInfo record;
        QTRY_VERIFY_WITH_TIMEOUT((logic->GetDevice(running.nDevId, record), record.nLoginState == 1), 20000);
        queue->Stop(); // the stopped device's login still waits for its answer
        QCOMPARE(QLogicUse::HeldCount(), 0);
        logic->GetDevice(stopped.nDevId, record);
        QCOMPARE(record.nLoginState, 0);
        QCOMPARE(record.nLastError, 0u); // cancelled, not timed out

        QVERIFY(silent.resume());
        queue.reset();
        QCOMPARE(logic->m_devManager.DeviceLogoff(running.nDevId), 0);
        logic.reset();
        silent.stop();
        answering.stop();
    }

    // Logins that wait for devices that accept and never answer wait side by side: a device that
    // answers, queued behind fifty such, is logged in long before their wait time has run out.
    void hungDevicesHoldUpNoOtherLogin()
    {
        DevsimProcess answering;
        QVERIFY2(answering.start(QString::fromLatin1(DevsimLogic::kHallConfig)), qPrintable(answering.error()));
        auto logic = std::make_unique<QZorvLogic>();
        logic->Init();
        logic->m_devManager.SetDeviceMaxCount(64);
        std::vector<std::unique_ptr<LoopbackSocket>> hung;
        RecordingMainWindow notices;
        auto queue = std::make_unique<QAutoRun>(QLogicLoginService::Instance(), 1);
        queue->StartDevLoginThread();
        for (int k = 0; k < 50; ++k) {
            hung.push_back(std::make_unique<LoopbackSocket>(16));
            QDevInfo dev = DevsimLogic::deviceRecord(answering, QStringLiteral("hall"), QStringLiteral("Hung"));
            dev.nPort = hung.back()->port();
            QCOMPARE(logic->m_devManager.AddDevice(dev), 0);
            queue->AddReLoginDeviceInfo(dev);
        }
        QDevInfo good = DevsimLogic::deviceRecord(answering, QStringLiteral("hall"), QStringLiteral("Good"));
        QCOMPARE(logic->m_devManager.AddDevice(good), 0);
        queue->AddReLoginDeviceInfo(good);
        QDevInfo record;
        // Below the SDK's wait time of 5 s, which a login held up by any hung one would take.
        QTRY_VERIFY_WITH_TIMEOUT((logic->GetDevice(good.nDevId, record), record.nLoginState == 1), 4000);

        queue.reset();
        QCOMPARE(logic->m_devManager.DeviceLogoff(good.nDevId), 0);
        logic.reset();
        answering.stop();
    }

    void cleanupTestCase()
    {
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
    }
};

QTEST_MAIN(tst_DeviceLoginSim)
#include "tst_DeviceLoginSim.moc"
