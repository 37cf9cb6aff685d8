/*
 * Fills a tree with the logic's devices, keeps it in step with the logic's messages, and turns
 * clicks, menu choices and drags into calls on the logic or the host. QDevTreeBuilder supplies
 * plain nodes that MakeItem turns into items, each holding one packed number under Qt::UserRole.
 * NodeRefOf combines that number with the parent's number and the depth; QDevTreeMenu decides from
 * this reference and a fresh device record what the node allows. Menu and double-click both end in
 * CarryOut, which looks the item up again before acting. Message handlers change only what lies
 * below a device item, or its icon, so device items last until the next Init.
 */
#include "QDevTreeWidget.h"

#include "QChangeChannelNameDlg.h"
#include "QDevTreeAppHost.h"
#include "QDevTreeBuilder.h"
#include "QDevTreeHost.h"
#include "QPopupMenu.h"

#include "LogicMessages.h"
#include "QCommon.h"
#include "QIconManager.h"
#include "QLogicEvent.h"
#include "QLogicReceivers.h"
#include "QMainWindowServices.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QDrag>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>

namespace {

// Init passes this with channel -1, so that one slot query serves the whole tree instead of one
// per device.
constexpr quint32 AllDevices = 0xFFFFFFFFu;

QZorvLogic* Logic()
{
    return Singleton<QZorvLogic>::instance();
}

void ShowTreeNotice(const QString& title, const QString& text)
{
    QMainWindowServices::Notice(title, text, 0, 20, 2000, 20);
}

// Whether an item's text, needing need pixels from the item's left edge, runs past the viewport's
// right edge or starts left of it (scrolled).
bool IsCutAtViewport(int itemLeft, int need, int viewportWidth)
{
    // With a viewport 200 wide, an item at 30 needing 180 pixels ends at 210 and is cut; needing
    // 170 it ends exactly at 200 and is not.
    return itemLeft < 0 || itemLeft + need > viewportWidth;
}

} // namespace

QDevTreeWidget::QDevTreeWidget(QWidget* parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("RightBarDevTree"));
    setAccessibleName(QObject::tr("Device List"));
    setColumnCount(1);
    setHeaderHidden(true);
    // A stretched last section ignores its resize mode, and the only column is also the last. With
    // stretching off the column grows to its longest name and the view can scroll sideways to it.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setFocusPolicy(Qt::NoFocus);
    // Without this policy the view does not emit customContextMenuRequested, and on_rightAction
    // would not run.
    setContextMenuPolicy(Qt::CustomContextMenu);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDropIndicatorShown(true);
    setAnimated(true);
    setIndentation(Indentation);

    QCommon::RegisterMessageReceiver(this);
    // The logic posts camera changes (120) here; the main window forwards logins (107).
    QLogicReceivers::SetDeviceTree(this);
    // The fill follows the registrations, so a change posted while the device list is being read
    // already has a receiver.
    Init();

    connect(this, &QTreeWidget::customContextMenuRequested, this, &QDevTreeWidget::on_rightAction);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &QDevTreeWidget::on_treeNode_doubleClicked);
}

bool QDevTreeWidget::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QRect item = visualRect(index);
    // The item's rectangle starts after the branch indentation, so its left edge plus the size
    // hint is where the text ends. Handing the rectangle to showText hides the tip once the cursor
    // leaves the item.
    if (index.isValid() && IsCutAtViewport(item.left(), sizeHintForIndex(index).width(), viewport()->width()))
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), item);
    else
        QToolTip::hideText();
    // The tooltip event ends here in both cases; the base class would otherwise apply its own
    // tooltip handling.
    return true;
}

QDevTreeWidget::~QDevTreeWidget()
{
    // Both registrations hold a pointer to this widget and must be withdrawn before it is gone.
    QLogicReceivers::SetDeviceTree(nullptr);
    QCommon::UnregisterMessageReceiver(this);
}

// The host is borrowed: the destructor does not delete it, so it must outlive the widget or be
// replaced first.
void QDevTreeWidget::SetHost(QDevTreeHost* host)
{
    m_pHost = host;
}

QDevTreeHost* QDevTreeWidget::Host() const
{
    return m_pHost ? m_pHost : QDevTreeAppHost::Instance();
}

QDevInfo QDevTreeWidget::ReadDevice(quint32 devId)
{
    QDevInfo dev;
    if (devId != 0)
        Logic()->GetDevice(devId, dev);
    // GetDevice's return value is not consulted. A record whose id differs from the one asked for
    // counts as unknown and is emptied, so callers need only test for id 0.
    if (dev.nDevId != devId)
        dev = QDevInfo();
    return dev;
}

// Channel -1 is what the tree-building callers pass to get the slots of all channels;
// MenuEntriesOf passes one channel number.
QVector<QDecoderChannelInfo> QDevTreeWidget::LiveSlots(quint32 devId, int channel)
{
    QVector<QDecoderChannelInfo> shown;
    Logic()->GetRealChannelPlayInfo(shown, devId, channel);
    return shown;
}

// ---- structure -----------------------------------------------------------------------------------

void QDevTreeWidget::Init()
{
    // Init can run on a filled tree. With no item to keep, RemoveChildren takes the group away
    // too, so the count drops each round and the loop ends.
    while (topLevelItemCount() > 0)
        RemoveChildren(topLevelItem(0), nullptr);

    QVector<QDevInfo> devices;
    Logic()->GetAllDevice(devices);
    std::set<QString> types;
    Logic()->m_devManager.GetDeviceTypes(types);
    const QVector<QDevTreeNode> groups = QDevTreeBuilder::BuildTree(types, devices, LiveSlots(AllDevices, -1));
    for (const QDevTreeNode& group : groups) {
        QTreeWidgetItem* item = MakeItem(group);
        // Groups carry 0 whatever the builder gave them, so a device's reference has parentValue 0
        // in whichever group it sits.
        item->setData(0, Qt::UserRole, 0);
        addTopLevelItem(item);
    }
}

// Builds the item and, by recursion, its whole subtree. Children belong to their parent item; the
// returned item has no owner until the caller attaches it.
QTreeWidgetItem* QDevTreeWidget::MakeItem(const QDevTreeNode& node)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, node.text);
    item->setData(0, Qt::UserRole, node.value);
    SetItemIcon(item, node.icon);
    for (const QDevTreeNode& child : node.children)
        item->addChild(MakeItem(child));
    return item;
}

void QDevTreeWidget::SetItemIcon(QTreeWidgetItem* item, const QString& name)
{
    item->setData(0, IconNameRole, name);
    item->setIcon(0, QIconManager::instance()->value(name));
}

// Works depth first. keep must be null or the item of the outermost call: a kept descendant would
// stay attached, and the loop over its parent's children would not end.
void QDevTreeWidget::RemoveChildren(QTreeWidgetItem* item, QTreeWidgetItem* keep)
{
    while (item->childCount() > 0)
        RemoveChildren(item->child(0), keep);
    if (item == keep)
        return;
    // A top-level item has no parent item and has to be taken from the tree itself.
    if (QTreeWidgetItem* parent = item->parent())
        parent->removeChild(item);
    else if (QTreeWidget* tree = item->treeWidget())
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(item));
    delete item;
}

void QDevTreeWidget::RebuildDeviceNode(QTreeWidgetItem* devItem, const QDevInfo& dev)
{
    // A device for which the builder makes no node is left exactly as it is, children included.
    if (!QDevTreeBuilder::HasNode(dev))
        return;
    // The device item itself is kept, so its place in the group and the pointers held by a loop
    // over DeviceItems stay valid. Its text is not refreshed here.
    RemoveChildren(devItem, devItem);
    const QDevTreeNode node = QDevTreeBuilder::BuildDeviceNode(dev, LiveSlots(dev.nDevId, -1));
    SetItemIcon(devItem, node.icon);
    for (const QDevTreeNode& child : node.children)
        devItem->addChild(MakeItem(child));
}

// Returns a snapshot of the second level. A caller may change children while walking it, but must
// not delete device items.
QList<QTreeWidgetItem*> QDevTreeWidget::DeviceItems() const
{
    QList<QTreeWidgetItem*> items;
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = topLevelItem(g);
        for (int d = 0; d < group->childCount(); ++d)
            items.append(group->child(d));
    }
    return items;
}

// Null yields 0, which lets NodeRefOf ask for the parent's value of a top-level item.
quint32 QDevTreeWidget::ItemValue(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toUInt() : 0;
}

QDevTreeNodeRef QDevTreeWidget::NodeRefOf(const QTreeWidgetItem* item)
{
    QDevTreeNodeRef node;
    if (!item)
        return node;
    node.value = ItemValue(item);
    node.parentValue = ItemValue(item->parent());
    node.depth = 0;
    // Counts the ancestors: a channel has its device and group above it, giving depth 2, and an
    // output below its output group gets 3.
    for (const QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        ++node.depth;
    return node;
}

QTreeWidgetItem* QDevTreeWidget::FindItem(const QDevTreeNodeRef& node) const
{
    // Groups share the value 0 and cannot be told apart by it, so they are never looked up.
    if (node.isNone() || node.isGroup())
        return nullptr;
    // Device items are the anchors: every deeper node is searched below its device.
    const quint32 devValue = node.isDevice() ? node.value : QDevTreeBuilder::DeviceValue(node.deviceId());
    for (QTreeWidgetItem* devItem : DeviceItems()) {
        if (ItemValue(devItem) != devValue)
            continue;
        if (node.isDevice())
            return devItem;
        // An output lies one level deeper than the device's direct children, so its group is
        // matched first by parentValue and the output then inside it.
        const quint32 wanted = node.isOutput() ? node.parentValue : node.value;
        for (int c = 0; c < devItem->childCount(); ++c) {
            QTreeWidgetItem* child = devItem->child(c);
            if (ItemValue(child) != wanted)
                continue;
            if (!node.isOutput())
                return child;
            for (int o = 0; o < child->childCount(); ++o) {
                if (ItemValue(child->child(o)) == node.value)
                    return child->child(o);
            }
        }
        // The device was found but the node below it was not; no other device is searched.
        return nullptr;
    }
    return nullptr;
}

int QDevTreeWidget::GetAlarmOutputNodeInfo(const QTreeWidgetItem* item, quint32& devId, quint32& outputId)
{
    // Cleared first, so a failed call leaves both at 0 and an output group leaves outputId at 0.
    devId = 0;
    outputId = 0;
    const quint32 value = ItemValue(item);
    switch (QDevTreeItemValue::KindOf(value)) {
    case DevTreeKindAlarmOutput:
        // The device is read from the parent group's value, so the output must still be attached
        // to its group.
        devId = QDevTreeItemValue::IdOf(ItemValue(item->parent()));
        outputId = QDevTreeItemValue::IdOf(value);
        return 0;
    case DevTreeKindAlarmOutputGroup:
        devId = QDevTreeItemValue::IdOf(value);
        return 0;
    default:
        return -1;
    }
}

// ---- messages ------------------------------------------------------------------------------------

void QDevTreeWidget::customEvent(QEvent* event)
{
    // The cast below relies on this check. Logic messages other than the two handled are dropped.
    if (event->type() != QLogicEvent::EventType) {
        QTreeWidget::customEvent(event);
        return;
    }
    const auto* logicEvent = static_cast<QLogicEvent*>(event);
    if (logicEvent->message == MsgCameraStateChange)
        OnCameraStateChange(logicEvent->wParam, logicEvent->lParam);
    else if (logicEvent->message == MsgDevConnectInfoChange)
        OnDevConnectInfoChange(logicEvent->wParam, logicEvent->lParam);
}

void QDevTreeWidget::OnDevConnectInfoChange(quint32 devId, quint32 state)
{
    for (QTreeWidgetItem* devItem : DeviceItems()) {
        if (QDevTreeItemValue::IdOf(ItemValue(devItem)) != devId)
            continue;
        // The message brings only an id and a state; title, address and channels come from the
        // current record.
        const QDevInfo dev = ReadDevice(devId);
        if (dev.nDevId == 0)
            continue;
        // State 1 refills the node, 0 empties it, and other values change nothing.
        if (state == 1) {
            RebuildDeviceNode(devItem, dev);
        } else if (state == 0) {
            // The bare device item stays, ready for RebuildDeviceNode at the next login.
            RemoveChildren(devItem, devItem);
            SetItemIcon(devItem, QStringLiteral("DevLogoff"));
            // The three-argument arg() fills the places in one pass, so a title that itself
            // contains "%3" appears unchanged.
            ShowTreeNotice(QObject::tr("Prompt:"), QStringLiteral("%1\n%2(IP:%3)")
                                                       .arg(QObject::tr("Device offline!"), dev.strTitle,
                                                            QString::fromUtf8(dev.szIp)));
        }
    }
}

void QDevTreeWidget::OnCameraStateChange(quint32 channelId, quint32 state)
{
    // The channel id includes its device's id, which narrows the search to one device item.
    const quint32 devId = QDevInfo::DevIdOf(channelId);
    const QString icon = QDevTreeBuilder::CameraIcon(state == 1);
    for (QTreeWidgetItem* devItem : DeviceItems()) {
        if (QDevTreeItemValue::IdOf(ItemValue(devItem)) != devId)
            continue;
        const QDevInfo dev = ReadDevice(devId);
        // A logged-off device keeps its logoff icon; its cameras are shown nowhere.
        if (dev.nDevId == 0 || dev.nLoginState == 0)
            continue;
        // For an IPC the device item itself shows the camera state, so no child is searched.
        if (QDevTreeBuilder::IsIpc(dev)) {
            SetItemIcon(devItem, icon);
            return;
        }
        for (int c = 0; c < devItem->childCount(); ++c) {
            QTreeWidgetItem* child = devItem->child(c);
            if (QDevTreeItemValue::IdOf(ItemValue(child)) == channelId) {
                SetItemIcon(child, icon);
                return;
            }
        }
    }
}

// ---- operator actions ----------------------------------------------------------------------------

void QDevTreeWidget::on_treeNode_doubleClicked(QTreeWidgetItem* pCurItem, int)
{
    const QDevTreeNodeRef node = NodeRefOf(pCurItem);
    // A node without a device gives id 0 and so an empty record, which DoubleClickCommand has to
    // accept.
    const QDevTreeCommand command = QDevTreeMenu::DoubleClickCommand(node, ReadDevice(node.deviceId()));
    if (command != QDevTreeCommand::None)
        CarryOut(command, node);
}

void QDevTreeWidget::on_rightAction(const QPoint& pos)
{
    // Over empty space itemAt returns null, which becomes a reference of depth -1, and a menu is
    // still requested for it.
    OnTreeRightClicked(itemAt(pos));
}

QMenuEntries QDevTreeWidget::MenuEntriesOf(const QTreeWidgetItem* item)
{
    const QDevTreeNodeRef node = NodeRefOf(item);
    const QDevInfo dev = ReadDevice(node.deviceId());
    const int channel = QDevTreeMenu::MenuChannel(node, dev);
    // The live slots are queried only for nodes that have stream entries; for others the list
    // stays empty.
    const QVector<QDecoderChannelInfo> shown =
        channel >= 0 && node.deviceId() != 0 ? LiveSlots(node.deviceId(), channel) : QVector<QDecoderChannelInfo>();
    return QDevTreeMenu::Entries(node, dev, shown, Logic()->IsOpenRealEnable("NVR"));
}

void QDevTreeWidget::OnTreeRightClicked(QTreeWidgetItem* item)
{
    const QDevTreeNodeRef node = NodeRefOf(item);
    const std::optional<int> chosen = QPopupMenu::ExecAtCursor(MenuEntriesOf(item));
    // item may be gone now: only node is used from here on.
    if (chosen)
        CarryOut(QDevTreeCommand(*chosen), node);
}

void QDevTreeWidget::CarryOut(QDevTreeCommand command, const QDevTreeNodeRef& node)
{
    // This command needs no node. It must come before the lookup, which finds nothing for empty
    // space or a group.
    if (command == QDevTreeCommand::DeviceManage) {
        Host()->ShowDeviceManager();
        return;
    }
    QTreeWidgetItem* item = FindItem(node);
    if (!item)
        return;
    switch (command) {
    case QDevTreeCommand::Login:
    case QDevTreeCommand::Logoff: {
        // The record may have changed while the menu was open: act only when the choice still fits.
        QDevInfo dev = ReadDevice(node.deviceId());
        const bool loggedIn = dev.nLoginState != 0;
        // OnActionDevLoginOpt picks its direction from the record alone. If Logoff was chosen but
        // the device dropped out meanwhile, calling it would start a login instead.
        if (dev.nDevId != 0 && loggedIn == (command == QDevTreeCommand::Logoff))
            OnActionDevLoginOpt(dev);
        break;
    }
    case QDevTreeCommand::OutputOpen:
        OnActionAlarmOutputChnlNode(item, 1, true);
        break;
    case QDevTreeCommand::OutputClose:
        OnActionAlarmOutputChnlNode(item, 0, true);
        break;
    case QDevTreeCommand::OutputToggle:
        // Here -1 stands for the opposite of the recorded output state.
        OnActionAlarmOutputChnlNode(item, -1, false);
        break;
    case QDevTreeCommand::Rename: {
        // The index is worked out from a fresh record, and -1 means the node has nothing to
        // rename.
        const int index = QDevTreeMenu::RenameIndex(node, ReadDevice(node.deviceId()));
        if (index >= 0)
            OnActionChangeChnnlName(item, node.deviceId(), index);
        break;
    }
    case QDevTreeCommand::MainStream:
        OnActionOpenRealChnlNode(item, 0);
        break;
    case QDevTreeCommand::ExtraStream1:
        OnActionOpenRealChnlNode(item, 1);
        break;
    case QDevTreeCommand::ExtraStream2:
        OnActionOpenRealChnlNode(item, 2);
        break;
    default:
        break;
    }
}

// Logs in a device that is logged off and the reverse. Neither branch touches the tree; its
// children and icon change in OnDevConnectInfoChange.
void QDevTreeWidget::OnActionDevLoginOpt(QDevInfo& dev)
{
    if (dev.nLoginState == 0) {
        Host()->AddLoginDeviceInfo(dev);
        return;
    }
    if (Logic()->DeviceLogoff(dev.nDevId, true) == 0)
        return;
    ShowTreeNotice(QObject::tr("Device Logoff:"),
                   QStringLiteral("%1\n%2(%3)")
                       .arg(QObject::tr("Logoff Faild!"), dev.strTitle,
                            Logic()->m_devManager.GetDevLastErrorInfo(dev.nDevId)));
}

void QDevTreeWidget::OnActionOpenRealChnlNode(QTreeWidgetItem* item, int stream)
{
    if (!item)
        return;
    const QDevTreeNodeRef node = NodeRefOf(item);
    // A channel's own id already contains its device id, so the parent item is not needed.
    const quint32 devId = node.isDevice() ? node.nodeId() : QDevInfo::DevIdOf(node.nodeId());
    const std::optional<QDevTreeMenu::OpenTarget> target = QDevTreeMenu::OpenTargetOf(node, ReadDevice(devId));
    if (!target)
        return;
    // The host moves to the next window only after a successful open, so a failed one leaves the
    // current window in place.
    if (Host()->OpenReal(-1, target->devId, target->channel, stream, true, false, false) == 0)
        Host()->MoveNextWnd();
}

void QDevTreeWidget::OnActionChangeChnnlName(QTreeWidgetItem* item, quint32 devId, int index)
{
    // Taken before the dialog opens, since item may not survive it; only node is used afterwards.
    const QDevTreeNodeRef node = NodeRefOf(item);
    const bool output = node.isOutput();
    const QDevInfo dev = ReadDevice(devId);
    if (dev.nDevId == 0)
        return;
    // Bounded by the record's tables, not its counts: an index the device lacks (an IPC that
    // reported no channel) is offered all the same, and the logic refuses it.
    const int limit = output ? QDevInfo::MaxAlarmOutputs : QDevInfo::MaxChannels;
    // Must precede the table reads below, which index the record directly.
    if (index < 0 || index >= limit)
        return;
    const QString current = output ? dev.alarmOutInfo[index].strName : dev.channelInfo[index].strName;

    QString name;
    if (!QChangeChannelNameDlg::AskNewName(current, name))
        return;
    // The tree may have been rebuilt while the dialog was open.
    const int result = output ? Logic()->UpdateDevAlarmOutputChnlNa(devId, index, name)
                              : Logic()->UpdateDevChnlNa(devId, index, name);
    // On refusal the item keeps its old text, as the tree is changed only after the logic has
    // accepted the name.
    if (result != 0) {
        QCommon::ShowMsgInfo(this, QObject::tr("Change Channel Name Faild!"), QCommon::MsgOk);
        return;
    }
    // Renaming from a device node changes one of its channels, so the device item's own text is
    // left alone.
    if (!node.isDevice()) {
        if (QTreeWidgetItem* renamed = FindItem(node))
            renamed->setText(0, name);
    }
}

int QDevTreeWidget::OnActionAlarmOutputChnlNode(QTreeWidgetItem* item, int action, bool bExplicit)
{
    quint32 devId = 0;
    quint32 outputId = 0;
    if (GetAlarmOutputNodeInfo(item, devId, outputId) != 0)
        return -1;
    // An output group has no single output to switch and counts as handled.
    if (outputId == 0)
        return 0;
    const int output = int(QDevInfo::NumberOf(outputId));
    // Without bExplicit the passed action is ignored and the state is inverted; explicit open and
    // close do not read the record.
    if (!bExplicit || action == -1) {
        const QDevInfo dev = ReadDevice(devId);
        if (dev.nDevId == 0 || output >= QDevInfo::MaxAlarmOutputs)
            return 0;
        // A recorded state of 1 gives action 0, and a state of 0 gives action 1.
        action = dev.alarmOutInfo[output].byState != 0 ? 0 : 1;
    }
    Logic()->DevAlarmOutputCtrl(devId, output, action);
    SetItemIcon(item, QDevTreeBuilder::AlarmOutputIcon(action != 0));
    return 0;
}

// ---- dragging ------------------------------------------------------------------------------------

std::optional<QString> QDevTreeWidget::DragText(const QTreeWidgetItem* item)
{
    const QDevTreeNodeRef node = NodeRefOf(item);
    const std::optional<quint32> payload = QDevTreeMenu::DragPayload(node, ReadDevice(node.deviceId()));
    if (!payload)
        return std::nullopt;
    return QStringLiteral("%1").arg(*payload);
}

QPixmap QDevTreeWidget::DragPixmap(const QTreeWidgetItem* item) const
{
    const QPixmap icon = item->icon(0).pixmap(20, 20);
    const QString text = item->text(0);
    // Room for the 20-pixel icon plus the text: a name 80 pixels wide gives a picture of 100 by
    // 20.
    QPixmap pixmap(fontMetrics().horizontalAdvance(text) + 20, 20);
    // A new pixmap has undefined content, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Drawing into a fixed rectangle scales an icon that came back smaller than 20 by 20.
    painter.drawPixmap(QRect(0, 0, 20, 20), icon);
    painter.setPen(Qt::black);
    painter.setFont(font());
    painter.drawText(QPoint(20, 20), text);
    return pixmap;
}

void QDevTreeWidget::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* item = currentItem();
    const std::optional<QString> text = DragText(item);
    // DragPixmap uses the item without a null check, so nothing below may run without a payload.
    if (!text)
        return;
    auto* mime = new QMimeData;
    mime->setText(*text);
    // The drag takes over the mime data, and Qt disposes of the drag object once it has finished.
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(DragPixmap(item));
    // The hot spot lies 5 pixels below the 20-pixel-high picture, which therefore floats above the
    // cursor.
    drag->setHotSpot(QPoint(10, 25));
    // Events are processed while the drag runs, so item may be deleted by a message and is not
    // used afterwards. No item is removed after a move, so the tree stays whole.
    drag->exec(Qt::MoveAction);
}
