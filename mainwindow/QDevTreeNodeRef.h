#pragma once

#include "QDevTreeItemValue.h"

#include <QtGlobal>

// A device-tree node named by the values of the item and of its parent and by its depth, without
// the item itself: what survives a modal loop during which the tree may be rebuilt.
struct QDevTreeNodeRef
{
    int depth = -1;          // -1: no node
    quint32 value = 0;       // the item value
    quint32 parentValue = 0; // the parent's item value; 0 at the top level

    quint32 kind() const { return QDevTreeItemValue::KindOf(value); }
    quint32 nodeId() const { return QDevTreeItemValue::IdOf(value); }

    bool isNone() const { return depth < 0; }
    bool isOutputGroup() const { return depth >= 0 && kind() == DevTreeKindAlarmOutputGroup; }
    bool isOutput() const { return depth >= 0 && kind() == DevTreeKindAlarmOutput; }
    bool isGroup() const { return depth == 0; }
    bool isDevice() const { return depth == 1; }
    bool isChannel() const { return depth == 2 && !isOutputGroup() && !isOutput(); }
    bool isNvrChannel() const { return isChannel() && kind() == DevTreeKindNvrChannel; }

    // The device a device, channel, output group or output node belongs to; 0 for the others.
    quint32 deviceId() const
    {
        if (isDevice() || isOutputGroup())
            return nodeId();
        if (isChannel())
            return QDevTreeItemValue::IdOf(parentValue);
        if (isOutput())
            return QDevTreeItemValue::IdOf(parentValue);
        return 0;
    }

    bool operator==(const QDevTreeNodeRef& other) const
    {
        return depth == other.depth && value == other.value && parentValue == other.parentValue;
    }
};
