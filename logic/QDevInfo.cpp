#include "QDevInfo.h"

#include <QDateTime>

#include <cstring>

QDevInfo::QDevInfo()
{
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
