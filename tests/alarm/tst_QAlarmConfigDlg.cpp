/*
 * Drives the whole alarm configuration dialog through its named child widgets and checks what
 * reaches the logic, the settings, the INI file, the XML files and the posted messages. Each test
 * gets a fresh fixture and dialog from init. Settings and devices that the pages should show are
 * put in place before dlg->Init(), and only then are buttons clicked. The notices, messages and
 * posts that the fixture records tell a successful save from a failed one.
 */
#include "WindowLogicFixture.h"
#include "NamedChild.h"

#include "LogicMessages.h"
#include "QAlarmConfigDlg.h"
#include "QAlarmEnablePage.h"
#include "QAlarmGlobalPage.h"
#include "XMLAlarmDevice.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"
#include "XMLAlarmNotice.h"
#include "XMLAlarmOption.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

namespace {

// Reads the wave path stored for one alarm type as UTF-8. In the tests below, type 2 belongs to
// the EA controls and type 3 to the MD controls.
QString WaveIn(XMLAlarmGlobal& global, unsigned char type)
{
    return QString::fromUtf8(global.getNotice()->getAlarmOption(type)->file);
}

} // namespace

class tst_QAlarmConfigDlg : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;
    std::unique_ptr<QAlarmConfigDlg> dlg;

    QSystemInfo& settings() { return WindowLogicFixture::settings(); }
    void click(const char* name) { child<QAbstractButton>(dlg.get(), name)->click(); }
    QLineEdit* durationField() { return child<QLineEdit>(dlg.get(), "txtAlarmSoundLastTm"); }
    // Keeps only the sound messages, in the order they were posted, so that posts of another kind
    // cannot disturb the counts.
    QList<Posted> soundPosts() const
    {
        QList<Posted> found;
        for (const Posted& p : f.posted()) {
            if (p.message == MsgChangeAlarmSoundState)
                found.append(p);
        }
        return found;
    }
    // Looks the key up in the Version_Info group of the INI file and not in sysConfig, so a test
    // can tell a stored setting from one that was only changed in memory.
    QVariant iniValue(const QString& key) const
    {
        QSettings ini(f.appDir + QStringLiteral("/Zorv_Config.ini"), QSettings::IniFormat);
        return ini.value(QStringLiteral("Version_Info/") + key);
    }

private slots:
    void init()
    {
        f.setUp();
        dlg = std::make_unique<QAlarmConfigDlg>(nullptr);
    }
    void cleanup()
    {
        // The dialog was built on top of the fixture, so it is destroyed before the fixture is
        // torn down.
        dlg.reset();
        f.tearDown();
    }

    // OK saves even when nothing was edited: all three XML files must exist afterwards, with one
    // notice and no sound message.
    void okWithoutSoundChangeNotifiesAndPostsNothing()
    {
        dlg->Init();
        click("btnOk");
        QCOMPARE(f.notices, QStringList({"Prompt: AlarmConfig Successfully saved!"}));
        QVERIFY(soundPosts().isEmpty());
        QVERIFY(f.messages.isEmpty());
        for (const QString& path : {settings().sysConfig.strAlarmGlobalXmlPath,
                                    settings().sysConfig.strAlarmEnableXmlPath,
                                    settings().sysConfig.strAlarmLinkXmlPath})
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    void soundDurationChangesPost136OnOkOnly_data()
    {
        QTest::addColumn<bool>("lastingAtInit");
        QTest::addColumn<int>("secondsAtInit");
        QTest::addColumn<bool>("applyFirst");
        QTest::addColumn<bool>("thenOk");
        QTest::addColumn<int>("posts");
        // wParam carries the new on/off state and lParam the seconds. In the row without a post
        // both are mere fillers that are not compared.
        QTest::addColumn<quint32>("wParam");
        QTest::addColumn<quint32>("lParam");
        // The operator toggles "Alarm audio last time" once.
        QTest::newRow("switched off, OK") << true << 12 << false << true << 1 << 0u << 12u;
        // The 12 seconds stored while the option was off are not used: switching it on sends 5,
        // whereas switching it off above still sends the 12.
        QTest::newRow("switched on, OK") << false << 12 << false << true << 1 << 1u << 5u;
        // Apply already stores the new state, yet the message waits for OK and is sent once.
        // Closing with Cancel after Apply sends none, as the next row shows.
        QTest::newRow("switched on, Apply, OK") << false << 12 << true << true << 1 << 1u << 5u;
        QTest::newRow("switched on, Apply, Cancel") << false << 12 << true << false << 0 << 0u << 0u;
    }
    void soundDurationChangesPost136OnOkOnly()
    {
        QFETCH(bool, lastingAtInit);
        QFETCH(int, secondsAtInit);
        QFETCH(bool, applyFirst);
        QFETCH(bool, thenOk);
        QFETCH(int, posts);
        QFETCH(quint32, wParam);
        QFETCH(quint32, lParam);
        settings().sysConfig.bUseAlarmSoundLast = lastingAtInit;
        settings().sysConfig.nAlarmSoundLastTime = secondsAtInit;
        dlg->Init();
        click("chkAlarmSoundTime");
        if (applyFirst)
            click("btnApply");
        click(thenOk ? "btnOk" : "btnCancel");
        const QList<Posted> sent = soundPosts();
        QCOMPARE(sent.size(), posts);
        // The guard also keeps first() from being called on an empty list.
        if (posts)
            QCOMPARE(sent.first(), (Posted{MsgChangeAlarmSoundState, wParam, lParam}));
        // Only OK brings up the success notice; Apply followed by Cancel leaves the list empty.
        QCOMPARE(f.notices.size(), thenOk ? 1 : 0);
    }

    // A stored 45 lies above the highest accepted duration of 30. Init shows it unchanged, and the
    // first Apply replaces it with 5 in the settings, in the field and in the INI file.
    void storedDurationShownAsItIsAndSavedBounded()
    {
        settings().sysConfig.bUseAlarmSoundLast = true;
        settings().sysConfig.nAlarmSoundLastTime = 45;
        dlg->Init();
        QCOMPARE(durationField()->text(), QStringLiteral("45"));
        click("btnApply");
        QCOMPARE(settings().sysConfig.nAlarmSoundLastTime.load(), 5);
        QCOMPARE(durationField()->text(), QStringLiteral("5"));
        QCOMPARE(iniValue("AlarmSoundLastTime").toInt(), 5);
        QVERIFY(iniValue("UseAlarmSoundLast").toBool());
    }

    // After Apply the logic must hold its own copy of the configuration. If it shared the page's
    // object, edits made later would take effect without being applied.
    void applyHandsTheLogicACopy()
    {
        dlg->Init();
        click("chkBoxAlarmArm"); // on at Init: now off
        click("chkMDMsgShow");
        click("btnApply");
        QCOMPARE(settings().sysConfig.bDefineAllAlarm.load(), false);
        XMLAlarmGlobal applied;
        f.logic->CopyAlarmGlobal(applied);
        // One click turned the view flag of type 3 to 1, so the message box was off when the
        // dialog was initialised.
        QCOMPARE(int(applied.getNotice()->getAlarmOption(3)->view), 1);

        // This click turns the flag off in the page alone. A 1 still read from the logic and from
        // the file shows that neither follows the page.
        click("chkMDMsgShow"); // not applied
        f.logic->CopyAlarmGlobal(applied);
        QCOMPARE(int(applied.getNotice()->getAlarmOption(3)->view), 1);
        // A new object is loaded from the path, so the value compared below can only come from the
        // saved file.
        XMLAlarmGlobal onDisk;
        QCOMPARE(onDisk.loadFile(settings().sysConfig.strAlarmGlobalXmlPath.toUtf8().constData()), 0);
        QCOMPARE(int(onDisk.getNotice()->getAlarmOption(3)->view), 1);
        QVERIFY(f.notices.isEmpty());
    }

    void soundBoxAndBrowseEditTheWaveFile()
    {
        dlg->Init();
        QAlarmGlobalPage* page = dlg->GlobalPage();
        QLineEdit* path = child<QLineEdit>(dlg.get(), "txtEASoundFilePath");
        QPushButton* browse = child<QPushButton>(dlg.get(), "btnEABrowser");
        // The box may come up checked, so it is first brought to the off state, in which the
        // Browse button must be disabled.
        if (child<QCheckBox>(dlg.get(), "chkEASound")->isChecked())
            click("chkEASound");
        QVERIFY(!browse->isEnabled());

        click("chkEASound");
        QCOMPARE(path->text(), page->GetDefaultAlarmFile());
        QVERIFY(path->text().endsWith(QStringLiteral("/AlarmSound.wav")));
        QVERIFY(browse->isEnabled());

        f.fileAnswer = QStringLiteral("/srv/sounds/gate.wav");
        click("btnEABrowser");
        QCOMPARE(path->text(), f.fileAnswer);
        // The browsed path has to arrive in the page's working copy as well as in the field, since
        // the working copy is what gets saved.
        QCOMPARE(WaveIn(page->WorkingCopy(), 2), f.fileAnswer);
        f.fileAnswer.clear(); // cancelled: nothing changes
        click("btnEABrowser");
        QCOMPARE(WaveIn(page->WorkingCopy(), 2), QStringLiteral("/srv/sounds/gate.wav"));

        click("chkEASound"); // off: cleared
        QCOMPARE(path->text(), QString());
        QCOMPARE(WaveIn(page->WorkingCopy(), 2), QString());
        click("chkEASound"); // on again: the default replaces the browsed file
        QCOMPARE(WaveIn(page->WorkingCopy(), 2), page->GetDefaultAlarmFile());
    }

    // The path takes 1 + 200 * 2 + 4 = 405 bytes in UTF-8 and is cut to 255. The slash and 127
    // two-byte characters fill exactly 1 + 254 = 255 bytes, so no character is split.
    void longWavePathIsCutAtACharacterBoundary()
    {
        dlg->Init();
        if (!child<QCheckBox>(dlg.get(), "chkMDSound")->isChecked())
            click("chkMDSound");
        f.fileAnswer = QStringLiteral("/") + QString(200, QChar(0x00e9)) + QStringLiteral(".wav"); // 2 bytes each
        click("btnMDBrowser");
        const QByteArray stored = WaveIn(dlg->GlobalPage()->WorkingCopy(), 3).toUtf8();
        QCOMPARE(stored.size(), 255);
        QVERIFY(QString::fromUtf8(stored).isValidUtf16());
        // Decoding turns a broken byte sequence into the replacement character, so half a
        // character at the end would show up here.
        QVERIFY(!QString::fromUtf8(stored).contains(QChar::ReplacementCharacter));
    }

    // Covers a device with an unusual flag value, one without a record and one with an input
    // armed. The file is compared byte by byte, so turning the 2 into 0 or 1, or adding a record
    // for 1002, would fail the test.
    void lookingAtEveryDeviceLeavesTheArmingFileAsItWas()
    {
        f.addDevice(1001, "Alpha", 2, 0);
        f.addDevice(1002, "Beta", 3, 0);
        f.addDevice(1003, "Gamma", 2, 2);
        XMLAlarmGlobal global;
        XMLAlarmEnable enable;
        XMLAlarmLink link;
        f.logic->CopyAlarmGlobal(global);
        enable.addDevice("1001")->channels[0].motion = 2; // armed for the logic, shown unchecked
        enable.addDevice("1003")->outside[1] = 1;
        QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
        const QString path = settings().sysConfig.strAlarmEnableXmlPath;
        const QByteArray before = TestSupport::readFile(path);
        QVERIFY(!before.isEmpty());

        dlg->Init();
        auto* list = child<QListWidget>(dlg->EnablePage(), "lstDev");
        QCOMPARE(list->count(), 3);
        // Counting down makes each call a real change of row even when the list already stands on
        // row 0.
        for (int row = list->count() - 1; row >= 0; --row)
            list->setCurrentRow(row);
        click("btnOk");
        QCOMPARE(TestSupport::readFile(path), before);
    }

    void failedSaveIsReportedWithoutSuccess()
    {
        dlg->Init();
        // The path is changed after Init, so loading is not affected. The folder does not exist,
        // so writing the linkage file fails, and OK must then report the error without a success
        // notice or a sound message.
        settings().sysConfig.strAlarmLinkXmlPath = f.appDir + QStringLiteral("/missing/AlarmLink.xml");
        click("btnOk");
        QCOMPARE(f.messages, QStringList({"The alarm configuration could not be saved!"}));
        QVERIFY(f.notices.isEmpty());
        QVERIFY(soundPosts().isEmpty());
    }
};

QTEST_MAIN(tst_QAlarmConfigDlg)
#include "tst_QAlarmConfigDlg.moc"
