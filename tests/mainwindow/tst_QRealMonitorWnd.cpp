// The live-monitor window: drops from the device tree, rapid positioning, swaps, closing and
// redrawing panes, over the fake SDK and player.
#include "MainWindowFixture.h"

#include "QChannelDrop.h"
#include "QRapidPosition.h"
#include "QRealMonitorWnd.h"

#include <QTreeWidget>

// Signals are emitted on the grid as a user's action would cause them, and the outcome is read
// back from the fakes' call lists, the pane streams and the selection. The first arguments of
// OpenReal() are pane, device, channel and stream type.
class tst_QRealMonitorWnd : public QObject
{
    Q_OBJECT

    MainWindowFixture f;
    // Looked up on each call, since init() sets the fixture up again before every test and data
    // row.
    QRealMonitorWnd* monitor() const { return f.dlg()->GetRealMonitorWnd(); }

private slots:
    void init()
    {
        f.setUp();
        f.dlg()->show();
    }
    void cleanup() { f.tearDown(); }

    void dropDecision_data()
    {
        QTest::addColumn<bool>("fromTree");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("id");
        // The id is the device number times 10000 plus an in-device part: 1001 * 10000 + 3 =
        // 10010003.
        QTest::newRow("channel 3 of 1001") << true << "10010003" << 10010003u;
        QTest::newRow("empty") << true << "" << 0u;
        QTest::newRow("zero") << true << "0" << 0u;
        QTest::newRow("not a number") << true << "abc" << 0u;
        // Parsed as signed and then cast, this would wrap to a large non-zero id; 0 is required.
        QTest::newRow("negative") << true << "-10010003" << 0u;
        QTest::newRow("in-device part 1000 is passed on") << true << "10011000" << 10011000u;
        QTest::newRow("alarm output") << true << "10014000" << 0u;
        QTest::newRow("another source") << false << "10010003" << 0u;
    }
    void dropDecision()
    {
        QFETCH(bool, fromTree);
        QFETCH(QString, text);
        QFETCH(quint32, id);
        QTreeWidget tree;
        QWidget other;
        QCOMPARE(QChannelDrop::LiveChannelId(fromTree ? &tree : &other, &tree, text), id);
        QCOMPARE(QChannelDrop::LiveChannelId(&tree, nullptr, text), 0u); // no tree: nothing counts
    }

    void dropOpensTheChannelAndSelectsOnlyOnSuccess()
    {
        QTreeWidget tree;
        // Starting from pane 0 shows that the later index 3 is the drop's doing.
        f.grid()->SetSelectRangeEnable(0, true);
        QCOMPARE(monitor()->OpenDroppedChannel(3, &tree, &tree, QStringLiteral("10010003")), 0);
        QCOMPARE(f.grid()->GetSelWndIndex(), 3);
        const FakeNetSdk::Call open = FakeNetSdk::calls("CLIENT_RealPlayEx").back();
        QCOMPARE(open.args.at(1), 3); // channel 3 on the main stream
        QVERIFY(f.paneStream(3) != 0);

        // A drop asks for the main stream; channel 2, already streaming its extra stream in pane 1,
        // is shared with that type: 201, and the selection stays.
        QDevInfo gate;
        // gate is a local copy, so the changed nStreamCaps takes effect through UpdateDevice(),
        // before the extra stream is requested.
        f.logic->GetDevice(MainWindowFixture::kGate, gate);
        gate.channelInfo[2].nStreamCaps = 2;
        f.logic->m_devManager.UpdateDevice(MainWindowFixture::kGate, gate);
        QCOMPARE(f.dlg()->OpenReal(1, MainWindowFixture::kGate, 2, 1, false, false, false), 0);
        // Back to pane 0, whatever the opening did to the selection, so that index 0 below shows
        // that a result of 201 left it alone.
        f.grid()->SetSelectRangeEnable(0, true);
        QCOMPARE(monitor()->OpenDroppedChannel(2, &tree, &tree, QStringLiteral("10010002")), 201);
        QCOMPARE(f.grid()->GetSelWndIndex(), 0);
        QVERIFY(f.paneStream(2) != 0);

        // Both refused drops return 1 without a request to the SDK: one comes from a foreign
        // widget, the other carries an alarm output (in-device part 4000).
        const int requests = FakeNetSdk::count("CLIENT_RealPlayEx");
        QWidget stranger;
        QCOMPARE(monitor()->OpenDroppedChannel(1, &stranger, &tree, QStringLiteral("10010001")), 1);
        QCOMPARE(monitor()->OpenDroppedChannel(1, &tree, &tree, QStringLiteral("10014000")), 1);
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), requests);
    }

    void rapidPositionOffsets_data()
    {
        QTest::addColumn<QRect>("surface");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        const QRect cif(0, 0, 352, 288); // right 351, bottom 287
        // The expected values fit (press - centre) * 16384 / right, with the centre at 351 / 2 =
        // 175 and 287 / 2 = 143. Here 16384 / 351 gives 46 and 16384 / 287 gives 57, cut towards
        // zero. The multiplication comes first: at x 351, 176 * 16384 / 351 = 8215, whereas 176 *
        // 46 would be 8096.
        QTest::newRow("right of centre") << cif << QPoint(176, 144) << true << 46 << 57;
        QTest::newRow("centre") << cif << QPoint(175, 143) << true << 0 << 0;
        QTest::newRow("bottom right") << cif << QPoint(351, 287) << true << 8215 << 8220;
        // The centre is cut down from 175.5, so the left edge is 175 pixels away and the right
        // edge 176; hence -8168 against 8215.
        QTest::newRow("top left") << cif << QPoint(0, 0) << true << -8168 << -8163;
        // A width of 1 makes right 0, which cannot serve as a divisor, so the call has to report
        // false.
        QTest::newRow("one pixel wide") << QRect(0, 0, 1, 288) << QPoint(0, 10) << false << 0 << 0;
        QTest::newRow("one pixel high") << QRect(0, 0, 352, 1) << QPoint(10, 0) << false << 0 << 0;
    }
    void rapidPositionOffsets()
    {
        QFETCH(QRect, surface);
        QFETCH(QPoint, press);
        QFETCH(bool, sent);
        QFETCH(int, dx);
        QFETCH(int, dy);
        int gotX = 0;
        int gotY = 0;
        QCOMPARE(QRapidPosition::Offsets(surface, press, gotX, gotY), sent);
        QCOMPARE(gotX, dx);
        QCOMPARE(gotY, dy);
    }

    void rapidPositionSendsCommand51ToThePane()
    {
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kGate, 0, 0, false, false, false), 0);
        QRect rect;
        QVERIFY(f.grid()->GetWindowRect(0, rect));
        int dx = 0;
        int dy = 0;
        // The expected offsets come from the same function, so this test covers the way from the
        // signal to the SDK; the numbers themselves are checked by rapidPositionOffsets().
        QVERIFY(QRapidPosition::Offsets(rect, rect.bottomRight(), dx, dy));
        // Drops what opening the pane recorded, so that the count of 1 belongs to the signal.
        FakeNetSdk::clearCalls();
        emit f.grid()->sgnRapidPosition(0, rect.bottomRight());
        const std::vector<FakeNetSdk::Call> sent = FakeNetSdk::calls("CLIENT_KELMPTZControlEx");
        QCOMPARE(int(sent.size()), 1);
        // login, channel, command, dx, dy, 0, stop 0
        QCOMPARE(sent[0].args, (std::vector<int64_t>{MainWindowFixture::kGateLogin, 0, 51, dx, dy, 0, 0}));
    }

    void swapOutOfRangeChangesNothing()
    {
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kGate, 0, 0, false, false, false), 0);
        const int32_t stream = f.paneStream(0);
        emit f.grid()->sgnChangeWndOrder(0, 7); // 4 panes shown
        QCOMPARE(f.paneStream(0), stream);
        QCOMPARE(f.paneStream(7), 0);

        // Swapping with an empty pane amounts to a move: pane 2 takes the stream, pane 0 is left
        // with 0 and the selection follows to 2.
        emit f.grid()->sgnChangeWndOrder(0, 2);
        QCOMPARE(f.paneStream(2), stream);
        QCOMPARE(f.paneStream(0), 0);
        QCOMPARE(f.grid()->GetSelWndIndex(), 2);
    }

    void closingAPaneStopsAndEmptiesIt()
    {
        QCOMPARE(f.dlg()->OpenReal(1, MainWindowFixture::kGate, 0, 0, false, false, false), 0);
        // Title and message are filled by hand first; otherwise the empty strings below would
        // prove nothing.
        f.grid()->SetVideoWndTitle(1, QStringLiteral("[ Gate] 8 Kbps S "));
        f.grid()->SetMsgOfVideoWnd(1, QStringLiteral("x"), Qt::red);
        emit f.grid()->sgnCloseVideo(1);
        QCOMPARE(f.paneStream(1), 0);
        QCOMPARE(f.title(1), QString());
        QCOMPARE(f.surface(1)->message(), QString());
        emit f.grid()->sgnCloseVideo(2); // an empty pane: the same, harmlessly
        QCOMPARE(f.title(2), QString());
    }

    void newLayoutRedrawsOnlyStreamingPanes()
    {
        QCOMPARE(f.dlg()->OpenReal(2, MainWindowFixture::kGate, 0, 0, false, false, false), 0);
        QWndOpenInfo info;
        f.logic->GetRealPlayWndOpenInfo(2, info);
        FakePlay::clearCalls();
        emit f.grid()->sgnVideoWndSizeChanged();
        const std::vector<FakePlay::Call> refreshed = FakePlay::calls("PLAY_RefreshPlay");
        QCOMPARE(int(refreshed.size()), 1);
        QCOMPARE(refreshed.front().port, info.channels[0].nDecoderPort);
    }

    // The four panes are numbered 0 to 3, so one step from 2 reaches the last; the second step
    // neither wraps to 0 nor runs past the end.
    void moveNextWndStopsAtTheLastPane()
    {
        f.grid()->SetSelectRangeEnable(2, true);
        monitor()->MoveNextWnd();
        QCOMPARE(f.grid()->GetSelWndIndex(), 3);
        monitor()->MoveNextWnd();
        QCOMPARE(f.grid()->GetSelWndIndex(), 3);
    }
};

QTEST_MAIN(tst_QRealMonitorWnd)
#include "tst_QRealMonitorWnd.moc"
