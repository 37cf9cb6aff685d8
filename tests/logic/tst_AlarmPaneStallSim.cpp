// An alarm-linked pane opened on a camera whose device does not answer leaves the live video of other
// devices alone: two devsim processes, one of them stopped, through the real SDK and player.

#include "DevsimLogic.h"
#include "QZorvLogic.h"

#include "JoiningThread.h"
#include "NativePane.h"
#include "PlayerPictures.h"
#include "QCommon.h"
#include "QSystemInfo.h"
#include "Singleton.h"

#include <kelmplay.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Gives a one-camera configuration whose section carries the name that the test later passes to
// addAndLogin. At 25 frames a second, a new frame is due about every 40 ms.
QString cameraConfig(const char* name)
{
    return QStringLiteral("[%1]\n"
                          "port=0\n"
                          "users=admin:admin\n"
                          "typeCode=20\n"
                          "channels=1\n"
                          "size=qcif\n"
                          "fps=25\n"
                          "loopSeconds=1\n"
                          "recordDays=0\n")
        .arg(QLatin1String(name));
}

// The longest time the port went without a new frame while it was watched.
class FrameGapWatch
{
public:
    // The first function is the thread's work; the second sets m_done, which ends the loop in
    // watch().
    explicit FrameGapWatch(int port)
        : m_thread([this, port] { watch(port); }, [this] { m_done = true; })
    {
    }

    // Reads the gap after the join, so the last round of the loop is included.
    qint64 stopAndGiveLongestGapMs()
    {
        m_thread.join();
        return m_longestGapMs;
    }

private:
    // Polls about every 5 ms and updates the maximum in each round, not just when a frame comes. A
    // stall that is still going on therefore counts: 600 ms without a frame gives about 600 even
    // if no frame ever follows.
    void watch(int port)
    {
        QElapsedTimer sinceFrame;
        sinceFrame.start();
        uint32_t shown = framesShown(port);
        while (!m_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const uint32_t now = framesShown(port);
            if (now != shown) {
                shown = now;
                sinceFrame.restart();
            }
            m_longestGapMs = std::max<qint64>(m_longestGapMs, sinceFrame.elapsed());
        }
    }

    std::atomic<bool> m_done{false};
    std::atomic<qint64> m_longestGapMs{0};
    // Declared last, so the two atomics exist before the thread starts and are destroyed after it.
    JoiningThread m_thread;
};

} // namespace

// The processes, the logic and the panes are set up once and shared. Pane 0 shows the live video
// of the lobby, pane 1 is for the alarm video of the gate.
class tst_AlarmPaneStallSim : public QObject
{
    Q_OBJECT

private:
    DevsimProcess m_lobby;
    DevsimProcess m_gate;
    std::unique_ptr<QZorvLogic> m_logic;
    std::unique_ptr<QWidget> m_panes[2];

private slots:
    void initTestCase()
    {
        // Posted messages are dropped; the test polls the frame count and the window state
        // instead.
        QCommon::SetPostMessageSink([](QObject*, quint32, quint32, quint32) {});
        QVERIFY2(m_lobby.start(cameraConfig("lobby")), qPrintable(m_lobby.error()));
        QVERIFY2(m_gate.start(cameraConfig("gate")), qPrintable(m_gate.error()));
        DevsimLogic::useFreshAppDir();
        m_logic = std::make_unique<QZorvLogic>();
        m_logic->Init();
        for (auto& pane : m_panes)
            pane = ShowNativePane();
        QVERIFY(QTest::qWaitForWindowExposed(m_panes[1].get()));
    }

    void cleanupTestCase()
    {
        // A failed check leaves the test function at once, perhaps with the gate still suspended.
        // It must run again before the logoffs below talk to it.
        m_gate.resume();
        // Null when initTestCase failed before creating it; cleanup runs even then.
        if (m_logic) {
            m_logic->StopRealWndPlay(0, -1, false);
            m_logic->StopAlarmWndPlay(0, false);
            QVector<QDevInfo> devices;
            m_logic->GetAllDevice(devices);
            for (const QDevInfo& dev : devices)
                m_logic->DeviceLogoff(dev.nDevId, true);
        }
        // The logic goes before the panes because it was given their native window ids.
        m_logic.reset();
        for (auto& pane : m_panes)
            pane.reset();
        m_lobby.stop();
        m_gate.stop();
        QCommon::SetPostMessageSink({});
        Singleton<QSystemInfo>::unInstance();
    }

    void liveVideoGoesOnWhileAnAlarmPaneWaitsForAStoppedDevice()
    {
        QString error;
        const QDevInfo lobby = DevsimLogic::addAndLogin(*m_logic, m_lobby, QStringLiteral("lobby"),
                                                        QStringLiteral("Lobby"), error);
        QVERIFY2(lobby.nDevId != 0, qPrintable(error));
        const QDevInfo gate = DevsimLogic::addAndLogin(*m_logic, m_gate, QStringLiteral("gate"),
                                                       QStringLiteral("Gate"), error);
        QVERIFY2(gate.nDevId != 0, qPrintable(error));

        QCOMPARE(m_logic->RealPlay(lobby.nDevId, 0, 0, m_panes[0]->winId(), 0), 0);
        QWndOpenInfo live;
        m_logic->GetRealPlayWndOpenInfo(0, live);
        const int port = live.channels[0].nDecoderPort;
        // About one second of video, which shows that the live play is running before the gate is
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(framesShown(port) >= 25, 15000);

        // Suspended only after its login, so the alarm open gets as far as asking for the stream.
        QVERIFY(m_gate.suspend());
        AlarmLinkInfo link;
        link.nCameraDevId = qint32(gate.nDevId);
        link.nCameraChannel = 0;
        link.nAlarmDevId = qint32(gate.nDevId);
        link.nAlarmType = 3;
        // Started before the open, so a stall from its first moment on is measured.
        FrameGapWatch watch(port);
        QElapsedTimer opening;
        opening.start();
        const int opened = m_logic->PlayAlarmWndLinkVideo(0, m_panes[1]->winId(), link);
        const qint64 openMs = opening.elapsed();
        const uint32_t before = framesShown(port);
        // A positive end to the watch: frames went on after the open gave up.
        QTRY_VERIFY_WITH_TIMEOUT(framesShown(port) >= before + 5, 10000);
        const qint64 gapMs = watch.stopAndGiveLongestGapMs();
        // Comes before the checks on the results, since a failing one would return and skip it.
        QVERIFY(m_gate.resume());

        QCOMPARE(opened, -1);                 // the stopped device never answered the stream request
        // An open that failed at once would put no strain on the live video, and the gap check
        // below would prove nothing.
        QVERIFY2(openMs >= 1000, qPrintable(QStringLiteral("the open gave up after %1 ms").arg(openMs)));
        // Had the live video waited for the open, the gap would be near openMs, at least 1000. The
        // limit of 500 still allows about twelve late frames at 40 ms each.
        QVERIFY2(gapMs < 500, qPrintable(QStringLiteral("no frame for %1 ms while the alarm pane opened "
                                                        "(%2 ms)").arg(gapMs).arg(openMs)));
        QWndOpenInfo alarm;
        m_logic->GetAlarmLinkWndOpenInfo(0, alarm);
        // The failed open must leave the window without a stream handle or a decoder port.
        QCOMPARE(alarm.channels[0].lHandle, 0);
        QCOMPARE(alarm.channels[0].nDecoderPort, -1);
    }
};

QTEST_MAIN(tst_AlarmPaneStallSim)
#include "tst_AlarmPaneStallSim.moc"
