// The main window over the fake SDK: message dispatch, opening live video and its reports, pane
// titles, layout and shutdown.
#include "MainWindowFixture.h"

#include "LogicMessages.h"
#include "QAlarmLinkVideoDlg.h"
#include "QDamagedFileNotice.h"
#include "QMainWindowGeometry.h"
#include "QSchemeTask.h"
#include "QTaskbarNotifier.h"
#include "QTitleBar.h"
#include "QUnDealAlarmLink.h"
#include "QWndManager.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QTest>
#include <QThread>

#include <thread>

namespace {

// sendEvent handles the message before it returns and does not take ownership, so the event can
// live on the stack and callers can check the effects on the next line. It has to be called from
// the window's own thread.
void dispatch(QZorvClientDlg* dlg, quint32 message, quint32 wParam, quint32 lParam)
{
    QLogicEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(dlg, &event);
}

// The state openReal prepares before its call: NoSelection deselects the selected pane, SchemePane
// lets a running task claim pane 0, and StreamRefused makes the fake SDK return 0 for a stream
// request.
enum Setup { NoSetup, NoSelection, SchemePane, StreamRefused, PaneStreaming };

} // namespace

// QTest columns store their values in QVariant, which needs the enum as a meta type. The macro
// specializes a Qt template and so stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Setup)

class tst_QZorvClientDlg : public QObject
{
    Q_OBJECT

    MainWindowFixture f;

private slots:
    // Runs before every data row, so no row inherits logins, streams or boxes from the one before.
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void layoutAtSkinSizeAndLarger_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("grid");
        // QRect takes both corners as inside points, so this grid is 816 x 608. In the second row
        // only the lower right corner moves, by 100 and 50; all added room goes to the grid.
        QTest::newRow("skin size") << QSize(1024, 753) << QRect(QPoint(46, 30), QPoint(861, 637));
        QTest::newRow("+100/+50") << QSize(1124, 803) << QRect(QPoint(46, 30), QPoint(961, 687));
    }
    void layoutAtSkinSizeAndLarger()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, grid);
        const QMainWindowGeometry::Skin skin = QMainWindowGeometry::Skin::FromSettings();
        const QMainWindowGeometry g = QMainWindowGeometry::Compute(window, skin);
        QCOMPARE(g.liveGrid, grid);
        // The grid fills the space between the bars at skin size and keeps touching them.
        QCOMPARE(g.titleBar, QRect(0, 0, window.width(), skin.titleHeight));
        // bottom() and right() name the last pixel inside. In a window 753 high the bottom bar
        // ends at 752, and bars that touch differ by 1.
        QCOMPARE(g.bottomBar.bottom(), window.height() - 1);
        QCOMPARE(g.leftBar.right() + 1, grid.left());
        QCOMPARE(g.rightBar.left(), window.width() - skin.rightWidth);
        QCOMPARE(g.rightBar.bottom(), window.height() - 1);
        QCOMPARE(g.leftBar.bottom() + 1, g.bottomBar.top());

        // The real window lays its children out so.
        f.dlg()->show();
        f.dlg()->setGeometry(QRect(QPoint(0, 0), window));
        // The children may be laid out only once events are handled, so the first check waits; the
        // following ones can then compare directly.
        QTRY_COMPARE(f.grid()->manager()->area(), grid);
        QCOMPARE(f.dlg()->GetTitleBar()->geometry(), g.titleBar);
        QCOMPARE(f.surface(0)->isVisible(), true);
    }

    void paneRefresh_data()
    {
        // The flags hold the wall in the low part and the refresh bits above it. A live pane loses
        // its sit state whatever the bits say, and its message only with the clear bit. For other
        // walls nothing changes, even with both bits set as in the last row.
        QTest::addColumn<quint32>("flags");
        QTest::addColumn<bool>("sitAfter");
        QTest::addColumn<bool>("messageAfter");
        QTest::newRow("live, clear message") << quint32(PaneRefreshClearMsg) << false << false;
        QTest::newRow("live, repaint") << quint32(PaneRefreshRepaint) << false << true;
        QTest::newRow("live, nothing else") << quint32(0) << false << true;
        QTest::newRow("playback, repaint") << quint32(PaneWallPlayback | PaneRefreshRepaint) << true << true;
        QTest::newRow("alarm-linked, second byte 2") << quint32(PaneWallAlarmLink | 0x200) << true << true;
        QTest::newRow("grid 3") << quint32(3 | PaneRefreshClearMsg | PaneRefreshRepaint) << true << true;
    }
    void paneRefresh()
    {
        QFETCH(quint32, flags);
        QFETCH(bool, sitAfter);
        QFETCH(bool, messageAfter);
        f.dlg()->show();
        // Pane 1 is given a selection, a sit state and a message first, so that a lost one can be
        // told from one that was never there.
        f.grid()->SetSelectRangeEnable(1, true);
        QVERIFY(f.grid()->SetSelectWndSitState(1, true));
        f.grid()->SetMsgOfVideoWnd(1, QStringLiteral("Gate\nRequest Error"), Qt::red);
        dispatch(f.dlg(), MsgVideoWndRefresh, 1, flags);
        QCOMPARE(f.grid()->GetSelectWndSitState(1), sitAfter);
        QCOMPARE(!f.surface(1)->message().isEmpty(), messageAfter);
    }

    void alarmSoundTimer()
    {
        const QTimer& timer = f.dlg()->AlarmSoundTimer();
        // The first value switches the timer on or off, the second is its time in seconds: 5
        // becomes an interval of 5000 ms. With 0 the second value has no effect.
        dispatch(f.dlg(), MsgChangeAlarmSoundState, 1, 5);
        QVERIFY(timer.isActive());
        QCOMPARE(timer.interval(), 5000);
        dispatch(f.dlg(), MsgChangeAlarmSoundState, 0, 9);
        QVERIFY(!timer.isActive()); // only stopped: not started again
        dispatch(f.dlg(), MsgChangeAlarmSoundState, 1, 2);
        // Called directly to spare the two seconds of waiting; the slot itself has to stop the
        // timer, as it does not run as a single shot of the event loop here.
        f.dlg()->OnTimeoutAlarmSound();
        QVERIFY(!timer.isActive()); // fires once per start
    }

    void lostDeviceIsLoggedOffAndItsPanesReopen()
    {
        f.dlg()->show();
        // Pane 2 shows channel 1 of the gate. Its stream is what the messages below may or may not
        // close.
        QCOMPARE(f.dlg()->OpenReal(2, MainWindowFixture::kGate, 1, 0, true, false, false), 0);
        QVERIFY(f.paneStream(2) != 0);

        dispatch(f.dlg(), MsgAddReloginDev, MainWindowFixture::kGate, 1); // not a lost connection
        QVERIFY(f.paneStream(2) != 0);

        dispatch(f.dlg(), MsgAddReloginDev, MainWindowFixture::kGate, 0); // no loss reported: a stray copy
        QVERIFY(f.paneStream(2) != 0);

        // The callback has to come before the message. The same message without it was ignored two
        // lines above, because the login was not known to be lost.
        QZorvLogic::DisConnectCallback(MainWindowFixture::kGateLogin, nullptr, 0, FakeNetSdk::initUser()); // lost
        dispatch(f.dlg(), MsgAddReloginDev, MainWindowFixture::kGate, 0);
        QCOMPARE(f.paneStream(2), 0);
        QDevInfo dev;
        f.logic->GetDevice(MainWindowFixture::kGate, dev);
        // The handle is reset as well, so later opens see the device as logged off.
        QCOMPARE(dev.lLoginHandle, 0);

        dispatch(f.dlg(), MsgDevConnectInfoChange, MainWindowFixture::kGate, 0); // logged off: nothing opens
        QCOMPARE(f.paneStream(2), 0);

        // A new login gets a handle of its own, 78, which differs from the lost one and can be
        // traced in the stream request.
        f.setLoggedIn(MainWindowFixture::kGate, 78);
        const int before = FakeNetSdk::count("CLIENT_RealPlayEx");
        dispatch(f.dlg(), MsgDevConnectInfoChange, MainWindowFixture::kGate, 1);
        QVERIFY(f.paneStream(2) != 0);
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), before + 1);
        // The first argument of the request is the login handle, so 78 proves that the pane was
        // reopened over the new login.
        QCOMPARE(FakeNetSdk::calls("CLIENT_RealPlayEx").back().args.at(0), 78);
        QVERIFY(f.boxes.isEmpty()); // a reopen is silent

        // The panes to reopen are kept in a list that the first login message takes away. A
        // repeated message finds it empty and opens no second stream.
        dispatch(f.dlg(), MsgDevConnectInfoChange, MainWindowFixture::kGate, 1); // the list was handed over once
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), before + 1);
    }

    void reloginRecordMustNameTheDevice_data()
    {
        QTest::addColumn<quint32>("recordId");
        QTest::addColumn<bool>("queued");
        // A device deleted in the meantime yields a record with id 0, which must not match. Only
        // equal ids allow the device to be queued for a new login.
        QTest::newRow("the device") << quint32(1001) << true;
        QTest::newRow("deleted: empty record") << quint32(0) << false;
        QTest::newRow("another device") << quint32(1002) << false;
    }
    void reloginRecordMustNameTheDevice()
    {
        QFETCH(quint32, recordId);
        QFETCH(bool, queued);
        QDevInfo record;
        record.nDevId = recordId;
        // The check needs no window and no logic: it compares the id in the record with the one
        // asked for.
        QCOMPARE(QZorvClientDlg::IsRecordOfDevice(record, 1001), queued);
    }

    void pendingAlarmLinkOpensWhenItsCameraLogsIn_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<quint32>("state");
        QTest::addColumn<bool>("opens");
        QTest::newRow("monitor link, logged in") << int(AlarmLinkInfo::Monitor) << 1u << true;
        QTest::newRow("record link, logged in") << int(AlarmLinkInfo::Record) << 1u << false;
        QTest::newRow("monitor link, logged off") << int(AlarmLinkInfo::Monitor) << 0u << false;
    }
    void pendingAlarmLinkOpensWhenItsCameraLogsIn()
    {
        QFETCH(int, action);
        QFETCH(quint32, state);
        QFETCH(bool, opens);
        AlarmLinkInfo link;
        // Camera and alarm source are different devices on purpose: the link waits for the
        // camera's login, not for that of the device that raised the alarm.
        link.nCameraDevId = MainWindowFixture::kGate;
        link.nCameraChannel = 2;
        link.nPrePoint = AlarmLinkInfo::NoPreset;
        link.nStay = 30;
        link.nAction = action;
        link.nAlarmDevId = MainWindowFixture::kOffline;
        link.nAlarmType = 3;
        // The link has to be pending before the login message arrives, since that message is what
        // picks it up.
        f.logic->AddUnDealAlarmLink(QUnDealAlarmLink::KindMonitor, link, false);

        dispatch(f.dlg(), MsgDevConnectInfoChange, MainWindowFixture::kGate, state);
        QWndOpenInfo pane;
        f.logic->GetAlarmLinkWndOpenInfo(0, pane);
        // An open pane has to carry this very link, not just any. The two following checks tie it
        // to a running stream and to a visible alarm window.
        QCOMPARE(pane.nAlarmLinkState == 1 && pane.alarmLink.IsSameLink(link), opens);
        QCOMPARE(pane.channels[0].lHandle != 0, opens);
        QCOMPARE(f.dlg()->GetAlarmLinkVideoDlg()->isVisible(), opens);
        // A login hands over the device's pending links, whether they open or not.
        QVector<QUnDealAlarmLink> pending;
        f.logic->GetUnDealAlarmLink(pending, MainWindowFixture::kGate, -1);
        // The record link shows the difference: it opens nothing, yet a login removes it from the
        // pending ones. After a logoff message the link stays pending.
        QCOMPARE(pending.isEmpty(), state == 1);
    }

    void messageWithNothingToDoChangesNothing_data()
    {
        QTest::addColumn<quint32>("message");
        QTest::addColumn<quint32>("wParam");
        QTest::addColumn<quint32>("lParam");
        // The u suffix matters: QTest checks that a value has exactly the type of its column, here
        // quint32.
        QTest::newRow("lost connection of a deleted device") << quint32(MsgAddReloginDev) << 4242u << 0u;
        QTest::newRow("alarm window, no queued link") << quint32(MsgAlarmWndOpen) << 0u << 0u;
        QTest::newRow("not a message of the main window") << 4711u << 1u << 1u;
    }
    void messageWithNothingToDoChangesNothing()
    {
        QFETCH(quint32, message);
        QFETCH(quint32, wParam);
        QFETCH(quint32, lParam);
        f.dlg()->show();
        // A running stream gives the message something it could disturb; in an idle window the
        // checks below would prove little.
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kGate, 1, 0, false, false, false), 0);
        const int32_t stream = f.paneStream(0);
        // Opening the stream has itself posted messages and called the SDK. Both records are
        // emptied afterwards, so whatever they hold later comes from the message under test.
        f.clearPosts();
        FakeNetSdk::clearCalls();

        dispatch(f.dlg(), message, wParam, lParam);
        QVERIFY(FakeNetSdk::functions().empty());
        QVERIFY(f.posts().isEmpty());
        QVERIFY(f.boxes.isEmpty());
        QCOMPARE(f.paneStream(0), stream);
        QVERIFY(f.dlg()->GetAlarmLinkVideoDlg()->isHidden());
        // Every alarm pane is looked at, not only the first, because a wrongly opened link could
        // land in any of them.
        for (int pane = 0; pane < f.logic->m_nAlarmWndCount; ++pane) {
            QWndOpenInfo info;
            f.logic->GetAlarmLinkWndOpenInfo(pane, info);
            QCOMPARE(info.channels[0].lHandle, 0);
        }
        QDevInfo gate;
        f.logic->GetDevice(MainWindowFixture::kGate, gate);
        // The device is still logged in with its old handle, so the message was not taken for a
        // loss of this one.
        QCOMPARE(gate.lLoginHandle, MainWindowFixture::kGateLogin);
    }

    void openReal_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<int>("pane");
        QTest::addColumn<quint32>("device");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("stream");
        QTest::addColumn<bool>("box");
        QTest::addColumn<bool>("paneText");
        QTest::addColumn<bool>("noSchemeCheck");
        // Expected results: 0 for an open stream, -101 without a pane, -205 for a device not
        // logged in, -204 when no stream came about, and -1 for an unknown device, a refused
        // channel or a pane held by a task.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("paneMessage");
        // Counts all stream requests of the row, those of the setup included.
        QTest::addColumn<int>("streamRequests");

        const quint32 gate = MainWindowFixture::kGate;
        const quint32 yard = MainWindowFixture::kOffline;
        const QString notLogged = QStringLiteral("Device has not logged in");
        // Pane -1 stands for the selected pane. The box flag decides whether the user is told; the
        // result is the same either way.
        QTest::newRow("no pane selected, box") << NoSelection << -1 << gate << 0 << 0 << true << false << false
                                               << -101 << "Not Select Window!" << "" << 0;
        QTest::newRow("no pane selected, silent") << NoSelection << -1 << gate << 0 << 0 << false << false << false
                                                  << -101 << "" << "" << 0;
        // Pane 2 is selected during setup, so -1 opens the stream there.
        QTest::newRow("selected pane") << NoSetup << -1 << gate << 0 << 0 << true << false << false << 0 << "" << ""
                                       << 1;
        QTest::newRow("unknown device") << NoSetup << 0 << 4242u << 0 << 0 << true << true << false << -1 << "" << ""
                                        << 0;
        QTest::newRow("not logged in, box") << NoSetup << 1 << yard << 0 << 0 << true << false << false << -205
                                            << notLogged << "" << 0;
        // The text in the pane starts with the device name on a line of its own; the box carries
        // the reason alone.
        QTest::newRow("not logged in, pane text") << NoSetup << 1 << yard << 0 << 0 << false << true << false << -205
                                                  << "" << "Yard\n" + notLogged << 0;
        // The gate has channels 0 to 3, so 4 is the first one past the end. It is refused before
        // any stream request, and without a box or pane text although both are asked for.
        QTest::newRow("channel = count") << NoSetup << 0 << gate << 4 << 0 << true << true << false << -1 << "" << ""
                                         << 0;
        QTest::newRow("channel -1") << NoSetup << 0 << gate << -1 << 0 << true << true << false << -1 << "" << ""
                                    << 0;
        // The logic's own answer (not the -1 of the range check): the channel reached RealPlay.
        QTest::newRow("channel 1000 is passed on") << NoSetup << 0 << gate << 1000 << 0 << false << false << false
                                                   << -204 << "" << "" << 0;
        // Here the request did reach the SDK, so it counts as 1. Channel 1000 above has the same
        // result with a count of 0.
        QTest::newRow("refused, box and pane text") << StreamRefused << 0 << gate << 0 << 0 << true << true << false
                                                    << -204 << "Request Error" << "Gate\nRequest Error" << 1;
        QTest::newRow("refused, silent") << StreamRefused << 0 << gate << 0 << 0 << false << false << false << -204
                                         << "" << "" << 1;
        // The one request was made by the task during setup; the user's own open is stopped before
        // it gets that far. The refusal goes to the box only, and the pane text stays empty.
        QTest::newRow("scheme pane") << SchemePane << 0 << gate << 1 << 0 << true << true << false << -1
                                     << "Task or Project is in process now!" << "" << 1;
        // With noSchemeCheck set the claim of the task is ignored, and a second request follows
        // the one from the setup.
        QTest::newRow("scheme pane, scheme runner") << SchemePane << 0 << gate << 1 << 0 << false << true << true
                                                    << 0 << "" << "" << 2;
    }
    void openReal()
    {
        QFETCH(Setup, setup);
        QFETCH(int, pane);
        QFETCH(quint32, device);
        QFETCH(int, channel);
        QFETCH(int, stream);
        QFETCH(bool, box);
        QFETCH(bool, paneText);
        QFETCH(bool, noSchemeCheck);
        QFETCH(int, result);
        QFETCH(QString, boxText);
        QFETCH(QString, paneMessage);
        QFETCH(int, streamRequests);

        f.dlg()->show();
        if (setup != NoSelection)
            f.grid()->SetSelectRangeEnable(2, true);
        // Clears whatever pane the window selected by itself, so that -1 has nothing to refer to.
        if (setup == NoSelection)
            f.grid()->SetSelectRangeEnable(f.grid()->GetSelWndIndex(), false);
        if (setup == SchemePane) {
            // A running task claims pane 0, and the scheme runner opens its camera there.
            QTaskInfo task;
            task.windowCount = 4;
            task.channels[0] = {QTaskChannelInfo()};
            // The claim has to be registered before the open. The open passes true as its last
            // argument, or the task would be kept out of its own pane.
            f.logic->InitSchChannelRunInfo(task);
            QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kGate, 0, 0, false, false, true), 0);
        }
        // Set just before the call under test. A stream handle of 0 means failure.
        if (setup == StreamRefused)
            FakeNetSdk::setResult("CLIENT_RealPlayEx", 0);
        // Boxes from the setup must not be counted as boxes of the call.
        f.boxes.clear();

        QCOMPARE(f.dlg()->OpenReal(pane, device, channel, stream, box, paneText, noSchemeCheck), result);
        // An empty boxText expects no box at all, not a box without text.
        QCOMPARE(f.boxes, boxText.isEmpty() ? QStringList() : QStringList{boxText});
        // -1 is mapped to the pane selected above, as the message appears there.
        const int target = pane == -1 ? 2 : pane;
        if (setup != NoSelection) {
            QCOMPARE(f.surface(target)->message(), paneMessage);
        }
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), streamRequests);
    }

    void openInAnEmptyPaneClearsItsMessage()
    {
        f.dlg()->show();
        f.clearPosts();
        QCOMPARE(f.dlg()->OpenReal(3, MainWindowFixture::kGate, 0, 0, true, false, false), 0);
        // The whole list is compared, so exactly one message may be posted. Its wall part is 0,
        // which addresses the live grid.
        QCOMPARE(f.posted(), (QList<Posted>{{MsgVideoWndRefresh, 3, PaneRefreshClearMsg}}));
        // The decoder is given the window handle of pane 3, so the picture appears in the pane
        // that was asked for.
        QCOMPARE(FakePlay::calls("PLAY_Play").back().args.at(0), int64_t(f.grid()->GetHWND(3)));

        f.clearPosts(); // a pane that already streams: no refresh of its own
        QCOMPARE(f.dlg()->OpenReal(3, MainWindowFixture::kGate, 1, 0, true, false, false), 0);
        // Other messages are allowed here, so only the absence of the clearing one is checked.
        QVERIFY(!f.posted().contains(Posted{MsgVideoWndRefresh, 3, PaneRefreshClearMsg}));
    }

    void openOfALoggedOffDeviceStopsThePane()
    {
        f.dlg()->show();
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kGate, 0, 0, false, false, false), 0);
        // The open fails, yet the stream that ran in the pane is gone afterwards: the pane does
        // not go on showing the old camera.
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kOffline, 0, 0, false, false, false), -205);
        QCOMPARE(f.paneStream(0), 0);
        // The same request on the now empty pane gives the same answer, so the result does not
        // depend on a stream being there to stop.
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kOffline, 0, 0, false, false, false), -205);
    }

    void streamFallbackIsANoticeWhateverWasAsked()
    {
        f.dlg()->show();
        // Stream 1 is asked for and another one is delivered. 201 reports an open stream with that
        // change, so callers must not take every result other than 0 for a failure.
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kGate, 0, 1, false, false, false), 201);
        QVERIFY(f.boxes.isEmpty());
        QTaskbarNotifier* notifier = f.dlg()->GetTaskbarNotifier();
        // The notifier takes up notices on its own time, so the title is waited for; the message
        // text belongs to the same notice and can then be read directly.
        QTRY_COMPARE(notifier->TitleText(), QStringLiteral("Prompt:"));
        QCOMPARE(notifier->MessageText(), QStringLiteral("Stream type has changed!"));
    }

    void paneTitles()
    {
        f.dlg()->show();
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kGate, 2, 0, false, false, false), 0);
        // The flow is in bytes per second: 262144 * 8 / 1024 = 2048 Kbps, the number expected in
        // the title.
        FakeNetSdk::setResult("CLIENT_GetStatiscFlux", 262144);
        PLAY_PICTURE_INFO picture{};
        picture.width = 352;
        picture.height = 288;
        picture.frameRate = 25;
        FakePlay::setPictureInfo(picture);
        // Pane 1 has no stream. The old title shows whether the update also visits such panes.
        f.grid()->SetVideoWndTitle(1, QStringLiteral("stale"));
        // Called directly, so the result does not depend on the one second timer checked at the
        // end.
        f.dlg()->OnTimerFlux();
        QCOMPARE(f.title(0), QStringLiteral("[ Gate] 2048 Kbps 25 Fps S "));
        QCOMPARE(f.title(1), QString()); // no stream: emptied
        QVERIFY(f.dlg()->PaneTitleTimer().isActive());
        QCOMPARE(f.dlg()->PaneTitleTimer().interval(), 1000);
    }

    void shutdownLogsOffAndWritesTheListOnce()
    {
        f.dlg()->show();
        QCOMPARE(f.dlg()->OpenReal(0, MainWindowFixture::kGate, 0, 0, false, false, false), 0);
        const QString file = f.appDir + "/Device.xml";
        // The file is removed first, so that finding it later proves that the shutdown wrote it.
        QFile::remove(file);
        f.deleteWindow();
        // One stream and one logged in device were open, so one stop and one logout are expected;
        // a second call would act on a closed handle.
        QCOMPARE(FakeNetSdk::count("CLIENT_StopRealPlay"), 1);
        QCOMPARE(FakeNetSdk::count("CLIENT_Logout"), 1);
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(QFile(file).size() > 0);
    }

    void keptAsideFileIsToldOnceFromTheGuiThread()
    {
        struct Box
        {
            QWidget* parent;
            QThread* thread;
            QString text;
        };
        QList<Box> boxes;
        // Replaces the fixture's hook, so the boxes land in the local list together with their
        // parent and thread.
        QCommon::SetShowMsgInfoHook([&boxes](QWidget* parent, const QString& text, int) {
            boxes.append({parent, QThread::currentThread(), text});
            return QCommon::MsgOk;
        });

        // A scheme file read in part, written back by another thread.
        const QString schemes = f.appDir + "/SchemeTask.xml";
        QVERIFY(TestSupport::writeFile(schemes, "<MonitorScheme><Tasks idCreator=\"2\"><Task id=\"1\" name=\"A\"/>"
                                                "<Task id=\"2\" name=\"B\" windows=\"1\"/></Tasks></MonitorScheme>"));
        // A store of its own, apart from the one in the logic. It has to read the file first, as
        // the save acts on what that read found.
        QSchemeTask store;
        store.ReadSchemeTaskInfo(schemes);
        std::thread saver([&store] { store.WriteSchemeTaskInfo(); });
        // The join ends the save before the checks. No events are handled between here and the
        // wait for the box, so an empty list means that the notice is still queued.
        saver.join();
        QCOMPARE(TestSupport::damagedCopies(schemes).size(), 1);
        QVERIFY(boxes.isEmpty()); // not from the saving thread, nor inside the save
        QTRY_COMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].thread, QThread::currentThread());
        QCOMPARE(boxes[0].parent, static_cast<QWidget*>(f.dlg()));
        const QString copy = TestSupport::damagedCopies(schemes).first();
        QCOMPARE(boxes[0].text, QDamagedFileNotice::Text(schemes, copy));
        QVERIFY(boxes[0].text.contains(QFileInfo(schemes).absoluteFilePath()));
        QVERIFY(boxes[0].text.contains(QFileInfo(copy).absoluteFilePath()));

        // A second copy of the same file is not told again; another file is told.
        QVERIFY(TestSupport::writeFile(schemes, "<MonitorScheme><Tasks>"));
        // The file was damaged again after the first save, so this save keeps another copy.
        store.WriteSchemeTaskInfo();
        QCOMPARE(TestSupport::damagedCopies(schemes).size(), 2);
        const QString global = f.appDir + "/AlarmGlobal.xml";
        QVERIFY(TestSupport::writeFile(global, "<AlarmGlobal><Notice>"));
        // This object has read nothing, yet saving over a damaged file keeps a copy of it too and
        // still reports success with 0.
        QCOMPARE(XMLAlarmGlobal().saveFile(global.toUtf8().constData()), 0);
        // If the second scheme copy had been told, its box would have come first and taken index
        // 1, which has to belong to the other file.
        QTRY_COMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].text, QDamagedFileNotice::Text(global, TestSupport::damagedCopies(global).first()));

        // Kept while no window is there to tell: told by the next one.
        f.deleteWindow();
        const QString link = f.appDir + "/AlarmLink.xml";
        QVERIFY(TestSupport::writeFile(link, "<AlarmLink>"));
        // Here loading alone keeps the copy, without a save; -102 reports that the file could not
        // be read.
        QCOMPARE(XMLAlarmLink().loadFile(link.toUtf8().constData()), -102);
        QCOMPARE(TestSupport::damagedCopies(link).size(), 1);
        // Delivers whatever is queued, so the unchanged count shows that the notice is held back
        // and not merely late.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(boxes.size(), 2);
        {
            // Notices are handed to whichever QDamagedFileNotice exists, with or without a parent
            // window. The block ends its life before the last check.
            QDamagedFileNotice next(nullptr);
            QTRY_COMPARE(boxes.size(), 3);
        }
        QCOMPARE(boxes[2].text, QDamagedFileNotice::Text(link, TestSupport::damagedCopies(link).first()));
    }

    void damagedFilesReadAtStartUpAreToldOnceTheWindowIsUp()
    {
        // The files have to be in place when the logic is built, so the fixture from init is taken
        // down and set up again with them. cleanup then ends the second one.
        f.tearDown();
        const QByteArray truncatedSchemes = "<?xml version=\"1.0\"?>\n<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"1\" na";
        // Each attribute has its own name, so this file is well formed. It is the second kind of
        // unreadable file, next to one that breaks off in the middle of an attribute.
        QByteArray manyAttributes = "<AlarmLink><AlarmDevice";
        for (int i = 0; i < 100000; ++i)
            manyAttributes += " a" + QByteArray::number(i) + "=\"0\"";
        manyAttributes += "/></AlarmLink>";
        f.setUp({{"SchemeTask.xml", truncatedSchemes}, {"AlarmLink.xml", manyAttributes}});
        const QStringList& boxes = f.boxes;

        // The logic read both and kept them aside before the window existed; the window tells them
        // from its event loop, once each.
        const QString schemes = f.appDir + "/SchemeTask.xml";
        const QString link = f.appDir + "/AlarmLink.xml";
        QCOMPARE(TestSupport::damagedCopies(schemes).size(), 1);
        QCOMPARE(TestSupport::damagedCopies(link).size(), 1);
        // The copy holds the original bytes, so nothing of the user's data is lost by keeping it
        // aside.
        QCOMPARE(TestSupport::readFile(TestSupport::damagedCopies(link).first()), manyAttributes);
        QVERIFY(boxes.isEmpty());
        f.dlg()->show();
        QTRY_COMPARE(boxes.size(), 2);
        // Compared as sets because the order of the two notices is left open. The count of 2 was
        // checked before, so a repeated text cannot hide here.
        QCOMPARE(QSet<QString>(boxes.begin(), boxes.end()),
                 (QSet<QString>{QDamagedFileNotice::Text(schemes, TestSupport::damagedCopies(schemes).first()),
                                QDamagedFileNotice::Text(link, TestSupport::damagedCopies(link).first())}));

        // Reading them again (the scheme manager's reload) keeps and tells nothing more; the damaged
        // scheme file, of which nothing was read, is not replaced by an empty list.
        f.logic->m_schemeTask.ReadSchemeTaskInfo();
        // The save reports 0 although it leaves the file as it is; success alone does not mean
        // that the file was rewritten.
        QCOMPARE(f.logic->m_schemeTask.WriteSchemeTaskInfo(), 0);
        // A further notice would arrive as a queued event, so the queue is emptied before the
        // boxes are counted.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(TestSupport::damagedCopies(schemes).size(), 1);
        QCOMPARE(TestSupport::readFile(schemes), truncatedSchemes);
    }
};

QTEST_MAIN(tst_QZorvClientDlg)
#include "tst_QZorvClientDlg.moc"
