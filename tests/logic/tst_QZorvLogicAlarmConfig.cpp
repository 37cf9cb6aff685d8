/*
 * Checks that SaveAlarmConfig() takes over three XML documents together, in the logic's memory and
 * in the files named by the settings. Fill() builds a recognisable configuration, the logic saves
 * it, and the tests compare the logic's members, the files and the caller's originals. Memory and
 * files can part ways: after a failed save the files keep their old bytes while the new
 * configuration stays active.
 */
#include "AlarmLogicFixture.h"
#include "ReadOnlyFolder.h"

#include "XMLAlarmDevice.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmOther.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QFile>

namespace {

QByteArray Contents(const QString& path)
{
    // A file that cannot be opened gives a marker, so it is not mistaken for a file that exists
    // but is empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A configuration that differs from the empty documents in each file.
void Fill(XMLAlarmGlobal& global, XMLAlarmEnable& enable, XMLAlarmLink& link, const char* wave)
{
    XMLAlarmOption* motion = global.getNotice()->getAlarmOption(3);
    motion->sound = 1;
    motion->view = 1;
    motion->setFile(wave);
    // Type value 1 leaves the decision to the channel flag, so channel 0 of device 1001 needs its
    // flag set as well before GetDevAlarmEnable() returns 1.
    enable.setTypeEnable(3, 1);
    enable.addDevice("1001")->channels[0].motion = 1;
    XMLAlarmPolicy policy;
    policy.setCameraId("10020003");
    link.addSource("10010000")->addAlarmType(3)->addPolicy(policy);
}

QString WaveOf(const XMLAlarmGlobal& global)
{
    return QString::fromUtf8(global.getNotice()->getAlarmOption(3)->file);
}

} // namespace

class tst_QZorvLogicAlarmConfig : public QObject
{
    Q_OBJECT

private:
    AlarmLogicFixture f;

    // The three paths are read from the settings at each call, so they follow what the settings
    // hold at that moment.
    QString globalPath() const { return AlarmLogicFixture::settings().sysConfig.strAlarmGlobalXmlPath; }
    QString enablePath() const { return AlarmLogicFixture::settings().sysConfig.strAlarmEnableXmlPath; }
    QString linkPath() const { return AlarmLogicFixture::settings().sysConfig.strAlarmLinkXmlPath; }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void copiesAndSavesTheThreeDocuments();
    void callerKeepsItsDocuments();
    void ownGlobalDocumentIsSavedUnchanged();
    void failedSaveIsReportedAndNewConfigurationKept();
};

void tst_QZorvLogicAlarmConfig::copiesAndSavesTheThreeDocuments()
{
    XMLAlarmGlobal global;
    XMLAlarmEnable enable;
    XMLAlarmLink link;
    Fill(global, enable, link, "/snd/motion.wav");

    QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
    QCOMPARE(WaveOf(f.logic->m_alarmGlobal), QStringLiteral("/snd/motion.wav"));
    QVERIFY(f.logic->m_alarmEnable.getDevice("1001"));
    QVERIFY(f.logic->m_alarmLink.getSource("10010000"));

    // Fresh documents loaded from disk, so nothing held in memory can make these checks pass.
    XMLAlarmGlobal savedGlobal;
    XMLAlarmEnable savedEnable;
    XMLAlarmLink savedLink;
    QCOMPARE(savedGlobal.loadFile(globalPath().toUtf8().constData()), 0);
    QCOMPARE(savedEnable.loadFile(enablePath().toUtf8().constData()), 0);
    QCOMPARE(savedLink.loadFile(linkPath().toUtf8().constData()), 0);
    QCOMPARE(WaveOf(savedGlobal), QStringLiteral("/snd/motion.wav"));
    QCOMPARE(savedEnable.getTypeEnable(3), 1);
    // The pointer is tested before it is used, so a missing device fails the check instead of
    // crashing the test.
    QVERIFY(savedEnable.getDevice("1001") && savedEnable.getDevice("1001")->channels[0].motion);
    QVERIFY(savedLink.getSource("10010000") && savedLink.getSource("10010000")->getAlarmType(3));

    // The arming and linkage now serve the alarm handling.
    QVector<AlarmLinkInfo> links;
    f.logic->GetDevAlarmLinkPolicy(1001, 0, 0, 3, links);
    QCOMPARE(links.size(), 1);
    QCOMPARE(f.logic->GetDevAlarmEnable(1001, 0, 3), 1);
}

void tst_QZorvLogicAlarmConfig::callerKeepsItsDocuments()
{
    XMLAlarmGlobal global;
    XMLAlarmEnable enable;
    XMLAlarmLink link;
    Fill(global, enable, link, "/snd/motion.wav");
    QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);

    // Changes all three originals after the save. If the logic still shared data with them, the
    // checks at the end would find the other wave file and the entries gone.
    global.getNotice()->getAlarmOption(3)->setFile("/snd/other.wav");
    enable.delDevice("1001");
    link.delSource("10010000");
    QVERIFY(link.getSource("10010000") == nullptr);

    QCOMPARE(WaveOf(f.logic->m_alarmGlobal), QStringLiteral("/snd/motion.wav"));
    QVERIFY(f.logic->m_alarmEnable.getDevice("1001"));
    QVERIFY(f.logic->m_alarmLink.getSource("10010000"));
}

void tst_QZorvLogicAlarmConfig::ownGlobalDocumentIsSavedUnchanged()
{
    XMLAlarmGlobal global;
    XMLAlarmEnable enable;
    XMLAlarmLink link;
    Fill(global, enable, link, "/snd/motion.wav");
    QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
    // With the old file gone, the load at the end can succeed only if the second save writes the
    // document again.
    QFile::remove(globalPath());

    // As the device deletion does: the logic's own global document with edited copies of the others.
    XMLAlarmEnable edited;
    edited.copy(&f.logic->m_alarmEnable);
    edited.delDevice("1001");
    XMLAlarmLink editedLink;
    // The first argument is the logic's own member, so source and target of the copy are one
    // object. Clearing the target before copying would lose the wave file.
    QCOMPARE(f.logic->SaveAlarmConfig(f.logic->m_alarmGlobal, edited, editedLink), 0);
    QCOMPARE(WaveOf(f.logic->m_alarmGlobal), QStringLiteral("/snd/motion.wav"));
    QVERIFY(!f.logic->m_alarmEnable.getDevice("1001"));
    XMLAlarmGlobal saved;
    QCOMPARE(saved.loadFile(globalPath().toUtf8().constData()), 0);
    QCOMPARE(WaveOf(saved), QStringLiteral("/snd/motion.wav"));
}

void tst_QZorvLogicAlarmConfig::failedSaveIsReportedAndNewConfigurationKept()
{
    XMLAlarmGlobal oldGlobal;
    XMLAlarmEnable oldEnable;
    XMLAlarmLink oldLink;
    Fill(oldGlobal, oldEnable, oldLink, "/snd/old.wav");
    QCOMPARE(f.logic->SaveAlarmConfig(oldGlobal, oldEnable, oldLink), 0);
    const QByteArray globalBefore = Contents(globalPath());
    const QByteArray enableBefore = Contents(enablePath());
    const QByteArray linkBefore = Contents(linkPath());

    XMLAlarmGlobal global;
    XMLAlarmEnable enable;
    XMLAlarmLink link;
    Fill(global, enable, link, "/snd/new.wav");
    // Fill() gives the same arming and link data both times, so the wave file and device 1002 are
    // what tell the new configuration from the old one.
    enable.addDevice("1002");
    int result = 0;
    {
        // The block limits the guard to this one call, because the folder must be writable again
        // for the last save.
        ReadOnlyFolder readOnly(f.appDir);
        result = f.logic->SaveAlarmConfig(global, enable, link);
    }
    QVERIFY(result < 0);
    QCOMPARE(Contents(globalPath()), globalBefore);
    QCOMPARE(Contents(enablePath()), enableBefore);
    QCOMPARE(Contents(linkPath()), linkBefore);
    QCOMPARE(WaveOf(f.logic->m_alarmGlobal), QStringLiteral("/snd/new.wav"));
    QVERIFY(f.logic->m_alarmEnable.getDevice("1002"));

    // The next save goes through again.
    QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
    XMLAlarmGlobal saved;
    QCOMPARE(saved.loadFile(globalPath().toUtf8().constData()), 0);
    QCOMPARE(WaveOf(saved), QStringLiteral("/snd/new.wav"));
}

QTEST_GUILESS_MAIN(tst_QZorvLogicAlarmConfig)
#include "tst_QZorvLogicAlarmConfig.moc"
