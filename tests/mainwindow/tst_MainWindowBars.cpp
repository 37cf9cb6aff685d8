// The bars and the device tree inside the real main window, over the logic singleton and the fakes:
// layouts, the fluency menu, opening video from the tree, logoff, and the windows the bars own.

#include "QBottomBar.h"
#include "QDevManagerAppHost.h"
#include "QDevTreeWidget.h"
#include "QMenuToolDlg.h"
#include "QRealMonitorWnd.h"
#include "QRightBar.h"
#include "QSettingManageDlg.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"

#include "PanelTestSupport.h"
#include "TreeLogicFixture.h"

#include "LogicMessages.h"
#include "QAlarmLinkVideoDlg.h"
#include "QDevAlarmHistoryDlg.h"
#include "QDevManagerDlg.h"
#include "QLogicEvent.h"
#include "QPaneWall.h"
#include "QPopupMenu.h"
#include "QRecordManageDlg.h"

#include <QtTest>

#include <memory>

using PanelTest::buttonWithToolTip;
using TreeLogic::DeviceSpec;
using TreeLogic::logic;

namespace {

// Follows child indexes down from the top level: {0, 0, 2} is the first type node, its first
// device, then channel 2. An index out of range gives null, but the path itself must not be empty.
QTreeWidgetItem* itemAt(QTreeWidget* tree, const QList<int>& path)
{
    QTreeWidgetItem* item = tree->topLevelItem(path.first());
    for (int i = 1; item && i < path.size(); ++i)
        item = item->child(path[i]);
    return item;
}

// A nonzero handle in the pane's first channel slot counts as streaming.
bool paneStreams(int pane)
{
    QWndOpenInfo info;
    logic()->GetRealPlayWndOpenInfo(pane, info);
    return info.channels[0].lHandle != 0;
}

} // namespace

// Qt Test runs init and cleanup around each test, so each one starts with new singletons, one
// logged-in recorder and a new window, and does not depend on the tests before it.
class tst_MainWindowBars : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: reset replaces the singletons, and the device must be in the registry
    // before the window is built on it. Gate has channels 0 to 3 and one alarm output.
    void init()
    {
        TreeLogic::reset(true);
        TreeLogic::addDevice({1001, QStringLiteral("Gate"), "DVR", true, 4, 1});
        m_boxes.clear();
        // Records the text and returns the given flags as the answer, so tests can check which
        // messages came up. The hook captures this object and is removed in cleanup.
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int flags) {
            m_boxes.append(text);
            return flags;
        });
        m_main = std::make_unique<QZorvClientDlg>();
        theApp.SetMainDlg(m_main.get());
        m_main->resize(1280, 800);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    // The window goes before the logic it uses. The hooks are cleared here even after a failed
    // check, which matters because one menu hook holds a reference to a local variable of its
    // test.
    void cleanup()
    {
        theApp.SetMainDlg(nullptr);
        m_main.reset();
        QPopupMenu::SetHook({});
        QCommon::SetShowMsgInfoHook({});
        TreeLogic::tearDown();
    }

    void layoutButtonsSetThePaneCount()
    {
        QPaneWall* grid = m_main->GetRealPaneWall();
        QBottomBar* bar = m_main->GetBottomBar();
        QCOMPARE(grid->GetShowWindowNum(), 4);
        // 13 comes twice to check that clicking the layout already shown keeps it. The list ends
        // at 4, the count the window started with.
        for (const int count : {13, 13, 1, 6, 7, 8, 9, 16, 4}) {
            PixmapButtonEx* button = buttonWithToolTip(bar, QStringLiteral("%1 Win").arg(count));
            QVERIFY2(button, qPrintable(QString::number(count)));
            QCOMPARE(button->accessibleName(), QStringLiteral("%1 Win").arg(count));
            button->click();
            QCOMPARE(grid->GetShowWindowNum(), count);
        }
    }

    // Double clicks on channels open them one after another from the selected pane on.
    void doubleClicksFillTheSelectedPanes()
    {
        QPaneWall* grid = m_main->GetRealPaneWall();
        grid->SetSelectRangeEnable(0, true);
        QDevTreeWidget* tree = m_main->GetRightBar()->DevTree();
        // Emits the tree's signal directly, without mouse input. Each successful open moves the
        // selection on by one, so channels 0, 2 and 3 land in panes 0, 1 and 2, and pane 3 ends up
        // selected.
        for (const int channel : {0, 2, 3})
            emit tree->itemDoubleClicked(itemAt(tree, {0, 0, channel}), 0);
        QVERIFY(paneStreams(0) && paneStreams(1) && paneStreams(2) && !paneStreams(3));
        QVector<QDecoderChannelInfo> shown;
        // Asks the logic where channel 2 of the device is playing: exactly one pane must show it.
        logic()->GetRealChannelPlayInfo(shown, 1001, 2);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(grid->GetSelWndIndex(), 3);
        QVERIFY(m_boxes.isEmpty());

        // The camera messages of the logic reach the tree.
        QTRY_COMPARE(itemAt(tree, {0, 0, 2})->data(0, QDevTreeWidget::IconNameRole).toString(),
                     QStringLiteral("CameraOpened"));
        // Channel 1 was not opened, so its icon must not have changed along with the others.
        QCOMPARE(itemAt(tree, {0, 0, 1})->data(0, QDevTreeWidget::IconNameRole).toString(),
                 QStringLiteral("CameraClosed"));

        // A failed open leaves the selection where it is.
        FakeNetSdk::setResult("CLIENT_RealPlayEx", 0);
        emit tree->itemDoubleClicked(itemAt(tree, {0, 0, 1}), 0);
        QCOMPARE(grid->GetSelWndIndex(), 3);
        QCOMPARE(m_boxes, QStringList{"Request Error"});
    }

    void logoffFromTheMenuEmptiesTheDevicePanes()
    {
        m_main->GetRealPaneWall()->SetSelectRangeEnable(0, true);
        QDevTreeWidget* tree = m_main->GetRightBar()->DevTree();
        emit tree->itemDoubleClicked(itemAt(tree, {0, 0, 1}), 0);
        QVERIFY(paneStreams(0));

        // Answers the popup menu with Logoff, so no real menu opens and waits for a click.
        QPopupMenu::SetHook([](const QMenuEntries&) -> std::optional<int> { return int(QDevTreeCommand::Logoff); });
        tree->OnTreeRightClicked(itemAt(tree, {0, 0}));
        // The streams and the login state are checked at once, since the logoff has dealt with
        // them by the time the call returns; only the tree's icon has to be waited for.
        QVERIFY(!paneStreams(0));
        QCOMPARE(TreeLogic::device(1001).nLoginState, 0);
        // The logoff message goes to the main window, which forwards it to the tree.
        QTRY_COMPARE(itemAt(tree, {0, 0})->data(0, QDevTreeWidget::IconNameRole).toString(),
                     QStringLiteral("DevLogoff"));
        // A logged-off device loses its channel and alarm output nodes.
        QCOMPARE(itemAt(tree, {0, 0})->childCount(), 0);
    }

    void fluencyMenuOfTheSelectedPane()
    {
        QPaneWall* grid = m_main->GetRealPaneWall();
        // The menu works on the selected pane, so pane 1 is selected as well as given a stream.
        grid->SetSelectRangeEnable(1, true);
        TreeLogic::showInPane(1, 1001, 0);
        QMenuEntries offered;
        // Copies the entries as they were when the menu opened, so the check mark tested below
        // shows the level before the choice.
        QPopupMenu::SetHook([&offered](const QMenuEntries& entries) -> std::optional<int> {
            offered = entries;
            return entries.last().data; // "Smooth3"
        });
        buttonWithToolTip(m_main->GetBottomBar(), QStringLiteral("Real Smooth Level"))->click();
        QCOMPARE(offered.size(), 7);
        QVERIFY(offered[3].checked);
        QCOMPARE(offered[3].text, QStringLiteral("Default"));
        QWndOpenInfo info;
        logic()->GetRealPlayWndOpenInfo(1, info);
        QCOMPARE(info.nFluency, 0);
    }

    void barsShowTheWindowsTheyOwn()
    {
        QBottomBar* bottom = m_main->GetBottomBar();
        // The general window getters must return the same dialogs that the bar's buttons open.
        QCOMPARE(m_main->GetBottomBar()->PlaybackWindow(), static_cast<QWidget*>(bottom->RecordManageDlg()));
        QCOMPARE(m_main->GetBottomBar()->AlarmHistoryWindow(), static_cast<QWidget*>(bottom->DevAlarmHistoryDlg()));
        // Each window must be hidden before its own button is clicked, which proves that this
        // click shows it.
        for (const auto& [toolTip, window] :
             {qMakePair(QStringLiteral("Play Back"), static_cast<QWidget*>(bottom->RecordManageDlg())),
              qMakePair(QStringLiteral("Alarm Record"), static_cast<QWidget*>(bottom->DevAlarmHistoryDlg()))}) {
            QVERIFY(window->isHidden());
            buttonWithToolTip(bottom, toolTip)->click();
            QVERIFY(!window->isHidden());
        }

        QAlarmLinkVideoDlg* alarmLink = m_main->GetAlarmLinkVideoDlg();
        QVERIFY(alarmLink->isHidden());
        // Picks the first entry of the Tools menu, which opens the alarm link window.
        QPopupMenu::SetHook([](const QMenuEntries& entries) -> std::optional<int> { return entries.first().data; });
        buttonWithToolTip(m_main->GetRightBar()->MenuToolDlg(), QStringLiteral("Tools"))->click();
        QVERIFY(!alarmLink->isHidden());
        // Hidden again so that the next check depends on the second button alone.
        alarmLink->hide();
        buttonWithToolTip(m_main->GetRightBar()->MenuToolDlg(), QStringLiteral("Alarm Link Video"))->click();
        QVERIFY(!alarmLink->isHidden());

        // "Device Manage" of the tree's menu opens the settings panel's dialog.
        QDevManagerDlg* devices = m_main->GetRightBar()->SettingManageDlg()->DevManagerDlg();
        QVERIFY(devices->isHidden());
        QPopupMenu::SetHook([](const QMenuEntries&) -> std::optional<int> { return int(QDevTreeCommand::DeviceManage); });
        // Null stands for a right click that hit no item; Device Manage must work without a
        // device.
        m_main->GetRightBar()->DevTree()->OnTreeRightClicked(nullptr);
        QVERIFY(!devices->isHidden());
    }

    // After the device manager applied a list, the tree shows the registry anew.
    void appliedDeviceListRebuildsTheTree()
    {
        QDevTreeWidget* tree = m_main->GetRightBar()->DevTree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        // Lobby has a type not yet in the tree, so the rebuild adds a second top-level node with
        // the device as its first child, at {1, 0}.
        TreeLogic::addDevice({1002, QStringLiteral("Lobby"), "IPC", false});
        QDevManagerAppHost::Instance()->RefreshDeviceWindows();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(itemAt(tree, {1, 0})->text(0), QStringLiteral("Lobby"));
        // The dialog must still belong to the settings panel after the refresh.
        QCOMPARE(m_main->GetRightBar()->SettingManageDlg()->DevManagerDlg()->parentWidget(),
                 static_cast<QWidget*>(m_main->GetRightBar()->SettingManageDlg()));
    }

private:
    std::unique_ptr<QZorvClientDlg> m_main;
    QStringList m_boxes;
};

QTEST_MAIN(tst_MainWindowBars)
#include "tst_MainWindowBars.moc"
