#pragma once

#include <QString>
#include <QtGlobal>

// One video channel of a device.
struct QDevChannelInfo
{
    QDevChannelInfo() = default;

    QString strName;        // as the device reported it or as the operator last set it
    quint32 nChannelId = 0; // device id x 10000 + channel number
    quint32 nStreamCaps = 0; // 2: extra stream 1 offered, 4: extra stream 2 offered
};
