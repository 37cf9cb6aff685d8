// The advanced PTZ panel's decisions: what each button and menu entry sends, its gating, the run
// texts, and the combo ranges.
#include "PtzCommandPrint.h"
#include "QPtzPanelRules.h"
#include "QWndOpenInfo.h"

#include <QTest>

namespace {

// A single live pane 0 with preset 3, tour 2 and pattern 5 chosen, nothing running.
QPtzPanelState liveState(int lastCommand = PtzCmd::None)
{
    // Meets the requirements of every button and menu tested below, so a test can take this state,
    // remove one thing and know that a refusal comes from that. The three numbers differ, which
    // makes a mixed-up preset, tour or pattern visible in the parameters.
    QPtzPanelState s;
    s.pane = 0;
    s.singleLive = true;
    s.lastCommand = lastCommand;
    s.preset = 3;
    s.tour = 2;
    s.pattern = 5;
    return s;
}

// Names for the test's own button column. They are stored as int in the data rows and turned back
// into a rule call by press().
enum Button { Flip, GoPreset, SetupPreset, RunTour, RunPattern, AutoPan };

QPtzPanelAction press(int button, const QPtzPanelState& s)
{
    switch (button) {
    case Flip: return QPtzPanelRules::Flip(s);
    case GoPreset: return QPtzPanelRules::GoPreset(s);
    case SetupPreset: return QPtzPanelRules::SetupPreset(s);
    case RunTour: return QPtzPanelRules::RunTour(s);
    case RunPattern: return QPtzPanelRules::RunPattern(s);
    default: return QPtzPanelRules::AutoPan(s);
    }
}

QStringList texts(const QVector<QPtzMenuEntry>& menu)
{
    QStringList out;
    // Puts the enabled flag into the text, so that one list comparison checks the order, wording
    // and state of the entries together.
    for (const QPtzMenuEntry& e : menu)
        out.append(e.text + (e.enabled ? "" : " (off)"));
    return out;
}

} // namespace

class tst_QPtzPanelRules : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("lastCommand");
        QTest::addColumn<QPtzCommand>("sent");
        // The two text columns hold a command number from which the run button texts are chosen,
        // before and after sending. -1 means that no text is set at that moment.
        QTest::addColumn<int>("textBefore");
        QTest::addColumn<int>("textAfter");
        QTest::newRow("flip") << int(Flip) << 128 << QPtzCommand{50, 0, 0, 0, 0} << -1 << 128;
        QTest::newRow("go preset 3") << int(GoPreset) << 128 << QPtzCommand{10, 0, 3, 0, 0} << -1 << 128;
        QTest::newRow("store preset 3") << int(SetupPreset) << 128 << QPtzCommand{11, 0, 3, 0, 0} << -1 << 128;
        // Tour 2 is sent as p1 = 1. The 13 before sending makes the tour button read "Stop".
        QTest::newRow("tour 2 start: Stop shown first")
            << int(RunTour) << 128 << QPtzCommand{13, 1, 0, 76, 0} << 13 << -1;
        // Stopping also sends command 13, so the sent command cannot decide the text; 128 is given
        // instead to show "Run".
        QTest::newRow("tour 2 stop: Run shown first") << int(RunTour) << 13 << QPtzCommand{13, 1, 0, 96, 0} << 128 << -1;
        // Only a last command of 13 counts as a running tour. With 47 the click is a start, p3 =
        // 76, and not a stop.
        QTest::newRow("tour start while a pattern runs")
            << int(RunTour) << 47 << QPtzCommand{13, 1, 0, 76, 0} << 13 << -1;
        // Patterns have separate start and stop commands, so the sent command itself can choose
        // the text afterwards: 47 gives "Stop" and 48 gives "Run". The pattern number is sent as
        // it is, not zero-based like the tour.
        QTest::newRow("pattern 5 run") << int(RunPattern) << 128 << QPtzCommand{47, 5, 0, 0, 0} << -1 << 47;
        QTest::newRow("pattern 5 stop") << int(RunPattern) << 47 << QPtzCommand{48, 5, 0, 0, 0} << -1 << 48;
        QTest::newRow("auto pan start") << int(AutoPan) << 128 << QPtzCommand{39, 0, 0, 0, 0} << -1 << 128;
        QTest::newRow("auto pan stop while panning") << int(AutoPan) << 39 << QPtzCommand{40, 0, 0, 0, 0} << -1 << 128;
        // The go-to-preset command 10 has replaced 39 as the last command, so the pan counts as
        // ended and the click starts it again.
        QTest::newRow("auto pan restarts after another command")
            << int(AutoPan) << 10 << QPtzCommand{39, 0, 0, 0, 0} << -1 << 128;
    }
    void buttons()
    {
        QFETCH(int, button);
        QFETCH(int, lastCommand);
        QFETCH(QPtzCommand, sent);
        QFETCH(int, textBefore);
        QFETCH(int, textAfter);
        const QPtzPanelAction a = press(button, liveState(lastCommand));
        QVERIFY(a.send);
        QCOMPARE(a.command, sent);
        QCOMPARE(a.textBefore, textBefore);
        QCOMPARE(a.textAfter, textAfter);
    }

    void gating_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("missing");
        QTest::addColumn<bool>("sent");
        // A true flag means the button needs that item. The values are filled in by position, so
        // their order has to match the field list.
        const struct { int button; const char* name; bool pane, preset, tour, pattern, live; } rows[] = {
            // which requirement each button has
            {Flip, "flip", false, false, false, false, false},
            {GoPreset, "go preset", true, true, false, false, false},
            {SetupPreset, "store preset", true, true, false, false, false},
            {RunTour, "tour run", true, false, true, false, true},
            {RunPattern, "pattern run", true, false, false, true, true},
            {AutoPan, "auto pan", true, false, false, false, true},
        };
        for (const auto& r : rows) {
            // The expected result is the negated flag: if the button needs the item that is taken
            // away, nothing may be sent. Tour run needs a pane, a tour and a live picture, so it
            // is refused in those three rows and still sends with an empty preset or pattern
            // combo. Flip needs none of the five and sends in each row.
            QTest::addRow("%s without a pane", r.name) << r.button << "pane" << !r.pane;
            QTest::addRow("%s with an empty preset combo", r.name) << r.button << "preset" << !r.preset;
            QTest::addRow("%s with an empty tour combo", r.name) << r.button << "tour" << !r.tour;
            QTest::addRow("%s with an empty pattern combo", r.name) << r.button << "pattern" << !r.pattern;
            QTest::addRow("%s on a pane not live", r.name) << r.button << "live" << !r.live;
        }
    }
    void gating()
    {
        QFETCH(int, button);
        QFETCH(QString, missing);
        QFETCH(bool, sent);
        // Starts complete and loses exactly one item. An empty combo is an unset optional, which
        // differs from a number such as 0.
        QPtzPanelState s = liveState();
        if (missing == "pane")
            s.pane = -1;
        else if (missing == "preset")
            s.preset.reset();
        else if (missing == "tour")
            s.tour.reset();
        else if (missing == "pattern")
            s.pattern.reset();
        else
            s.singleLive = false;
        QCOMPARE(press(button, s).send, sent);
    }

    void menus_data()
    {
        QTest::addColumn<int>("menu");
        QTest::addColumn<int>("lastCommand");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QVector<int>>("commands");
        // Both light entries have command 14, so this row cannot tell them apart; menuParameters()
        // compares their p1.
        QTest::newRow("light") << 0 << 128 << QStringList{"Start", "Stop"} << QVector<int>{14, 14};
        QTest::newRow("tour setting") << 1 << 128 << QStringList{"Add to tour", "Del from tour"} << QVector<int>{36, 37};
        QTest::newRow("pattern setting") << 2 << 128 << QStringList{"Record Pattern", "Stop record pattern"}
                                         << QVector<int>{45, 46};
        QTest::newRow("auto scan idle") << 3 << 128 << QStringList{"Start", "Set left limit", "Set right limit"}
                                        << QVector<int>{43, 41, 42};
        // While a scan runs the limit entries stay in the menu but are switched off. They keep
        // their commands 41 and 42, so the list still has three entries.
        QTest::newRow("auto scan while scanning")
            << 3 << 43 << QStringList{"Stop", "Set left limit (off)", "Set right limit (off)"} << QVector<int>{44, 41, 42};
    }
    void menus()
    {
        QFETCH(int, menu);
        QFETCH(int, lastCommand);
        QFETCH(QStringList, entries);
        QFETCH(QVector<int>, commands);
        const QPtzPanelState s = liveState(lastCommand);
        // The menu column is an index: 0 light, 1 tour setting, 2 pattern setting, and any other
        // value auto scan.
        const QVector<QPtzMenuEntry> m = menu == 0 ? QPtzPanelRules::LightMenu(s)
                                         : menu == 1 ? QPtzPanelRules::TourSettingMenu(s)
                                         : menu == 2 ? QPtzPanelRules::PatternSettingMenu(s)
                                                     : QPtzPanelRules::AutoScanMenu(s);
        // QCOMPARE leaves the test on a mismatch, so the loop below runs with as many entries as
        // the row lists and commands[i] stays within its vector.
        QCOMPARE(texts(m), entries);
        for (int i = 0; i < m.size(); ++i) {
            // This holds for switched-off entries too: the action is complete, and the enabled
            // flag is what marks the entry as unavailable.
            QVERIFY(m[i].action.send);
            QCOMPARE(m[i].action.command.command, commands[i]);
            QCOMPARE(m[i].action.textAfter, 128); // every menu command leaves both run buttons at "Run"
        }
    }

    void menuParameters()
    {
        const QPtzPanelState s = liveState();
        const QVector<QPtzMenuEntry> light = QPtzPanelRules::LightMenu(s);
        // p1 is the switch: 1 for Start and 0 for Stop.
        QCOMPARE(light[0].action.command, (QPtzCommand{14, 1, 0, 0, 0}));
        QCOMPARE(light[1].action.command, (QPtzCommand{14, 0, 0, 0, 0}));
        // preset 3 into and out of tour 2 (sent zero-based)
        const QVector<QPtzMenuEntry> tour = QPtzPanelRules::TourSettingMenu(s);
        QCOMPARE(tour[0].action.command, (QPtzCommand{36, 1, 3, 0, 0}));
        QCOMPARE(tour[1].action.command, (QPtzCommand{37, 1, 3, 0, 0}));
        const QVector<QPtzMenuEntry> pattern = QPtzPanelRules::PatternSettingMenu(s);
        // Pattern 5 is sent as 5, whereas tour 2 above became 1. A change to one numbering must
        // not be carried over to the other.
        QCOMPARE(pattern[0].action.command, (QPtzCommand{45, 5, 0, 0, 0}));
        QCOMPARE(pattern[1].action.command, (QPtzCommand{46, 5, 0, 0, 0}));
        const QVector<QPtzMenuEntry> aux = QPtzPanelRules::AuxMenu(s);
        QCOMPARE(texts(aux), (QStringList{"Aux Control", "Menu Control"}));
        // These two entries are told apart by their kind, as they open a dialog and do not stand
        // for a single command.
        QCOMPARE(aux[0].kind, QPtzMenuEntry::OpenAuxDialog);
        QCOMPARE(aux[1].kind, QPtzMenuEntry::OpenMenuDialog);
    }

    void menuGating()
    {
        // Each state lacks one requirement, so an empty menu can be traced to it. A menu whose
        // requirement is missing comes back without entries, not with entries switched off.
        QPtzPanelState noPane = liveState();
        noPane.pane = -1;
        QPtzPanelState notLive = liveState();
        notLive.singleLive = false;
        QPtzPanelState noPreset = liveState();
        noPreset.preset.reset();
        QPtzPanelState noPattern = liveState();
        noPattern.pattern.reset();
        QVERIFY(QPtzPanelRules::LightMenu(noPane).isEmpty());
        QVERIFY(QPtzPanelRules::AuxMenu(noPane).isEmpty());
        QVERIFY(QPtzPanelRules::TourSettingMenu(noPane).isEmpty());
        QVERIFY(QPtzPanelRules::PatternSettingMenu(noPane).isEmpty());
        QVERIFY(QPtzPanelRules::AutoScanMenu(noPane).isEmpty());
        // Auto scan needs a live picture on top of a selected pane, unlike the light and aux menus
        // checked next.
        QVERIFY(QPtzPanelRules::AutoScanMenu(notLive).isEmpty());
        QCOMPARE(QPtzPanelRules::LightMenu(notLive).size(), 2); // light, wiper and aux need a pane only
        QCOMPARE(QPtzPanelRules::AuxMenu(notLive).size(), 2);
        QVERIFY(QPtzPanelRules::TourSettingMenu(noPreset).isEmpty());
        QVERIFY(QPtzPanelRules::PatternSettingMenu(noPattern).isEmpty());
    }

    void runTexts_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("tourStop");
        QTest::addColumn<bool>("patternStop");
        QTest::newRow("none") << 128 << false << false;
        QTest::newRow("tour") << 13 << true << false;
        QTest::newRow("pattern") << 47 << false << true;
        // 48 is the command that ends a pattern, so as the last command it means the pattern no
        // longer runs.
        QTest::newRow("pattern stopped") << 48 << false << false;
        // A running pan is neither a tour nor a pattern, so both buttons keep "Run".
        QTest::newRow("auto pan") << 39 << false << false;
    }
    void runTexts()
    {
        QFETCH(int, command);
        QFETCH(bool, tourStop);
        QFETCH(bool, patternStop);
        QCOMPARE(QPtzPanelRules::TourRuns(command), tourStop);
        QCOMPARE(QPtzPanelRules::PatternRuns(command), patternStop);
        QCOMPARE(QPtzPanelRules::RunText(true), QStringLiteral("Stop"));
        QCOMPARE(QPtzPanelRules::RunText(false), QStringLiteral("Run"));
    }

    void paneRecord()
    {
        QWndOpenInfo info;
        QPtzPanelState s;
        // A newly built record has to read as not live and not playing before any field is set.
        QPtzPanelRules::ReadPane(info, s);
        QVERIFY(!s.singleLive);
        QVERIFY(!QPtzPanelRules::IsPlaying(info));
        // The first slot gets a live state, a handle and a last command together; ReadPane() must
        // then report the pane as live and copy the 47.
        info.channels[0].nState = QDecoderChannelInfo::Live;
        info.channels[0].lHandle = 9;
        info.channels[0].nPtzCmd = 47;
        QPtzPanelRules::ReadPane(info, s);
        QVERIFY(s.singleLive);
        QCOMPARE(s.lastCommand, 47);
        QVERIFY(QPtzPanelRules::IsPlaying(info));
        info.nChannelCount = 2; // a pane of several slots is neither
        // The same state object is read into again, so this also shows that an earlier true in
        // singleLive is overwritten and not left standing.
        QPtzPanelRules::ReadPane(info, s);
        QVERIFY(!s.singleLive);
        QVERIFY(!QPtzPanelRules::IsPlaying(info));
    }

    void rangeItems()
    {
        QCOMPARE(QPtzPanelRules::RangeItems(1, 5), (QStringList{"1", "2", "3", "4", "5"}));
        // Both ends belong to the range, so equal limits give one item. With the minimum above the
        // maximum, as in 9 to 8 below, the list is empty.
        QCOMPARE(QPtzPanelRules::RangeItems(7, 7), QStringList{"7"});
        QVERIFY(QPtzPanelRules::RangeItems(9, 8).isEmpty());
        // 128 items for 1 to 128 confirms that neither end is lost in a long range.
        QCOMPARE(QPtzPanelRules::RangeItems(1, 128).size(), 128);
    }
};

QTEST_APPLESS_MAIN(tst_QPtzPanelRules)
#include "tst_QPtzPanelRules.moc"
