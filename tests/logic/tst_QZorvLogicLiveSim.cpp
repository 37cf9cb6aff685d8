// Live video through the real network SDK and player: devsim streams a channel, the logic opens it
// in native pane windows and the player shows its frames.

#include "QZorvLogic.h"

#include "DevsimProcess.h"
#include "NativePane.h"
#include "LogicMessages.h"
#include "QCommon.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <kelmplay.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// The section name is the key later passed to m_sim.port(), which tells the port really in use,
// since port=0 names none. The size qcif is what gives the width of 176 checked in the test.
const char* kConfig = R"([lobby]
port=0
users=admin:admin
typeCode=20
channels=2
streams=main, extra1
size=qcif
fps=25
loopSeconds=1
recordDays=0
maxConnections=6
)";

constexpr quint32 kDev = 3;

// The struct starts zeroed and the result of the query is not looked at, so a query that fills
// nothing in reads as 0 frames shown and the polling callers try again.
PLAY_PICTURE_INFO pictureInfo(int port)
{
    PLAY_PICTURE_INFO info{};
    int32_t length = 0;
    PLAY_QueryInfo(port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&info), sizeof info, &length);
    return info;
}

} // namespace

class tst_QZorvLogicLiveSim : public QObject
{
    Q_OBJECT

private:
    DevsimProcess m_sim;
    std::unique_ptr<QZorvLogic> m_logic;
    int32_t m_login = 0;
    std::unique_ptr<QWidget> m_panes[2];

    // Gives a copy of the pane's first slot as it is now, so it has to be read again after a start
    // or stop.
    QDecoderChannelInfo slot(int pane)
    {
        QWndOpenInfo info;
        m_logic->GetRealPlayWndOpenInfo(pane, info);
        return info.channels[0];
    }

private slots:
    void initTestCase()
    {
        QCommon::SetPostMessageSink([](QObject*, quint32, quint32, quint32) {});
        QVERIFY2(m_sim.start(QString::fromLatin1(kConfig)), qPrintable(m_sim.error()));
        QSystemInfo::SetApplicationDir(TestSupport::freshScratchDir(QStringLiteral("app")));
        // Exists before the login and until after the logout, because destroying it cleans up the
        // SDK that both calls need.
        m_logic = std::make_unique<QZorvLogic>();

        NET_LOGIN_REPLY reply{};
        int32_t error = 0;
        m_login = CLIENT_LoginEx("127.0.0.1", m_sim.port(QStringLiteral("lobby")), "admin", "admin", 0, nullptr,
                                 &reply, &error);
        QVERIFY2(m_login != 0, qPrintable(QString::number(error)));
        QDevInfo dev;
        dev.nDevId = kDev;
        QCOMPARE(m_logic->m_devManager.AddDevice(dev), 0);
        // The login went straight to the SDK, so its handle, state and channel count are put into
        // the stored device entry by hand; RealPlay is given only kDev.
        m_logic->m_devManager.GetDevice(kDev, dev);
        dev.nLoginState = 1;
        dev.lLoginHandle = m_login;
        dev.nChannelNum = reply.channelCount;
        dev.channelInfo[0].nStreamCaps = KELM_STREAM_EXTRA1;
        m_logic->m_devManager.UpdateDevice(kDev, dev);

        for (auto& pane : m_panes)
            pane = ShowNativePane();
        QVERIFY(QTest::qWaitForWindowExposed(m_panes[1].get()));
    }

    void cleanupTestCase()
    {
        if (m_logic) {
            // Goes over panes that were never opened too, so a test that failed half way leaves no
            // stream running at the logout.
            for (int pane = 0; pane < QZorvLogic::m_nVideoWndMaxCount; ++pane)
                m_logic->StopRealWndPlay(pane, -1, false);
        }
        if (m_login)
            CLIENT_Logout(m_login);
        m_logic.reset(); // cleans the SDK up
        for (auto& pane : m_panes)
            pane.reset();
        m_sim.stop();
        QCommon::SetPostMessageSink({});
        Singleton<QSystemInfo>::unInstance();
    }

    void framesReachThePanesOfOneStream()
    {
        QZorvLogic& logic = *m_logic;
        QCOMPARE(logic.RealPlay(kDev, 0, 0, m_panes[0]->winId(), 1), 0);
        QCOMPARE(logic.RealPlay(kDev, 0, 1, m_panes[1]->winId(), 0), 201); // shares the extra stream
        QCOMPARE(slot(0).lHandle, slot(1).lHandle);
        const int first = slot(0).nDecoderPort;
        const int second = slot(1).nDecoderPort;
        // Ten frames take 0.4 s at 25 fps; the rest of the 15 s is room for a slow start.
        QTRY_VERIFY_WITH_TIMEOUT(pictureInfo(first).framesShown >= 10 && pictureInfo(second).framesShown >= 10,
                                 15000);
        QCOMPARE(pictureInfo(first).width, 176);
        QTRY_VERIFY_WITH_TIMEOUT(logic.RealGetFrameRate(0) > 0, 5000);

        QVector<int> flux;
        logic.GetAllWndFlux(flux);
        QVERIFY(flux[0] > 0);
        QCOMPARE(flux[1], flux[0]);

        QCOMPARE(logic.StopRealWndPlay(0, -1, false), 0);
        // Read after pane 0 has stopped, so growth shows that the shared stream outlived it: from
        // 12 frames the count must reach 18.
        const uint32_t shown = pictureInfo(second).framesShown;
        QTRY_VERIFY_WITH_TIMEOUT(pictureInfo(second).framesShown > shown + 5, 10000); // still fed
        QCOMPARE(logic.StopRealWndPlay(1, -1, false), 0);
        QCOMPARE(logic.m_real.RefCount(slot(1).lHandle), 0);
    }
};

QTEST_MAIN(tst_QZorvLogicLiveSim)
#include "tst_QZorvLogicLiveSim.moc"
