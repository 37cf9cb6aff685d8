#pragma once

#include <QtGlobal>

// The value a device-tree item carries under Qt::UserRole: the node kind in bits 28 to 31, the
// node id (device, channel or alarm-output id) in bits 0 to 27. Kind 0 covers type groups (id 0),
// devices and channels, told apart by depth.
enum QDevTreeNodeKind : quint32 {
    DevTreeKindPlain = 0,
    DevTreeKindAlarmOutputGroup = 3,
    DevTreeKindAlarmOutput = 4,
    DevTreeKindNvrChannel = 9,
};

namespace QDevTreeItemValue {

constexpr quint32 IdMask = 0x0FFFFFFFu;
// The largest device whose alarm-output ids (device x 10000 + 4063) still fit the id bits.
constexpr quint32 MaxDeviceId = (IdMask - 4063u) / 10000u;

constexpr quint32 Make(quint32 kind, quint32 nodeId) { return (kind << 28) | (nodeId & IdMask); }
constexpr quint32 KindOf(quint32 value) { return value >> 28; }
constexpr quint32 IdOf(quint32 value) { return value & IdMask; }

} // namespace QDevTreeItemValue
