/*
 * Checks how the program's settings are read from Zorv_Config.ini, defaulted, and written back.
 * Most tests write a config text into a fresh directory, point the settings singleton at it, and
 * compare the loaded fields with literal values. The singleton and its application directory are
 * shared by the whole process, so the old instance is released before the directory changes, and
 * cleanup resets both after each test. Writing is checked through the file's bytes and through a
 * second instance built from the same directory. The bounding of the device count is tested apart
 * from reading, because the loaded field keeps the raw number.
 */
#include "QCommon.h"
#include "QIniFile.h"
#include "QSystemInfo.h"
#include "Singleton.h"

#include "TestSupport.h"

#include <QtTest>

#include <climits>

namespace {

// A fresh application directory holding the given Zorv_Config.ini (none for an empty text).
QString appDirWith(const QString& name, const QByteArray& config)
{
    const QString dir = TestSupport::freshScratchDir(name);
    // An empty text means no file at all, so this helper cannot produce an empty settings file. A
    // failed open goes unreported here.
    if (!config.isEmpty()) {
        QFile f(dir + "/Zorv_Config.ini");
        if (f.open(QIODevice::WriteOnly))
            f.write(config);
    }
    return dir;
}

// Gives a settings object freshly read from appDir. The order matters: an existing instance would
// be handed back with its old values, and the directory has to be set before instance() builds the
// new one. Pointers from an earlier call must not be used afterwards.
QSystemInfo* settingsIn(const QString& appDir)
{
    Singleton<QSystemInfo>::unInstance();
    QSystemInfo::SetApplicationDir(appDir);
    return Singleton<QSystemInfo>::instance();
}

// A missing or unreadable file gives the same empty result as an empty one, so callers that care
// must check for it.
QByteArray readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each value that is read differs from the default in checkDefaults, so a key that is ignored
// shows up as a mismatch. VideoDialog_Position, DonotAlarmCfgDevType4 and DonotRealMonitorDevType2
// are there to be ignored.
const QByteArray kEveryKey =
    "[Version_Info]\n"
    "MaxAlarmRecordInfo=2001\n"
    "DevMaxCount=77\n"
    "NetworkRateType=2\n"
    "Zorv_ShortName=Zorv CMS\n"
    "Version=V2.3\n"
    "Zorv_AlarmVideoSubWndCount=9\n"
    "UseAlarmSoundLast=1\n"
    "AlarmSoundLastTime=17\n"
    "AlarmHistoryRefreshInterval=6\n"
    "Zorv_DefineAllAlarm=0\n"
    "AddNotDefendAlarmInfoToRecord=1\n"
    "SUser_ID=boss\n"
    "[SkinStyle]\n"
    "SkinFileDir=Skin/Blue\n"
    "MainWindow_Size=1280,800\n"
    "VideoDialog_Postion=1,2,3,4\n"
    "VideoDialog_Position=9,9,9,9\n"
    "[Language]\n"
    "FileDir=lang\n"
    "AppLanFile=zorv_fr.qm\n"
    "QtLanFile=qt_fr.qm\n"
    "CalendarLanCode=37\n"
    "[SpecialSetting]\n"
    "PresetMinValue=2\n"
    "PresetMaxValue=255\n"
    "AutoTourMinValue=3\n"
    "AutoTourMaxValue=16\n"
    "PatternMinValue=4\n"
    "PatternMaxValue=9\n"
    "EnableNVROpenReal=1\n"
    "DonotAlarmCfgDevType_Count=3\n"
    "DonotAlarmCfgDevType1=NVR\n"
    "DonotAlarmCfgDevType3=NVS\n"
    "DonotAlarmCfgDevType4=DVR\n"
    "DonotRealMonitorDevType_Count=1\n"
    "DonotRealMonitorDevType1=NVD\n"
    "DonotRealMonitorDevType2=IPC\n";

} // namespace

class tst_QSystemInfo : public QObject
{
    Q_OBJECT

    void checkDefaults(const QSystemInfo* s, const QString& dir, const QString& shortName = QString(),
                       const QString& version = QString())
    {
        // A failing QCOMPARE returns from this helper only: the test is marked failed, but its
        // caller carries on. The name and version are parameters because they are the only values
        // that differ between having no file and having the shipped one.
        const _systemconfig_tag& c = s->sysConfig;
        QCOMPARE(s->strAppDir, dir);
        QCOMPARE(s->strDataDir, dir + "/");
        QCOMPARE(c.nMaxAlarmRecordInfo, 1000);
        QCOMPARE(c.nDevMaxCount, 50);
        QCOMPARE(c.nNetworkRateType, 0);
        QCOMPARE(c.strShortName, shortName);
        QCOMPARE(c.strVersion, version);
        QCOMPARE(c.nAlarmVideoSubWndCount, 4);
        // The fields read with load() are atomics, and load() gives QCOMPARE a plain value of the
        // same type as the literal.
        QCOMPARE(c.bUseAlarmSoundLast.load(), false);
        QCOMPARE(c.nAlarmSoundLastTime.load(), 5);
        QCOMPARE(c.nAlarmHistoryRefreshInterval, 3);
        QCOMPARE(c.bDefineAllAlarm.load(), true);
        QCOMPARE(c.bAddNotDefendAlarmInfoToRecord, false);
        QCOMPARE(c.superUserInfo.strSUserID, QStringLiteral("chief"));
        QCOMPARE(c.skinMain.strSkinDir, dir + "/Skin/Default");
        QCOMPARE(c.skinMain.strStyleSheetFile, dir + "/Skin/Default/Zorv_Style.css");
        // With neither a language directory nor a file name set, the path shrinks to the
        // application directory and its slash.
        QCOMPARE(c.skinMain.strAppLanFile, dir + "/");
        QCOMPARE(c.skinMain.strQtLanFile, dir + "/");
        QCOMPARE(c.skinMain.nCalendarLanCode, 31);
        QCOMPARE(c.skinMain.strMainWindowSize, QStringLiteral("1024,753"));
        QCOMPARE(c.skinMain.strVideoDialogPosition, QStringLiteral("46,30,862,638"));
        const _specialsetting_tag& sp = s->specialSetting;
        QCOMPARE(sp.nPresetMinValue, 1);
        QCOMPARE(sp.nPresetMaxValue, 128);
        QCOMPARE(sp.nAutoTourMinValue, 1);
        QCOMPARE(sp.nAutoTourMaxValue, 8);
        QCOMPARE(sp.nPatternMinValue, 1);
        QCOMPARE(sp.nPatternMaxValue, 5);
        QCOMPARE(sp.bEnableNVROpenReal, false);
        QVERIFY(sp.vecDonotAlarmCfgDevType.isEmpty());
        QVERIFY(sp.vecDonotRealMonitorDevType.isEmpty());
        checkXmlPaths(s, dir);
    }

    // Shared by the defaults test and the test with every key set, to show that these paths depend
    // on the application directory alone.
    void checkXmlPaths(const QSystemInfo* s, const QString& dir)
    {
        const _systemconfig_tag& c = s->sysConfig;
        QCOMPARE(c.strDeviceXmlPath, dir + "/Device.xml");
        QCOMPARE(c.strSchemeTaskXmlPath, dir + "/SchemeTask.xml");
        QCOMPARE(c.strAlarmGlobalXmlPath, dir + "/AlarmGlobal.xml");
        QCOMPARE(c.strAlarmEnableXmlPath, dir + "/AlarmEnable.xml");
        QCOMPARE(c.strAlarmLinkXmlPath, dir + "/AlarmLink.xml");
    }

private slots:
    // Qt Test runs this after each test function and after each data row, also when one fails. The
    // calendar code needs its own reset to the default 31 because it is held in QCommon and
    // outlives the settings object; everyKeyIsRead leaves it at 37.
    void cleanup()
    {
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
        QCommon::SetCalendarLanCode(31);
    }

    void defaultsWithoutFile()
    {
        const QString dir = appDirWith("nofile", QByteArray());
        checkDefaults(settingsIn(dir), dir);
        QVERIFY(!QFile::exists(dir + "/Zorv_Config.ini")); // reading creates nothing
    }

    // The settings file shipped beside the program holds exactly the defaults.
    void shippedFileHoldsTheDefaults()
    {
        QCOMPARE(readText(TestSupport::appDir() + "/Zorv_Config.ini").isEmpty(), false); // copied by the build
        const QString dir = appDirWith("shipped", readText(ZORV_DEFAULT_CONFIG));
        // Had the default file not been readable, appDirWith would have written nothing and the
        // comparison below would run against a missing file.
        QVERIFY(QFile::exists(dir + "/Zorv_Config.ini"));
        // The title bar reads "<name> <version>" from the shipped file.
        checkDefaults(settingsIn(dir), dir, QStringLiteral(ZORV_PROJECT_NAME), QStringLiteral(ZORV_PROJECT_VERSION));
    }

    void everyKeyIsRead()
    {
        const QString dir = appDirWith("every", kEveryKey);
        const QSystemInfo* s = settingsIn(dir);
        const _systemconfig_tag& c = s->sysConfig;
        QCOMPARE(c.nMaxAlarmRecordInfo, 2001);
        QCOMPARE(c.nDevMaxCount, 77);
        QCOMPARE(c.nNetworkRateType, 2);
        QCOMPARE(c.strShortName, QStringLiteral("Zorv CMS"));
        QCOMPARE(c.strVersion, QStringLiteral("V2.3"));
        QCOMPARE(c.nAlarmVideoSubWndCount, 9);
        QCOMPARE(c.bUseAlarmSoundLast.load(), true);
        QCOMPARE(c.nAlarmSoundLastTime.load(), 17);
        QCOMPARE(c.nAlarmHistoryRefreshInterval, 6);
        QCOMPARE(c.bDefineAllAlarm.load(), false);
        QCOMPARE(c.bAddNotDefendAlarmInfoToRecord, true);
        QCOMPARE(c.superUserInfo.strSUserID, QStringLiteral("boss"));
        // The directory in the file is relative: "Skin/Blue" is joined to the application
        // directory, and the style sheet path is then built from the result.
        QCOMPARE(c.skinMain.strSkinDir, dir + "/Skin/Blue");
        QCOMPARE(c.skinMain.strStyleSheetFile, dir + "/Skin/Blue/Zorv_Style.css");
        QCOMPARE(c.skinMain.strAppLanFile, dir + "/lang/zorv_fr.qm");
        QCOMPARE(c.skinMain.strQtLanFile, dir + "/lang/qt_fr.qm");
        QCOMPARE(c.skinMain.nCalendarLanCode, 37);
        QCOMPARE(QCommon::CalendarLanCode(), 37); // date-edit calendars follow the file
        QCOMPARE(c.skinMain.strMainWindowSize, QStringLiteral("1280,800"));
        QCOMPARE(c.skinMain.strVideoDialogPosition, QStringLiteral("1,2,3,4")); // the key without the i
        const _specialsetting_tag& sp = s->specialSetting;
        QCOMPARE(sp.nPresetMinValue, 2);
        QCOMPARE(sp.nPresetMaxValue, 255);
        QCOMPARE(sp.nAutoTourMinValue, 3);
        QCOMPARE(sp.nAutoTourMaxValue, 16);
        QCOMPARE(sp.nPatternMinValue, 4);
        QCOMPARE(sp.nPatternMaxValue, 9);
        QCOMPARE(sp.bEnableNVROpenReal, true);
        // Count 3: an absent key 2 is skipped and key 4 is not read.
        QCOMPARE(sp.vecDonotAlarmCfgDevType, (QVector<QString>{"NVR", "NVS"}));
        // The same rule with a count of 1: key 2, holding IPC, lies past the count and is left
        // out.
        QCOMPARE(sp.vecDonotRealMonitorDevType, (QVector<QString>{"NVD"}));
        checkXmlPaths(s, dir); // fixed, whatever the settings say
    }

    // Each row sets one or two keys and expects the defaults 50, 4, false and the default skin in
    // the other columns, so a side effect on another setting would show.
    void valueForms_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("devMaxCount");
        QTest::addColumn<int>("subWndCount");
        QTest::addColumn<bool>("useSoundLast");
        QTest::addColumn<QString>("skinDir");
        QTest::addColumn<QString>("styleSheet");
        const QString defSkin = "/Skin/Default";
        const QString defStyle = "/Skin/Default/Zorv_Style.css";
        // The default 50 stands in for an absent key only. A key that is present but not a number
        // gives 0.
        QTest::newRow("text count reads 0")
            << QByteArray("[Version_Info]\nDevMaxCount=abc\n") << 0 << 4 << false << defSkin << defStyle;
        // Reading does not clamp: -5 and 99 arrive as written. Limiting the device count is left
        // to BoundedDevMaxCount, which turns -5 into 50.
        QTest::newRow("stored unbounded")
            << QByteArray("[Version_Info]\nDevMaxCount=-5\nZorv_AlarmVideoSubWndCount=99\n") << -5 << 99 << false
            << defSkin << defStyle;
        // Flags have to be written as 1 to be on; the word is not accepted.
        QTest::newRow("word true is false")
            << QByteArray("[Version_Info]\nUseAlarmSoundLast=true\n") << 50 << 4 << false << defSkin << defStyle;
        QTest::newRow("1 is true")
            << QByteArray("[Version_Info]\nUseAlarmSoundLast=1\n") << 50 << 4 << true << defSkin << defStyle;
        // The trailing slash stays in the skin directory but is not doubled when the style sheet
        // name is appended.
        QTest::newRow("skin dir with slash") << QByteArray("[SkinStyle]\nSkinFileDir=Skin/Blue/\n") << 50 << 4
                                             << false << "/Skin/Blue/" << "/Skin/Blue/Zorv_Style.css";
    }
    void valueForms()
    {
        QFETCH(QByteArray, config);
        QFETCH(int, devMaxCount);
        QFETCH(int, subWndCount);
        QFETCH(bool, useSoundLast);
        QFETCH(QString, skinDir);
        QFETCH(QString, styleSheet);
        // The row's tag goes into the directory name, so each row has its own settings file.
        const QString dir = appDirWith(QString("forms-%1").arg(QTest::currentDataTag()), config);
        const QSystemInfo* s = settingsIn(dir);
        QCOMPARE(s->sysConfig.nDevMaxCount, devMaxCount);
        QCOMPARE(s->sysConfig.nAlarmVideoSubWndCount, subWndCount);
        QCOMPARE(s->sysConfig.bUseAlarmSoundLast.load(), useSoundLast);
        QCOMPARE(s->sysConfig.skinMain.strSkinDir, dir + skinDir);
        QCOMPARE(s->sysConfig.skinMain.strStyleSheetFile, dir + styleSheet);
    }

    // The count decides which numbered keys are looked at, from 1 up to the count. With 0 or a
    // negative count none are, even though key 1 is present.
    void specialListCounts_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QVector<QString>>("expected");
        QTest::newRow("count 0") << QByteArray("[SpecialSetting]\nDonotAlarmCfgDevType_Count=0\nDonotAlarmCfgDevType1=NVR\n")
                                 << QVector<QString>{};
        QTest::newRow("negative count")
            << QByteArray("[SpecialSetting]\nDonotAlarmCfgDevType_Count=-2\nDonotAlarmCfgDevType1=NVR\n")
            << QVector<QString>{};
        // An empty value adds no entry, so the list can be shorter than its count: here the count
        // is 2 and the result is IPC alone.
        QTest::newRow("empty value skipped")
            << QByteArray("[SpecialSetting]\nDonotAlarmCfgDevType_Count=2\nDonotAlarmCfgDevType1=\nDonotAlarmCfgDevType2=IPC\n")
            << QVector<QString>{"IPC"};
    }
    void specialListCounts()
    {
        QFETCH(QByteArray, config);
        QFETCH(QVector<QString>, expected);
        const QSystemInfo* s = settingsIn(appDirWith(QString("lists-%1").arg(QTest::currentDataTag()), config));
        QCOMPARE(s->specialSetting.vecDonotAlarmCfgDevType, expected);
    }

    void writtenKeysRoundTrip()
    {
        const QString dir = appDirWith("write", kEveryKey);
        QSystemInfo* s = settingsIn(dir);
        // All three values are changed from what the file holds (0, 1 and 17), so a write that did
        // nothing would be noticed.
        s->sysConfig.bDefineAllAlarm = true;
        s->sysConfig.bUseAlarmSoundLast = false;
        s->sysConfig.nAlarmSoundLastTime = 30;
        QVERIFY(s->WriteSystemSetting());

        // Looks at the text itself because the form matters: flags must be written as 1 and 0,
        // since the word true would be read back as false.
        const QByteArray disk = readText(dir + "/Zorv_Config.ini");
        QVERIFY(disk.contains("Zorv_DefineAllAlarm=1"));
        QVERIFY(disk.contains("UseAlarmSoundLast=0"));
        QVERIFY(disk.contains("AlarmSoundLastTime=30"));

        // Builds a new object from the directory, so the values below come from the settings file
        // and not from the fields set above.
        s = settingsIn(dir);
        QCOMPARE(s->sysConfig.bDefineAllAlarm.load(), true);
        QCOMPARE(s->sysConfig.bUseAlarmSoundLast.load(), false);
        QCOMPARE(s->sysConfig.nAlarmSoundLastTime.load(), 30);
        QCOMPARE(s->sysConfig.nDevMaxCount, 77); // the other keys are kept
        QCOMPARE(s->specialSetting.vecDonotAlarmCfgDevType, (QVector<QString>{"NVR", "NVS"}));
        QCOMPARE(s->sysConfig.skinMain.strVideoDialogPosition, QStringLiteral("1,2,3,4"));
    }

    void writeWithoutFileCreatesIt()
    {
        const QString dir = appDirWith("write-new", QByteArray());
        QSystemInfo* s = settingsIn(dir);
        // The default is true, so reading false back proves that the value came from the newly
        // created file.
        s->sysConfig.bDefineAllAlarm = false;
        QVERIFY(s->WriteSystemSetting());
        QCOMPARE(settingsIn(dir)->sysConfig.bDefineAllAlarm.load(), false);
    }

    void writeThatCannotBeSaved()
    {
        const QString base = TestSupport::freshScratchDir("blocked");
        QFile f(base + "/file");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The settings path becomes "file/Zorv_Config.ini" below a regular file, which the file
        // system cannot create. Loading still yields an object with usable fields.
        QSystemInfo* s = settingsIn(base + "/file"); // a file, not a directory: nothing can be saved
        s->sysConfig.nAlarmSoundLastTime = 12;
        QVERIFY(!s->WriteSystemSetting());
        // A failed save is reported by the return value alone; the changed value stays in memory.
        QCOMPARE(s->sysConfig.nAlarmSoundLastTime.load(), 12);
    }

    void readOnceAndRebuiltAfterRelease()
    {
        const QString dir = appDirWith("once", "[Version_Info]\nDevMaxCount=10\n");
        QSystemInfo* first = settingsIn(dir);
        QFile f(dir + "/Zorv_Config.ini");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Version_Info]\nDevMaxCount=200\n"); // another size: QSettings notices the change
        f.close();
        // The file now says 200, yet instance() returns the same object with the 10 it read at
        // first. A change on disk takes effect only after the release inside settingsIn, as the
        // last line shows.
        QCOMPARE(Singleton<QSystemInfo>::instance(), first);
        QCOMPARE(Singleton<QSystemInfo>::instance()->sysConfig.nDevMaxCount, 10);
        QCOMPARE(settingsIn(dir)->sysConfig.nDevMaxCount, 200);
    }

    // Values below 1 become the default 50 and not the nearest limit 1, while values above 1000
    // are cut to 1000. The rows sit on both sides of each edge (0 and 1, 1000 and 1001) and at the
    // ends of the int range.
    void boundedDevMaxCount_data()
    {
        QTest::addColumn<int>("raw");
        QTest::addColumn<int>("bounded");
        QTest::newRow("text read as 0") << 0 << 50;
        QTest::newRow("negative") << -5 << 50;
        QTest::newRow("INT_MIN") << INT_MIN << 50;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("default") << 50 << 50;
        QTest::newRow("limit") << 1000 << 1000;
        QTest::newRow("above") << 1001 << 1000;
        QTest::newRow("INT_MAX") << INT_MAX << 1000;
    }
    void boundedDevMaxCount()
    {
        QFETCH(int, raw);
        QFETCH(int, bounded);
        QCOMPARE(QSystemInfo::BoundedDevMaxCount(raw), bounded);
    }
};

// Creates a QCoreApplication without the GUI part, so these tests run without a display.
QTEST_GUILESS_MAIN(tst_QSystemInfo)
#include "tst_QSystemInfo.moc"
