/*
 * Exercises the record playback window as a whole: its layout, its pane titles, the stepping
 * through play lists and the ways to stop panes. Records are opened through the logic layer, the
 * fakes report delivery and decoder state, and on_update_playbackState() is then called by hand as
 * one pass of the state timer. The timers run only after Init(), so tests that skip it decide
 * exactly how many passes happen. Results are read back from the logic layer's slots and from the
 * titles on the pane wall.
 */
#include "QRecordManageDlg.h"

#include "FetchedData.h"
#include "LogicMessages.h"
#include "PixmapButtonEx.h"
#include "PlaybackWindowFixture.h"
#include "QDevQueryFilePage.h"
#include "QLogicEvent.h"
#include "QPaneWall.h"
#include "QPlayControlDlg.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"
#include "QWndManager.h"
#include "ui_QDevQueryFilePage.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

namespace {

using F = PlaybackWindowFixture;

// Passed to deliverPosition() to report that the current file has arrived completely.
constexpr uint32_t kWholeFile = 0xFFFFFFFFu;

} // namespace

class tst_QRecordManageDlg : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        fixture.setUp();
        dlg = new QRecordManageDlg;
    }
    void cleanup()
    {
        delete dlg;
        fixture.tearDown();
    }

    // Construction alone must start nothing, since both timers belong to Init().
    void builtHiddenWithNothingRunning()
    {
        QVERIFY(dlg->isHidden());
        QVERIFY(dlg->windowFlags() & Qt::Dialog);
        QVERIFY(!dlg->stateTimer().isActive());
        QVERIFY(!dlg->GetControlBar()->positionTimer().isActive());
        QCOMPARE(dlg->GetTabWidget()->count(), 1);
        QCOMPARE(dlg->GetTabWidget()->tabText(0), QStringLiteral("DevRecord"));
        QCOMPARE(dlg->GetPaneWall()->GetShowWindowNum(), 4);
        QCOMPARE(dlg->GetExitButton()->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(dlg->GetSwitchButton()->toolTip(), QStringLiteral("Switch"));
    }

    void layout_data()
    {
        QTest::addColumn<int>("extraWidth");
        QTest::newRow("skin size") << 0;
        QTest::newRow("100 wider") << 100;
    }
    void layout()
    {
        const int extra = fetched<int>("extraWidth");
        QCOMPARE(dlg->size(), QSize(1280, 600));
        dlg->resize(1280 + extra, 600);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        // Both buttons keep their distance to the right edge: 1280 - (1238 + 34) = 8 px for exit,
        // and 4 px between switch and exit. Extra width therefore moves them by the same amount.
        QCOMPARE(dlg->GetExitButton()->geometry(), QRect(1238 + extra, 5, 34, 26));
        QCOMPARE(dlg->GetSwitchButton()->geometry(), QRect(1200 + extra, 5, 34, 26));
        // The tab widget as wide as its page; the grid 8 px right of it.
        const int tabWidth = dlg->GetQueryPage()->width();
        QCOMPARE(dlg->GetTabWidget()->geometry(), QRect(18, 45, tabWidth, 536));
        const int gridLeft = 18 + tabWidth + 8;
        // The grid takes all the extra width and leaves 19 px at the right edge.
        const int gridWidth = 1280 + extra - gridLeft - 19;
        QCOMPARE(dlg->GetPaneWall()->manager()->area(), QRect(gridLeft, 45, gridWidth, 441));
        const QRect bar = dlg->GetControlBar()->geometry();
        QCOMPARE(bar.size(), QSize(440, 60));
        QCOMPARE(bar.top(), 505);
        // The bar keeps its size and is centred under the grid, not under the window, so it moves
        // by only half of any extra width.
        QCOMPARE(bar.left(), gridLeft + (gridWidth - 440) / 2);
    }

    void initResetsThePageAndStartsBothTimers()
    {
        dlg->Init();
        QVERIFY(dlg->stateTimer().isActive());
        QCOMPARE(dlg->stateTimer().interval(), 1000);
        QVERIFY(dlg->GetControlBar()->positionTimer().isActive());
        QDevQueryFilePage* page = dlg->GetQueryPage();
        // A device is chosen first so that the reset to -1 by the second Init() can be seen.
        page->form()->cmbDevNa->setCurrentIndex(page->form()->cmbDevNa->findData(uint(F::kDev)));
        play(2, {F::record(1, 8)});

        dlg->Init(); // the bottom bar's button again while open
        QCOMPARE(page->form()->cmbDevNa->currentIndex(), -1);
        QVERIFY(slot(2).lHandle != 0); // the panes keep playing
    }

    void titlesBySpeed()
    {
        play(0, {F::record(0, 8)});
        play(1, {F::record(1, 8)});
        F::logic()->RunPlayBackCommand(1, QZorvLogic::PlayBackFaster, 0);
        play(3, {F::record(3, 8)});
        F::logic()->RunPlayBackCommand(3, QZorvLogic::PlayBackPause, 0);
        // Three steps down from normal speed halve it each time: 1/2, 1/4, 1/8. The pane is
        // already paused, so the steps must count during a pause too.
        for (int i = 0; i < 3; ++i)
            F::logic()->RunPlayBackCommand(3, QZorvLogic::PlayBackSlower, 0);
        dlg->on_update_playbackState();
        QCOMPARE(title(0), QStringLiteral("X 1"));
        QCOMPARE(title(1), QStringLiteral("X 2"));
        // Pane 2 was never started, and a pass leaves an idle pane without a title.
        QCOMPARE(title(2), QString());
        QCOMPARE(title(3), QStringLiteral("X 1/8")); // paused keeps its speed's title
    }

    void playListStepsAtTheEndOfEachFile()
    {
        // A pass moves to the next file only when the current one has been delivered and the
        // decoder's source buffer is empty. The start hours 8, 9 and 10 tell which file is
        // playing.
        play(0, {F::record(0, 8), F::record(0, 9), F::record(0, 10)});
        dlg->on_update_playbackState();
        QCOMPARE(slot(0).recordFile.startTime.hour, 8u); // still arriving

        // Delivered, but the decoder still holds data: keeps playing.
        FakeNetSdk::deliverPosition(slot(0).lHandle, 1000, kWholeFile);
        FakePlay::setResult("PLAY_GetSourceBufferRemain", 4096);
        dlg->on_update_playbackState();
        QCOMPARE(slot(0).recordFile.startTime.hour, 8u);

        // This result stays in force, so from here on the delivery report alone is enough for a
        // step.
        FakePlay::setResult("PLAY_GetSourceBufferRemain", 0);
        dlg->on_update_playbackState();
        QCOMPARE(slot(0).recordFile.startTime.hour, 9u);
        QVERIFY(slot(0).lHandle != 0);

        // The handle is read again because this report has to reach the second file's playback,
        // not the first one's.
        FakeNetSdk::deliverPosition(slot(0).lHandle, 1000, kWholeFile);
        dlg->on_update_playbackState();
        QCOMPARE(slot(0).recordFile.startTime.hour, 10u);

        // The last file: the pane stops, and its title is empty at the next pass.
        FakeNetSdk::deliverPosition(slot(0).lHandle, 1000, kWholeFile);
        dlg->on_update_playbackState();
        QCOMPARE(slot(0).lHandle, 0);
        int current = -1;
        QVector<QDecoderChannelInfo> list;
        F::logic()->GetWndPlayListInfo(0, current, list);
        // Running out of files drops the play list as well as the handle.
        QVERIFY(list.isEmpty());
        QCOMPARE(title(0), QStringLiteral("X 1"));
        dlg->on_update_playbackState();
        QCOMPARE(title(0), QString());
    }

    void fileOfUnknownSizeNeverMovesOn()
    {
        // The first record has size 0 and a second one follows, so a step would show as hour 9.
        // Neither the end report nor repeated passes may cause it.
        play(1, {F::record(1, 8, 0), F::record(1, 9)});
        FakeNetSdk::deliverPosition(slot(1).lHandle, 1000, kWholeFile);
        dlg->on_update_playbackState();
        dlg->on_update_playbackState();
        QCOMPARE(slot(1).recordFile.startTime.hour, 8u);
        QVERIFY(slot(1).lHandle != 0);
    }

    void exitStopsEveryPane()
    {
        dlg->Init();
        dlg->show();
        play(0, {F::record(0, 8)});
        play(2, {F::record(2, 8)});
        // One pass sets the titles, so that the exit has something to clear.
        dlg->on_update_playbackState();
        QCOMPARE(title(2), QStringLiteral("X 1"));
        QTest::mouseClick(dlg->GetExitButton(), Qt::LeftButton);
        QVERIFY(dlg->isHidden());
        QVERIFY(!dlg->stateTimer().isActive());
        QVERIFY(!dlg->GetControlBar()->positionTimer().isActive());
        // The titles must be empty without another pass, because the state timer has already
        // stopped. Idle panes 1 and 3 are checked too.
        for (int pane = 0; pane < 4; ++pane) {
            QCOMPARE(slot(pane).lHandle, 0);
            QCOMPARE(title(pane), QString());
        }
    }

    void paneCloseButtonStopsThatPane()
    {
        play(0, {F::record(0, 8)});
        play(1, {F::record(1, 8)});
        // The wall's signal is emitted directly in place of a click on the pane's own close
        // button.
        emit dlg->GetPaneWall()->sgnCloseVideo(1);
        QCOMPARE(slot(1).lHandle, 0);
        QVERIFY(slot(0).lHandle != 0);
    }

    void doubleClickOnTheTitleStripSwitchesSize_data()
    {
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("switched");
        // The strip covers y 0 to 29, so these two rows sit on either side of its lower edge. The
        // click at x 600 is well left of the buttons, which begin at x 1200.
        QTest::newRow("y 29") << 29 << true;
        QTest::newRow("y 30") << 30 << false;
    }
    void doubleClickOnTheTitleStripSwitchesSize()
    {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        QVERIFY(!dlg->isMaximizedState());
        QTest::mouseDClick(dlg, Qt::LeftButton, {}, QPoint(600, fetched<int>("y")));
        QCOMPARE(dlg->isMaximizedState(), fetched<bool>("switched"));
    }

    void loginMessageRefreshesTheChannelBox()
    {
        dlg->Init();
        Ui::QDevQueryFilePage* ui = dlg->GetQueryPage()->form();
        ui->cmbDevNa->setCurrentIndex(ui->cmbDevNa->findData(uint(F::kDev)));
        QCOMPARE(ui->cmbDevChnnl->count(), F::kChannels);
        // The login state changes before the event is sent, so the handler already finds the
        // device logged off. sendEvent() returns only after the handler has run, so the box can be
        // checked at once.
        F::setLoggedIn(F::kDev, 0);
        QLogicEvent loggedOff(MsgDevConnectInfoChange, F::kDev, 0);
        QCoreApplication::sendEvent(dlg, &loggedOff);
        QCOMPARE(ui->cmbDevChnnl->count(), 0);
        // The refresh must happen without a message box.
        QVERIFY(fixture.messages.isEmpty());
    }

private:
    // Opens the files as the pane's play list, starting with the first. A failed QCOMPARE leaves
    // only this helper, not the test.
    void play(int pane, const QVector<NET_RECORDFILE_INFO>& files)
    {
        QCOMPARE(F::logic()->PlayBackDeviceRecordEx(pane, dlg->GetPaneWall()->GetHWND(pane), F::kDev, files), 0);
    }
    // Gives a snapshot of the pane's first channel; call it again after each pass or command.
    static QDecoderChannelInfo slot(int pane)
    {
        QWndOpenInfo info;
        F::logic()->GetPlayBackWndOpenInfo(pane, info);
        return info.channels[0];
    }
    QString title(int pane) const { return dlg->GetPaneWall()->manager()->pane(pane)->GetTitle(); }

    PlaybackWindowFixture fixture;
    QRecordManageDlg* dlg = nullptr;
};

QTEST_MAIN(tst_QRecordManageDlg)
#include "tst_QRecordManageDlg.moc"
