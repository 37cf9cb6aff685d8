/*
 * Runs the playback control bar against a fake network SDK and a fake decoder, calling its
 * handlers directly instead of waiting for its timer. A test opens a record in a pane through the
 * logic layer, selects that pane on the grid's wall, calls a handler, and then reads the effect
 * from the pane's slot, the recorded fake calls or the posted messages. The selection decides
 * where a command goes, so it has to be made before the handler runs. A new bar and grid are built
 * for each test, while the fixture object is set up and torn down around them.
 */
#include "QPlayControlDlg.h"

#include "FetchedData.h"
#include "LogicMessages.h"
#include "PixmapButtonEx.h"
#include "GridHost.h"
#include "PaneSelection.h"
#include "PlaybackWindowFixture.h"
#include "QLogicReceivers.h"
#include "QRePlaySlider.h"

#include <QTest>

#include <vector>

namespace {

using F = PlaybackWindowFixture;

struct Posted
{
    // Only messages addressed to mainWindow are kept; the sink in init() drops the others.
    quint32 message, wParam, lParam;
};

} // namespace

class tst_QPlayControlDlg : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        fixture.setUp();
        grid = new GridHost;
        grid->resize(640, 480);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid));
        bar = new QPlayControlDlg;
        // The source is asked at call time, so the bar sees the selection as it is then. It reads
        // grid, which must therefore outlive the bar.
        bar->SetPaneWallSource([this] { return grid->wall; });
        posted.clear();
        QLogicReceivers::SetMainWindow(&mainWindow);
        QCommon::RegisterMessageReceiver(&mainWindow);
        QCommon::SetPostMessageSink([this](QObject* to, quint32 message, quint32 w, quint32 l) {
            if (to == &mainWindow)
                posted.push_back({message, w, l});
        });
    }
    // The sink holds this test's pointer, so it is cleared first. The bar goes before the grid
    // because its pane source reads grid->wall.
    void cleanup()
    {
        QCommon::SetPostMessageSink({});
        QCommon::UnregisterMessageReceiver(&mainWindow);
        QLogicReceivers::SetMainWindow(nullptr);
        delete bar;
        delete grid;
        fixture.tearDown();
    }

    void builtFromTheSkin()
    {
        // The slider and the pause button are both centred in the 440 px bar: (440 - 408) / 2 = 16
        // and (440 - 32) / 2 = 204.
        QCOMPARE(bar->size(), QSize(440, 60));
        QCOMPARE(bar->slider()->geometry(), QRect(16, 6, 408, 20));
        QCOMPARE(bar->pauseButton()->geometry(), QRect(204, 30, 32, 26));
        QCOMPARE(bar->pauseButton()->accessibleName(), QStringLiteral("Pause"));
        QStringList tips;
        for (auto* button : bar->findChildren<PixmapButtonEx*>())
            tips << button->toolTip();
        // Sorted so that the comparison does not depend on the order in which the buttons were
        // created.
        tips.sort();
        QCOMPARE(tips, QStringList({"Fast", "Pause", "Play", "Play List", "Slow", "Stop"}));
    }

    void noSelectedPaneDoesNothing()
    {
        // Pane 1 plays but is not selected, so a command that fell back to some playing pane would
        // show up here. The slider is set to 40 first to prove that the update resets it to 0.
        start(1);
        bar->slider()->setValue(40);
        bar->on_update_playPos();
        QCOMPARE(bar->slider()->value(), 0);
        // With no selection both buttons stay shown, unlike a selected idle pane, where pause is
        // hidden. isHidden() reads the button's own flag, so it works although init() does not
        // show the bar.
        QVERIFY(!bar->pauseButton()->isHidden());
        QVERIFY(!bar->playButton()->isHidden());
        const int before = int(FakePlay::calls().size());
        bar->on_play_pause();
        bar->on_play_fast();
        bar->on_play_stop();
        bar->on_slider_move(50);
        QCOMPARE(int(FakePlay::calls().size()), before);
        QVERIFY(posted.empty());
        QVERIFY(slot(1).lHandle != 0);
    }

    void progressAndButtons_data()
    {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<uint>("sizeKB");
        QTest::addColumn<uint>("fedKB");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("pauseButtonShown");
        // The slider value is the percentage of the record's size fed so far: 500 of 1000 KB gives
        // 50. 1953 KB would give 195 and is held at 100, and a size of 0 gives 0 instead of a
        // division by zero.
        QTest::newRow("idle pane") << false << 1000u << 0u << false << 0 << false;
        QTest::newRow("half played") << true << 1000u << 500u << false << 50 << true;
        QTest::newRow("past the end") << true << 1000u << 1953u << false << 100 << true;
        QTest::newRow("paused") << true << 1000u << 250u << true << 25 << false;
        QTest::newRow("size 0") << true << 0u << 10u << false << 0 << true;
    }
    void progressAndButtons()
    {
        const int pane = 2;
        if (fetched<bool>("playing")) {
            start(pane, fetched<uint>("sizeKB"));
            feed(pane, fetched<uint>("fedKB") * 1024u);
        }
        SelectPane(grid->wall, pane);
        // The pause goes through the bar, so it can only reach the pane after the selection above.
        if (fetched<bool>("pause"))
            bar->on_play_pause();
        bar->on_update_playPos();
        QCOMPARE(bar->slider()->value(), fetched<int>("value"));
        QCOMPARE(!bar->pauseButton()->isHidden(), fetched<bool>("pauseButtonShown"));
        QCOMPARE(!bar->playButton()->isHidden(), !fetched<bool>("pauseButtonShown"));
    }

    void commandsGoToTheSelectedPane()
    {
        start(0);
        start(3);
        SelectPane(grid->wall, 3);
        bar->on_play_fast();
        bar->on_play_fast();
        // Normal speed is 3 and each step changes it by one: 3 + 2 = 5, then back to 4. Pane 0
        // stays at 3 because it is not selected.
        QCOMPARE(slot(3).nSpeed, 5);
        QCOMPARE(slot(0).nSpeed, 3);
        bar->on_play_slow();
        QCOMPARE(slot(3).nSpeed, 4);
        bar->on_play_pause();
        QVERIFY(slot(3).bPause);
        QVERIFY(!slot(0).bPause);
        // Start on a paused pane both resumes it and puts the speed back to 3.
        bar->on_play_start();
        QVERIFY(!slot(3).bPause);
        QCOMPARE(slot(3).nSpeed, 3);

        bar->on_play_stop();
        QCOMPARE(slot(3).lHandle, 0);
        QVERIFY(slot(0).lHandle != 0);
        // The list was empty at the start of the test, so a count of 1 also shows that the speed,
        // pause and start commands posted nothing to the main window. wParam carries the pane
        // number.
        QCOMPARE(posted.size(), size_t(1));
        QCOMPARE(posted[0].message, quint32(MsgVideoWndRefresh));
        QCOMPARE(posted[0].wParam, 3u);
        QCOMPARE(posted[0].lParam, 257u);
    }

    void releaseSeeksOnce()
    {
        start(1, 2000);
        SelectPane(grid->wall, 1);
        QRePlaySlider* slider = bar->slider();
        slider->show();
        FakeNetSdk::clearCalls();
        const QPoint threeQuarters(slider->width() * 3 / 4, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, {}, threeQuarters);
        bar->on_update_playPos(); // the timer does not move a held slider
        // Nothing has been fed, so the position is 0 and an update that got through would have
        // pulled the slider back there.
        QVERIFY(slider->value() > 60);
        QCOMPARE(FakeNetSdk::count("CLIENT_SeekPlayBack"), 0);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, threeQuarters);
        const auto seeks = FakeNetSdk::calls("CLIENT_SeekPlayBack");
        QCOMPARE(seeks.size(), size_t(1));
        const int64_t kb = seeks[0].args[2];
        // Three quarters of 2000 KB is 1500 KB. One slider step is 20 KB, so the tolerance of 40
        // KB allows two steps.
        QVERIFY2(qAbs(kb - 1500) <= 40, qPrintable(QString::number(kb)));
    }

    void timeSpanEntryTakesNoSeek()
    {
        NET_RECORDFILE_INFO span = F::record(1, 9);
        // An entry of type 255 stands for a time span, so fed data gives no percentage and a
        // slider move has no offset to seek to.
        span.type = 255;
        QCOMPARE(F::logic()->PlayBackDeviceRecordEx(1, grid->wall->GetHWND(1), F::kDev, {span}), 0);
        SelectPane(grid->wall, 1);
        feed(1, 500 * 1024);
        bar->on_update_playPos();
        QCOMPARE(bar->slider()->value(), 0);
        FakeNetSdk::clearCalls();
        bar->on_slider_move(50);
        QCOMPARE(FakeNetSdk::count("CLIENT_SeekPlayBack"), 0);
    }

    void playListMenu()
    {
        const QVector<NET_RECORDFILE_INFO> files{F::record(1, 8), F::record(1, 9), F::record(1, 10)};
        QCOMPARE(F::logic()->PlayBackDeviceRecordEx(0, grid->wall->GetHWND(0), F::kDev, files), 0);
        // Moves from the first file to the second, which is why index 1 is the checked entry
        // below.
        QCOMPARE(F::logic()->PlayBackPlayNext(0, grid->wall->GetHWND(0)), 0);
        SelectPane(grid->wall, 0);

        int current = -1;
        QVector<QDecoderChannelInfo> list;
        F::logic()->GetWndPlayListInfo(0, current, list);
        const QPlayControlDlg::PlayListMenu menu = QPlayControlDlg::BuildPlayListMenu(list, current);
        QCOMPARE(menu.labels, QStringList({"2012-03-05 08:00:00 -- 2012-03-05 08:59:59",
                                           "2012-03-05 09:00:00 -- 2012-03-05 09:59:59",
                                           "2012-03-05 10:00:00 -- 2012-03-05 10:59:59"}));
        QCOMPARE(menu.checked, 1);

        FakeNetSdk::clearCalls();
        bar->PlayListEntryChosen(0);
        const auto plays = FakeNetSdk::calls("CLIENT_PlayBackByRecordFileEx");
        QCOMPARE(plays.size(), size_t(1));
        NET_RECORDFILE_INFO played;
        // The fake keeps the record as raw bytes; copying them out avoids reading a struct through
        // a pointer that may not be aligned for it.
        std::memcpy(&played, plays[0].data.data(), sizeof played);
        QVERIFY(F::same(played, files[0]));
        QCOMPARE(slot(0).recordFile.startTime.hour, 8u);
    }

private:
    // The pane number is also the record's first argument, so two panes do not open the same
    // record. A failed QCOMPARE here leaves only this helper; the calling test runs on.
    void start(int pane, uint32_t sizeKB = 1000)
    {
        QCOMPARE(F::logic()->PlayBackDeviceRecordEx(pane, grid->wall->GetHWND(pane), F::kDev,
                                                    {F::record(uint32_t(pane), 8, sizeKB)}),
                 0);
    }
    // The handle is looked up for each delivery, so the data goes to whatever the pane is playing
    // now.
    void feed(int pane, uint32_t bytes)
    {
        if (bytes == 0)
            return;
        const std::vector<uint8_t> block(bytes, 0);
        QVERIFY(FakeNetSdk::deliverPlayData(slot(pane).lHandle, block));
    }
    // Returns a copy of the pane's first channel, so it has to be called again after each command.
    // An lHandle of 0 means that nothing is playing.
    static QDecoderChannelInfo slot(int pane)
    {
        QWndOpenInfo info;
        F::logic()->GetPlayBackWndOpenInfo(pane, info);
        return info.channels[0];
    }

    PlaybackWindowFixture fixture;
    GridHost* grid = nullptr;
    QPlayControlDlg* bar = nullptr;
    // A plain QObject is enough, since the sink only compares its address.
    QObject mainWindow;
    std::vector<Posted> posted;
};

QTEST_MAIN(tst_QPlayControlDlg)
#include "tst_QPlayControlDlg.moc"
