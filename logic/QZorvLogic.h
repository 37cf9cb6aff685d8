#pragma once

#include "AlarmLinkInfo.h"
#include "NetWaitTime.h"
#include "QAlarm.h"
#include "QAlarmInterface.h"
#include "QAlarmSound.h"
#include "QDevAlarmOutputCtrl.h"
#include "QDeviceManager.h"
#include "QKelmDecoder.h"
#include "QPTZ.h"
#include "QReal.h"
#include "QRealRestoreInfo.h"
#include "QReplay.h"
#include "QReplayWndInfoEx.h"
#include "QSchChannelRun.h"
#include "QSchemeTask.h"
#include "QSysRuntimeInfo.h"
#include "QUnDealAlarmLinkList.h"
#include "QWatchedLocks.h"
#include "QWndOpenInfo.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QQueue>
#include <QReadWriteLock>
#include <QString>
#include <QVector>
#include <QtGui/qwindowdefs.h>

#include <kelmnetsdk.h>

#include <atomic>
#include <shared_mutex>
#include <cstdint>

// The one object through which every window reaches devices, streams and the stored
// configuration. Created once through Singleton<QZorvLogic>; tests may build it directly.
//
// Lock order: m_lockSchRun before m_lockRealWnd; m_lockRealWnd and m_lockAlarmWnd before the
// registry lock, the stream-table lock and the port-pool lock; m_mutexAlarmMsg before the
// registry lock, m_lockAlarmCfg, m_mutexAlarmLink, the alarm-store mutex and the sound mutex; the
// alarm-store mutex before m_lockAlarmCfg (read); m_mutexUnDealLink before the registry lock; a
// play-list mutex is never held while m_mutexPlayBack is taken. No pane lock, playback mutex or
// stream-table lock is held across an SDK call that stops a stream or starts, seeks or stops a
// playback; the registry lock is never held across any SDK call.
class QZorvLogic : public QAlarmInterface
{
public:
    static constexpr int m_nVideoWndMaxCount = 16;
    static constexpr int PlayBackWndCount = 4;
    static constexpr int AlarmWndMaxCount = 16;
    static constexpr int DefaultAlarmWndCount = 4;
    static constexpr int AlarmLinkQueueMax = 256;

    QZorvLogic();
    virtual ~QZorvLogic(); // virtual: the unit tests build a subclass
    QZorvLogic(const QZorvLogic&) = delete;
    QZorvLogic& operator=(const QZorvLogic&) = delete;

    // Loads the device list, the schemes and the alarm documents; called once, right after
    // construction.
    void Init();

    // The number of alarm-linked panes for the setting: the smallest pane layout that holds that
    // many panes (1, 4, 6, 7, 8, 9, 13 or 16), the default 4 outside 1 to 16. The alarm window's
    // grid shows exactly these panes.
    static int AlarmPaneCountFor(int setting);

    // The logic while it exists, without creating one: SDK callbacks that come late find none. A thread
    // other than the GUI and SDK threads (the login queue's) reaches it through a QLogicUse instead, which
    // the destructor waits for.
    static QZorvLogic* Active();

    // Device operations (GetDevice and DeviceLogin also on the login queue's threads, the others on the
    // GUI thread; QZorvLogicDevice.cpp).
    void GetDevice(quint32 deviceId, QDevInfo& dev);
    int DeviceLogin(quint32 deviceId);
    int GetAllDevice(QVector<QDevInfo>& devs);
    int UpdateDevChnlNa(quint32 deviceId, int channel, const QString& name);
    int UpdateDevAlarmOutputChnlNa(quint32 deviceId, int output, const QString& name);
    int GetATMDevState(quint32 deviceId, QVector<QString>& tradeTypes, QVector<QString>& abnormalTypes);
    // Closes every live, playback and alarm-linked pane that shows the device, remembering its
    // live slots for the next login unless noRestore, then logs it off: 0, or -1 when it was not
    // logged in. No stream of the device is left in a pane when its SDK login ends.
    int DeviceLogoff(quint32 deviceId, bool noRestore);
    // Takes a deleted device out of the arming and linkage configuration (its sources, its arming
    // record, every policy and action of its cameras) and of the monitoring schemes, and forgets
    // its restore entries and pending links: its id will name another device.
    void DeleteDeviceSyncConfig(const QDevInfo& device);
    // Stores the output's new state (1 on, anything else off) in the record and sends the action
    // to the device when it is logged in: 0 accepted, -1 otherwise (and for an output outside
    // 0 to 63, which changes nothing).
    int DevAlarmOutputCtrl(quint32 deviceId, int output, int action);

    // Pane records.
    int GetRealPlayWndOpenInfo(int pane, QWndOpenInfo& info);
    int GetWndUseState(int pane);

    // Whether a re-login message for the device still concerns its current login: true once per lost
    // login, false when that loss was already taken or a new login has replaced the lost one. The
    // main window asks before it logs the device off for a re-login.
    bool TakeLostLogin(quint32 deviceId);

    // The device and channel of a live SDK stream; -1 for a handle not in the stream table.
    int GetRealHandleInfo(int32_t loginHandle, int32_t handle, quint32& devId, int& channel);

    // Playback panes 0 to 3 (QZorvLogicPlayBack.cpp). Results of a play start: 0 started, -1 bad
    // pane, -201 the device channel plays in a playback pane, -202 it is being downloaded, -203 no
    // decoder port, -204 the SDK refused the play.
    enum PlayBackResult {
        PlayBackStarted = 0,
        PlayBackBadRequest = -1,
        PlayBackNoWindow = -101,
        PlayBackSameChannel = -201,
        PlayBackInDownload = -202,
        PlayBackNoDecoder = -203,
        PlayBackRefused = -204,
        PlayBackInConvert = -205
    };
    // Commands of RunPlayBackCommand.
    enum PlayBackCommand {
        PlayBackStop = 1,
        PlayBackSeekBySize = 2,
        PlayBackPause = 3,
        PlayBackNormal = 4,
        PlayBackFaster = 5,
        PlayBackSlower = 6,
        PlayBackSeekByTime = 7,
        PlayBackNothing = 8
    };
    static constexpr int PlayBackSpeedMin = 0;
    static constexpr int PlayBackSpeedNormal = 3;
    static constexpr int PlayBackSpeedMax = 6;

    int PlayBackDeviceRecord(int pane, WId window, quint32 deviceId, const NET_RECORDFILE_INFO& record);
    // Plays the first file and makes all of them the pane's play list; an empty vector stops the
    // pane and empties its list.
    int PlayBackDeviceRecordEx(int pane, WId window, quint32 deviceId, const QVector<NET_RECORDFILE_INFO>& records);
    int PlayBackByItem(int pane, WId window, int item);
    int PlayBackPlayNext(int pane, WId window);
    int StopPlayBack(int pane);
    int PlayBackClearExtInfo(int pane);
    // 0 when done or nothing to do; -1 for a bad pane or a pane not of exactly one slot.
    int RunPlayBackCommand(int pane, int command, int value);
    int GetPlayBackWndOpenInfo(int pane, QWndOpenInfo& info);
    // Appends copies of the play list to list and gives the current index.
    int GetWndPlayListInfo(int pane, int& index, QVector<QDecoderChannelInfo>& list);
    // Keeps the span, device and channel of the last search by time for the pane; -1 for a bad pane.
    int SetReplayQueryByTime(int pane, const NET_TIME& start, const NET_TIME& end, quint32 deviceId, int channel);
    bool IsPlayBackDecoderPlayFinish(int pane);
    int PlayBackGetPlayBackAssociateInfo(int pane, QVector<int>& panes);
    static QString GetPlayBackErrorDesc(int result);
    // Feeds one block of a play to its pane: 0 taken or dropped, -1 not taken (offer it again).
    int GetRecordData(int32_t handle, unsigned char* data, uint32_t size);

    // The download list (QZorvLogicDownload.cpp).
    int AddDownLoadList(quint32 deviceId, const NET_RECORDFILE_INFO& record);
    int GetDownLoadPos(int32_t handle, int position, int total, int ignored);
    int GetDevPlayBackHanleInfo(int32_t ignored, int32_t handle, quint32& deviceId, int& channel);

    // Live streams in the live panes. The pane open result: 0 opened (or already shown, or no
    // free slot), 201 opened with another stream type than asked, -1 bad pane, -203 no decoder
    // port, -204 the SDK refused the stream, -205 the device is not logged in.
    int RealPlay(quint32 devId, int channel, int pane, WId hWnd, int streamType);
    // Closes one slot (0 to 15) or every slot (-1) of a live pane; keepDecoder keeps and empties
    // the decoder port for the pane's next stream.
    int StopRealWndPlay(int pane, int slot, bool keepDecoder);
    // Feeds one block of a live stream to every live and alarm-linked pane that shows it.
    int GetRealData(const int32_t& handle, const unsigned char* data, const int& size);
    static void RealDataCallBack(int32_t handle, uint32_t dataType, uint8_t* buffer, uint32_t size,
                                 uintptr_t userValue);
    // Appends the live slots in use of a device (devId all bits set: every device; channel -1:
    // every channel).
    int GetRealChannelPlayInfo(QVector<QDecoderChannelInfo>& shown, quint32 devId, int channel);
    // Appends copies of the device's entries of the restore list. An entry stays in the list until
    // its pane slot plays again, so a reopen that fails is tried again at the next login.
    void GetRealRestoreInfo(quint32 devId, QVector<QRealRestoreInfo>& entries);
    // Appends 16 traffic values in bytes per second, one per live pane; -1 for a pane without one.
    void GetAllWndFlux(QVector<int>& flux);
    int RealGetFrameRate(int pane);
    int WndAdjustFluency(int pane, int level);
    int SetPicQuality(int pane, int quality);
    // Exchanges two pane records: kind 0 live panes (the scheme mark stays in place), 1 playback
    // panes. -1 for a bad second index, -2 for a bad first one.
    int ChangeWndOrder(int first, int second, int kind);

    // PTZ commands for the camera of a live pane: 1 for a single-slot pane 0 to 15, sent or not.
    int RunWndRealPTZCommand(int pane, int command, int param1, int param2, int param3, int stop);
    // Ends the command that may still run on the pane's camera.
    int StopPTZ(int pane);

    // Scheme rotation: a task claims its panes, and each tick says which camera each pane is to show.
    void InitSchChannelRunInfo(const QTaskInfo& task);
    void UnInitSchChannelRunInfo();
    void CheckSechChannel(QVector<QTaskChannelInfo>& channels);

    // QAlarmInterface: the view flag of an alarm type and, with its sound on, its wave file.
    int GetGlobalInfo(int type, QString& file) override;

    // Device alarm messages (SDK thread): 0 handled or ignored, -1 for a login handle no device has.
    int SaveAlarmInfo(int32_t command, int32_t loginHandle, const char* buffer, uint32_t length);
    // Drops or marks unarmed records in place and queues the monitoring links of armed ones.
    void ParseAlarmInfo(QVector<QAlarmInfo>& alarms);
    // 0 not armed, non-zero armed.
    int GetDevAlarmEnable(quint32 deviceId, int channel, int type);
    // Appends one entry per linkage policy of the alarm source and type.
    void GetDevAlarmLinkPolicy(quint32 deviceId, int channel, int kind, int type, QVector<AlarmLinkInfo>& links);
    // Whether live video may be opened from a device of that type text (GUI thread).
    bool IsOpenRealEnable(const char* deviceType);

    // The alarm sound (GUI thread): loops the current alarm sound file, or stops it.
    void PlayAlarmSound();
    void StopAlarmSound();
    // Makes the three documents the logic's own (deep copies) and saves them to their files.
    // Returns 0, or the first save error; the logic keeps the new documents either way.
    int SaveAlarmConfig(XMLAlarmGlobal& global, XMLAlarmEnable& enable, XMLAlarmLink& link);
    // Copies of the three alarm documents, taken under the alarm-configuration lock.
    void CopyAlarmGlobal(XMLAlarmGlobal& out);
    void CopyAlarmEnable(XMLAlarmEnable& out);
    void CopyAlarmLink(XMLAlarmLink& out);

    // Alarm-linked panes and links (GUI thread). Pane operations refuse a pane outside
    // 0 to m_nAlarmWndCount - 1 with -1.
    // Shows the live video of the link's camera in the pane; 0 or -1.
    int PlayAlarmWndLinkVideo(int pane, WId window, const AlarmLinkInfo& link);
    // Stops the pane; keepDecoder keeps its emptied decoder port for the next stream.
    int StopAlarmWndPlay(int pane, bool keepDecoder);
    // Sends a PTZ command to the pane's camera when its device is logged in.
    int RunWndAlarmPTZ(int pane, int command, int param1, int param2, int param3, int stop);
    // The pane showing the same link, given the new link fields and a new open time; -1 when none.
    int AlarmWndSameAlarmLinkOpenDeal(const AlarmLinkInfo& link);
    // The first pane not in use; -1 when all are.
    int GetUnUsedAlarmWndNum();
    // The first pane whose link comes from another alarm source; -1 when none.
    int GetAlarmWndCanCloseWndNum(const AlarmLinkInfo& link);
    bool IsAlarmLinkPriority(int type);
    int GetAlarmLinkWndOpenInfo(int pane, QWndOpenInfo& info);
    int GetAlarmWndOpenedInfo(int pane, QWndOpenInfo& info);
    // Takes the oldest entry of the link queue; -1 when it is empty.
    int GetAlarmLinkInfo(AlarmLinkInfo& link);
    // Links dropped from the front of a full link queue so far.
    int AlarmLinksDropped();
    // The pending links (see QUnDealAlarmLinkList).
    void AddUnDealAlarmLink(int kind, const AlarmLinkInfo& link, bool front);
    int GetUnDealAlarmLink(QUnDealAlarmLink& entry, int window);
    int GetUnDealAlarmLink(QVector<QUnDealAlarmLink>& entries, quint32 deviceId, int channel);
    bool RemoveSameUnDealAlarmLink(int kind, const AlarmLinkInfo& link);

    // SDK callbacks registered by the constructor.
    static void DisConnectCallback(int32_t loginHandle, char* deviceAddress, int32_t devicePort,
                                   uintptr_t userValue);
    static void SubDisConnectCallback(int32_t type, int32_t reserved, int32_t operateHandle,
                                      int32_t loginHandle, uintptr_t userValue);
    static int32_t MessCallBack(int32_t command, int32_t loginHandle, char* body, uint32_t length,
                                char* deviceAddress, int32_t devicePort, uintptr_t userValue);
    static void DownLoadPosCallBack(int32_t handle, uint32_t totalSize, uint32_t playedSize,
                                    uintptr_t userValue);
    static int32_t PlayBackDataCallBack(int32_t handle, uint32_t dataType, uint8_t* data,
                                        uint32_t size, uintptr_t userValue);
    static void DownLoadByTimePosCallback(int32_t handle, uint32_t totalSize, uint32_t doneSize,
                                          int32_t index, NET_RECORDFILE_INFO record,
                                          uintptr_t userValue);

    // Copies for the windows, each taken under the lock that guards the original. Window code reads
    // the logic's guarded state only through these, the Copy... and the Get...Info operations above.
    QList<QRealRestoreInfo> GetRealRestoreList();
    QList<QWndOpenInfo> GetDownLoadList();
    QList<AlarmLinkInfo> GetAlarmLinkQueue();

    // Members other subsystems use directly: each guards its own state, or is set once by Init.
    QDeviceManager m_devManager;
    QSchemeTask m_schemeTask;
    QSysRuntimeInfo m_sysRuntimeInfo;
    int m_nTourIndex = 0;
    int m_nTourStepStart = 0;
    bool m_bInited = false;
    int m_nAlarmWndCount = 0;
    QReplay m_replay;
    QAlarm m_alarm;
    QDevAlarmOutputCtrl m_devAlarmOutputCtrl;
    QKelmDecoder m_decoder;
    QReal m_real{&QZorvLogic::RealDataCallBack};
    QPTZ m_ptz;
    QAlarmSound m_alarmSound;      // the alarm sound file and object, under the sound mutex
    NET_WAITTIME m_waitTime;
    QUnDealAlarmLinkList m_unDealAlarmLinks; // the pending-link list, under the pending-link mutex

private:
    // The unit tests' subclass reaches the guarded state to set up and inspect it.
    friend class QZorvLogicForTest;

    // The logic's locks and the state they guard.
    QReplayWndInfoEx m_replayWndInfo[PlayBackWndCount];
    XMLAlarmGlobal m_alarmGlobal;
    XMLAlarmEnable m_alarmEnable;
    XMLAlarmLink m_alarmLink;
    QWndOpenInfo m_realWndInfo[m_nVideoWndMaxCount];
    QWndOpenInfo m_playBackWndInfo[PlayBackWndCount];
    QWndOpenInfo m_alarmWndInfo[AlarmWndMaxCount];
    std::shared_mutex m_lockSchRun; // the rotation queues
    // The pane and alarm-configuration locks: standard locks (thread checkers see them) that a test can
    // watch (QHeldLocks). The live and alarm-pane locks are taken by every live data block.
    QWatchedSharedMutex m_lockAlarmCfg{"alarm configuration"}; // the three alarm documents
    QWatchedSharedMutex m_lockAlarmWnd{"alarm panes"};         // the alarm-linked pane records
    QWatchedSharedMutex m_lockRealWnd{"live panes"};           // the live pane records and the restore list
    QWatchedMutex m_mutexPlayBack{"playback panes"}; // the playback pane records, the download list, the link flags
    QMutex m_mutexAlarmMsg;        // one device message at a time through the alarm handling
    QMutex m_mutexAlarmLink;       // the link queue
    QList<QWndOpenInfo> m_downloadList;
    QList<AlarmLinkInfo> m_alarmLinkQueue; // at most AlarmLinkQueueMax, one per camera
    int m_nAlarmLinksDropped = 0;          // under m_mutexAlarmLink
    QList<QRealRestoreInfo> m_realRestoreList;
    QVector<QQueue<_Sch_Channel_Run>> m_schChannelRun;
    bool m_bPlayBackAssociate[PlayBackWndCount] = {false, false, false, false};

    // A lost login of the device (SDK thread): posts the re-login message unless this login's loss
    // was announced already or the login is no longer the device's.
    void AnnounceLostLogin(quint32 deviceId, int32_t loginHandle);

    // Queues a monitoring link: a camera already queued takes the newer link in its place, and a full
    // queue drops its oldest link. True when the queue grew (one more message to post).
    bool QueueAlarmLink(const AlarmLinkInfo& link);

    static bool IsLivePane(int pane);
    int TunePaneDecoders(int pane, int value, int (QKelmDecoder::*tune)(int, int),
                         int32_t QWndOpenInfo::*setting);
    // Sends the stop of the command remembered for the slot; false when none could be sent.
    bool SendRunningPtzStop(const QDecoderChannelInfo& slot);
    void SetRememberedPtzCommand(int pane, int32_t handle, int command);
    bool IsSchemePane(int pane);
    void SetSchemePane(int pane, bool scheme);

    // Alarm-linked panes in use, and whether pane is one of them.
    int AlarmPaneCount() const;
    bool IsAlarmPane(int pane) const;
    // Whether a live or alarm-linked pane shows the camera (GUI thread).
    bool IsCameraShown(quint32 devId, int channel);
    // Closes the decoder port a free alarm-linked pane still holds.
    void ReleaseIdleAlarmPanePort(int pane);
    // Under m_mutexPlayBack: whether a playback slot plays the device channel.
    bool IsChannelInPlayBack(quint32 deviceId, uint32_t channel) const;
    bool IsChannelInDownload(quint32 deviceId, uint32_t channel) const;
    // Under m_mutexPlayBack, released around the SDK calls: stops the pane's play and frees its slot.
    void StopPlayBackSlot(int pane, QMutexLocker<QWatchedMutex>& locker);
    // Frees the pane's slot without an SDK call, then closes its decoder port with the mutex released.
    void ReleasePlayBackSlot(int pane, QMutexLocker<QWatchedMutex>& locker);
    // Stops a finished play and starts its file again; false when the device refused.
    bool RestartPlayBack(int pane, bool byTime, QMutexLocker<QWatchedMutex>& locker);
    void SeekPlayBack(int pane, int command, int value, QMutexLocker<QWatchedMutex>& locker);
    // The device's SDK login handle; 0 when it is not logged in or not registered.
    int32_t LoginHandleOf(quint32 deviceId) const;

    static std::atomic<QZorvLogic*> s_active;
    struct LostLogin
    {
        int32_t loginHandle = 0;
        bool taken = false;
    };
    QMutex m_mutexLostLogin; // the last lost login of each device; held with no other lock
    QHash<quint32, LostLogin> m_lostLogins;
    // Panes whose play is being started or restarted (the SDK may already send its data). Under
    // m_mutexPlayBack.
    bool m_bPlayBackStarting[PlayBackWndCount] = {false, false, false, false};
    // Panes whose seek is being sent and decoder emptied: their data are refused. Under m_mutexPlayBack.
    bool m_bPlayBackSeeking[PlayBackWndCount] = {false, false, false, false};
};
