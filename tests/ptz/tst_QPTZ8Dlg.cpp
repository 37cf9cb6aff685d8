// The PTZ pad in the main window over the fake SDK: presses and releases reach the held pane's
// camera, message 115 follows each, the enable states with Sit, and Lock floating and docking.
#include "PtzCommandPrint.h"
#include "PtzFixture.h"

#include "PixmapButtonEx.h"
#include "QPixmapCmbox.h"

#include <QMouseEvent>
#include <QSignalSpy>

class tst_QPTZ8Dlg : public QObject
{
    Q_OBJECT

    PtzFixture p;
    PixmapButtonEx* button(int b) const { return p.pad()->CommandButton(b); }

    void press(int b) { QTest::mousePress(button(b), Qt::LeftButton); }
    void release(int b) { QTest::mouseRelease(button(b), Qt::LeftButton); }

    // Which of the pad's buttons are enabled: Sit, the eight directions, the six lens buttons. The
    // buttons of a group are enabled together; a group whose buttons differ fails the test.
    QPtzPadRules::Enables enables() const
    {
        bool directions = true;
        bool anyDirection = false;
        bool lens = true;
        bool anyLens = false;
        for (int b = 0; b < QPtzPadRules::ButtonCount; ++b) {
            const bool on = button(b)->isEnabled();
            if (QPtzPadRules::IsDirection(b)) {
                directions = directions && on;
                anyDirection = anyDirection || on;
            } else {
                lens = lens && on;
                anyLens = anyLens || on;
            }
        }
        if (directions != anyDirection)
            QTest::qFail("some direction buttons are enabled and some are not", __FILE__, __LINE__);
        if (lens != anyLens)
            QTest::qFail("some lens buttons are enabled and some are not", __FILE__, __LINE__);
        return QPtzPadRules::Enables{p.pad()->SitButton()->isEnabled(), directions, lens};
    }

private slots:
    void init() { p.setUp(); }
    void cleanup() { p.tearDown(); }

    void pressAndReleaseGoToTheSelectedCamera()
    {
        p.openLive(0, 2);
        QCOMPARE(p.pad()->StepCombo()->currentText(), QStringLiteral("4"));
        p.clear();
        press(QPtzPadRules::BtnUp);
        QCOMPARE(p.pad()->HeldPane(), 0);
        release(QPtzPadRules::BtnUp);
        QCOMPARE(p.pad()->HeldPane(), -1);
        QCOMPARE(p.sent(), (QVector<QPtzCommand>{{0, 0, 4, 0, 0}, {0, 0, 4, 0, 1}}));
        QCOMPARE(p.sentChannels(), (QVector<int>{2, 2}));

        p.pad()->StepCombo()->setCurrentIndex(6); // step 7
        p.clear();
        press(QPtzPadRules::BtnDownLeft);
        release(QPtzPadRules::BtnDownLeft);
        press(QPtzPadRules::BtnZoomIn);
        release(QPtzPadRules::BtnZoomIn);
        QCOMPARE(p.sent(), (QVector<QPtzCommand>{{34, 7, 7, 0, 0}, {34, 7, 7, 0, 1}, {4, 0, 1, 0, 0}, {4, 0, 1, 0, 1}}));
        QCOMPARE(p.postedToPanel(MsgPtzCommandSent), 4);
    }

    void heldMoveStopsOnTheOldPaneWhenTheSelectionMoves()
    {
        p.openLive(1, 1);
        p.openLive(0, 0);
        p.clear();
        press(QPtzPadRules::BtnLeft);
        p.select(1);
        QCOMPARE(p.pad()->HeldPane(), -1);
        // The logic's stop of pane 0's move (channel 0), nothing to pane 1.
        QCOMPARE(p.sent(), (QVector<QPtzCommand>{{2, 0, 4, 0, 0}, {2, 0, 0, 0, 1}}));
        QCOMPARE(p.sentChannels(), (QVector<int>{0, 0}));
        release(QPtzPadRules::BtnLeft);
        QCOMPARE(p.sent().size(), 2);                          // the release reaches no camera
        QCOMPARE(p.postedToPanel(MsgPtzCommandSent), 2);        // but is still reported
    }

    void nothingWithoutASelectedPane()
    {
        QCOMPARE(p.f.grid()->GetSelWndIndex(), -1);
        // The buttons are off; drive the operation itself.
        p.pad()->RunPtzCommand(button(QPtzPadRules::BtnUp), QPtzPadRules::Pressed);
        p.pad()->RunPtzCommand(button(QPtzPadRules::BtnUp), QPtzPadRules::Released);
        QVERIFY(p.sent().isEmpty());
        QVERIFY(p.posted.isEmpty());
        QCOMPARE(p.pad()->HeldPane(), -1);
        // A button that is not one of the 14 does nothing either.
        p.openLive(0);
        p.clear();
        p.pad()->RunPtzCommand(p.pad()->SitButton(), QPtzPadRules::Pressed);
        QVERIFY(p.sent().isEmpty());
        QVERIFY(p.posted.isEmpty());
    }

    void enableStatesFollowThePaneAndSit()
    {
        using E = QPtzPadRules::Enables;
        QCOMPARE(enables(), (E{false, false, false}));
        QVERIFY(p.pad()->StepCombo()->isEnabled());
        p.select(3); // not playing
        QCOMPARE(enables(), (E{false, false, false}));
        p.pad()->SitButton()->setEnabled(true);
        QTest::mouseClick(p.pad()->SitButton(), Qt::LeftButton); // Sit on a pane that is not live
        QVERIFY(!p.f.grid()->GetSelectWndSitState(3));
        p.openLive(0);
        QCOMPARE(enables(), (E{true, true, true}));
        QTest::mouseClick(p.pad()->SitButton(), Qt::LeftButton);
        QVERIFY(p.f.grid()->GetSelectWndSitState(0));
        QCOMPARE(enables(), (E{true, false, true}));
        QTest::mouseClick(p.pad()->SitButton(), Qt::LeftButton);
        QVERIFY(!p.f.grid()->GetSelectWndSitState(0));
        QCOMPARE(enables(), (E{true, true, true}));
        // The main window's refresh of the pane clears the sit state and applies the rules.
        QTest::mouseClick(p.pad()->SitButton(), Qt::LeftButton);
        p.f.grid()->SetSelectWndSitState(0, false);
        p.pad()->UpdatePtz8BtnsState();
        QCOMPARE(enables(), (E{true, true, true}));
        p.f.grid()->SetSelectRangeEnable(0, false);
        QCOMPARE(enables(), (E{false, false, false}));
    }

    void lockFloatsAndDocksAgain()
    {
        QWidget* bar = p.f.dlg()->GetRightBar();
        QSignalSpy spy(p.pad(), &QPTZ8Dlg::active_post);
        QPushButton* lock = nullptr;
        QPushButton* deploy = nullptr;
        for (QPushButton* b : p.pad()->findChildren<QPushButton*>()) {
            if (b->toolTip() == QStringLiteral("Lock"))
                lock = b;
            if (b->toolTip() == QStringLiteral("Deploy"))
                deploy = b;
        }
        QVERIFY(lock && deploy);
        p.f.dlg()->show();
        lock->click();
        QVERIFY(p.pad()->IsFloating());
        const Qt::WindowFlags floating = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
        QCOMPARE(p.pad()->windowFlags() & floating, floating);
        QVERIFY(p.pad()->isWindow());
        QVERIFY(p.pad()->isVisible()); // shown as a window of its own
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][1].toBool(), true);

        // Deploy and a release on the title row do nothing while floating.
        deploy->click();
        QTest::mouseRelease(p.pad(), Qt::LeftButton, {}, QPoint(50, 5));
        QCOMPARE(spy.size(), 1);

        lock->click();
        QVERIFY(!p.pad()->IsFloating());
        QVERIFY(!p.pad()->isWindow());
        QCOMPARE(p.pad()->parentWidget(), bar);
        QVERIFY(p.pad()->isVisible()); // shown in the right bar again
        QCOMPARE(p.pad()->windowFlags() & Qt::WindowStaysOnTopHint, Qt::WindowFlags());
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[1][1].toBool(), false);
        QCOMPARE(spy[1][0].value<QWidget*>(), static_cast<QWidget*>(p.pad()));

        deploy->click();
        QTest::mouseRelease(p.pad(), Qt::LeftButton, {}, QPoint(150, 5)); // the title's rows, any x
        QTest::mouseRelease(p.pad(), Qt::LeftButton, {}, QPoint(50, 100)); // below the title
        QCOMPARE(spy.size(), 4);
    }
};

QTEST_MAIN(tst_QPTZ8Dlg)
#include "tst_QPTZ8Dlg.moc"
