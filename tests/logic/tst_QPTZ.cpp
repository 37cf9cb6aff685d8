/*
 * Checks PTZ control against a fake SDK that writes each command and each pause into one text log,
 * so a test compares the exact sequence sent. Two table-driven slots cover the calls that end a
 * running command and the command that is remembered after a press or release; a last one checks
 * that arguments pass unchanged. The fake's log is global, so init clears it before each test row
 * and routes pauses into it.
 */
#include "QPTZ.h"
#include "FakeNetSdk.h"

#include <QTest>

namespace Sdk = FakeNetSdk;

using Log = std::vector<std::string>;
Q_DECLARE_METATYPE(Log)

class tst_QPTZ : public QObject
{
    Q_OBJECT

private:
    QPTZ m_ptz;

private slots:
    void init()
    {
        Sdk::reset();
        m_ptz.SetPauseFunction(&Sdk::notePause);
    }

    void endsARunningCommand_data()
    {
        QTest::addColumn<int>("running");
        QTest::addColumn<Log>("beforeNewCommand");
        QTest::addColumn<Log>("whenPaneChanges");

        // A log entry lists the command, its three parameters and the stop flag. A tour ends with
        // its own command 13 and 96 as third parameter, hence "13 0 0 96 0".
        QTest::newRow("tour") << 13 << Log{"13 0 0 96 0", "pause 100"} << Log{"13 0 0 96 0"};
        // Pan, scan and pattern end with the next command number, here 39 by 40, and with stop
        // flag 0.
        QTest::newRow("pan") << 39 << Log{"40 0 0 0 0", "pause 100"} << Log{"40 0 0 0 0", "pause 100"};
        QTest::newRow("scan") << 43 << Log{"44 0 0 0 0", "pause 100"} << Log{"44 0 0 0 0", "pause 100"};
        QTest::newRow("pattern") << 47 << Log{"48 0 0 0 0", "pause 100"} << Log{"48 0 0 0 0"};
        QTest::newRow("preset") << 10 << Log{} << Log{};
        QTest::newRow("none") << 128 << Log{} << Log{};
        // A movement is left alone before a new command, but a pane change releases it: same
        // command, stop flag 1, then a pause of 300.
        QTest::newRow("up") << 0 << Log{} << Log{"0 0 0 0 1", "pause 300"};
        QTest::newRow("zoom") << 5 << Log{} << Log{"5 0 0 0 1", "pause 300"};
        QTest::newRow("rapid positioning") << 51 << Log{} << Log{"51 0 0 0 1", "pause 300"};
    }

    void endsARunningCommand()
    {
        QFETCH(int, running);
        QFETCH(Log, beforeNewCommand);
        QFETCH(Log, whenPaneChanges);

        m_ptz.StopBeforeNewCommand(9, 2, running);
        QCOMPARE(Sdk::ptzLog(), beforeNewCommand);
        for (const Sdk::PtzCall& call : Sdk::ptzCalls()) {
            QCOMPARE(call.loginHandle, 9);
            QCOMPARE(call.channel, 2);
        }

        // Without this reset the second comparison would also see the calls of the first.
        Sdk::reset();
        m_ptz.StopRunningCommand(9, 2, running);
        QCOMPARE(Sdk::ptzLog(), whenPaneChanges);
    }

    void remembersWhatMayStillRun_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("param3");
        QTest::addColumn<int>("stop");
        QTest::addColumn<int>("remembered");

        QTest::newRow("press") << 0 << 0 << 0 << 0;
        // A release leaves nothing to end, so 128 is remembered, the value the table above calls
        // "none".
        QTest::newRow("release") << 0 << 0 << 1 << 128;
        QTest::newRow("tour start") << 13 << 0 << 0 << 13;
        QTest::newRow("tour stop") << 13 << 96 << 0 << 128;
        QTest::newRow("96 is a stop for tours only") << 39 << 96 << 0 << 39;
        QTest::newRow("preset") << 10 << 0 << 0 << 10;
    }

    void remembersWhatMayStillRun()
    {
        QFETCH(int, command);
        QFETCH(int, param3);
        QFETCH(int, stop);
        QFETCH(int, remembered);
        QCOMPARE(QPTZ::RememberedAfter(command, param3, stop), remembered);
    }

    void passesTheCommandThrough()
    {
        QCOMPARE(m_ptz.RunPTZCommand(12, 3, 11, -1, 7, 2, 1), 1);
        QCOMPARE(Sdk::ptzLog(), (Log{"11 -1 7 2 1"}));
        QCOMPARE(Sdk::ptzCalls().front().loginHandle, 12);
        QCOMPARE(Sdk::ptzCalls().front().channel, 3);
    }
};

QTEST_GUILESS_MAIN(tst_QPTZ)
#include "tst_QPTZ.moc"
