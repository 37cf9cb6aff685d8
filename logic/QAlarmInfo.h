#pragma once

#include <QString>
#include <QtGlobal>

// One device alarm, as built from a device message and kept by the alarm store.
struct QAlarmInfo
{
    QAlarmInfo() = default;

    qint32 nSeqNo = 0;      // given by the alarm store
    quint32 nDevId = 0;
    qint32 nChannelNo = 0;  // channel, alarm input or disk number; 0 for disk full
    quint32 nAlarmCmd = 0;  // alarm command code (0x2101 .. 0x2107, 0x210A)
    qint32 nAlarmState = 0; // 1 begins; 0 kept although not armed
    quint32 nSourceId = 0;  // channel id, alarm input id, or device id x 10000 for disks
    quint32 nAlarmTime = 0; // seconds since 1970 (UTC)
    QString strAlarmText;
};
