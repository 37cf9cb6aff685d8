/*
 * Runs camera-steering commands on live pane 6 against a fake network library and compares the log
 * of sends and pauses with the expected text. Each test starts with channel 2 playing in that pane
 * and with hooks that check the live-pane lock at every send and pause; the result is judged after
 * the test. What links the calls is the command remembered in the pane's slot: it decides whether
 * a stop must go out before the next command, on StopPTZ or when the pane closes.
 */
#include "LiveLogicFixture.h"

namespace Sdk = FakeNetSdk;

using Log = std::vector<std::string>;

class tst_QZorvLogicPtz : public QObject
{
    Q_OBJECT

private:
    LiveLogicFixture f;
    static constexpr quint32 kDev = LiveLogicFixture::kDev;
    static constexpr int kPane = 6;

    // The tests expect 128 here once nothing is left to stop.
    int ptzCommand() const { return f.slot(kPane).nPtzCmd; }

    // Fails the test when the live-pane lock is held while a command goes out or the sender pauses.
    void requireNoPaneLockDuringSends()
    {
        // Runs inside callbacks, where a failing QCOMPARE would only leave the lambda, so it just
        // counts and cleanup() compares.
        auto check = [this] {
            const bool free = IsFreeForWriting(f.logic->m_lockRealWnd);
            ++m_sends;
            m_lockedSends += free ? 0 : 1;
        };
        Sdk::onCall("CLIENT_KELMPTZControlEx", check);
        f.logic->m_ptz.SetPauseFunction([check](int milliseconds) {
            check();
            Sdk::notePause(milliseconds);
        });
    }

    // Counts sends and pauses together; a value above 0 proves that the lock check ran at all.
    int m_sends = 0;
    int m_lockedSends = 0;

private slots:
    void init()
    {
        f.setUp();
        // QtTest runs all test functions on one object, so the counts would carry over without
        // this reset.
        m_sends = 0;
        m_lockedSends = 0;
        QCOMPARE(f.logic->RealPlay(kDev, 2, kPane, LiveLogicFixture::kWindow, 0), 0);
        requireNoPaneLockDuringSends();
    }
    void cleanup()
    {
        QCOMPARE(m_lockedSends, 0);
        f.tearDown();
    }

    void padPressAndRelease()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RunWndRealPTZCommand(kPane, 0, 0, 4, 0, 0), 1);
        QCOMPARE(ptzCommand(), 0);
        QCOMPARE(logic.RunWndRealPTZCommand(kPane, 0, 0, 4, 0, 1), 1);
        QCOMPARE(ptzCommand(), 128);
        // An entry holds the command, its three parameters and the stop flag: the call (kPane, 0,
        // 0, 4, 0, 1) becomes "0 0 4 0 1".
        QCOMPARE(Sdk::ptzLog(), (Log{"0 0 4 0 0", "pause 100", "0 0 4 0 1", "pause 100"}));
        // The calls must name the channel playing in the pane, 2, and not the pane number, 6.
        for (const Sdk::PtzCall& call : Sdk::ptzCalls()) {
            QCOMPARE(call.loginHandle, LiveLogicFixture::kLogin);
            QCOMPARE(call.channel, 2);
        }
        QVERIFY(m_sends > 0);
    }

    void paneChangeStopsAContinuousMove()
    {
        QZorvLogicForTest& logic = *f.logic;
        logic.RunWndRealPTZCommand(kPane, 2, 0, 4, 0, 0);
        QCOMPARE(logic.StopPTZ(kPane), 0);
        QCOMPARE(ptzCommand(), 128);
        QCOMPARE(logic.StopPTZ(kPane), 0); // nothing left to stop
        // The stop repeats command 2 with zeroed parameters and the stop flag set, and is followed
        // by a longer pause.
        QCOMPARE(Sdk::ptzLog(), (Log{"2 0 4 0 0", "pause 100", "2 0 0 0 1", "pause 300"}));
    }

    void runningToggleIsStoppedFirst_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("then");
        QTest::addColumn<Log>("log");
        QTest::addColumn<int>("remembered");
        // Command 13 is stopped by 13 itself with 96 as third parameter; 39, 43 and 47 are stopped
        // by the next number, so 39 by 40.
        QTest::newRow("tour, then preset")
            << 13 << 10
            << Log{"13 0 5 0 0", "pause 100", "13 0 0 96 0", "pause 100", "10 0 5 0 0", "pause 100"} << 10;
        // Even the same command again stops the running one first.
        QTest::newRow("pan twice")
            << 39 << 39
            << Log{"39 0 5 0 0", "pause 100", "40 0 0 0 0", "pause 100", "39 0 5 0 0", "pause 100"} << 39;
        QTest::newRow("scan, then up")
            << 43 << 0
            << Log{"43 0 5 0 0", "pause 100", "44 0 0 0 0", "pause 100", "0 0 5 0 0", "pause 100"} << 0;
        QTest::newRow("pattern, then rapid positioning")
            << 47 << 51
            << Log{"47 0 5 0 0", "pause 100", "48 0 0 0 0", "pause 100", "51 0 5 0 0", "pause 100"} << 51;
        // Command 10 leaves nothing to stop, so 13 follows directly.
        QTest::newRow("preset, then tour")
            << 10 << 13 << Log{"10 0 5 0 0", "pause 100", "13 0 5 0 0", "pause 100"} << 13;
        QTest::newRow("up is not a toggle") << 0 << 1 << Log{"0 0 5 0 0", "pause 100", "1 0 5 0 0", "pause 100"}
                                            << 1;
    }

    void runningToggleIsStoppedFirst()
    {
        QFETCH(int, first);
        QFETCH(int, then);
        QFETCH(Log, log);
        QFETCH(int, remembered);
        QZorvLogicForTest& logic = *f.logic;
        logic.RunWndRealPTZCommand(kPane, first, 0, 5, 0, 0);
        logic.RunWndRealPTZCommand(kPane, then, 0, 5, 0, 0);
        QCOMPARE(Sdk::ptzLog(), log);
        QCOMPARE(ptzCommand(), remembered);
    }

    void tourStopLeavesNothingRunning()
    {
        QZorvLogicForTest& logic = *f.logic;
        logic.RunWndRealPTZCommand(kPane, 13, 0, 0, 0, 0);
        // The stop finds 13 still remembered, so the automatic stop goes out first and "13 0 0 96
        // 0" appears twice. The slot then holds 128, and command 10 goes out without another stop.
        logic.RunWndRealPTZCommand(kPane, 13, 0, 0, 96, 0);
        QCOMPARE(ptzCommand(), 128);
        logic.RunWndRealPTZCommand(kPane, 10, 0, 3, 0, 0);
        QCOMPARE(Sdk::ptzLog(), (Log{"13 0 0 0 0", "pause 100", "13 0 0 96 0", "pause 100", "13 0 0 96 0",
                                      "pause 100", "10 0 3 0 0", "pause 100"}));
    }

    void closingAPaneEndsItsCommand_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<Log>("stop");
        QTest::newRow("pattern") << 47 << Log{"48 0 0 0 0"};
        QTest::newRow("scan") << 43 << Log{"44 0 0 0 0", "pause 100"};
        QTest::newRow("zoom") << 4 << Log{"4 0 0 0 1", "pause 300"};
        // Nothing is sent for this one, yet the slot must still return to 128.
        QTest::newRow("preset") << 10 << Log{};
    }

    void closingAPaneEndsItsCommand()
    {
        QFETCH(int, running);
        QFETCH(Log, stop);
        QZorvLogicForTest& logic = *f.logic;
        logic.RunWndRealPTZCommand(kPane, running, 0, 1, 0, 0);
        // The start is logged already; only entries after this index belong to the close.
        const size_t sent = Sdk::ptzLog().size();
        QCOMPARE(logic.StopRealWndPlay(kPane, -1, false), 0);
        const Log log = Sdk::ptzLog();
        QCOMPARE(Log(log.begin() + long(sent), log.end()), stop);
        QCOMPARE(ptzCommand(), 128);
        QCOMPARE(logic.StopPTZ(kPane), 0);
        QCOMPARE(Sdk::ptzLog().size(), log.size());
    }

    void panesThatCannotBeSteered()
    {
        QZorvLogicForTest& logic = *f.logic;
        QCOMPARE(logic.RunWndRealPTZCommand(16, 0, 0, 1, 0, 0), 0);
        QCOMPARE(logic.RunWndRealPTZCommand(-1, 0, 0, 1, 0, 0), 0);
        // Result 0 marks a refused pane; an idle pane or a lost login gives 1, but still sends
        // nothing.
        QCOMPARE(logic.RunWndRealPTZCommand(0, 0, 0, 1, 0, 0), 1); // idle
        logic.m_realWndInfo[1].nChannelCount = 2;
        QCOMPARE(logic.RunWndRealPTZCommand(1, 0, 0, 1, 0, 0), 0);
        f.logOff(kDev);
        QCOMPARE(logic.RunWndRealPTZCommand(kPane, 0, 0, 1, 0, 0), 1); // no login handle
        QVERIFY(Sdk::ptzLog().empty());
        QCOMPARE(ptzCommand(), 128);
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogicPtz)
#include "tst_QZorvLogicPtz.moc"
