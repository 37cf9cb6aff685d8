#pragma once

#include "SystemRecords.h"

#include <QList>
#include <QString>

class QIniFile;

// The settings singleton, reached through Singleton<QSystemInfo>::instance(). Its constructor reads
// Zorv_Config.ini and the skin files once into the public records; nothing is read again. The
// records are read directly by every thread; only the three alarm-sound fields of sysConfig change
// after construction (on the GUI thread, then saved with WriteSystemSetting).
class QSystemInfo
{
public:
    QSystemInfo();
    ~QSystemInfo();
    QSystemInfo(const QSystemInfo&) = delete;
    QSystemInfo& operator=(const QSystemInfo&) = delete;

    _systemconfig_tag sysConfig;
    _specialsetting_tag specialSetting;
    QString strAppDir;  // the application directory
    QString strDataDir; // the application directory followed by "/"
    QIniFile* pConfigIni = nullptr;

    // Saves Zorv_DefineAllAlarm, UseAlarmSoundLast and AlarmSoundLastTime from sysConfig; false when
    // a write could not be saved (the fields keep their values). GUI thread only.
    bool WriteSystemSetting();

    // The application directory used by settings singletons constructed from now on; an empty text
    // returns to QCoreApplication::applicationDirPath(). For tests and tools.
    static void SetApplicationDir(const QString& dir);

    // Device limit for the device registry: the raw DevMaxCount bounded to 1..DevMaxCountLimit,
    // a value below 1 giving DefaultDevMaxCount.
    static constexpr int DefaultDevMaxCount = 50;
    static constexpr int DevMaxCountLimit = 1000;
    static int BoundedDevMaxCount(int rawDevMaxCount);
    // Logins whose queries after the SDK's login (names, capabilities, message form) the login queue runs
    // at once: the raw LoginPoolSize bounded to 1..LoginPoolSizeLimit, a value below 1 giving
    // DefaultLoginPoolSize. The SDK logins themselves all wait at once.
    static constexpr int DefaultLoginPoolSize = 8;
    static constexpr int LoginPoolSizeLimit = 64;
    static int BoundedLoginPoolSize(int rawLoginPoolSize);

private:
    void Init(const QString& appDir);
    void ReadSystemSetting();
    // The SkinStyle and Language keys of Zorv_Config.ini into sysConfig.skinMain.
    void ReadSkinMainSetting();
    void ReadSuperUserInfo();
    void ReadSpecialSetting();
    // Reads every skin file of the skin directory into the skin records (QSystemInfoSkin.cpp).
    void ReadSkinFiles();
    // Opens a skin file of the skin directory; the object stays open until the destructor.
    QIniFile* OpenSkinIni(const QString& fileName);

    QList<QIniFile*> m_skinIniFiles;
};
