// Reading the skin files into the skin records: every field from its own key (fixtures in
// data/unique give each key the name of the field it fills), the defaults without any skin
// directory, and the joining and look-up rules.

#include "ExpectedSkinFields.h"
#include "QSystemInfo.h"

#include "SkinRecordValues.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// True only if the file opened and took every byte. WriteOnly empties an existing file first, and
// the file is closed on return, so a reader opened afterwards sees the full content.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

// The tests share no members; each one builds its own records from the fixture directory or from a
// fresh scratch directory. What they do share is the application directory of QSystemInfo, which
// is static and is cleared again by the test that sets it.
class tst_QSkinReader : public QObject
{
    Q_OBJECT

private slots:
    void everyFieldFromItsOwnKey()
    {
        const QString dir = TestSupport::fixture(QStringLiteral("unique"));
        const SkinRecordSet set = ReadSkinRecords(dir);
        const QMap<QString, SkinFieldValue> values = SkinFieldValues(set);
        const QMap<QString, ExpectedField> expected = expectedFields();
        // The loop below walks only the fields that were read, so a field that is in the list but
        // missing from the reading tables would go unnoticed without this count.
        QCOMPARE(values.size(), expected.size());
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            const QString kind = expected.value(it.key()).kind;
            // Three outcomes by kind: an unread field stays empty, an image gets the skin
            // directory and a slash in front, and any other field holds the plain text from the
            // file, which in this fixture is the field's own name.
            const QString want = kind == QStringLiteral("unread") ? QString()
                               : kind == QStringLiteral("image")  ? dir + QLatin1Char('/') + it.key()
                                                                  : it.key();
            QVERIFY2(it.value().value == want,
                     qPrintable(QStringLiteral("%1: '%2' instead of '%3'").arg(it.key(), it.value().value, want)));
        }
    }

    // The same keys in two sections or two files, named explicitly, so that the record fields the
    // windows use are checked by their names.
    void sameKeyInTwoPlacesFillsTwoFields()
    {
        const QString dir = TestSupport::fixture(QStringLiteral("unique"));
        const SkinRecordSet s = ReadSkinRecords(dir);
        // RecManage_Position occurs under MainButtons and under StaticText. If one section were
        // read for both, one of these two fields would hold the other's name.
        QCOMPARE(s.main.bottom_MainButtons_RecManage_Position, QStringLiteral("bottom_MainButtons_RecManage_Position"));
        QCOMPARE(s.main.bottom_StaticText_RecManage_Position, QStringLiteral("bottom_StaticText_RecManage_Position"));
        QCOMPARE(s.main.bottom_MainButtons_SchemeRun_Position, QStringLiteral("bottom_MainButtons_SchemeRun_Position"));
        QCOMPARE(s.main.bottom_StaticText_AlarmRec_Position, QStringLiteral("bottom_StaticText_AlarmRec_Position"));
        QCOMPARE(s.main.bottom_MainButtons_13Win_Position, QStringLiteral("bottom_MainButtons_13Win_Position"));
        QCOMPARE(s.main.PTZ8_ComboBox_Step_Position, QStringLiteral("PTZ8_ComboBox_Step_Position"));
        QCOMPARE(s.main.PTZ8_StaticText_Step_Position, QStringLiteral("PTZ8_StaticText_Step_Position"));
        QCOMPARE(s.main.PTZ_ComboBox_Pattern_Position, QStringLiteral("PTZ_ComboBox_Pattern_Position"));
        QCOMPARE(s.main.PTZ_StaticText_AutoTour_Position, QStringLiteral("PTZ_StaticText_AutoTour_Position"));
        // Same section and key, but in two files: mixing up the files would show here and in the
        // next line.
        QCOMPARE(s.main.menutool_MainButtons_Menu_Position, QStringLiteral("menutool_MainButtons_Menu_Position"));
        QCOMPARE(s.main.menumanagecfg_MainButtons_Menu_Position, QStringLiteral("menumanagecfg_MainButtons_Menu_Position"));
        QCOMPARE(s.main.menumanagecfg_MainSettings_Btn_TextColor, QStringLiteral("menumanagecfg_MainSettings_Btn_TextColor"));
        QCOMPARE(s.main.TitleBar_StaticText_TiltleInfo_TextColor, QStringLiteral("TitleBar_StaticText_TiltleInfo_TextColor"));
        // These two come from different files but land in the same record, so a swap would stay
        // inside schemeManage.
        QCOMPARE(s.schemeManage.TaskEdit_MainButtons_Close_Position, QStringLiteral("TaskEdit_MainButtons_Close_Position"));
        QCOMPARE(s.schemeManage.ProjectEdit_MainButtons_Close_Position, QStringLiteral("ProjectEdit_MainButtons_Close_Position"));
        QCOMPARE(s.alarmHistory.AlarmHistory_TableView_TableView_ColorRow_2_Back,
                 QStringLiteral("AlarmHistory_TableView_TableView_ColorRow_2_Back"));
        QCOMPARE(s.recordManage.play_MainButtons_PlayList_Disable, QStringLiteral("play_MainButtons_PlayList_Disable"));
        // An image value gets the directory in front, unlike the plain value in the line above.
        QCOMPARE(s.recordManage.play_MainSettings_ButtonImage, dir + QStringLiteral("/play_MainSettings_ButtonImage"));
        // The bars read only their normal image, whatever the file holds.
        QCOMPARE(s.main.LeftBar_MainSettings_BackImage_Over, QString());
        QCOMPARE(s.main.right_MainSettings_BackImage_Disable, QString());
        QCOMPARE(s.main.right_MainSettings_BackImage_Up, dir + QStringLiteral("/right_MainSettings_BackImage_Up"));
    }

    void filesOpenedOnceInOrder()
    {
        const SkinRecordSet set = ReadSkinRecords(TestSupport::fixture(QStringLiteral("unique")));
        QStringList expected;
        // AllFiles gives the order in which the files are expected.
        for (const QSkinFileInfo& file : QSkinTables::AllFiles())
            expected << file.fileName;
        // The list grows with every call for a file, and comparing lists heeds the order, so a
        // file opened twice or out of turn fails here.
        QCOMPARE(set.openedFiles, expected);
    }

    void defaultsWithoutSkinDirectory()
    {
        // filePath only joins the names and creates nothing, so neither Skin nor Default exists
        // below the scratch directory.
        const QString dir = QDir(TestSupport::freshScratchDir(QStringLiteral("noskin"))).filePath(QStringLiteral("Skin/Default"));
        const QMap<QString, SkinFieldValue> values = SkinFieldValues(ReadSkinRecords(dir));
        const QMap<QString, ExpectedField> expected = expectedFields();
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            const ExpectedField e = expected.value(it.key());
            // An image without a value still gets the directory and the slash, so its default is
            // the directory path and not an empty string.
            const QString want = e.kind == QStringLiteral("image") ? dir + QLatin1Char('/') : e.defaultValue;
            QVERIFY2(it.value().value == want,
                     qPrintable(QStringLiteral("%1: '%2' instead of '%3'").arg(it.key(), it.value().value, want)));
        }
        // Reading must not create the directory as a side effect.
        QVERIFY(!QFileInfo::exists(dir));
    }

    // The values are spelled out here and not taken from the fixture list, so a default changed in
    // both the list and the reading tables still fails.
    void defaultsThatWindowsRelyOn()
    {
        const QString dir = QDir(TestSupport::freshScratchDir(QStringLiteral("noskin2"))).filePath(QStringLiteral("Skin"));
        const SkinRecordSet s = ReadSkinRecords(dir);
        QCOMPARE(s.main.TitleBar_MainSettings_MainWindow_Size, QStringLiteral("1024,30"));
        QCOMPARE(s.main.LeftBar_MainSettings_MainWindow_Size, QStringLiteral("46,609"));
        QCOMPARE(s.main.right_MainSettings_MainWindow_Size, QStringLiteral("162,723"));
        QCOMPARE(s.main.bottom_MainSettings_MainWindow_Size, QStringLiteral("1024,115"));
        QCOMPARE(s.main.TitleBar_MainButtons_Close_Position, QStringLiteral("0,0,0,0"));
        QCOMPARE(s.main.right_MainButtons_Deploy_Position, QStringLiteral("135,5,150,19"));
        QCOMPARE(s.main.menumanagecfg_StaticText_TiltleInfo_Position, QStringLiteral("21,5,267,22"));
        QCOMPARE(s.main.menumanagecfg_MainButtons_AlarmConfig_Position, QStringLiteral("30,76,139,96"));
        QCOMPARE(s.main.menutool_MainSettings_MainWindow_Size, QStringLiteral("162,47"));
        QCOMPARE(s.main.menutool_MainButtons_Menu_Position, QString());  // empty, not "0,0,0,0"
        // QString() compares equal to any empty string, so this check does not tell a null string
        // from an empty one.
        QCOMPARE(s.main.menumanagecfg_MainSettings_Btn_TextColor, QString());
        QCOMPARE(s.main.PTZ8_MainButtons_Sit_Position, QStringLiteral("0,0,0,0"));
        QCOMPARE(s.main.PTZ8_MainSettings_MainWindow_Size, QString());
        QCOMPARE(s.alarmHistory.AlarmHistory_TableView_TableView_ColorRow_1_Back, QStringLiteral("222,231,209"));
        QCOMPARE(s.alarmHistory.AlarmHistory_TableView_TableView_ColorRow_2_Back, QStringLiteral("239,243,234"));
        QCOMPARE(s.recordManage.play_Sliders_StepLength_Position, QStringLiteral("0,0,0,0"));
        // The default of an image field: an empty name joined to the directory.
        QCOMPARE(s.recordManage.play_MainSettings_BackImage, dir + QLatin1Char('/'));
        QCOMPARE(s.schemeManage.SCHMGE_MainSettings_BackImage_Disable, dir + QLatin1Char('/'));
    }

    // Each row writes one skin file with a single key and then looks at one field. The other skin
    // files are absent, so their fields fall back to the defaults.
    void lookupAndJoinRules_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("dirEndsWithSlash");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");  // "@" stands for the skin directory without its slash

        // An empty name is joined like any other, so the result is the directory with a slash.
        QTest::newRow("empty image value") << "TitleBar_config.ini" << QByteArray("[MainSettings]\nBackImage_Up=\n")
                                           << false << "TitleBar_MainSettings_BackImage_Up" << "@/";
        // This row and the next expect the same path: a slash is added only where the directory
        // does not already end in one.
        QTest::newRow("image name, directory with slash")
            << "AlarmHistory_config.ini" << QByteArray("[MainSettings]\nBackImage_Down=down.png\n") << true
            << "AlarmHistory_MainSettings_BackImage_Down" << "@/down.png";
        QTest::newRow("image name, directory without slash")
            << "AlarmHistory_config.ini" << QByteArray("[MainSettings]\nBackImage_Down=down.png\n") << false
            << "AlarmHistory_MainSettings_BackImage_Down" << "@/down.png";
        // The literal is split after \x9c because the letters b and e are hex digits too and would
        // be taken into the escape.
        QTest::newRow("image in a folder, UTF-8 name")
            << "DEV_config.ini" << QByteArray("[MainSettings]\nBackImage_Over=bilder/\xc3\x9c" "ber.png\n") << false
            << "DEV_MainSettings_BackImage_Over" << QString::fromUtf8("@/bilder/\xc3\x9c" "ber.png");
        // The name is appended as it stands, so a leading slash does not turn it into an absolute
        // path; the double slash in the result is expected.
        QTest::newRow("leading slash stays below the skin directory")
            << "DEV_config.ini" << QByteArray("[MainSettings]\nBackImage_Up=/etc/x.png\n") << false
            << "DEV_MainSettings_BackImage_Up" << "@//etc/x.png";
        QTest::newRow("rectangle unquoted") << "TitleBar_config.ini" << QByteArray("[MainButtons]\nClose_Position=1,2,3,4\n")
                                            << false << "TitleBar_MainButtons_Close_Position" << "1,2,3,4";
        QTest::newRow("rectangle quoted") << "TitleBar_config.ini" << QByteArray("[MainButtons]\nClose_Position=\"1,2,3,4\"\n")
                                          << false << "TitleBar_MainButtons_Close_Position" << "1,2,3,4";
        // The text is split at the comma and joined again without the blank, so "a, b" becomes
        // "a,b". Nothing checks that the parts are numbers.
        QTest::newRow("malformed value kept") << "TitleBar_config.ini" << QByteArray("[MainButtons]\nClose_Position=a, b\n")
                                              << false << "TitleBar_MainButtons_Close_Position" << "a,b";
        // The quotes are dropped, so the quoted and the unquoted form of a list give the same
        // value.
        QTest::newRow("row colour quoted") << "AlarmHistory_config.ini"
                                           << QByteArray("[Table View]\nTableView_ColorRow_1_Back=\"1,2,3\"\n") << false
                                           << "AlarmHistory_TableView_TableView_ColorRow_1_Back" << "1,2,3";
        // The section is called "Table View" with a blank, while the field name leaves the blank
        // out. A section written like the field name is not found, and the default 222,231,209
        // remains.
        QTest::newRow("section without its blank") << "AlarmHistory_config.ini"
                                                   << QByteArray("[TableView]\nTableView_ColorRow_1_Back=1,2,3\n") << false
                                                   << "AlarmHistory_TableView_TableView_ColorRow_1_Back" << "222,231,209";
        // The key counts only in its own section, so the field keeps its default 0,0,0,0.
        QTest::newRow("key in the wrong section") << "TitleBar_config.ini" << QByteArray("[StaticText]\nClose_Position=1,2,3,4\n")
                                                  << false << "TitleBar_MainButtons_Close_Position" << "0,0,0,0";
        // The default is for a missing key only. Treating an empty value as missing would bring
        // the default back and fail this row.
        QTest::newRow("present but empty is not the default")
            << "menumanagecfg_config.ini" << QByteArray("[MainSettings]\nMainWindow_Size=\n") << false
            << "menumanagecfg_MainSettings_MainWindow_Size" << "";
        // The key ends in _Up like the image keys, but its value is a rectangle and must not get
        // the directory in front.
        QTest::newRow("sprite rectangle is not a path") << "play.ini" << QByteArray("[MainButtons]\nPause_Up=0,0,32,26\n")
                                                        << false << "play_MainButtons_Pause_Up" << "0,0,32,26";
        // The field for play.ini has no _Up in its name and the one for RecordMGE_config.ini has.
        // This row and the next give each file the other's spelling, and both fields stay at the
        // bare directory.
        QTest::newRow("BackImage_Up in play.ini changes nothing")
            << "play.ini" << QByteArray("[MainSettings]\nBackImage_Up=x.png\n") << false << "play_MainSettings_BackImage" << "@/";
        QTest::newRow("BackImage in RecordMGE changes nothing")
            << "RecordMGE_config.ini" << QByteArray("[MainSettings]\nBackImage=x.png\n") << false
            << "RecordMGE_MainSettings_BackImage_Up" << "@/";
        // The same key name would count under Sliders; under MainButtons it leaves the default in
        // place.
        QTest::newRow("slider under MainButtons is not found")
            << "play.ini" << QByteArray("[MainButtons]\nStepLength_Position=1,2,3,4\n") << false
            << "play_Sliders_StepLength_Position" << "0,0,0,0";
        // A field that is not read stays wholly empty, whereas an image field that is read but has
        // no value would give "@/".
        QTest::newRow("left bar over image is not read")
            << "LeftBar_config.ini" << QByteArray("[MainSettings]\nBackImage_Over=x.png\n") << false
            << "LeftBar_MainSettings_BackImage_Over" << "";
        // The TaskEdit and SCHMGE fields share one record, so this shows that the value written
        // for one dialog does not spill into the other's field.
        QTest::newRow("close button of one scheme dialog only")
            << "TaskEdit_config.ini" << QByteArray("[MainButtons]\nClose_Position=1,2,3,4\n") << false
            << "SCHMGE_MainButtons_Close_Position" << "";
        // The field name carries the spelling TiltleInfo, and a key spelled TitleInfo_Position
        // does not fill it. Correcting the spelling in the reading table would make this row fail.
        QTest::newRow("misspelt title key is not found")
            << "DEVMGE_config.ini" << QByteArray("[StaticText]\nTitleInfo_Position=1,2,3,4\n") << false
            << "DEVMGE_StaticText_TiltleInfo_Position" << "";
    }
    void lookupAndJoinRules()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(bool, dirEndsWithSlash);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const QString dir = TestSupport::freshScratchDir(QStringLiteral("rules"));
        // The file has to be complete before ReadSkinRecords runs, since the records are filled in
        // that one call.
        QVERIFY(writeFile(QDir(dir).filePath(file), content));
        const QString skinDir = dirEndsWithSlash ? dir + QLatin1Char('/') : dir;
        const QMap<QString, SkinFieldValue> values = SkinFieldValues(ReadSkinRecords(skinDir));
        // Needed because looking up an unknown name gives an empty value, which would satisfy the
        // rows that expect an empty string.
        QVERIFY(values.contains(field));
        // replace changes the string in place, so it works on a copy. With "@/down.png" the result
        // is the scratch directory followed by "/down.png".
        QCOMPARE(values.value(field).value, QString(expected).replace(QLatin1Char('@'), dir));
    }

    // The settings singleton reads the skin directory that Zorv_Config.ini names.
    void settingsSingletonReadsTheSkin()
    {
        const QString app = TestSupport::freshScratchDir(QStringLiteral("app"));
        // mkpath creates Skin and Blue together; QFile::copy below would fail without the target
        // directory.
        QVERIFY(QDir(app).mkpath(QStringLiteral("Skin/Blue")));
        const QDir unique(TestSupport::fixture(QStringLiteral("unique")));
        // Only the .ini files are copied. The image checks below compare the text of the paths, so
        // the images themselves need not exist.
        for (const QString& name : unique.entryList({QStringLiteral("*.ini")}, QDir::Files))
            QVERIFY(QFile::copy(unique.filePath(name), QDir(app).filePath(QStringLiteral("Skin/Blue/") + name)));
        // The directory is relative to the application directory and ends in a slash, so the image
        // paths expected below have no second slash.
        QVERIFY(writeFile(QDir(app).filePath(QStringLiteral("Zorv_Config.ini")), "[SkinStyle]\nSkinFileDir=Skin/Blue/\n"));

        // Must come before the QSystemInfo object is created, because the records are expected to
        // be filled as soon as the object exists.
        QSystemInfo::SetApplicationDir(app);
        {
            // The inner block ends the object's life before the application directory is changed
            // again.
            QSystemInfo info;
            const QString skinDir = app + QStringLiteral("/Skin/Blue/");
            // The stored directory is the full path and keeps the trailing slash from the
            // configuration file.
            QCOMPARE(info.sysConfig.skinMain.strSkinDir, skinDir);
            QCOMPARE(info.sysConfig.skinMain.bottom_StaticText_SchemeRun_TextColor,
                     QStringLiteral("bottom_StaticText_SchemeRun_TextColor"));
            QCOMPARE(info.sysConfig.skinMain.TitleBar_MainSettings_BackImage_Up,
                     skinDir + QStringLiteral("TitleBar_MainSettings_BackImage_Up"));
            // From here on at least one field is taken from each of the other six records, so a
            // record that the singleton forgot to read would stay at its defaults and fail.
            QCOMPARE(info.sysConfig.skinDevManage.DEVMGE_MainButtons_Close_Position,
                     QStringLiteral("DEVMGE_MainButtons_Close_Position"));
            QCOMPARE(info.sysConfig.skinAlarmConfig.AlarmConfig_StaticText_TiltleInfo_TextColor,
                     QStringLiteral("AlarmConfig_StaticText_TiltleInfo_TextColor"));
            QCOMPARE(info.sysConfig.skinAlarmHistory.AlarmHistory_MainButtons_SizeSwitch_Position,
                     QStringLiteral("AlarmHistory_MainButtons_SizeSwitch_Position"));
            QCOMPARE(info.sysConfig.skinRecordManage.play_MainButtons_Fast_Over, QStringLiteral("play_MainButtons_Fast_Over"));
            QCOMPARE(info.sysConfig.skinSchemeManage.ProjectEdit_MainSettings_MainWindow_Size,
                     QStringLiteral("ProjectEdit_MainSettings_MainWindow_Size"));
            // The last record again uses an image field, which checks the joined path outside the
            // main record as well.
            QCOMPARE(info.sysConfig.skinAlarmLinkVideo.AlarmLinkVideo_MainSettings_BackImage_Disable,
                     skinDir + QStringLiteral("AlarmLinkVideo_MainSettings_BackImage_Disable"));
        }
        // The setting is static and would outlast this test, so it must not go on pointing at the
        // scratch directory.
        QSystemInfo::SetApplicationDir(QString());
    }
};

// Runs on a QCoreApplication, which is enough because the records hold positions, colours and
// image paths as plain text.
QTEST_GUILESS_MAIN(tst_QSkinReader)
#include "tst_QSkinReader.moc"
