#pragma once

#include <QString>
#include <QtGlobal>

// One alarm input or alarm output of a device.
struct QDevAlarmChannelInfo
{
    QDevAlarmChannelInfo() = default;

    QString strName;
    quint32 nAlarmChnId = 0; // alarm input or alarm output id
    quint8 byState = 0;      // outputs: 1 switched on, 0 off; inputs: always 0
};
