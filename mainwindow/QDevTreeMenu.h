#pragma once

#include "QDecoderChannelInfo.h"
#include "QDevInfo.h"
#include "QDevTreeNodeRef.h"
#include "QMenuEntry.h"

#include <QVector>

#include <optional>

// What the operator can ask of a device-tree node: the menu entries' data and the double-click
// actions.
enum class QDevTreeCommand : int {
    None = 0,
    DeviceManage,
    Login,
    Logoff,
    OutputOpen,
    OutputClose,
    OutputToggle,
    Rename,
    MainStream,
    ExtraStream1,
    ExtraStream2,
};

// The device tree's decisions over plain data: the context menu of a node, the double-click action,
// the channel a node opens and the drag payload. Every function takes the device record as read
// afresh from the logic (an empty record, id 0, when the logic does not know the device).
class QDevTreeMenu
{
public:
    QDevTreeMenu() = delete;

    // The channel whose stream entries a node's menu offers: channel 0 of a logged-in IPC device
    // node, the channel of a channel node; -1 for nodes without stream entries.
    static int MenuChannel(const QDevTreeNodeRef& node, const QDevInfo& dev);

    // The context menu. shownStreams: the live slots showing MenuChannel (the logic's
    // GetRealChannelPlayInfo); nvrMainStreamAllowed: IsOpenRealEnable("NVR").
    static QMenuEntries Entries(const QDevTreeNodeRef& node, const QDevInfo& dev,
                                const QVector<QDecoderChannelInfo>& shownStreams, bool nvrMainStreamAllowed);

    static QDevTreeCommand DoubleClickCommand(const QDevTreeNodeRef& node, const QDevInfo& dev);

    // The device and channel number a node opens: a logged-in IPC device node its channel 0, a
    // channel node its channel unless the device is unknown or an SVR_BS.
    struct OpenTarget
    {
        quint32 devId;
        int channel;
    };
    static std::optional<OpenTarget> OpenTargetOf(const QDevTreeNodeRef& node, const QDevInfo& dev);

    // The id a drag from the node carries; nothing for nodes that cannot be dragged.
    static std::optional<quint32> DragPayload(const QDevTreeNodeRef& node, const QDevInfo& dev);

    // The channel or alarm-output number a rename of the node changes; -1 for nodes without one.
    static int RenameIndex(const QDevTreeNodeRef& node, const QDevInfo& dev);

    static QString ExtraStreamText();
    static QString NumberedExtraStreamText(int number);

private:
    static void AppendStreamEntries(QMenuEntries& entries, const QDevTreeNodeRef& node, const QDevInfo& dev,
                                    int channel, const QVector<QDecoderChannelInfo>& shownStreams,
                                    bool nvrMainStreamAllowed);
    static bool AllowsRename(const QDevInfo& dev);
};
