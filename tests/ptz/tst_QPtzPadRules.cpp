// The PTZ pad's command table, where a press or release goes, and its enable states.
#include "PtzCommandPrint.h"
#include "QPtzPadRules.h"

#include <QTest>

// Checks the pad's rules as plain static functions, with values in and values out, so no window,
// fixture or application object is needed. Data rows feed the command table, the routing of
// presses and releases, and the enable states. In these rows a pane of -1 means no pane, and
// command 128 means no command.
class tst_QPtzPadRules : public QObject
{
    Q_OBJECT

private slots:
    void commandTable_data()
    {
        using R = QPtzPadRules;
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("p1");
        QTest::addColumn<int>("p2");
        // The two flags stand for the rule behind the parameters: a diagonal repeats the step in
        // p1, and a lens button has a fixed 1 in p2 in place of the step.
        struct Row { const char* name; int button; int command; bool diagonal; bool lens; };
        const Row rows[] = {
            {"up", R::BtnUp, 0, false, false},           {"down", R::BtnDown, 1, false, false},
            {"left", R::BtnLeft, 2, false, false},       {"right", R::BtnRight, 3, false, false},
            {"up-left", R::BtnUpLeft, 32, true, false},  {"down-left", R::BtnDownLeft, 34, true, false},
            {"up-right", R::BtnUpRight, 33, true, false}, {"down-right", R::BtnDownRight, 35, true, false},
            {"zoom +", R::BtnZoomIn, 4, false, true},    {"zoom -", R::BtnZoomOut, 5, false, true},
            {"focus +", R::BtnFocusIn, 6, false, true},  {"focus -", R::BtnFocusOut, 7, false, true},
            {"iris +", R::BtnIrisOpen, 8, false, true},  {"iris -", R::BtnIrisClose, 9, false, true},
        };
        // Two different steps show that the step is really passed on. Down-left gives {34, 4, 4}
        // and then {34, 7, 7}, up gives {0, 0, 4} and {0, 0, 7}, while zoom + stays at {4, 0, 1}.
        for (int step : {4, 7}) {
            for (const Row& r : rows) {
                QTest::addRow("%s step %d", r.name, step)
                    << r.button << step << r.command << (r.diagonal ? step : 0) << (r.lens ? 1 : step);
            }
        }
    }
    void commandTable()
    {
        QFETCH(int, button);
        QFETCH(int, step);
        QFETCH(int, command);
        QFETCH(int, p1);
        QFETCH(int, p2);
        QCOMPARE(QPtzPadRules::Command(button, step, QPtzPadRules::Pressed), (QPtzCommand{command, p1, p2, 0, 0}));
        // A release repeats the command and parameters of the press and sets the last field, stop,
        // to 1.
        QCOMPARE(QPtzPadRules::Command(button, step, QPtzPadRules::Released), (QPtzCommand{command, p1, p2, 0, 1}));
        // Works out the group from the command number: 0 to 3 and 32 to 35 are directions, 4 to 9
        // belong to the lens buttons.
        QCOMPARE(QPtzPadRules::IsDirection(button), command <= 3 || command >= 32);
    }

    void noSuchButtonGivesNoCommand()
    {
        // The two indexes lie just outside the valid range, which runs from 0 to ButtonCount - 1.
        QCOMPARE(QPtzPadRules::Command(-1, 4, QPtzPadRules::Pressed).command, 128);
        QCOMPARE(QPtzPadRules::Command(QPtzPadRules::ButtonCount, 4, QPtzPadRules::Pressed).command, 128);
    }

    void route_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("sendPane");
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("heldAfter");
        QTest::newRow("press holds the selected pane") << 0 << 2 << -1 << 2 << true << 2;
        QTest::newRow("release goes to the held pane") << 1 << 2 << 2 << 2 << true << -1;
        // Selected 5 with held 2 sends to pane 2, so the camera that was started is the one that
        // gets the stop, and the hold is dropped (-1).
        QTest::newRow("release after a selection change: held pane, not the new one") << 1 << 5 << 2 << 2 << true << -1;
        QTest::newRow("release with nothing held sends nothing, still posts") << 1 << 5 << -1 << -1 << true << -1;
        QTest::newRow("press without a pane: nothing") << 0 << -1 << -1 << -1 << false << -1;
        // Without a selected pane the held pane stays as it was, here 3, and no message is posted.
        QTest::newRow("release without a pane: nothing") << 1 << -1 << 3 << -1 << false << 3;
    }
    void route()
    {
        QFETCH(int, kind);
        QFETCH(int, selected);
        QFETCH(int, held);
        QFETCH(int, sendPane);
        QFETCH(bool, post);
        QFETCH(int, heldAfter);
        // The rows store the event as a plain int, 0 for a press and 1 for a release, so they rely
        // on the enumerators keeping these values.
        const QPtzPadRules::Target t = QPtzPadRules::Route(QPtzPadRules::BtnEventType(kind), selected, held);
        QCOMPARE(t.sendPane, sendPane);
        QCOMPARE(t.post, post);
        QCOMPARE(t.heldAfter, heldAfter);
    }

    void enableMatrix_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("sit");
        QTest::addColumn<bool>("sitButton");
        QTest::addColumn<bool>("directions");
        QTest::addColumn<bool>("lens");
        QTest::newRow("off") << false << false << false << false << false;
        QTest::newRow("off, sit ignored") << false << true << false << false << false;
        QTest::newRow("playing") << true << false << true << true << true;
        QTest::newRow("playing in sit state") << true << true << true << false << true;
    }
    void enableMatrix()
    {
        QFETCH(bool, enable);
        QFETCH(bool, sit);
        QFETCH(bool, sitButton);
        QFETCH(bool, directions);
        QFETCH(bool, lens);
        // Sit takes away the directions alone. The Sit button stays on, as it is the way out of
        // that state, and with enable false the sit value makes no difference.
        QCOMPARE(QPtzPadRules::ButtonStates(enable, sit), (QPtzPadRules::Enables{sitButton, directions, lens}));
    }
};

QTEST_APPLESS_MAIN(tst_QPtzPadRules)
#include "tst_QPtzPadRules.moc"
