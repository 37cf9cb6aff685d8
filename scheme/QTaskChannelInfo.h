#pragma once

#include <QtGlobal>

// One camera of a scheme task window.
struct QTaskChannelInfo
{
    quint32 deviceId = 0;
    qint32 channel = 0; // channel number on the device, from 0
    qint32 stream = 0;  // 0 main stream, 1 extra stream
    quint32 stay = 0;   // seconds the camera stays before the pane moves on
    qint32 preset = 0;  // preset the camera is sent to while shown, -1 for none

    bool operator==(const QTaskChannelInfo& other) const
    {
        return deviceId == other.deviceId && channel == other.channel && stream == other.stream
            && stay == other.stay && preset == other.preset;
    }
    bool operator!=(const QTaskChannelInfo& other) const { return !(*this == other); }
};
