/*
 * Brings the logic up and down, loads its stored configuration, hands out copies of guarded state
 * and turns lost SDK connections into re-login messages. The constructor registers the SDK
 * callbacks and publishes the object last; the callbacks find it through Active() and do nothing
 * while that is null. A loss is traced to a device id, and AnnounceLostLogin records the lost
 * login handle and posts one message for it. The main window then calls TakeLostLogin, which
 * accepts that loss once and only while the login is still current.
 */
#include "QZorvLogic.h"

#include "LockGuards.h"

#include "QLogicReceivers.h"
#include "QLogicUse.h"
#include "QNetworkTimings.h"
#include "QSystemInfo.h"
#include "Singleton.h"

std::atomic<QZorvLogic*> QZorvLogic::s_active{nullptr};

namespace {

QSystemInfo& Settings()
{
    return *Singleton<QSystemInfo>::instance();
}

} // namespace

QZorvLogic::QZorvLogic()
{
    CLIENT_Init(&QZorvLogic::DisConnectCallback, reinterpret_cast<uintptr_t>(this));

    NET_TIMINGS timings;
    // Gives both the SDK timings and m_waitTime, so it must run before the SetWaitTime calls below
    // hand m_waitTime on.
    QNetworkTimings::ForRateType(Settings().sysConfig.nNetworkRateType, timings, m_waitTime);
    CLIENT_SetNetworkParam(&timings);

    CLIENT_SetSubconnCallBack(&QZorvLogic::SubDisConnectCallback, 0);
    CLIENT_SetDVRMessCallBack(&QZorvLogic::MessCallBack, 0);

    m_devAlarmOutputCtrl.SetWaitTime(m_waitTime);
    m_replay.SetWaitTime(m_waitTime);
    m_replay.SetCallBackFunc(&QZorvLogic::DownLoadPosCallBack, &QZorvLogic::PlayBackDataCallBack,
                             &QZorvLogic::DownLoadByTimePosCallback);

    // Comes after all the set-up above: a disconnect callback that arrives earlier gets null from
    // Active() and returns.
    s_active.store(this);
    QLogicUse::Publish(this);
}

QZorvLogic::~QZorvLogic()
{
    QLogicUse::Withdraw(this); // a login in progress on the queue's threads ends first
    QZorvLogic* self = this;
    // Clears the pointer only if it still names this object, so another instance stored since
    // stays active. A callback that fetched the pointer before this may still be running; the
    // members outlive it because CLIENT_Cleanup joins its thread first.
    s_active.compare_exchange_strong(self, nullptr);

    CLIENT_SetDVRMessCallBack(nullptr, 0);
    CLIENT_Cleanup(); // joins every SDK thread: no callback runs after this
    m_alarmSound.Stop();
    // The members go in reverse order; the sound object goes with m_alarmSound. No stream is
    // stopped, no port closed and no device logged out here: the main window has done that.
}

QZorvLogic* QZorvLogic::Active()
{
    return s_active.load();
}

int QZorvLogic::AlarmPaneCountFor(int setting)
{
    if (setting < 1 || setting > AlarmWndMaxCount)
        return DefaultAlarmWndCount;
    // The first match wins, so the layouts must stay in ascending order: a setting of 5 gives 6,
    // and 10 gives 13.
    for (int layout : {1, 4, 6, 7, 8, 9, 13, 16}) {
        if (layout >= setting)
            return layout;
    }
    return AlarmWndMaxCount;
}

void QZorvLogic::Init()
{
    m_bInited = true;
    const QSystemInfo& settings = Settings();

    const _systemconfig_tag& config = settings.sysConfig;
    m_nAlarmWndCount = AlarmPaneCountFor(config.nAlarmVideoSubWndCount);

    m_devManager.SetDeviceMaxCount(unsigned(QSystemInfo::BoundedDevMaxCount(config.nDevMaxCount)));
    m_devManager.ReadDeviceInfo(config.strDeviceXmlPath);
    m_schemeTask.ReadSchemeTaskInfo(config.strSchemeTaskXmlPath);
    m_alarmGlobal.loadFile(config.strAlarmGlobalXmlPath.toUtf8().constData());
    m_alarmEnable.loadFile(config.strAlarmEnableXmlPath.toUtf8().constData());
    m_alarmLink.loadFile(config.strAlarmLinkXmlPath.toUtf8().constData());

    m_alarm.SetMaxAlarmNum(config.nMaxAlarmRecordInfo);
    m_alarm.SetAlarmInterface(this);

    {
        // The block releases the pane lock before the playback mutex is taken, so Init never holds
        // both.
        const auto locker = WriteLocked(m_lockRealWnd);
        for (QWndOpenInfo& pane : m_realWndInfo) {
            pane.nDecodeType = 0;
            pane.nChannelCount = 1;
        }
    }
    QMutexLocker locker(&m_mutexPlayBack);
    for (bool& associate : m_bPlayBackAssociate)
        associate = false;
}

void QZorvLogic::GetDevice(quint32 deviceId, QDevInfo& dev)
{
    m_devManager.GetDevice(deviceId, dev);
}

int QZorvLogic::DeviceLogin(quint32 deviceId)
{
    return m_devManager.DeviceLogin(deviceId);
}

int QZorvLogic::GetRealPlayWndOpenInfo(int pane, QWndOpenInfo& info)
{
    // The unsigned comparison rejects both ends at once: -1 becomes 4294967295, which is not below
    // 16. info is then left untouched.
    if (unsigned(pane) >= unsigned(m_nVideoWndMaxCount))
        return -1;
    const auto locker = ReadLocked(m_lockRealWnd);
    info = m_realWndInfo[pane];
    return 0;
}

int QZorvLogic::GetWndUseState(int pane)
{
    if (unsigned(pane) >= unsigned(m_nVideoWndMaxCount))
        return -1;
    const auto locker = ReadLocked(m_lockRealWnd);
    const QWndOpenInfo& info = m_realWndInfo[pane];
    // Only a single-slot pane reports its slot's state; a pane with, say, 4 slots reads as 0 even
    // while they play.
    return info.nChannelCount == 1 ? info.channels[0].nState : 0;
}

QList<QRealRestoreInfo> QZorvLogic::GetRealRestoreList()
{
    const auto locker = ReadLocked(m_lockRealWnd);
    return m_realRestoreList;
}

QList<QWndOpenInfo> QZorvLogic::GetDownLoadList()
{
    QMutexLocker locker(&m_mutexPlayBack);
    return m_downloadList;
}

QList<AlarmLinkInfo> QZorvLogic::GetAlarmLinkQueue()
{
    QMutexLocker locker(&m_mutexAlarmLink);
    return m_alarmLinkQueue;
}

// The result reflects the stream table only. The device id comes from the login handle's record,
// and AnnounceLostLogin ignores an id of 0.
int QZorvLogic::GetRealHandleInfo(int32_t loginHandle, int32_t handle, quint32& devId, int& channel)
{
    if (m_real.GetRealHandleInfo(handle, channel) != 0)
        return -1;
    QDevInfo dev;
    m_devManager.GetDevByHandle(loginHandle, dev);
    devId = dev.nDevId;
    return 0;
}

void QZorvLogic::DisConnectCallback(int32_t loginHandle, char*, int32_t, uintptr_t)
{
    QZorvLogic* logic = Active();
    if (!logic)
        return;
    QDevInfo dev;
    logic->m_devManager.GetDevByHandle(loginHandle, dev);
    logic->AnnounceLostLogin(dev.nDevId, loginHandle);
}

void QZorvLogic::SubDisConnectCallback(int32_t type, int32_t, int32_t operateHandle,
                                       int32_t loginHandle, uintptr_t)
{
    QZorvLogic* logic = Active();
    if (!logic)
        return;
    // Stays 0 for other connection types and for a playback handle found in no pane, which ends in
    // no announcement.
    quint32 deviceId = 0;
    if (type == KELM_SUBCONN_REALPLAY) {
        int channel = 0;
        if (logic->GetRealHandleInfo(loginHandle, operateHandle, deviceId, channel) != 0)
            return;
    } else if (type == KELM_SUBCONN_PLAYBACK) {
        // Held only for this branch: found points into the pane records, so the id is copied out
        // before the mutex is released and AnnounceLostLogin takes its own locks.
        QMutexLocker locker(&logic->m_mutexPlayBack);
        const QDecoderChannelInfo* found = nullptr;
        for (const QWndOpenInfo& pane : logic->m_playBackWndInfo) {
            for (int slot = 0; slot < pane.SlotCount() && !found; ++slot) {
                const QDecoderChannelInfo& channel = pane.channels[slot];
                if (channel.nState == QDecoderChannelInfo::PlayBack && channel.lHandle == operateHandle)
                    found = &channel;
            }
            if (found)
                break;
        }
        if (found)
            deviceId = found->nDevId;
    }
    logic->AnnounceLostLogin(deviceId, loginHandle);
}

void QZorvLogic::AnnounceLostLogin(quint32 deviceId, int32_t loginHandle)
{
    if (deviceId == 0)
        return;
    QDevInfo dev;
    m_devManager.GetDevice(deviceId, dev);
    // A playback's loss may come without its login; a loss of an earlier login is old news.
    const int32_t current = dev.nLoginState == 1 ? dev.lLoginHandle : 0;
    // With a current login of 7, a loss reported for 7 or 0 goes on, while one for 5 is dropped.
    if (current == 0 || (loginHandle != 0 && loginHandle != current))
        return;
    {
        QMutexLocker locker(&m_mutexLostLogin);
        // A device without an entry gets one with handle 0, which cannot equal current here, so
        // its first loss is announced. Several streams failing under one login find the same
        // handle and post nothing more.
        LostLogin& lost = m_lostLogins[deviceId];
        if (lost.loginHandle == current)
            return;
        lost = LostLogin{current, false};
    }
    QLogicReceivers::PostToMainWindow(MsgAddReloginDev, deviceId, 0);
}

bool QZorvLogic::TakeLostLogin(quint32 deviceId)
{
    // Read before the mutex is taken, because m_mutexLostLogin is held with no other lock.
    QDevInfo dev;
    m_devManager.GetDevice(deviceId, dev);
    QMutexLocker locker(&m_mutexLostLogin);
    const auto lost = m_lostLogins.find(deviceId);
    if (lost == m_lostLogins.end() || lost->taken)
        return false;
    // Marked even when the check below fails, so an outdated loss is used up too. The entry stays,
    // which keeps later reports of the same handle silent; the loss of a newer login overwrites it
    // and can be taken again.
    lost->taken = true;
    return dev.nLoginState == 1 && dev.lLoginHandle == lost->loginHandle;
}

void QZorvLogic::DownLoadByTimePosCallback(int32_t, uint32_t, uint32_t, int32_t,
                                           NET_RECORDFILE_INFO, uintptr_t)
{
}
