/*
 * Tests the device tree against faked surroundings: TreeLogic supplies device records and panes,
 * FakeNetSdk counts and answers SDK calls, and RecordingHost stands in for the main window. A test
 * adds devices first and builds the widget afterwards, because the constructor already reads the
 * records into nodes. It then sends logic messages, emits double clicks or picks menu commands
 * through a hook, and compares the tree, the host's records and the SDK call counts. Much of it
 * guards node lifetime, since a message can delete nodes while a menu or dialog is open.
 */
#include "QChangeChannelNameDlg.h"
#include "QDevTreeHost.h"
#include "QDevTreeItemValue.h"
#include "QDevTreeWidget.h"
#include "QPopupMenu.h"

#include "RecordingMainWindow.h"
#include "TreeLogicFixture.h"

#include "LogicMessages.h"
#include "QLogicEvent.h"

#include <QtTest>

using TreeLogic::DeviceSpec;
using TreeLogic::addDevice;
using TreeLogic::logic;

namespace {

// The main window as the tree sees it: a live grid of `paneCount` panes whose selection moves on.
class RecordingHost : public QDevTreeHost
{
public:
    // One OpenReal call as the tree made it, except that a pane of -1 is stored as the pane
    // selected at that moment.
    struct Open
    {
        int pane;
        quint32 devId;
        int channel;
        int stream;
        bool messageBox, paneText, noSchemeCheck;
    };

    int OpenReal(int pane, quint32 devId, int channel, int stream, bool messageBox, bool paneText,
                 bool noSchemeCheck) override
    {
        // Resolved here and not when the test looks, because the selection has moved on by then.
        opens.append(Open{pane == -1 ? selected : pane, devId, channel, stream, messageBox, paneText, noSchemeCheck});
        return openResult;
    }
    // Stops at the last pane: with four panes, three moves lead from 0 to 3 and further ones stay
    // there.
    void MoveNextWnd() override { selected = qMin(selected + 1, paneCount - 1); }
    void AddLoginDeviceInfo(QDevInfo& dev) override { logins.append(dev.nDevId); }
    void ShowDeviceManager() override { ++deviceManagerShown; }

    QList<Open> opens;
    QList<quint32> logins;
    int deviceManagerShown = 0;
    // What the next OpenReal calls return; the tree treats the default 0 as a success and moves
    // the selection on.
    int openResult = 0;
    int selected = 0;
    int paneCount = 4;
};

// "text[icon]{children}" for the whole tree, top-level items separated by blanks.
QString dump(const QTreeWidgetItem* item)
{
    // A leaf is written without braces, so an emptied device reads "Gate[DevLogoff]" and one with
    // a channel "Gate[DevLogin]{Gate cam 0[CameraClosed]}". Icons are compared by the name kept
    // under IconNameRole, not by their pixels.
    QString text = QStringLiteral("%1[%2]").arg(item->text(0), item->data(0, QDevTreeWidget::IconNameRole).toString());
    if (item->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children.append(dump(item->child(i)));
    return text + QLatin1Char('{') + children.join(QLatin1String(", ")) + QLatin1Char('}');
}

QString dump(const QTreeWidget& tree)
{
    QStringList groups;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        groups.append(dump(tree.topLevelItem(i)));
    return groups.join(QLatin1Char(' '));
}

// "Login|-|..." with "*" behind a checked entry.
QString dumpEntries(const QMenuEntries& entries)
{
    QStringList texts;
    for (const QMenuEntry& entry : entries)
        texts.append(entry.separator ? QStringLiteral("-") : entry.text + (entry.checked ? QStringLiteral("*") : QString()));
    return texts.join(QLatin1Char('|'));
}

// The item at a path of row numbers from the top.
QTreeWidgetItem* itemAt(QTreeWidget& tree, const QList<int>& path)
{
    // An empty path gives null, which the tests pass on as a click on empty space.
    if (path.isEmpty())
        return nullptr;
    QTreeWidgetItem* item = tree.topLevelItem(path.first());
    // A row that does not exist makes item null and ends the walk, so a wrong path returns null
    // and does not crash here.
    for (int i = 1; item && i < path.size(); ++i)
        item = item->child(path[i]);
    return item;
}

void send(QDevTreeWidget& tree, quint32 message, quint32 wParam, quint32 lParam)
{
    // sendEvent handles the event before it returns, so the event may live on the stack and the
    // tree can be checked on the next line.
    QLogicEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(&tree, &event);
}

// Logged in with four channels and two outputs: its node gets channel rows 0 to 3 and the output
// group at row 4.
const DeviceSpec kDvr{1001, QStringLiteral("Gate"), "DVR", true, 4, 2};
// Logged in with one channel and no outputs. An IPC has no channel node, so its channel is reached
// through the device node.
const DeviceSpec kIpc{1002, QStringLiteral("Lobby"), "IPC", true, 1, 0, {2}};

// Answers the channel-name dialog with `answer` (cancelled when empty) and records its questions
// and the message boxes; the test's cleanup removes both hooks.
struct RenameDialogs
{
    QStringList boxes;
    QStringList asked;
    QString answer;

    // Both hooks capture this, so the object must stay where it is while a dialog can still open.
    // The boxes are answered with MsgOk so that a refused rename can run to its end.
    RenameDialogs()
    {
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            boxes.append(text);
            return int(QCommon::MsgOk);
        });
        QChangeChannelNameDlg::SetAskHook([this](const QString& oldName, QString& newName) {
            asked.append(oldName);
            newName = answer;
            return !answer.isEmpty();
        });
    }
};

} // namespace

class tst_QDevTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Hooks belong to the classes and not to a widget, so they are cleared before a test as
        // well as after it; a lambda left behind would point into the locals of a finished test.
        TreeLogic::reset();
        QPopupMenu::SetHook({});
        QChangeChannelNameDlg::SetAskHook({});
    }
    void cleanup()
    {
        QPopupMenu::SetHook({});
        QChangeChannelNameDlg::SetAskHook({});
        QCommon::SetShowMsgInfoHook({});
        TreeLogic::tearDown();
    }

    void buildsGroupsDevicesAndChildren_data();
    void buildsGroupsDevicesAndChildren();
    void itemValueCarriesKindAndId();
    void loginMessageRebuildsAndLogoffEmptiesWithNotice();
    void cameraMessageSetsChannelOrCameraIcon_data();
    void cameraMessageSetsChannelOrCameraIcon();
    void menuEntriesPerNode_data();
    void menuEntriesPerNode();
    void dragTextPerNode_data();
    void dragTextPerNode();
    void doubleClicksFillPanesOneAfterAnother();
    void doubleClickLogsInAndTogglesOutputs();
    void menuChoicesCarryOut();
    void nodeGoneWhileMenuIsOpenIsNotTouched();
    void staleMenuChoiceDoesNotFlipTheLogin();
    void renameChannelsAndOutputs();
    void renameIpcWithoutChannelRecordIsRefusedAloud();
};

void tst_QDevTreeWidget::buildsGroupsDevicesAndChildren_data()
{
    QTest::addColumn<QList<DeviceSpec>>("devices");
    QTest::addColumn<QList<int>>("shownChannels"); // channels of device 1001 shown in panes 0, 1, ...
    QTest::addColumn<QString>("tree");

    QTest::newRow("no devices") << QList<DeviceSpec>{} << QList<int>{} << QString();
    // The groups come out sorted by type and not in the order the devices were added. "NVD" keeps
    // its own text but borrows the NVR icon.
    QTest::newRow("groups in type order, unknown types with the NVR icon")
        << QList<DeviceSpec>{{1001, "Yard", "NVR"}, {1002, "Hall", "DVR"}, {1003, "Door", "IPC"},
                             {1004, "Old", "NVD"}, {1005, "Bank", "SVR_BS"}}
        << QList<int>{}
        << "DVR[DVR]{Hall[DevLogoff]} IPC[IPC]{Door[DevLogoff]} NVD[NVR]{Old[DevLogoff]} "
           "NVR[NVR]{Yard[DevLogoff]} SVR_BS[SVR_BS]{Bank[DevLogoff]}";
    // Devices 1002 and 1003 share the name "Alpha" and give one node. The nameless 1004 gives
    // none, yet its type still makes the group IPSD, which stays empty.
    QTest::newRow("devices of a group in name order, one node per name, none without a name")
        << QList<DeviceSpec>{{1001, "Zulu", "DVR"}, {1002, "Alpha", "DVR"}, {1003, "Alpha", "DVR"},
                             {1004, "", "IPSD"}}
        << QList<int>{} << "DVR[DVR]{Alpha[DevLogoff], Zulu[DevLogoff]} IPSD[IPSD]";
    // Pane 0 shows channel 1, so cam 1 alone starts as CameraOpened.
    QTest::newRow("logged-in DVR: channels, then its outputs all off")
        << QList<DeviceSpec>{kDvr} << QList<int>{1}
        << "DVR[DVR]{Gate[DevLogin]{Gate cam 0[CameraClosed], Gate cam 1[CameraOpened], Gate cam 2[CameraClosed], "
           "Gate cam 3[CameraClosed], Alarm Output[DevLogin]{Gate out 0[AlarmOutputClosed], "
           "Gate out 1[AlarmOutputClosed]}}}";
    // With no channel node to carry it, the state of channel 0 replaces DevLogin on the device.
    // The output group hangs directly below and is row 0 here.
    QTest::newRow("logged-in IPC: no channel node, the camera icon on the device")
        << QList<DeviceSpec>{{1001, "Lobby", "IPC", true, 1, 1}} << QList<int>{0}
        << "IPC[IPC]{Lobby[CameraOpened]{Alarm Output[DevLogin]{Lobby out 0[AlarmOutputClosed]}}}";
    QTest::newRow("logged-in IPC without channels keeps the login icon")
        << QList<DeviceSpec>{{1001, "Lobby", "IPC", true, 0, 0}} << QList<int>{} << "IPC[IPC]{Lobby[DevLogin]}";
    QTest::newRow("no outputs, no output group")
        << QList<DeviceSpec>{{1001, "Gate", "NVS", true, 1, 0}} << QList<int>{}
        << "NVS[NVS]{Gate[DevLogin]{Gate cam 0[CameraClosed]}}";
}

void tst_QDevTreeWidget::buildsGroupsDevicesAndChildren()
{
    QFETCH(QList<DeviceSpec>, devices);
    QFETCH(QList<int>, shownChannels);
    QFETCH(QString, tree);
    for (const DeviceSpec& spec : devices)
        addDevice(spec);
    // Must come before the widget is built: the camera icons in the first dump depend on what the
    // panes show. List position is the pane, so {1} puts channel 1 in pane 0.
    for (int pane = 0; pane < shownChannels.size(); ++pane)
        TreeLogic::showInPane(pane, 1001, shownChannels[pane]);

    QDevTreeWidget widget;
    QCOMPARE(dump(widget), tree);
    QCOMPARE(widget.objectName(), QStringLiteral("RightBarDevTree"));

    // Init builds the same tree again from scratch.
    widget.Init();
    QCOMPARE(dump(widget), tree);
}

void tst_QDevTreeWidget::itemValueCarriesKindAndId()
{
    addDevice({1003, "Yard", "NVR", true, 3, 1});
    QDevTreeWidget widget;
    QTreeWidgetItem* device = itemAt(widget, {0, 0});
    // An item value holds the node kind in its top four bits and an id below them. For channel 2
    // the kind is 9 and the id 1003 * 10000 + 2 = 10030002, which stays under 2^28 = 268435456 and
    // so cannot spill into the kind.
    const quint32 channel2 = QDevTreeWidget::ItemValue(device->child(2));
    QCOMPARE(channel2 >> 28, 9u);
    QCOMPARE(QDevTreeItemValue::IdOf(channel2), 1003u * 10000u + 2u);
    // A device has kind 0, so its value equals the plain device id.
    QCOMPARE(QDevTreeWidget::ItemValue(device), 1003u);
    // Row 3 follows the three channels and is the output group: kind 3 with the bare device id.
    // Its first output has kind 4 and id 10034000, as outputs are numbered from 4000 within a
    // device and so cannot clash with the channel numbers used here.
    QCOMPARE(QDevTreeWidget::ItemValue(device->child(3)), 0x30000000u + 1003u);
    QCOMPARE(QDevTreeWidget::ItemValue(device->child(3)->child(0)), 0x40000000u + 1003u * 10000u + 4000u);
    QCOMPARE(widget.topLevelItem(0)->data(0, Qt::UserRole).toUInt(), 0u);

    // Both start at 1, a value no node yields, so a zero found later must have been written by the
    // call.
    quint32 devId = 1, outputId = 1;
    QCOMPARE(QDevTreeWidget::GetAlarmOutputNodeInfo(device->child(3)->child(0), devId, outputId), 0);
    QCOMPARE(devId, 1003u);
    QCOMPARE(outputId, 1003u * 10000u + 4000u);
    // The group also counts as a hit; output id 0 tells it apart from a single output.
    QCOMPARE(QDevTreeWidget::GetAlarmOutputNodeInfo(device->child(3), devId, outputId), 0);
    QCOMPARE(devId, 1003u);
    QCOMPARE(outputId, 0u);
    // A channel is refused with -1, and the device id of the call before is wiped, so callers
    // cannot go on with an old one.
    QCOMPARE(QDevTreeWidget::GetAlarmOutputNodeInfo(device->child(0), devId, outputId), -1);
    QCOMPARE(devId, 0u);
}

void tst_QDevTreeWidget::loginMessageRebuildsAndLogoffEmptiesWithNotice()
{
    RecordingMainWindow mainWindow;
    addDevice(kDvr);
    addDevice({1004, "Back", "DVR", false});
    QDevTreeWidget widget;
    // Devices are sorted by name, so "Back" takes row 0 and "Gate" row 1.
    QTreeWidgetItem* gate = itemAt(widget, {0, 1});
    QCOMPARE(gate->text(0), QStringLiteral("Gate"));
    // Four channels plus the output group.
    QCOMPARE(gate->childCount(), 5);

    // The record changes first and the message follows, since the rebuilt children have to agree
    // with the record. lParam 0 reports a logoff, 1 a login.
    TreeLogic::setLoggedIn(1001, false);
    send(widget, MsgDevConnectInfoChange, 1001, 0);
    // The gate pointer is used across both messages: the device node survives and its children are
    // replaced. A pointer to a child would dangle here.
    QCOMPARE(dump(gate), QStringLiteral("Gate[DevLogoff]"));
    QCOMPARE(mainWindow.notices().size(), 1);
    const RecordingMainWindow::Notice notice = mainWindow.notices().first();
    QCOMPARE(notice.title, QStringLiteral("Prompt:"));
    QCOMPARE(notice.text, QStringLiteral("Device offline!\nGate(IP:10.0.0.7)"));
    QCOMPARE(notice.type, 0);
    QCOMPARE(notice.rise, 20u);
    QCOMPARE(notice.stay, 2000u);
    QCOMPARE(notice.hide, 20u);

    TreeLogic::setLoggedIn(1001, true);
    // Set before the login message so that the rebuilt channel 2 has to pick up its icon from the
    // pane.
    TreeLogic::showInPane(3, 1001, 2);
    send(widget, MsgDevConnectInfoChange, 1001, 1);
    QCOMPARE(gate->childCount(), 5);
    QCOMPARE(gate->data(0, QDevTreeWidget::IconNameRole).toString(), QStringLiteral("DevLogin"));
    QCOMPARE(gate->child(2)->data(0, QDevTreeWidget::IconNameRole).toString(), QStringLiteral("CameraOpened"));

    // Devices without a node, unknown states and other messages change nothing.
    const QString before = dump(widget);
    send(widget, MsgDevConnectInfoChange, 1999, 0);
    send(widget, MsgDevConnectInfoChange, 1001, 2);
    send(widget, MsgAddReloginDev, 1001, 0);
    QCOMPARE(dump(widget), before);
    // Still the one notice of the logoff: neither the login nor the three ignored messages added
    // any.
    QCOMPARE(mainWindow.notices().size(), 1);
}

void tst_QDevTreeWidget::cameraMessageSetsChannelOrCameraIcon_data()
{
    QTest::addColumn<quint32>("channelId");
    QTest::addColumn<quint32>("state");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QString>("icon");

    // The message names a channel as device id * 10000 + channel, here 10010003, which leads to
    // row 3 below the device.
    QTest::newRow("channel 3 opened") << 1001u * 10000u + 3u << 1u << QList<int>{0, 0, 3} << "CameraOpened";
    QTest::newRow("IPC closed on its device node") << 1002u * 10000u << 0u << QList<int>{1, 0} << "CameraClosed";
    QTest::newRow("IPC opened on its device node") << 1002u * 10000u << 1u << QList<int>{1, 0} << "CameraOpened";
    // "Porch" sorts behind "Lobby", hence row 1. While it is logged off, a camera message must not
    // cover the DevLogoff icon.
    QTest::newRow("logged-off device unchanged") << 1003u * 10000u << 1u << QList<int>{1, 1} << "DevLogoff";
    // The device has channels 0 to 3, so 9 matches nothing; the check on channel 3 shows that no
    // neighbour is changed in its place.
    QTest::newRow("channel without node changes nothing") << 1001u * 10000u + 9u << 1u << QList<int>{0, 0, 3}
                                                          << "CameraClosed";
}

void tst_QDevTreeWidget::cameraMessageSetsChannelOrCameraIcon()
{
    QFETCH(quint32, channelId);
    QFETCH(quint32, state);
    QFETCH(QList<int>, path);
    QFETCH(QString, icon);
    addDevice(kDvr);
    addDevice(kIpc);
    // Gives the IPC the CameraOpened icon from the start, so the row that closes it sees a real
    // change.
    TreeLogic::showInPane(0, 1002, 0);
    addDevice({1003, "Porch", "IPC", false, 1});
    QDevTreeWidget widget;

    send(widget, MsgCameraStateChange, channelId, state);
    QCOMPARE(itemAt(widget, path)->data(0, QDevTreeWidget::IconNameRole).toString(), icon);
}

void tst_QDevTreeWidget::menuEntriesPerNode_data()
{
    QTest::addColumn<QList<DeviceSpec>>("devices");
    QTest::addColumn<int>("shownStream"); // stream of device 1001 channel 0 in pane 0; -1 none
    QTest::addColumn<bool>("nvrMainStream");
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QString>("entries");

    const QList<DeviceSpec> dvr{kDvr};
    QTest::newRow("empty space") << dvr << -1 << false << QList<int>{} << "Device Manage";
    QTest::newRow("type group") << dvr << -1 << false << QList<int>{0} << "Device Manage";
    // The separator stays at the end even when no stream entries follow it.
    QTest::newRow("logged-out device") << QList<DeviceSpec>{{1001, "Gate", "DVR"}} << -1 << false << QList<int>{0, 0}
                                       << "Login|-";
    QTest::newRow("logged-in DVR") << dvr << -1 << false << QList<int>{0, 0} << "Logoff|-";
    QTest::newRow("DVR channel") << dvr << -1 << false << QList<int>{0, 0, 1}
                                 << "Main Stream|Extra Stream|-|Modify Channel Name";
    QTest::newRow("DVR channel shown on the main stream") << dvr << 0 << false << QList<int>{0, 0, 0}
                                                          << "Main Stream*|Extra Stream|-|Modify Channel Name";
    // An IPC joins the device menu and the channel menu, as its one node stands for both. The
    // single extra stream is offered even though the record lists none.
    QTest::newRow("IPC without extra streams")
        << QList<DeviceSpec>{{1001, "Lobby", "IPC", true, 1}} << -1 << false << QList<int>{0, 0}
        << "Logoff|-|Main Stream|Extra Stream|-|Modify Channel Name";
    QTest::newRow("IPC with one extra stream, shown")
        << QList<DeviceSpec>{{1001, "Lobby", "IPC", true, 1, 0, {2}}} << 1 << false << QList<int>{0, 0}
        << "Logoff|-|Main Stream|Extra Stream*|-|Modify Channel Name";
    // Numbers appear in the texts once there are two extra streams; with one, the entry is plain
    // "Extra Stream".
    QTest::newRow("IPC with two extra streams, the second shown")
        << QList<DeviceSpec>{{1001, "Lobby", "IPC", true, 1, 0, {6}}} << 2 << false << QList<int>{0, 0}
        << "Logoff|-|Main Stream|Extra Stream 1|Extra Stream 2*|-|Modify Channel Name";
    QTest::newRow("NVR channel with the setting off")
        << QList<DeviceSpec>{{1001, "Yard", "NVR", true, 2}} << -1 << false << QList<int>{0, 0, 1}
        << "Extra Stream|-|Modify Channel Name";
    QTest::newRow("NVR channel with the setting on")
        << QList<DeviceSpec>{{1001, "Yard", "NVR", true, 2}} << -1 << true << QList<int>{0, 0, 1}
        << "Main Stream|Extra Stream|-|Modify Channel Name";
    // Channels and outputs of the SVR types get no rename entry. With two channels the output
    // group is row 2, not 4 as on the DVR.
    QTest::newRow("SVR channel") << QList<DeviceSpec>{{1001, "Srv", "SVR", true, 2, 1}} << -1 << false
                                 << QList<int>{0, 0, 0} << "Main Stream|Extra Stream";
    QTest::newRow("SVR output") << QList<DeviceSpec>{{1001, "Srv", "SVR_BS", true, 2, 1}} << -1 << false
                                << QList<int>{0, 0, 2, 0} << "Open|Close";
    QTest::newRow("output") << dvr << -1 << false << QList<int>{0, 0, 4, 1} << "Open|Close|-|Modify Channel Name";
    // No entries at all, which the right click takes as "show no menu".
    QTest::newRow("output group") << dvr << -1 << false << QList<int>{0, 0, 4} << "";
}

void tst_QDevTreeWidget::menuEntriesPerNode()
{
    QFETCH(QList<DeviceSpec>, devices);
    QFETCH(int, shownStream);
    QFETCH(bool, nvrMainStream);
    QFETCH(QList<int>, path);
    QFETCH(QString, entries);
    for (const DeviceSpec& spec : devices)
        addDevice(spec);
    if (shownStream >= 0)
        TreeLogic::showInPane(0, 1001, 0, shownStream);
    // The settings object is shared by the whole process, so each row writes the value, false
    // included, and depends on no earlier row.
    Singleton<QSystemInfo>::instance()->specialSetting.bEnableNVROpenReal = nvrMainStream;
    QDevTreeWidget widget;

    QCOMPARE(dumpEntries(widget.MenuEntriesOf(itemAt(widget, path))), entries);
}

void tst_QDevTreeWidget::dragTextPerNode_data()
{
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<QString>("text"); // empty: no drag

    // The text is the id without the kind: 1001 * 10000 + 3 gives 10010003, and output 1 becomes
    // 10010000 + 4000 + 1 = 10014001.
    QTest::newRow("channel 3 of device 1001") << QList<int>{0, 0, 3} << "10010003";
    QTest::newRow("logged-in IPC: its channel 0") << QList<int>{1, 0} << "10020000";
    QTest::newRow("output 1") << QList<int>{0, 0, 4, 1} << "10014001";
    // The group can be dragged but carries the id 0, unlike the nodes below that start no drag.
    QTest::newRow("output group") << QList<int>{0, 0, 4} << "0";
    QTest::newRow("DVR device") << QList<int>{0, 0} << "";
    QTest::newRow("logged-out IPC") << QList<int>{1, 1} << "";
    QTest::newRow("type group") << QList<int>{0} << "";
    QTest::newRow("nothing") << QList<int>{} << "";
}

void tst_QDevTreeWidget::dragTextPerNode()
{
    QFETCH(QList<int>, path);
    QFETCH(QString, text);
    addDevice(kDvr);
    addDevice(kIpc);
    addDevice({1003, "Porch", "IPC", false, 1});
    QDevTreeWidget widget;

    const std::optional<QString> dragged = widget.DragText(itemAt(widget, path));
    QCOMPARE(dragged.value_or(QString()), text);
    // value_or turns "no drag" into an empty text, so this second check is needed to tell it from
    // a drag with empty text.
    QCOMPARE(dragged.has_value(), !text.isEmpty());
}

void tst_QDevTreeWidget::doubleClicksFillPanesOneAfterAnother()
{
    addDevice(kDvr);
    addDevice(kIpc);
    addDevice({1005, "Bank", "SVR_BS", true, 2});
    RecordingHost host;
    QDevTreeWidget widget;
    widget.SetHost(&host);

    // Emitting the signal runs the tree's handler before the next pass. Each successful open moves
    // the selection, so the three cameras land in panes 0, 1 and 2 without the test picking one.
    for (const QList<int>& path : {QList<int>{0, 0, 0}, QList<int>{0, 0, 3}, QList<int>{1, 0}})
        emit widget.itemDoubleClicked(itemAt(widget, path), 0);
    QCOMPARE(host.opens.size(), 3);
    const QList<QPair<quint32, int>> opened{{1001, 0}, {1001, 3}, {1002, 0}};
    for (int i = 0; i < 3; ++i) {
        const RecordingHost::Open& open = host.opens[i];
        QCOMPARE(open.pane, i);
        QCOMPARE(qMakePair(open.devId, open.channel), opened[i]);
        QCOMPARE(open.stream, 0);
        QVERIFY(open.messageBox && !open.paneText && !open.noSchemeCheck);
    }
    QCOMPARE(host.selected, 3);

    // A failed open leaves the selection; SVR_BS channels, groups and DVR devices open nothing.
    host.openResult = -205;
    // The attempt itself is recorded, which brings the count to four.
    emit widget.itemDoubleClicked(itemAt(widget, {0, 0, 1}), 0);
    QCOMPARE(host.opens.size(), 4);
    QCOMPARE(host.selected, 3);
    host.openResult = 201;
    emit widget.itemDoubleClicked(itemAt(widget, {0, 0, 2}), 0);
    QCOMPARE(host.selected, 3);
    // SVR_BS is the third group after DVR and IPC. None of these four double clicks may reach the
    // host, so the count stays at five.
    for (const QList<int>& path : {QList<int>{2, 0, 0}, QList<int>{0}, QList<int>{0, 0}, QList<int>{0, 0, 4}})
        emit widget.itemDoubleClicked(itemAt(widget, path), 0);
    QCOMPARE(host.opens.size(), 5);
}

void tst_QDevTreeWidget::doubleClickLogsInAndTogglesOutputs()
{
    addDevice(kDvr);
    addDevice({1004, "Back", "DVR", false});
    RecordingHost host;
    QDevTreeWidget widget;
    widget.SetHost(&host);

    emit widget.itemDoubleClicked(itemAt(widget, {0, 0}), 0); // logged-out "Back"
    emit widget.itemDoubleClicked(itemAt(widget, {0, 1}), 0); // logged-in "Gate": nothing
    // One entry means that the logged-in device was not queued a second time.
    QCOMPARE(host.logins, QList<quint32>{1004});

    QTreeWidgetItem* output = itemAt(widget, {0, 1, 4, 1});
    // Two double clicks on the same output go from off to on and back. The item pointer stays
    // valid, as toggling changes the icon and does not rebuild the nodes.
    for (const bool on : {true, false}) {
        emit widget.itemDoubleClicked(output, 0);
        QCOMPARE(TreeLogic::device(1001).alarmOutInfo[1].byState, quint8(on ? 1 : 0));
        QCOMPARE(output->data(0, QDevTreeWidget::IconNameRole).toString(),
                 on ? QStringLiteral("AlarmOutputOpened") : QStringLiteral("AlarmOutputClosed"));
    }
    // One SDK call per toggle: the change went to the device and was not made in the tree alone.
    QCOMPARE(FakeNetSdk::count("CLIENT_ControlDevice"), 2);
}

void tst_QDevTreeWidget::menuChoicesCarryOut()
{
    addDevice(kDvr);
    addDevice(kIpc);
    RecordingHost host;
    QDevTreeWidget widget;
    widget.SetHost(&host);
    QList<QMenuEntries> shown;
    // Answers the next menus with the given command. The hook copies command, because the
    // parameter is gone once choose returns, but refers to shown, which lives as long as the test.
    auto choose = [&](QDevTreeCommand command) {
        QPopupMenu::SetHook([&shown, command](const QMenuEntries& entries) -> std::optional<int> {
            shown.append(entries);
            return int(command);
        });
    };

    choose(QDevTreeCommand::DeviceManage);
    widget.OnTreeRightClicked(nullptr);
    QCOMPARE(host.deviceManagerShown, 1);

    choose(QDevTreeCommand::ExtraStream1);
    // The IPC's device node opens its channel 0, here on stream 1 instead of the 0 that a double
    // click uses.
    widget.OnTreeRightClicked(itemAt(widget, {1, 0}));
    QCOMPARE(host.opens.size(), 1);
    QCOMPARE(host.opens[0].devId, 1002u);
    QCOMPARE(host.opens[0].stream, 1);

    choose(QDevTreeCommand::OutputOpen);
    widget.OnTreeRightClicked(itemAt(widget, {0, 0, 4, 0}));
    QCOMPARE(TreeLogic::device(1001).alarmOutInfo[0].byState, quint8(1));
    QCOMPARE(itemAt(widget, {0, 0, 4, 0})->data(0, QDevTreeWidget::IconNameRole).toString(),
             QStringLiteral("AlarmOutputOpened"));

    // The icon follows the request even when the device refuses it.
    FakeNetSdk::setResult("CLIENT_ControlDevice", 0);
    choose(QDevTreeCommand::OutputClose);
    widget.OnTreeRightClicked(itemAt(widget, {0, 0, 4, 0}));
    QCOMPARE(itemAt(widget, {0, 0, 4, 0})->data(0, QDevTreeWidget::IconNameRole).toString(),
             QStringLiteral("AlarmOutputClosed"));

    choose(QDevTreeCommand::Logoff);
    // Logging off through the menu reaches the SDK once and clears the login state in the record.
    widget.OnTreeRightClicked(itemAt(widget, {0, 0}));
    QCOMPARE(TreeLogic::device(1001).nLoginState, 0);
    QCOMPARE(FakeNetSdk::count("CLIENT_Logout"), 1);

    // The output group offers no menu, so nothing is asked.
    const int asked = shown.size();
    // A hook is still installed, so an opened menu would have added to shown.
    widget.OnTreeRightClicked(itemAt(widget, {0, 0, 4}));
    QCOMPARE(shown.size(), asked);
}

void tst_QDevTreeWidget::nodeGoneWhileMenuIsOpenIsNotTouched()
{
    // Takes the offline notices that the logoffs below raise.
    RecordingMainWindow mainWindow;
    addDevice(kDvr);
    RecordingHost host;
    QDevTreeWidget widget;
    widget.SetHost(&host);
    int asked = 0;
    QList<QString> renames;
    QChangeChannelNameDlg::SetAskHook([&](const QString&, QString&) {
        renames.append(QStringLiteral("asked"));
        return true;
    });

    // The device goes offline while the menu is open: its channel and output nodes are deleted.
    for (const QDevTreeCommand command : {QDevTreeCommand::MainStream, QDevTreeCommand::Rename,
                                          QDevTreeCommand::OutputOpen}) {
        // The pass before left the device offline and without children. Logging in again rebuilds
        // them, and the target has to be looked up after that, not before.
        TreeLogic::setLoggedIn(1001, true);
        send(widget, MsgDevConnectInfoChange, 1001, 1);
        QTreeWidgetItem* target = command == QDevTreeCommand::OutputOpen ? itemAt(widget, {0, 0, 4, 0})
                                                                        : itemAt(widget, {0, 0, 2});
        // Runs where the real menu would wait for the user. When it returns, the clicked item is
        // already deleted while a command for it still comes back, so the handler must look the
        // node up again by its value before using it.
        QPopupMenu::SetHook([&, command](const QMenuEntries&) -> std::optional<int> {
            ++asked;
            TreeLogic::setLoggedIn(1001, false);
            send(widget, MsgDevConnectInfoChange, 1001, 0);
            return int(command);
        });
        widget.OnTreeRightClicked(target);
    }
    // Shows that the menu did open in all three passes; otherwise the empty lists below would
    // prove nothing.
    QCOMPARE(asked, 3);
    QVERIFY(host.opens.isEmpty());
    QVERIFY(renames.isEmpty());
    QCOMPARE(TreeLogic::device(1001).alarmOutInfo[0].byState, quint8(0));
    QCOMPARE(itemAt(widget, {0, 0})->childCount(), 0);

    // The tree is rebuilt while the name dialog is open: the renamed node is found again.
    TreeLogic::setLoggedIn(1001, true);
    send(widget, MsgDevConnectInfoChange, 1001, 1);
    QChangeChannelNameDlg::SetAskHook([&](const QString&, QString& name) {
        // Deletes every node, the one being renamed included, between the question and the answer.
        // The new text can arrive only if the node is searched for again after the dialog.
        widget.Init();
        name = QStringLiteral("Renamed");
        return true;
    });
    QPopupMenu::SetHook([](const QMenuEntries&) -> std::optional<int> { return int(QDevTreeCommand::Rename); });
    widget.OnTreeRightClicked(itemAt(widget, {0, 0, 4, 1}));
    // The item is fetched anew, as the pointer passed to the right click was deleted by Init.
    QCOMPARE(itemAt(widget, {0, 0, 4, 1})->text(0), QStringLiteral("Renamed"));
}

void tst_QDevTreeWidget::staleMenuChoiceDoesNotFlipTheLogin()
{
    addDevice({1001, "Gate", "DVR", false, 2});
    RecordingHost host;
    QDevTreeWidget widget;
    widget.SetHost(&host);

    // "Login" was offered, but the login queue logged the device in meanwhile.
    QPopupMenu::SetHook([&](const QMenuEntries&) -> std::optional<int> {
        TreeLogic::setLoggedIn(1001, true);
        send(widget, MsgDevConnectInfoChange, 1001, 1);
        return int(QDevTreeCommand::Login);
    });
    // The menu was built for a logged-out device, but the command has to be judged by the state at
    // the moment it is carried out. Acting on the old offer would queue a second login or end the
    // new session.
    widget.OnTreeRightClicked(itemAt(widget, {0, 0}));
    QVERIFY(host.logins.isEmpty());
    QCOMPARE(TreeLogic::device(1001).nLoginState, 1);
    QCOMPARE(FakeNetSdk::count("CLIENT_Logout"), 0);
}

void tst_QDevTreeWidget::renameChannelsAndOutputs()
{
    addDevice(kDvr);
    addDevice(kIpc);
    QDevTreeWidget widget;
    RenameDialogs dialogs;

    // Cancelled: nothing is sent, nothing changes.
    dialogs.answer.clear();
    // The hook returns false for an empty answer, which is the same as pressing Cancel. The
    // question still has to show the current name.
    widget.OnActionChangeChnnlName(itemAt(widget, {0, 0, 1}), 1001, 1);
    QCOMPARE(dialogs.asked, QStringList{"Gate cam 1"});
    QCOMPARE(FakeNetSdk::count("CLIENT_SetupChannelName"), 0);

    dialogs.answer = QStringLiteral("Entrance");
    // Once the device accepts, the node text and the channel record change together, so a later
    // rebuild shows the new name too.
    widget.OnActionChangeChnnlName(itemAt(widget, {0, 0, 1}), 1001, 1);
    QCOMPARE(FakeNetSdk::count("CLIENT_SetupChannelName"), 1);
    QCOMPARE(itemAt(widget, {0, 0, 1})->text(0), dialogs.answer);
    QCOMPARE(TreeLogic::device(1001).channelInfo[1].strName, dialogs.answer);

    dialogs.answer = QStringLiteral("Siren");
    // The kind of the item decides what is renamed: the same index argument means output 0 here.
    // The name is stored in the record and the count of SDK calls below stays at 1.
    widget.OnActionChangeChnnlName(itemAt(widget, {0, 0, 4, 0}), 1001, 0);
    QCOMPARE(itemAt(widget, {0, 0, 4, 0})->text(0), dialogs.answer);
    QCOMPARE(TreeLogic::device(1001).alarmOutInfo[0].strName, dialogs.answer);
    QCOMPARE(FakeNetSdk::count("CLIENT_SetupChannelName"), 1);

    // An IPC renames its channel 0 and keeps showing the device name.
    dialogs.answer = QStringLiteral("Desk");
    widget.OnActionChangeChnnlName(itemAt(widget, {1, 0}), 1002, 0);
    // The node stands for the device, so the new channel name must not replace its text.
    QCOMPARE(itemAt(widget, {1, 0})->text(0), QStringLiteral("Lobby"));
    QCOMPARE(TreeLogic::device(1002).channelInfo[0].strName, dialogs.answer);
    QVERIFY(dialogs.boxes.isEmpty());

    // The device refuses: a message, the node keeps its text.
    FakeNetSdk::setResult("CLIENT_SetupChannelName", 0);
    dialogs.answer = QStringLiteral("Refused");
    // Asked after the SDK was set to answer 0, so this failure comes from the device and not from
    // a missing record.
    widget.OnActionChangeChnnlName(itemAt(widget, {0, 0, 2}), 1001, 2);
    QCOMPARE(dialogs.boxes, QStringList{"Change Channel Name Faild!"});
    QCOMPARE(itemAt(widget, {0, 0, 2})->text(0), QStringLiteral("Gate cam 2"));
}

void tst_QDevTreeWidget::renameIpcWithoutChannelRecordIsRefusedAloud()
{
    // Logged in but with zero channels, so index 0 has no channel record behind it.
    addDevice({1003, "Porch", "IPC", true, 0});
    QDevTreeWidget widget;
    RenameDialogs dialogs;
    dialogs.answer = QStringLiteral("Porch cam");
    widget.OnActionChangeChnnlName(itemAt(widget, {0, 0}), 1003, 0);
    QCOMPARE(dialogs.asked, QStringList{QString()}); // the record's empty name
    QCOMPARE(dialogs.boxes, QStringList{"Change Channel Name Faild!"});
    // The rename stops before the SDK is called, yet the user still gets the same message as for a
    // refusal by the device.
    QCOMPARE(FakeNetSdk::count("CLIENT_SetupChannelName"), 0);
    QCOMPARE(itemAt(widget, {0, 0})->text(0), QStringLiteral("Porch"));
}

QTEST_MAIN(tst_QDevTreeWidget)
#include "tst_QDevTreeWidget.moc"
