/*
 * Turns copies of the device list and the live slots into plain tree nodes, without touching a
 * widget. BuildTree makes the type groups and calls BuildDeviceNode for each device that fits;
 * that adds the channel and alarm-output nodes once the device is logged in. The value functions
 * pack a node kind and an id into one number, and the icon functions return names rather than
 * images.
 */
#include "QDevTreeBuilder.h"

#include "QDevTreeItemValue.h"

#include <QObject>

namespace {

QString TypeText(const QDevInfo& dev)
{
    return QString::fromUtf8(dev.szDevType);
}

// A slot counts just with a nonzero stream handle; one that still names the camera but has no
// handle leaves the icon closed.
bool IsShown(const QVector<QDecoderChannelInfo>& liveSlots, quint32 devId, int channel)
{
    for (const QDecoderChannelInfo& slot : liveSlots) {
        if (slot.nDevId == devId && slot.nChannel == channel && slot.lHandle != 0)
            return true;
    }
    return false;
}

} // namespace

QVector<QDevTreeNode> QDevTreeBuilder::BuildTree(const std::set<QString>& types, const QVector<QDevInfo>& devices,
                                                 const QVector<QDecoderChannelInfo>& liveSlots)
{
    QVector<QDevTreeNode> groups;
    // A type without devices still gets its empty group, while a device whose type is not in the
    // set appears nowhere.
    for (const QString& type : types) {
        QDevTreeNode group;
        group.text = QObject::tr(type.toUtf8().constData());
        group.value = 0;
        group.icon = TypeGroupIcon(type);
        for (const QDevInfo& dev : devices) {
            if (TypeText(dev) == type && HasNode(dev))
                group.children.append(BuildDeviceNode(dev, liveSlots));
        }
        groups.append(group);
    }
    return groups;
}

QDevTreeNode QDevTreeBuilder::BuildDeviceNode(const QDevInfo& dev, const QVector<QDecoderChannelInfo>& liveSlots)
{
    QDevTreeNode node;
    node.text = dev.strTitle;
    node.value = DeviceValue(dev.nDevId);
    if (dev.nLoginState == 0) {
        node.icon = QStringLiteral("DevLogoff");
        return node;
    }
    // Set before the channels are added, because an IP camera's channel pass overwrites it; with a
    // channel count of 0 the login icon stays.
    node.icon = QStringLiteral("DevLogin");
    AddVideoChannelNodes(node, dev, liveSlots);
    AddAlarmOutputNodes(node, dev);
    return node;
}

void QDevTreeBuilder::AddVideoChannelNodes(QDevTreeNode& devNode, const QDevInfo& dev,
                                           const QVector<QDecoderChannelInfo>& liveSlots)
{
    const int count = qBound(0, int(dev.nChannelNum), QDevInfo::MaxChannels);
    for (int channel = 0; channel < count; ++channel) {
        const QString icon = CameraIcon(IsShown(liveSlots, dev.nDevId, channel));
        if (IsIpc(dev)) {
            // An IP camera shows its camera state on the device node itself.
            devNode.icon = icon;
            continue;
        }
        QDevTreeNode channelNode;
        channelNode.text = dev.channelInfo[channel].strName;
        channelNode.value = ChannelValue(dev, channel);
        channelNode.icon = icon;
        devNode.children.append(channelNode);
    }
}

void QDevTreeBuilder::AddAlarmOutputNodes(QDevTreeNode& devNode, const QDevInfo& dev)
{
    // Unlike the channel count, an output count out of range is not clamped: the whole group is
    // left out.
    if (dev.nAlarmOutNum < 1 || dev.nAlarmOutNum > QDevInfo::MaxAlarmOutputs)
        return;
    QDevTreeNode group;
    group.text = QObject::tr("Alarm Output");
    group.value = AlarmOutputGroupValue(dev.nDevId);
    group.icon = QStringLiteral("DevLogin");
    for (int output = 0; output < dev.nAlarmOutNum; ++output) {
        QDevTreeNode outputNode;
        outputNode.text = dev.alarmOutInfo[output].strName;
        outputNode.value = AlarmOutputValue(dev, output);
        outputNode.icon = AlarmOutputIcon(false);
        group.children.append(outputNode);
    }
    devNode.children.append(group);
}

QString QDevTreeBuilder::TypeGroupIcon(const QString& type)
{
    static const QStringList ownIcons = {QStringLiteral("IPC"), QStringLiteral("DVR"), QStringLiteral("IPSD"),
                                         QStringLiteral("NVS"), QStringLiteral("SVR"), QStringLiteral("SVR_BS")};
    return ownIcons.contains(type) ? type : QStringLiteral("NVR");
}

QString QDevTreeBuilder::CameraIcon(bool opened)
{
    return opened ? QStringLiteral("CameraOpened") : QStringLiteral("CameraClosed");
}

QString QDevTreeBuilder::AlarmOutputIcon(bool on)
{
    return on ? QStringLiteral("AlarmOutputOpened") : QStringLiteral("AlarmOutputClosed");
}

bool QDevTreeBuilder::IsIpc(const QDevInfo& dev)
{
    return TypeText(dev) == QLatin1String("IPC");
}

quint32 QDevTreeBuilder::DeviceValue(quint32 devId)
{
    // The registry hands out ids from 1001 to 1000 + its bounded limit, far below what the id bits hold.
    Q_ASSERT(devId <= QDevTreeItemValue::MaxDeviceId);
    return QDevTreeItemValue::Make(DevTreeKindPlain, devId);
}

quint32 QDevTreeBuilder::ChannelValue(const QDevInfo& dev, int channel)
{
    Q_ASSERT(dev.nDevId <= QDevTreeItemValue::MaxDeviceId);
    // The kind sets NVR channels apart in the top bits, 9 shifted left by 28 being 0x90000000, so
    // the value alone tells them from other channels.
    const quint32 kind = TypeText(dev) == QLatin1String("NVR") ? DevTreeKindNvrChannel : DevTreeKindPlain;
    return QDevTreeItemValue::Make(kind, dev.channelInfo[channel].nChannelId);
}

quint32 QDevTreeBuilder::AlarmOutputGroupValue(quint32 devId)
{
    Q_ASSERT(devId <= QDevTreeItemValue::MaxDeviceId);
    // For device 1001 this gives 0x300003E9: kind 3 on top, 1001 below. The device's own node
    // carries plain 1001, so the two stay distinct.
    return QDevTreeItemValue::Make(DevTreeKindAlarmOutputGroup, devId);
}

quint32 QDevTreeBuilder::AlarmOutputValue(const QDevInfo& dev, int output)
{
    // Checked against the device rather than the output id: MaxDeviceId is 26843, and 26843 x
    // 10000 + 4063 = 268434063 still fits in 28 bits.
    Q_ASSERT(dev.nDevId <= QDevTreeItemValue::MaxDeviceId);
    return QDevTreeItemValue::Make(DevTreeKindAlarmOutput, dev.alarmOutInfo[output].nAlarmChnId);
}
