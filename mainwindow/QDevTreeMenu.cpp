/*
 * Decides, from a tree node and a copy of its device's record, what the device tree offers: the
 * context menu, the double-click command, the stream to open, the drag payload and the index to
 * rename. The functions keep no state and carry nothing out; they return commands or numbers for
 * the caller to act on. The record passed in must belong to the node's device, which IsKnown
 * checks in several of them.
 */
#include "QDevTreeMenu.h"

#include "QDevTreeBuilder.h"

#include <QObject>

namespace {

constexpr quint32 StreamCapExtra1 = 2;
constexpr quint32 StreamCapExtra2 = 4;

// A record with id 0 never matches, not even a node id of 0.
bool IsKnown(const QDevInfo& dev, quint32 devId)
{
    return dev.nDevId != 0 && dev.nDevId == devId;
}

bool IsType(const QDevInfo& dev, const char* type)
{
    return QString::fromUtf8(dev.szDevType) == QLatin1String(type);
}

QMenuEntry Entry(const QString& text, QDevTreeCommand command)
{
    return QMenuEntry::Action(text, int(command));
}

QDevTreeCommand StreamCommand(int streamType)
{
    switch (streamType) {
    case 0:
        return QDevTreeCommand::MainStream;
    case 1:
        return QDevTreeCommand::ExtraStream1;
    case 2:
        return QDevTreeCommand::ExtraStream2;
    // No menu entry carries None, so an unknown stream type leaves the menu without a check mark.
    default:
        return QDevTreeCommand::None;
    }
}

} // namespace

// An IP camera has no channel nodes, so its logged-in device node stands for channel 0; -1 means
// the node has no channel.
int QDevTreeMenu::MenuChannel(const QDevTreeNodeRef& node, const QDevInfo& dev)
{
    if (node.isDevice())
        return IsKnown(dev, node.nodeId()) && dev.nLoginState != 0 && QDevTreeBuilder::IsIpc(dev) ? 0 : -1;
    if (node.isChannel())
        return int(QDevInfo::NumberOf(node.nodeId()));
    return -1;
}

QMenuEntries QDevTreeMenu::Entries(const QDevTreeNodeRef& node, const QDevInfo& dev,
                                   const QVector<QDecoderChannelInfo>& shownStreams, bool nvrMainStreamAllowed)
{
    QMenuEntries entries;
    if (node.isNone() || node.isGroup()) {
        entries.append(Entry(QObject::tr("Device Manage"), QDevTreeCommand::DeviceManage));
    } else if (node.isDevice()) {
        // A record that does not match the node gives an empty menu, not a login entry.
        if (!IsKnown(dev, node.nodeId()))
            return entries;
        if (dev.nLoginState == 0) {
            entries.append(Entry(QObject::tr("Login"), QDevTreeCommand::Login));
            entries.append(QMenuEntry::Separator());
        } else {
            entries.append(Entry(QObject::tr("Logoff"), QDevTreeCommand::Logoff));
            entries.append(QMenuEntry::Separator());
            if (QDevTreeBuilder::IsIpc(dev)) {
                AppendStreamEntries(entries, node, dev, 0, shownStreams, nvrMainStreamAllowed);
                entries.append(QMenuEntry::Separator());
                entries.append(Entry(QObject::tr("Modify Channel Name"), QDevTreeCommand::Rename));
            }
        }
    } else if (node.isChannel()) {
        AppendStreamEntries(entries, node, dev, MenuChannel(node, dev), shownStreams, nvrMainStreamAllowed);
        if (AllowsRename(dev)) {
            entries.append(QMenuEntry::Separator());
            entries.append(Entry(QObject::tr("Modify Channel Name"), QDevTreeCommand::Rename));
        }
    } else if (node.isOutput()) {
        entries.append(Entry(QObject::tr("Open"), QDevTreeCommand::OutputOpen));
        entries.append(Entry(QObject::tr("Close"), QDevTreeCommand::OutputClose));
        if (AllowsRename(dev)) {
            entries.append(QMenuEntry::Separator());
            entries.append(Entry(QObject::tr("Modify Channel Name"), QDevTreeCommand::Rename));
        }
    }
    return entries;
}

void QDevTreeMenu::AppendStreamEntries(QMenuEntries& entries, const QDevTreeNodeRef& node, const QDevInfo& dev,
                                       int channel, const QVector<QDecoderChannelInfo>& shownStreams,
                                       bool nvrMainStreamAllowed)
{
    // Remembers where the stream entries begin, so that the marking below leaves the entries
    // before them alone.
    const int first = entries.size();
    if (!(node.isNvrChannel() && !nvrMainStreamAllowed))
        entries.append(Entry(QObject::tr("Main Stream"), QDevTreeCommand::MainStream));

    // A channel outside the array counts as having no capability bits, which gives the single
    // unnumbered entry.
    const quint32 caps = channel >= 0 && channel < QDevInfo::MaxChannels ? dev.channelInfo[channel].nStreamCaps : 0;
    // Numbers appear when both bits are set, as in 2 + 4 = 6; with 2 alone, 4 alone or neither
    // there is one entry, bound to ExtraStream1.
    if ((caps & StreamCapExtra1) && (caps & StreamCapExtra2)) {
        entries.append(Entry(NumberedExtraStreamText(1), QDevTreeCommand::ExtraStream1));
        entries.append(Entry(NumberedExtraStreamText(2), QDevTreeCommand::ExtraStream2));
    } else {
        entries.append(Entry(ExtraStreamText(), QDevTreeCommand::ExtraStream1));
    }

    if (shownStreams.isEmpty())
        return;
    // The first shown stream decides the mark. Type 1 checks the ExtraStream1 entry; type 2 checks
    // nothing when the single extra entry was built.
    const int shown = int(StreamCommand(shownStreams.first().nStreamType));
    for (int i = first; i < entries.size(); ++i) {
        if (entries[i].data == shown) {
            entries[i].checkable = true;
            entries[i].checked = true;
        }
    }
}

bool QDevTreeMenu::AllowsRename(const QDevInfo& dev)
{
    return !IsType(dev, "SVR") && !IsType(dev, "SVR_BS");
}

QDevTreeCommand QDevTreeMenu::DoubleClickCommand(const QDevTreeNodeRef& node, const QDevInfo& dev)
{
    if (node.isDevice()) {
        if (!IsKnown(dev, node.nodeId()))
            return QDevTreeCommand::None;
        if (dev.nLoginState == 0)
            return QDevTreeCommand::Login;
        return QDevTreeBuilder::IsIpc(dev) ? QDevTreeCommand::MainStream : QDevTreeCommand::None;
    }
    if (node.isChannel())
        return QDevTreeCommand::MainStream;
    if (node.isOutput())
        return QDevTreeCommand::OutputToggle;
    return QDevTreeCommand::None;
}

// The login state is not tested here: a logged-off IP camera still yields a target, while
// DragPayload refuses it.
std::optional<QDevTreeMenu::OpenTarget> QDevTreeMenu::OpenTargetOf(const QDevTreeNodeRef& node, const QDevInfo& dev)
{
    if (node.isDevice()) {
        if (!IsKnown(dev, node.nodeId()) || !QDevTreeBuilder::IsIpc(dev))
            return std::nullopt;
        return OpenTarget{dev.nDevId, 0};
    }
    if (node.isChannel()) {
        // A channel node's id holds the device number too, so the record is checked against that
        // part, not the whole id.
        const quint32 devId = QDevInfo::DevIdOf(node.nodeId());
        if (!IsKnown(dev, devId) || IsType(dev, "SVR_BS"))
            return std::nullopt;
        return OpenTarget{devId, int(QDevInfo::NumberOf(node.nodeId()))};
    }
    return std::nullopt;
}

std::optional<quint32> QDevTreeMenu::DragPayload(const QDevTreeNodeRef& node, const QDevInfo& dev)
{
    if (node.isDevice()) {
        if (IsKnown(dev, node.nodeId()) && dev.nLoginState != 0 && QDevTreeBuilder::IsIpc(dev))
            return QDevInfo::ChannelId(dev.nDevId, 0);
        return std::nullopt;
    }
    // An output group drags as 0, which QChannelDrop::LiveChannelId takes as nothing; an output's
    // own id is turned down there by its in-device part of 4000 or more.
    if (node.isOutputGroup())
        return 0u;
    if (node.isOutput() || node.isChannel())
        return node.nodeId();
    return std::nullopt;
}

// Outputs and channels get their index by the same rule, so the caller must look at the node kind
// to know which name list the index belongs to.
int QDevTreeMenu::RenameIndex(const QDevTreeNodeRef& node, const QDevInfo& dev)
{
    if (node.isOutput() || node.isChannel())
        return int(QDevInfo::NumberOf(node.nodeId()));
    if (node.isDevice() && QDevTreeBuilder::IsIpc(dev))
        return 0;
    return -1;
}

QString QDevTreeMenu::ExtraStreamText()
{
    return QObject::tr("Extra Stream");
}

QString QDevTreeMenu::NumberedExtraStreamText(int number)
{
    return QStringLiteral("%1 %2").arg(QObject::tr("Extra Stream")).arg(number);
}
