#pragma once

#include "QDevAlarmChannelInfo.h"
#include "QDevAlarmState.h"
#include "QDevChannelInfo.h"

#include <QString>
#include <QtGlobal>

// The one description of a network video device: what the operator entered, what the device
// reported at its last login, the run-time login state and the alarm state block. A value type;
// the registry keeps one record per device and hands out copies.
class QDevInfo
{
public:
    static constexpr int MaxChannels = 256;
    static constexpr int MaxAlarmInputs = 128;
    static constexpr int MaxAlarmOutputs = 64;
    static constexpr quint16 DefaultPort = 37777;

    // Sizes of the 8-bit text fields, terminating NUL included.
    static constexpr int IpSize = 65;
    static constexpr int DevTypeSize = 33;
    static constexpr int UserSize = 9;
    static constexpr int PasswordSize = 9;
    static constexpr int CardSnSize = 33;

    // Identifiers: channel d x 10000 + k, alarm input d x 10000 + 1000 + k,
    // alarm output d x 10000 + 4000 + k.
    static constexpr quint32 ChannelId(quint32 devId, int channel) { return devId * 10000u + quint32(channel); }
    static constexpr quint32 AlarmInId(quint32 devId, int input) { return devId * 10000u + 1000u + quint32(input); }
    static constexpr quint32 AlarmOutId(quint32 devId, int output) { return devId * 10000u + 4000u + quint32(output); }
    // Decoding: the device id, the whole in-device part (k, 1000 + k or 4000 + k), and the
    // number alone (k).
    static constexpr quint32 DevIdOf(quint32 id) { return id / 10000u; }
    static constexpr quint32 InDevicePartOf(quint32 id) { return id % 10000u; }
    static constexpr quint32 NumberOf(quint32 id) { return id % 1000u; }

    // Channel numbers from this one up name a device's multi-picture streams, not a camera.
    static constexpr int MultiPictureChannelBase = 1000;

    QDevInfo();

    // Resets the run-time state after a logoff; keeps what the operator entered, the counts,
    // names, ids and the alarm state block.
    void SetDefaultState();

    // Copies what the device manager edits from src: name, description, IP address, user,
    // password, type text, model, port, login type, the card serial number when src has login
    // type 2, and the counts and names of the channels, alarm inputs and alarm outputs. The id,
    // manufacturer, login state and handle, channel ids and capabilities, alarm channel ids and
    // states, alarm state block, last error and times stay.
    void CopyEditedFields(const QDevInfo& src);

    QString strTitle;
    QString strDesc;
    quint32 nDevId = 0;
    char szIp[IpSize];
    char szDevType[DevTypeSize];
    QString strManufacturer;
    QString strModel;
    char szUser[UserSize];
    char szPassword[PasswordSize];
    quint16 nPort = DefaultPort;
    qint32 nLoginState = 0;
    qint32 lLoginHandle = 0;
    qint32 nChannelNum = 0;
    QDevChannelInfo channelInfo[MaxChannels];
    qint32 nAlarmInNum = 0;
    QDevAlarmChannelInfo alarmInInfo[MaxAlarmInputs];
    qint32 nAlarmOutNum = 0;
    QDevAlarmChannelInfo alarmOutInfo[MaxAlarmOutputs];
    QDevAlarmState alarmState;
    qint32 nLoginType = 0; // 0 TCP at the device's address, 2 card serial number type
    char szCardSn[CardSnSize];
    quint32 nCapsQueried = 0;
    quint32 nLastError = 0;
    quint32 nLoginTime = 0;
    quint32 nStateTime = 0;
};
