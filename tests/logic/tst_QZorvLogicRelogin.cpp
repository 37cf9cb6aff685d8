#include "DeviceLogicFixture.h"

#include <QTest>

namespace Sdk = FakeNetSdk;

namespace {

constexpr quint32 kDev = 1001;
constexpr quint32 kOther = 1002;
constexpr int32_t kLogin = 501;
constexpr int32_t kNewLogin = 601;
constexpr int32_t kOtherLogin = 502;
constexpr WId kWindow = 0x4242;

const Posted kRelogin{MsgAddReloginDev, kDev, 0};

} // namespace

// A lost device: one re-login message per lost login, a late one that leaves a newer login alone,
// and restore entries that stay until their pane plays again.
class tst_QZorvLogicRelogin : public QObject
{
    Q_OBJECT

private:
    DeviceLogicFixture m_fixture;
    QZorvLogicForTest& logic() { return *m_fixture.logic; }

    int relogins()
    {
        int n = 0;
        for (const Posted& posted : m_fixture.posted())
            n += posted == kRelogin ? 1 : 0;
        return n;
    }

    void loginAgain(quint32 devId, int32_t handle)
    {
        QDevInfo dev = m_fixture.device(devId);
        dev.nLoginState = handle != 0 ? 1 : 0;
        dev.lLoginHandle = handle;
        logic().m_devManager.UpdateDevice(devId, dev);
    }

    // What the main window does with a re-login message.
    void handleRelogin(quint32 devId)
    {
        if (logic().TakeLostLogin(devId))
            logic().DeviceLogoff(devId, false);
    }

    // The control connection of a login lost (the fixture's logins are not the fake's own handles).
    static void loseLogin(int32_t login)
    {
        const fDisConnect disconnect = Sdk::disconnectCallback();
        Sdk::runOnSdkThread([&] { disconnect(login, nullptr, 37777, 0); });
    }

    static bool loseStream(int32_t stream, int32_t login)
    {
        bool delivered = false;
        Sdk::runOnSdkThread([&] { delivered = Sdk::deliverSubDisconnect(KELM_SUBCONN_REALPLAY, stream, login); });
        return delivered;
    }

    QDecoderChannelInfo liveSlot(int pane) { return logic().m_realWndInfo[pane].channels[0]; }

private slots:
    void init()
    {
        m_fixture.setUp();
        m_fixture.addDevice(kDev, kLogin);
        m_fixture.addDevice(kOther, kOtherLogin);
    }

    void cleanup() { m_fixture.tearDown(); }

    void everyConnectionOfOneLoginLostGivesOneMessage()
    {
        QCOMPARE(logic().RealPlay(kDev, 0, 0, kWindow, 0), 0);
        QCOMPARE(logic().RealPlay(kDev, 1, 1, kWindow, 0), 0);
        const int32_t first = liveSlot(0).lHandle;
        const int32_t second = liveSlot(1).lHandle;
        m_fixture.clearPosts();

        QVERIFY(loseStream(first, kLogin));
        loseLogin(kLogin);
        QVERIFY(loseStream(second, kLogin));
        QCOMPARE(relogins(), 1);

        QVERIFY(logic().TakeLostLogin(kDev));
        QVERIFY(!logic().TakeLostLogin(kDev));
        // A copy from a connection that is lost later still names the same login.
        loseLogin(kLogin);
        QCOMPARE(relogins(), 1);
    }

    void lateMessageLeavesTheNewLoginAlone()
    {
        QCOMPARE(logic().RealPlay(kDev, 0, 0, kWindow, 0), 0);
        loseLogin(kLogin);
        QCOMPARE(relogins(), 1);

        // The device is back with another login before the message is handled.
        logic().StopRealWndPlay(0, -1, false);
        loginAgain(kDev, kNewLogin);
        QCOMPARE(logic().RealPlay(kDev, 2, 0, kWindow, 0), 0);
        handleRelogin(kDev);
        QCOMPARE(m_fixture.device(kDev).lLoginHandle, kNewLogin);
        QCOMPARE(liveSlot(0).nState, int32_t(QDecoderChannelInfo::Live));
        QCOMPARE(Sdk::count("CLIENT_Logout"), 0);

        // The new login's own loss is announced and handled.
        m_fixture.clearPosts();
        const int32_t stream = liveSlot(0).lHandle;
        QVERIFY(loseStream(stream, kNewLogin));
        QCOMPARE(relogins(), 1);
        handleRelogin(kDev);
        QCOMPARE(m_fixture.device(kDev).nLoginState, 0);
        QCOMPARE(liveSlot(0).nState, int32_t(QDecoderChannelInfo::Idle));
    }

    void lossesThatNameNoCurrentLoginAreIgnored_data()
    {
        QTest::addColumn<int32_t>("deviceLogin"); // the device's login when the loss is reported
        QTest::addColumn<int32_t>("reported");    // the login the loss names
        QTest::newRow("an earlier login") << kNewLogin << kLogin;
        QTest::newRow("device logged off") << int32_t(0) << kLogin;
    }

    void lossesThatNameNoCurrentLoginAreIgnored()
    {
        QFETCH(int32_t, deviceLogin);
        QFETCH(int32_t, reported);
        // A play whose loss comes without its login.
        QDecoderChannelInfo& playing = logic().m_playBackWndInfo[0].channels[0];
        playing.nState = QDecoderChannelInfo::PlayBack;
        playing.lHandle = 900;
        playing.nDevId = kDev;
        loginAgain(kDev, deviceLogin);
        m_fixture.clearPosts();

        const fDisConnect disconnect = Sdk::disconnectCallback();
        const fSubDisConnect subDisconnect = Sdk::subDisconnectCallback();
        Sdk::runOnSdkThread([&] {
            disconnect(reported, nullptr, 37777, 0);
            if (deviceLogin == 0)
                subDisconnect(KELM_SUBCONN_PLAYBACK, 0, 900, 0, 0);
        });
        QCOMPARE(relogins(), 0);
        QVERIFY(!logic().TakeLostLogin(kDev));
        playing = QDecoderChannelInfo();
    }

    void operatorLogoffBeforeTheMessageIsKept()
    {
        loseLogin(kLogin);
        QCOMPARE(relogins(), 1);
        logic().DeviceLogoff(kDev, true);
        QVERIFY(!logic().TakeLostLogin(kDev));
    }

    void restoreEntriesStayUntilTheirPaneShowsAStreamAgain()
    {
        QCOMPARE(logic().RealPlay(kDev, 0, 0, kWindow, 0), 0);
        QCOMPARE(logic().RealPlay(kDev, 1, 1, kWindow, 0), 0);
        QCOMPARE(logic().RealPlay(kDev, 3, 2, kWindow, 0), 0);
        loseLogin(kLogin);
        handleRelogin(kDev);
        QCOMPARE(logic().m_realRestoreList.size(), 3);

        // Back again, but the first reopen is refused: its entry stays for the next login.
        loginAgain(kDev, kNewLogin);
        QVector<QRealRestoreInfo> entries;
        logic().GetRealRestoreInfo(kDev, entries);
        QCOMPARE(entries.size(), 3);
        Sdk::queueResults("CLIENT_RealPlayEx", {0});
        QCOMPARE(logic().RealPlay(kDev, entries[0].nChannel, entries[0].nWnd, kWindow, entries[0].nStreamType), -204);
        QCOMPARE(logic().RealPlay(kDev, entries[1].nChannel, entries[1].nWnd, kWindow, entries[1].nStreamType), 0);
        // Pane 2 gets another camera meanwhile: nothing is to come back there either.
        QCOMPARE(logic().RealPlay(kOther, 0, 2, kWindow, 0), 0);

        QCOMPARE(logic().m_realRestoreList.size(), 1);
        QCOMPARE(logic().m_realRestoreList[0].nWnd, 0);
        QCOMPARE(logic().m_realRestoreList[0].nChannel, 0);
        entries.clear();
        logic().GetRealRestoreInfo(kDev, entries);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(logic().RealPlay(kDev, entries[0].nChannel, entries[0].nWnd, kWindow, entries[0].nStreamType), 0);
        QVERIFY(logic().m_realRestoreList.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogicRelogin)
#include "tst_QZorvLogicRelogin.moc"
