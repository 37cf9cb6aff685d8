#pragma once

#include "QDecoderChannelInfo.h"
#include "QDevInfo.h"

#include <QString>
#include <QVector>

#include <set>

// One node of the device tree as plain data: text, item value, icon name and children.
struct QDevTreeNode
{
    QString text;
    quint32 value = 0;
    QString icon;
    QVector<QDevTreeNode> children;
};

// Builds the device tree from copies of the logic's data: the registered type texts, the named
// devices, and the live stream slots that show cameras.
class QDevTreeBuilder
{
public:
    QDevTreeBuilder() = delete;

    // One group per type text in ascending order, each holding the devices of its type in the
    // list's order.
    static QVector<QDevTreeNode> BuildTree(const std::set<QString>& types, const QVector<QDevInfo>& devices,
                                           const QVector<QDecoderChannelInfo>& liveSlots);
    // A device node with its icon and, when logged in, its channels and alarm outputs. liveSlots
    // may hold slots of other devices; only the device's own count.
    static QDevTreeNode BuildDeviceNode(const QDevInfo& dev, const QVector<QDecoderChannelInfo>& liveSlots);
    // Whether the builder makes a node for the device at all.
    static bool HasNode(const QDevInfo& dev) { return dev.nDevId != 0 && !dev.strTitle.isEmpty(); }

    static QString TypeGroupIcon(const QString& type);
    static QString CameraIcon(bool opened);
    static QString AlarmOutputIcon(bool on);
    static bool IsIpc(const QDevInfo& dev);

    static quint32 DeviceValue(quint32 devId);
    static quint32 ChannelValue(const QDevInfo& dev, int channel);
    static quint32 AlarmOutputGroupValue(quint32 devId);
    static quint32 AlarmOutputValue(const QDevInfo& dev, int output);

private:
    static void AddVideoChannelNodes(QDevTreeNode& devNode, const QDevInfo& dev,
                                     const QVector<QDecoderChannelInfo>& liveSlots);
    static void AddAlarmOutputNodes(QDevTreeNode& devNode, const QDevInfo& dev);
};
