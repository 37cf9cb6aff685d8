/*
 * Fills and changes a device record in place: it starts with empty text fields, drops its login
 * state after a logoff and takes over the operator's edits from another record.
 */
#include "QDevInfo.h"

#include <QDateTime>

#include <cstring>

QDevInfo::QDevInfo()
{
    // The char arrays have no initializer in the class; without this they would hold indeterminate
    // bytes and perhaps no terminating NUL.
    std::memset(szIp, 0, sizeof szIp);
    std::memset(szDevType, 0, sizeof szDevType);
    std::memset(szUser, 0, sizeof szUser);
    std::memset(szPassword, 0, sizeof szPassword);
    std::memset(szCardSn, 0, sizeof szCardSn);
}

void QDevInfo::SetDefaultState()
{
    nLoginState = 0;
    lLoginHandle = 0;
    nLastError = 0;
    nCapsQueried = 0;
    nLoginTime = 0;
    for (QDevChannelInfo& channel : channelInfo)
        channel.nStreamCaps = 0;
    nStateTime = static_cast<quint32>(QDateTime::currentSecsSinceEpoch());
}

void QDevInfo::CopyEditedFields(const QDevInfo& src)
{
    strTitle = src.strTitle;
    strDesc = src.strDesc;
    std::memcpy(szIp, src.szIp, sizeof szIp);
    std::memcpy(szUser, src.szUser, sizeof szUser);
    std::memcpy(szPassword, src.szPassword, sizeof szPassword);
    std::memcpy(szDevType, src.szDevType, sizeof szDevType);
    strModel = src.strModel;
    nPort = src.nPort;
    nLoginType = src.nLoginType;
    if (src.nLoginType == 2)
        std::memcpy(szCardSn, src.szCardSn, sizeof szCardSn);
    // Bounded before the loop so that the index stays inside the table: 300 becomes 256, -1
    // becomes 0. Names beyond the count keep their old text.
    nChannelNum = qBound(0, src.nChannelNum, MaxChannels);
    for (int k = 0; k < nChannelNum; ++k)
        channelInfo[k].strName = src.channelInfo[k].strName;
    nAlarmInNum = qBound(0, src.nAlarmInNum, MaxAlarmInputs);
    for (int k = 0; k < nAlarmInNum; ++k)
        alarmInInfo[k].strName = src.alarmInInfo[k].strName;
    nAlarmOutNum = qBound(0, src.nAlarmOutNum, MaxAlarmOutputs);
    for (int k = 0; k < nAlarmOutNum; ++k)
        alarmOutInfo[k].strName = src.alarmOutInfo[k].strName;
}
