#pragma once

#include "QAlarmInfo.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

struct QDevChannelInfo;
struct QDevAlarmChannelInfo;

// The last alarm states a device reported, one entry per source (0: no alarm). A plain block,
// copied and zeroed as a whole. UpdateDeviceAlarmInfo parses one device message into it and
// yields a record for each source whose alarm has just begun (0 to exactly 1).
class QDevAlarmState
{
public:
    // Device message commands and the alarm command codes of the records they yield.
    enum MessageCommand : quint32 {
        CmdCombinedState = 0x1100, // alarm inputs, motion and video loss in one body
        CmdCameraMaskState = 0x1101,
        CmdDiskFullWord = 0x1102,
        CmdDiskErrorMask = 0x1103,
        CmdSoundState = 0x1104,
        CmdExternalAlarm = 0x2101,
        CmdMotionDetect = 0x2102,
        CmdVideoLoss = 0x2103,
        CmdCameraMask = 0x2104,
        CmdSoundDetect = 0x2105,
        CmdDiskFull = 0x2106,
        CmdDiskError = 0x2107,
        CmdEncoderAlarm = 0x210A,
    };

    // Table sizes.
    static constexpr int StateEntries = 256;
    static constexpr int MaxChannels = 256;
    static constexpr int MaxAlarmInputs = 128;
    static constexpr int MaxDisks = 32;
    // The combined body: two 32-bit counts, then 16 bytes each of inputs, motion and video loss.
    static constexpr int CombinedHeaderSize = 8;
    static constexpr int CombinedInputOffset = 8;
    static constexpr int CombinedMotionOffset = 24;
    static constexpr int CombinedVideoLossOffset = 40;
    static constexpr int CombinedEntries = 16;

    QDevAlarmState();

    void ZeroState();

    // Updates the block from one message and appends the records of the alarms that began.
    // Reads stay within length, the device's counts and the tables; a body shorter than the
    // command's fixed fields changes nothing.
    void UpdateDeviceAlarmInfo(const QString& devTitle, quint32 devId, int channelCount,
                               const QDevChannelInfo* channels, int alarmInCount,
                               const QDevAlarmChannelInfo* alarmInputs, quint32 command,
                               const unsigned char* body, quint32 length, QVector<QAlarmInfo>& alarms);

    qint32 nAlarmInState[StateEntries];
    qint32 nMotionState[StateEntries];
    qint32 nVideoLostState[StateEntries];
    qint32 nCameraMaskState[StateEntries];
    qint32 nSoundState[StateEntries];
    qint32 nDiskFullState[1];
    qint32 nDiskErrState[MaxDisks];
    qint32 nEncoderState[StateEntries];
};
