// The advanced PTZ panel in the main window over the fake SDK: its sequences through the logic
// (which ends a running tour, pattern, pan or scan first), its gating, menus carried out without
// opening them, and the run texts from the pane's last command and after message 115.
#include "PtzCommandPrint.h"
#include "PtzFixture.h"

#include "PixmapButtonEx.h"
#include "QPixmapCmbox.h"

#include <QSignalSpy>

// Drives the panel of the main window by clicking its buttons or running menu entries directly,
// then compares the recorded commands and the texts on the two run buttons. What a click sends
// depends on the last command stored for the selected pane, so the order of clicks within a test
// matters. Tests open panes first and clear the record afterwards, to leave out whatever opening
// them caused. Messages posted to the panel wait in the event queue until deliverPosted() hands
// them over.
class tst_QPTZDlg : public QObject
{
    Q_OBJECT

    PtzFixture p;
    QPTZDlg* panel() const { return p.panel(); }

    QString tourText() const { return panel()->RunTourBtn()->text(); }
    QString patternText() const { return panel()->RunPatternBtn()->text(); }
    // Takes the first entry with this text and runs it for the selected pane, so no popup menu has
    // to be opened and closed by the test.
    void chooseMenu(const QVector<QPtzMenuEntry>& menu, const QString& text)
    {
        for (const QPtzMenuEntry& e : menu) {
            if (e.text == text) {
                panel()->RunMenuEntry(e, p.f.grid()->GetSelWndIndex());
                return;
            }
        }
        // QFAIL returns from this helper alone: the test is marked as failed, but the calling
        // function goes on with its next line.
        QFAIL(qPrintable("no menu entry " + text));
    }
    // Delivers the events queued for the panel at once, without running an event loop, so a test
    // decides when message 115 takes effect.
    void deliverPosted() { QCoreApplication::sendPostedEvents(panel()); }

private slots:
    void init() { p.setUp(); }
    void cleanup() { p.tearDown(); }

    void startsDisabledAndFollowsTheSelectedPane()
    {
        QVERIFY(!panel()->RunTourBtn()->isEnabled());
        QVERIFY(!panel()->PresetCombo()->isEnabled());
        QCOMPARE(panel()->PresetCombo()->count(), 128);
        QCOMPARE(panel()->TourCombo()->count(), 8);
        QCOMPARE(panel()->PatternCombo()->count(), 5);
        p.select(2); // not playing
        QVERIFY(!panel()->FunctionBtn(QPTZDlg::BtnFlip)->isEnabled());
        p.openLive(0);
        for (int i = 0; i < QPTZDlg::FunctionCount; ++i)
            QVERIFY(panel()->FunctionBtn(i)->isEnabled());
        QVERIFY(panel()->PatternCombo()->isEnabled());
        QVERIFY(panel()->SetupPatternBtn()->isEnabled());
    }

    void tourRunsAndStops()
    {
        p.openLive(0);
        p.clear();
        panel()->TourCombo()->setCurrentIndex(0); // tour 1
        panel()->RunTourBtn()->click();
        // The tour goes out zero-based: item 0 is tour 1 and gives p1 = 0. Start and stop are both
        // command 13 and differ in p3, 76 for start and 96 for stop.
        QCOMPARE(p.sent(), (QVector<QPtzCommand>{{13, 0, 0, 76, 0}}));
        QCOMPARE(tourText(), QStringLiteral("Stop"));
        QCOMPARE(panel()->RunTourBtn()->toolTip(), QStringLiteral("Stop"));
        QCOMPARE(patternText(), QStringLiteral("Run"));
        panel()->RunTourBtn()->click();
        // the logic ends the running tour first, then the panel's own stop
        QCOMPARE(p.sent(), (QVector<QPtzCommand>{{13, 0, 0, 76, 0}, {13, 0, 0, 96, 0}, {13, 0, 0, 96, 0}}));
        QCOMPARE(tourText(), QStringLiteral("Run"));
        // 128 is the value for no command. With it stored for the pane, the next click on the run
        // button would start the tour again.
        QCOMPARE(p.lastCommand(0), 128);
    }

    void patternRunsAndStops()
    {
        p.openLive(0);
        p.clear();
        panel()->PatternCombo()->setCurrentIndex(4); // pattern 5
        panel()->RunPatternBtn()->click();
        QCOMPARE(patternText(), QStringLiteral("Stop"));
        QCOMPARE(tourText(), QStringLiteral("Run"));
        panel()->RunPatternBtn()->click();
        // The two stops can be told apart here: the logic's own 48 carries p1 = 0, while the
        // panel's carries the chosen pattern, 5.
        QCOMPARE(p.sent(), (QVector<QPtzCommand>{{47, 5, 0, 0, 0}, {48, 0, 0, 0, 0}, {48, 5, 0, 0, 0}}));
        QCOMPARE(patternText(), QStringLiteral("Run"));
    }

    void autoPanAlternatesAndRestartsAfterAnotherCommand()
    {
        p.openLive(0);
        p.clear();
        QPushButton* pan = panel()->FunctionBtn(QPTZDlg::BtnAutoPan);
        // Click one sends 39. Click two finds 39 as the last command, so the logic's 40 is
        // followed by the panel's 40. Click three starts again with 39. Going to preset 3 makes
        // the logic send 40 before the 10, and as 39 is then no longer the last command, the final
        // click sends 39 and not 40.
        pan->click();
        pan->click();
        pan->click();
        panel()->PresetCombo()->setCurrentIndex(2); // preset 3
        panel()->GoPresetBtn()->click();
        pan->click();
        // the logic ends a running pan itself before the next command
        QCOMPARE(p.sent(), (QVector<QPtzCommand>{{39, 0, 0, 0, 0}, {40, 0, 0, 0, 0}, {40, 0, 0, 0, 0},
                                                  {39, 0, 0, 0, 0}, {40, 0, 0, 0, 0}, {10, 0, 3, 0, 0},
                                                  {39, 0, 0, 0, 0}}));
    }

    void buttonsThatNeedALivePaneSendNothingElsewhere()
    {
        p.openLive(0);
        p.select(3); // empty pane: the buttons are off, the actions gate themselves
        p.clear();
        // click() does nothing on a disabled button. Switching the buttons on by hand lets the
        // clicks reach the handlers, so the empty record below proves the handlers' own checks.
        panel()->EnableButtonState(true);
        panel()->RunTourBtn()->click();
        panel()->RunPatternBtn()->click();
        panel()->FunctionBtn(QPTZDlg::BtnAutoPan)->click();
        QVERIFY(panel()->CurrentState().pane == 3);
        QVERIFY(QPtzPanelRules::AutoScanMenu(panel()->CurrentState()).isEmpty());
        QVERIFY(p.sent().isEmpty());
        QCOMPARE(tourText(), QStringLiteral("Run"));
    }

    void emptyRangeLeavesItsActionsIdle()
    {
        // A minimum of 9 above a maximum of 8 makes an empty range. It has to be set before the
        // second panel is built, because the fixture's own panel already has its items.
        Singleton<QSystemInfo>::instance()->specialSetting.nPresetMinValue = 9;
        Singleton<QSystemInfo>::instance()->specialSetting.nPresetMaxValue = 8;
        QPTZDlg other(p.f.dlg()->GetRightBar());
        QCOMPARE(other.PresetCombo()->count(), 0);
        p.openLive(0);
        p.clear();
        other.EnableButtonState(true);
        other.GoPresetBtn()->click();
        other.SetupPresetBtn()->click();
        QVERIFY(QPtzPanelRules::TourSettingMenu(other.CurrentState()).isEmpty());
        QVERIFY(p.sent().isEmpty());
    }

    void menusCarriedOut()
    {
        p.openLive(0);
        panel()->PresetCombo()->setCurrentIndex(2); // preset 3
        panel()->TourCombo()->setCurrentIndex(1);   // tour 2
        p.clear();
        chooseMenu(QPtzPanelRules::TourSettingMenu(panel()->CurrentState()), "Add to tour");
        chooseMenu(QPtzPanelRules::LightMenu(panel()->CurrentState()), "Start");
        chooseMenu(QPtzPanelRules::LightMenu(panel()->CurrentState()), "Stop");
        chooseMenu(QPtzPanelRules::AutoScanMenu(panel()->CurrentState()), "Start");
        // scanning now: the menu offers Stop with both limits off
        const QVector<QPtzMenuEntry> scanning = QPtzPanelRules::AutoScanMenu(panel()->CurrentState());
        QCOMPARE(scanning.size(), 3);
        QCOMPARE(scanning[0].text, QStringLiteral("Stop"));
        QVERIFY(!scanning[1].enabled && !scanning[2].enabled);
        chooseMenu(scanning, "Stop");
        // Tour 2 goes out as p1 = 1 with preset 3 in p2. The light uses command 14 twice, with p1
        // = 1 for Start and 0 for Stop. Of the two 44s, the first is the logic ending the running
        // scan and the second is the menu entry's own command.
        QCOMPARE(p.sent(), (QVector<QPtzCommand>{{36, 1, 3, 0, 0}, {14, 1, 0, 0, 0}, {14, 0, 0, 0, 0}, {43, 0, 0, 0, 0},
                                                  {44, 0, 0, 0, 0}, {44, 0, 0, 0, 0}}));
    }

    void runTextsFromTheLastCommandAndMessage115()
    {
        p.openLive(1, 1);
        p.openLive(0);
        panel()->PatternCombo()->setCurrentIndex(0);
        panel()->RunPatternBtn()->click(); // pane 0 runs pattern 1
        p.select(1);
        QCOMPARE(patternText(), QStringLiteral("Run"));
        p.select(0);
        QCOMPARE(patternText(), QStringLiteral("Stop"));
        QCOMPARE(tourText(), QStringLiteral("Run"));

        // A press on the pad posts 115: both read "Run".
        p.pad()->RunPtzCommand(p.pad()->CommandButton(QPtzPadRules::BtnUp), QPtzPadRules::Pressed);
        // The message is only queued at this point; the pattern button changes to "Run" once
        // deliverPosted() has run.
        QCOMPARE(p.postedToPanel(MsgPtzCommandSent), 1);
        deliverPosted();
        QCOMPARE(patternText(), QStringLiteral("Run"));
        // The release posts 115 as well. It is delivered right away, since left in the queue it
        // would arrive with the next delivery and reset the text that the following step checks.
        p.pad()->RunPtzCommand(p.pad()->CommandButton(QPtzPadRules::BtnUp), QPtzPadRules::Released);
        deliverPosted();

        // Other messages are ignored.
        panel()->SetRunButtonText_Tour_Pattern(13);
        // The call before this one put "Stop" on the tour button although no tour runs. If the
        // panel reacted to this message as it does to 115, the text would fall back to "Run".
        QCoreApplication::postEvent(panel(), new QLogicEvent(MsgCameraStateChange, 0, 0));
        deliverPosted();
        QCOMPARE(tourText(), QStringLiteral("Stop"));

        // After an aux dialog: the texts of the pane's last command (nothing runs on pane 0 now).
        panel()->AfterAuxDialog(0);
        QCOMPARE(tourText(), QStringLiteral("Run"));
        QCOMPARE(patternText(), QStringLiteral("Run"));
    }

    void deployAndTitleRowAskTheRightBar()
    {
        QSignalSpy spy(panel(), &QPTZDlg::active_post);
        for (QPushButton* b : panel()->findChildren<QPushButton*>()) {
            if (b->toolTip() == QStringLiteral("Deploy"))
                b->click();
        }
        QTest::mouseRelease(panel(), Qt::LeftButton, {}, QPoint(150, 10));
        QTest::mouseRelease(panel(), Qt::LeftButton, {}, QPoint(10, 60));
        // One signal comes from Deploy and one from the release at y = 10. The release at y = 60
        // lies below the title row and adds none.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[0][1].toBool(), false);
    }
};

QTEST_MAIN(tst_QPTZDlg)
#include "tst_QPTZDlg.moc"
