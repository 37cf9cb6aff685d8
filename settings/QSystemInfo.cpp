/*
 * Loads the program's settings during construction and keeps them in plain records. The
 * constructor picks the application directory and calls Init(), which opens the main INI file
 * through ReadSystemSetting(); that in turn fills the records group by group, the skin directory
 * before the skin files that lie in it. All QIniFile objects opened on the way belong to this
 * object and stay open until its destructor. WriteSystemSetting() is the way back to disk, for
 * three values only.
 */
#include "QSystemInfo.h"

#include "QCommon.h"
#include "QIniFile.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

namespace {

const QString kVersionInfo = QStringLiteral("Version_Info");
const QString kSkinStyle = QStringLiteral("SkinStyle");
const QString kLanguage = QStringLiteral("Language");
const QString kSpecialSetting = QStringLiteral("SpecialSetting");

// Guards g_appDirOverride, which SetApplicationDir() may change while another thread is
// constructing a QSystemInfo.
QMutex g_appDirMutex;
QString g_appDirOverride;

QString applicationDir()
{
    {
        QMutexLocker lock(&g_appDirMutex);
        // The returned copy is made before the lock is released. An empty override means none is
        // set.
        if (!g_appDirOverride.isEmpty())
            return g_appDirOverride;
    }
    return QCoreApplication::applicationDirPath();
}

// Reads <name>_Count and then <name>1 .. <name>N, keeping the values that are not empty.
QVector<QString> readNumberedList(const QIniFile& ini, const QString& name)
{
    QVector<QString> values;
    const int count = ini.GetIntValue(kSpecialSetting, name + QStringLiteral("_Count"), 0);
    // Numbering starts at 1, and a count that is absent, zero or negative gives an empty list.
    // With a count of 3 and an empty second entry, the result holds entries 1 and 3; a fourth
    // entry in the file would be ignored.
    for (int i = 1; i <= count; ++i) {
        const QString value = ini.GetStringValue(kSpecialSetting, QStringLiteral("%1%2").arg(name).arg(i), QString());
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

} // namespace

QSystemInfo::QSystemInfo()
{
    strAppDir = applicationDir();
    strDataDir = strAppDir;
    // The empty directory makes Init() keep the strAppDir set just above.
    Init(QString());
}

QSystemInfo::~QSystemInfo()
{
    // Every pointer that OpenSkinIni() handed out becomes invalid here.
    qDeleteAll(m_skinIniFiles);
    delete pConfigIni;
}

void QSystemInfo::SetApplicationDir(const QString& dir)
{
    QMutexLocker lock(&g_appDirMutex);
    g_appDirOverride = dir;
}

// Examples: 0 gives 50, 200 stays 200 and 1500 gives 1000.
int QSystemInfo::BoundedDevMaxCount(int rawDevMaxCount)
{
    if (rawDevMaxCount < 1)
        return DefaultDevMaxCount;
    return rawDevMaxCount > DevMaxCountLimit ? DevMaxCountLimit : rawDevMaxCount;
}

// Examples: 0 gives 8, 20 stays 20 and 100 gives 64.
int QSystemInfo::BoundedLoginPoolSize(int rawLoginPoolSize)
{
    if (rawLoginPoolSize < 1)
        return DefaultLoginPoolSize;
    return rawLoginPoolSize > LoginPoolSizeLimit ? LoginPoolSizeLimit : rawLoginPoolSize;
}

void QSystemInfo::Init(const QString& appDir)
{
    // pConfigIni doubles as the "already read" mark. Without this check a second call would
    // replace the pointer and leak the first object.
    if (pConfigIni)
        return; // read once
    if (!appDir.isEmpty())
        strAppDir = appDir;
    // Joining an empty name leaves the directory with its closing "/", replacing the plain copy
    // the constructor stored.
    strDataDir = QCommon::PatchPath(strAppDir, QString());
    ReadSystemSetting();
}

void QSystemInfo::ReadSystemSetting()
{
    // Must come first: the reading methods called below all take their values from pConfigIni or
    // from paths that depend on it.
    pConfigIni = new QIniFile(QCommon::PatchPath(strAppDir, QStringLiteral("Zorv_Config.ini")));
    const QIniFile& ini = *pConfigIni;

    _systemconfig_tag& c = sysConfig;
    c.nMaxAlarmRecordInfo = ini.GetIntValue(kVersionInfo, QStringLiteral("MaxAlarmRecordInfo"), 1000);
    // Kept as read, without limits, like nLoginPoolSize below; code that needs a usable number
    // passes it through BoundedDevMaxCount() or BoundedLoginPoolSize().
    c.nDevMaxCount = ini.GetIntValue(kVersionInfo, QStringLiteral("DevMaxCount"), 50);
    c.nNetworkRateType = ini.GetIntValue(kVersionInfo, QStringLiteral("NetworkRateType"), 0);
    c.nLoginPoolSize = ini.GetIntValue(kVersionInfo, QStringLiteral("LoginPoolSize"), DefaultLoginPoolSize);
    c.strShortName = ini.GetStringValue(kVersionInfo, QStringLiteral("Zorv_ShortName"), QString());
    c.strVersion = ini.GetStringValue(kVersionInfo, QStringLiteral("Version"), QString());
    c.nAlarmVideoSubWndCount = ini.GetIntValue(kVersionInfo, QStringLiteral("Zorv_AlarmVideoSubWndCount"), 4);
    c.bUseAlarmSoundLast = ini.GetBoolValue(kVersionInfo, QStringLiteral("UseAlarmSoundLast"), false);
    c.nAlarmSoundLastTime = ini.GetIntValue(kVersionInfo, QStringLiteral("AlarmSoundLastTime"), 5);
    c.nAlarmHistoryRefreshInterval = ini.GetIntValue(kVersionInfo, QStringLiteral("AlarmHistoryRefreshInterval"), 3);
    c.bDefineAllAlarm = ini.GetBoolValue(kVersionInfo, QStringLiteral("Zorv_DefineAllAlarm"), true);
    c.bAddNotDefendAlarmInfoToRecord =
        ini.GetBoolValue(kVersionInfo, QStringLiteral("AddNotDefendAlarmInfoToRecord"), false);

    // These paths are not configurable: the names are fixed and only the directory varies.
    c.strDeviceXmlPath = QCommon::PatchPath(strDataDir, QStringLiteral("Device.xml"));
    c.strSchemeTaskXmlPath = QCommon::PatchPath(strDataDir, QStringLiteral("SchemeTask.xml"));
    c.strAlarmGlobalXmlPath = QCommon::PatchPath(strDataDir, QStringLiteral("AlarmGlobal.xml"));
    c.strAlarmEnableXmlPath = QCommon::PatchPath(strDataDir, QStringLiteral("AlarmEnable.xml"));
    c.strAlarmLinkXmlPath = QCommon::PatchPath(strDataDir, QStringLiteral("AlarmLink.xml"));

    // Has to run before ReadSkinFiles(), because it sets strSkinDir, to which OpenSkinIni() joins
    // each file name.
    ReadSkinMainSetting();
    ReadSkinFiles();
    ReadSuperUserInfo();
    ReadSpecialSetting();
}

void QSystemInfo::ReadSkinMainSetting()
{
    const QIniFile& ini = *pConfigIni;
    _skinmainconfig_tag& s = sysConfig.skinMain;
    // The configured directory is joined to the application directory, so the default is
    // Skin/Default below it.
    s.strSkinDir = QCommon::PatchPath(strAppDir, ini.GetStringValue(kSkinStyle, QStringLiteral("SkinFileDir"),
                                                                    QStringLiteral("Skin/Default")));
    s.strStyleSheetFile = QCommon::PatchPath(s.strSkinDir, QStringLiteral("Zorv_Style.css"));
    // Both language files are joined to this directory, so FileDir applies to the two alike.
    const QString languageDir =
        QCommon::PatchPath(strAppDir, ini.GetStringValue(kLanguage, QStringLiteral("FileDir"), QString()));
    s.strAppLanFile = QCommon::PatchPath(languageDir, ini.GetStringValue(kLanguage, QStringLiteral("AppLanFile"), QString()));
    s.strQtLanFile = QCommon::PatchPath(languageDir, ini.GetStringValue(kLanguage, QStringLiteral("QtLanFile"), QString()));
    s.nCalendarLanCode = ini.GetIntValue(kLanguage, QStringLiteral("CalendarLanCode"), 31);
    // Kept as text, as is the position below. The commas survive because GetStringValue() joins
    // the list QSettings makes of them.
    s.strMainWindowSize = ini.GetStringValue(kSkinStyle, QStringLiteral("MainWindow_Size"), QStringLiteral("1024,753"));
    // The key must match the one in the file letter by letter; with any other spelling the stored
    // value is missed and the default is used.
    s.strVideoDialogPosition =
        ini.GetStringValue(kSkinStyle, QStringLiteral("VideoDialog_Postion"), QStringLiteral("46,30,862,638"));
    // QCommon receives its own setting of the code, so this call must follow the read of
    // nCalendarLanCode.
    QCommon::SetCalendarLanCode(s.nCalendarLanCode);
}

void QSystemInfo::ReadSuperUserInfo()
{
    sysConfig.superUserInfo.strSUserID =
        pConfigIni->GetStringValue(kVersionInfo, QStringLiteral("SUser_ID"), QStringLiteral("chief"));
}

void QSystemInfo::ReadSpecialSetting()
{
    const QIniFile& ini = *pConfigIni;
    _specialsetting_tag& s = specialSetting;
    s.nPresetMinValue = ini.GetIntValue(kSpecialSetting, QStringLiteral("PresetMinValue"), 1);
    s.nPresetMaxValue = ini.GetIntValue(kSpecialSetting, QStringLiteral("PresetMaxValue"), 128);
    s.nAutoTourMinValue = ini.GetIntValue(kSpecialSetting, QStringLiteral("AutoTourMinValue"), 1);
    s.nAutoTourMaxValue = ini.GetIntValue(kSpecialSetting, QStringLiteral("AutoTourMaxValue"), 8);
    s.nPatternMinValue = ini.GetIntValue(kSpecialSetting, QStringLiteral("PatternMinValue"), 1);
    s.nPatternMaxValue = ini.GetIntValue(kSpecialSetting, QStringLiteral("PatternMaxValue"), 5);
    s.bEnableNVROpenReal = ini.GetBoolValue(kSpecialSetting, QStringLiteral("EnableNVROpenReal"), false);
    // The name is a prefix: the list is read from DonotAlarmCfgDevType_Count,
    // DonotAlarmCfgDevType1, DonotAlarmCfgDevType2 and so on.
    s.vecDonotAlarmCfgDevType = readNumberedList(ini, QStringLiteral("DonotAlarmCfgDevType"));
    s.vecDonotRealMonitorDevType = readNumberedList(ini, QStringLiteral("DonotRealMonitorDevType"));
}

bool QSystemInfo::WriteSystemSetting()
{
    if (!pConfigIni)
        return false;
    bool saved = pConfigIni->WriteBoolValue(kVersionInfo, QStringLiteral("Zorv_DefineAllAlarm"), sysConfig.bDefineAllAlarm);
    // The write stands to the left of && so that it runs even when an earlier one failed; with
    // saved first, one failure would skip the remaining values. The result is true only if all
    // three were saved.
    saved = pConfigIni->WriteBoolValue(kVersionInfo, QStringLiteral("UseAlarmSoundLast"), sysConfig.bUseAlarmSoundLast) && saved;
    saved = pConfigIni->WriteIntValue(kVersionInfo, QStringLiteral("AlarmSoundLastTime"), sysConfig.nAlarmSoundLastTime) && saved;
    return saved;
}

// Each call creates a new object, even for a name opened before, and records it for deletion in
// the destructor. Callers must not delete it. It relies on strSkinDir being set already.
QIniFile* QSystemInfo::OpenSkinIni(const QString& fileName)
{
    auto* ini = new QIniFile(QCommon::PatchPath(sysConfig.skinMain.strSkinDir, fileName));
    m_skinIniFiles.append(ini);
    return ini;
}
