#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

// What a drop on a live pane asks for: the channel id in the dropped text, or 0 for nothing.
class QChannelDrop
{
public:
    QChannelDrop() = delete;

    // Only drops from the device tree count (compared by address; a null tree accepts nothing).
    // The text is an unsigned decimal channel id; 0, text that is not a number, and the ids of
    // alarm outputs (in-device part 4000 and above) give 0.
    static quint32 LiveChannelId(const QObject* source, const QObject* deviceTree, const QString& text);
};
