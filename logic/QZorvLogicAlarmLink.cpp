// Alarm-linked video: the link queue that message 110 announces.

#include "QZorvLogic.h"

int QZorvLogic::GetAlarmLinkInfo(AlarmLinkInfo& link)
{
    QMutexLocker queueLock(&m_mutexAlarmLink);
    if (m_alarmLinkQueue.isEmpty())
        return -1;
    link = m_alarmLinkQueue.takeFirst();
    return 0;
}
