// Device alarm messages: from the SDK's message callback through the alarm state, the arming and
// linkage documents and the alarm store to the alarm sound and the queued linked videos.
//
// Everything but IsOpenRealEnable runs on the SDK thread that delivers the message, one message at
// a time under the alarm-message mutex. Inside it the registry lock, the alarm-configuration lock
// (read), the link-queue mutex, the alarm-store mutex and the sound mutex are taken one after
// another; only the store nests the alarm-configuration lock (read) through GetGlobalInfo.

#include "QZorvLogic.h"

#include "LockGuards.h"

#include "LogicMessages.h"
#include "QAlarmConfigReader.h"
#include "QLogicReceivers.h"
#include "QSystemInfo.h"
#include "Singleton.h"

#include <QObject>

#include <cstring>

namespace {

constexpr int32_t IgnoredCommand = 0x210F;

QSystemInfo& Settings()
{
    return *Singleton<QSystemInfo>::instance();
}

} // namespace

int32_t QZorvLogic::MessCallBack(int32_t command, int32_t loginHandle, char* body, uint32_t length, char*,
                                 int32_t, uintptr_t)
{
    if (QZorvLogic* logic = Active())
        logic->SaveAlarmInfo(command, loginHandle, body, length);
    return 1;
}

int QZorvLogic::SaveAlarmInfo(int32_t command, int32_t loginHandle, const char* buffer, uint32_t length)
{
    QMutexLocker messageLock(&m_mutexAlarmMsg);
    if (command == IgnoredCommand)
        return 0;

    QVector<QAlarmInfo> alarms;
    if (m_devManager.UpdateDeviceAlarmInfo(loginHandle, quint32(command), buffer, length, alarms) < 0)
        return -1;

    _systemconfig_tag& config = Settings().sysConfig;
    if (!config.bDefineAllAlarm.load())
        return 0;

    ParseAlarmInfo(alarms);

    QString soundFile;
    bool begins = false;
    for (QAlarmInfo& alarm : alarms) {
        const QString file = m_alarm.DealAlarmInfo(int(alarm.nAlarmCmd), alarm);
        if (!file.isEmpty())
            soundFile = file;
        if (alarm.nAlarmState == 1)
            begins = true;
    }

    if (begins && !soundFile.isEmpty()) {
        m_alarmSound.SetSoundFile(soundFile);
        QLogicReceivers::PostToMainWindow(MsgPlayAlarmSound, 0, 0);
        QLogicReceivers::PostToMainWindow(MsgChangeAlarmSoundState, config.bUseAlarmSoundLast.load() ? 1 : 0,
                                          quint32(config.nAlarmSoundLastTime.load()));
    }
    return 0;
}

void QZorvLogic::ParseAlarmInfo(QVector<QAlarmInfo>& alarms)
{
    const bool keepUnarmed = Settings().sysConfig.bAddNotDefendAlarmInfoToRecord;

    QVector<QAlarmInfo> retained;
    retained.reserve(alarms.size());
    QVector<AlarmLinkInfo> links;
    for (QAlarmInfo& alarm : alarms) {
        int type = 0;
        int kind = 0;
        if (!QAlarmConfigReader::ArmableAlarm(alarm.nAlarmCmd, type, kind)) {
            retained.append(alarm);
            continue;
        }
        if (GetDevAlarmEnable(alarm.nDevId, alarm.nChannelNo, type) != 0) {
            GetDevAlarmLinkPolicy(alarm.nDevId, alarm.nChannelNo, kind, type, links);
            retained.append(alarm);
        } else if (keepUnarmed) {
            alarm.strAlarmText = QStringLiteral("%1 %2").arg(alarm.strAlarmText,
                                                             QObject::tr("Alarm has not been armed."));
            alarm.nAlarmState = 0;
            retained.append(alarm);
        }
    }

    for (const AlarmLinkInfo& link : links) {
        if (link.nAction != AlarmLinkInfo::Record && QueueAlarmLink(link))
            QLogicReceivers::PostToMainWindow(MsgAlarmWndOpen, 0, 0);
    }

    alarms = std::move(retained);
}

bool QZorvLogic::QueueAlarmLink(const AlarmLinkInfo& link)
{
    QMutexLocker queueLock(&m_mutexAlarmLink);
    for (AlarmLinkInfo& queued : m_alarmLinkQueue) {
        if (queued.nCameraDevId == link.nCameraDevId && queued.nCameraChannel == link.nCameraChannel) {
            queued = link;
            return false;
        }
    }
    const bool full = m_alarmLinkQueue.size() >= AlarmLinkQueueMax;
    if (full) {
        m_alarmLinkQueue.removeFirst();
        ++m_nAlarmLinksDropped;
    }
    m_alarmLinkQueue.append(link);
    // A full queue already has a message on its way for each entry.
    return !full;
}

int QZorvLogic::AlarmLinksDropped()
{
    QMutexLocker queueLock(&m_mutexAlarmLink);
    return m_nAlarmLinksDropped;
}

int QZorvLogic::GetDevAlarmEnable(quint32 deviceId, int channel, int type)
{
    const auto configLock = ReadLocked(m_lockAlarmCfg);
    return QAlarmConfigReader::ArmValue(m_alarmEnable, deviceId, channel, type);
}

void QZorvLogic::GetDevAlarmLinkPolicy(quint32 deviceId, int channel, int kind, int type,
                                       QVector<AlarmLinkInfo>& links)
{
    const auto configLock = ReadLocked(m_lockAlarmCfg);
    QAlarmConfigReader::AppendLinks(m_alarmLink, deviceId, channel, kind, type, links);
}

int QZorvLogic::GetGlobalInfo(int type, QString& file)
{
    const auto configLock = ReadLocked(m_lockAlarmCfg);
    return QAlarmConfigReader::GlobalInfo(m_alarmGlobal, type, file);
}

bool QZorvLogic::IsOpenRealEnable(const char* deviceType)
{
    if (!deviceType || std::strcmp(deviceType, "NVR") != 0)
        return true;
    return Settings().specialSetting.bEnableNVROpenReal;
}
