#pragma once

// The records of the settings singleton, filled from Zorv_Config.ini (and the skin files) once and
// then read by every window and thread without a lock.

#include "SkinRecords.h"

#include <QString>
#include <QVector>

#include <atomic>

struct _superuserinfo_tag
{
    QString strSUserID;
};

struct _systemconfig_tag
{
    QString strDeviceXmlPath;
    QString strSchemeTaskXmlPath;
    QString strAlarmGlobalXmlPath;
    QString strAlarmEnableXmlPath;
    QString strAlarmLinkXmlPath;
    QString strVersion;
    QString strShortName;
    int nMaxAlarmRecordInfo = 1000;
    int nDevMaxCount = 50; // as read; bound it with QSystemInfo::BoundedDevMaxCount before use
    int nAlarmVideoSubWndCount = 4;
    // The alarm configuration dialog changes these three on the GUI thread while SDK threads read them.
    std::atomic<int> nAlarmSoundLastTime{5};
    int nAlarmHistoryRefreshInterval = 3;
    std::atomic<bool> bUseAlarmSoundLast{false};
    std::atomic<bool> bDefineAllAlarm{true};
    bool bAddNotDefendAlarmInfoToRecord = false;
    _superuserinfo_tag superUserInfo;
    int nNetworkRateType = 0;
    int nLoginPoolSize = 8; // as read; bound it with QSystemInfo::BoundedLoginPoolSize before use
    _skinmainconfig_tag skinMain;
    _skindevmanageconfig_tag skinDevManage;
    _skinalarmconfig_tag skinAlarmConfig;
    _skinrecordmanage_tag skinRecordManage;
    _skinschememanage_tag skinSchemeManage;
    _skinalarmhistory_tag skinAlarmHistory;
    _skin_alarm_linkvideo_dlg_setting_tag skinAlarmLinkVideo;
};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "alarm-sound settings are read and written as whole values");

struct _specialsetting_tag
{
    int nPresetMinValue = 1;
    int nPresetMaxValue = 128;
    int nAutoTourMinValue = 1;
    int nAutoTourMaxValue = 8;
    int nPatternMinValue = 1;
    int nPatternMaxValue = 5;
    bool bEnableNVROpenReal = false;
    QVector<QString> vecDonotAlarmCfgDevType;
    QVector<QString> vecDonotRealMonitorDevType;
};
