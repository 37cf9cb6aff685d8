#include "QChannelDrop.h"

#include "QDevInfo.h"

quint32 QChannelDrop::LiveChannelId(const QObject* source, const QObject* deviceTree, const QString& text)
{
    if (!deviceTree || source != deviceTree)
        return 0;
    bool ok = false;
    const quint32 id = text.toUInt(&ok, 10);
    if (!ok || id == 0)
        return 0;
    // An alarm output's node (in-device part 4000 and above) shows no video.
    if (QDevInfo::InDevicePartOf(id) >= 4000)
        return 0;
    return id;
}
