// The alarm sound, driven by the main window on the GUI thread, and the saving of a new alarm
// configuration.

#include "QZorvLogic.h"

#include "LockGuards.h"

#include "QSystemInfo.h"
#include "Singleton.h"

// Playing and stopping go straight to the sound player. A save replaces all three documents under
// one write lock, and each Copy method fills the caller's document under the read lock, so no
// single copy is taken halfway through a save.
void QZorvLogic::PlayAlarmSound()
{
    m_alarmSound.Play();
}

void QZorvLogic::StopAlarmSound()
{
    m_alarmSound.Stop();
}

int QZorvLogic::SaveAlarmConfig(XMLAlarmGlobal& global, XMLAlarmEnable& enable, XMLAlarmLink& link)
{
    const _systemconfig_tag& config = Singleton<QSystemInfo>::instance()->sysConfig;
    const auto configLock = WriteLocked(m_lockAlarmCfg);
    m_alarmGlobal.copy(&global);
    m_alarmEnable.copy(&enable);
    m_alarmLink.copy(&link);

    // All three files are written before a result is looked at, so one failure does not keep the
    // others from being written. The first non-zero result is returned, and the members hold the
    // new configuration even then.
    const int results[] = {
        m_alarmGlobal.saveFile(config.strAlarmGlobalXmlPath.toUtf8().constData()),
        m_alarmEnable.saveFile(config.strAlarmEnableXmlPath.toUtf8().constData()),
        m_alarmLink.saveFile(config.strAlarmLinkXmlPath.toUtf8().constData()),
    };
    for (int result : results) {
        if (result != 0)
            return result;
    }
    return 0;
}

void QZorvLogic::CopyAlarmGlobal(XMLAlarmGlobal& out)
{
    const auto configLock = ReadLocked(m_lockAlarmCfg);
    out.copy(&m_alarmGlobal);
}

void QZorvLogic::CopyAlarmEnable(XMLAlarmEnable& out)
{
    const auto configLock = ReadLocked(m_lockAlarmCfg);
    out.copy(&m_alarmEnable);
}

void QZorvLogic::CopyAlarmLink(XMLAlarmLink& out)
{
    const auto configLock = ReadLocked(m_lockAlarmCfg);
    out.copy(&m_alarmLink);
}
