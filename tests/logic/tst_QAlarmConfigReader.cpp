/*
 * Checks how QAlarmConfigReader turns the alarm configuration objects into answers for the alarm
 * handling. ArmableAlarm maps an alarm code to a type and source kind, ArmValue decides whether
 * that type is armed for a channel, AppendLinks collects the cameras linked to a source, and
 * GlobalInfo and HasLinkPriority read the options of a type. The documents are built in memory, so
 * no file is read. The reader's methods are static and keep nothing between calls; what they need
 * comes in as arguments.
 */
#include "QAlarmConfigReader.h"

#include "XMLAlarmDevice.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QTest>

#include <cstring>

namespace {

// Takes plain ints and narrows them to the field widths, so prePoint and window must stay within 0
// to 255 and stay within 0 to 65535.
XMLAlarmPolicy Policy(const char* cameraId, int action = 0, int prePoint = 255, int stay = 10, int window = 0)
{
    XMLAlarmPolicy p;
    p.setCameraId(cameraId);
    p.action = uint32_t(action);
    p.prePoint = uint8_t(prePoint);
    p.stay = uint16_t(stay);
    p.window = uint8_t(window);
    return p;
}

// Reduces links to pairs of device and channel in their original order, so a comparison also
// checks the order of the policies.
QList<QPair<int, int>> CamerasOf(const QVector<AlarmLinkInfo>& links)
{
    QList<QPair<int, int>> out;
    for (const AlarmLinkInfo& l : links)
        out.append({l.nCameraDevId, l.nCameraChannel});
    return out;
}

} // namespace

class tst_QAlarmConfigReader : public QObject
{
    Q_OBJECT

private slots:
    void armableCodes_data();
    void armableCodes();
    void armValue_data();
    void armValue();
    void linksFromPolicies();
    void linksOfAlarmInput();
    void missingLinkageGivesNothing();
    void badCameraIdsAreSkipped();
    void readingLeavesPolicyCursorAlone();
    void globalInfo();
    void linkPriority();
};

// Kind 1 marks the external alarm, whose source is an alarm input; the other armable codes have
// kind 0, a camera channel.
void tst_QAlarmConfigReader::armableCodes_data()
{
    QTest::addColumn<quint32>("command");
    QTest::addColumn<bool>("armable");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::newRow("external") << 0x2101u << true << 2 << 1;
    QTest::newRow("motion") << 0x2102u << true << 3 << 0;
    QTest::newRow("loss") << 0x2103u << true << 1 << 0;
    QTest::newRow("masking") << 0x2104u << true << 4 << 0;
    QTest::newRow("sound") << 0x2105u << false << -1 << -1;
    QTest::newRow("encoder") << 0x210Au << false << -1 << -1;
}

void tst_QAlarmConfigReader::armableCodes()
{
    QFETCH(quint32, command);
    QFETCH(bool, armable);
    QFETCH(int, type);
    QFETCH(int, kind);
    // Both start at -1, and a code that cannot be armed must leave them at -1.
    int gotType = -1;
    int gotKind = -1;
    QCOMPARE(QAlarmConfigReader::ArmableAlarm(command, gotType, gotKind), armable);
    QCOMPARE(gotType, type);
    QCOMPARE(gotKind, kind);
}

// The type value decides first: 0 is off whatever the device record says, 2 is armed with no
// record at all, and only 1 looks at the flags of the device.
void tst_QAlarmConfigReader::armValue_data()
{
    QTest::addColumn<int>("typeValue");
    QTest::addColumn<bool>("withRecord");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("expected");
    // The device record arms motion on channel 0, video loss on 2, masking on 3, input 0.
    QTest::newRow("type off") << 0 << true << 3 << 0 << 0;
    QTest::newRow("type 2 arms everywhere") << 2 << false << 3 << 9 << 2;
    QTest::newRow("type 1 without record") << 1 << false << 3 << 0 << 0;
    QTest::newRow("motion channel 0 (num 1)") << 1 << true << 3 << 0 << 1;
    QTest::newRow("motion channel 1 unarmed") << 1 << true << 3 << 1 << 0;
    QTest::newRow("loss channel 2") << 1 << true << 1 << 2 << 1;
    QTest::newRow("masking channel 3") << 1 << true << 4 << 3 << 1;
    // Channel 0 is armed for motion only, so asking it for masking gives 0.
    QTest::newRow("masking flag is per type") << 1 << true << 4 << 0 << 0;
    QTest::newRow("external input 0") << 1 << true << 2 << 0 << 1;
    QTest::newRow("external input 1") << 1 << true << 2 << 1 << 0;
    // 256 has 0 in its low 8 bits, so it is answered as channel 0, which is armed for motion.
    QTest::newRow("channel low 8 bits") << 1 << true << 3 << 256 << 1;
    // Type 5 has no flag per channel or input to look up, so type value 1 leaves it unarmed.
    QTest::newRow("other type") << 1 << true << 5 << 0 << 0;
}

void tst_QAlarmConfigReader::armValue()
{
    QFETCH(int, typeValue);
    QFETCH(bool, withRecord);
    QFETCH(int, type);
    QFETCH(int, channel);
    QFETCH(int, expected);

    XMLAlarmEnable enable;
    enable.setTypeEnable(uint8_t(type), uint8_t(typeValue));
    if (withRecord) {
        // The record is found by the device number as decimal text. The channel array is
        // zero-based, although the record numbers its channels from 1.
        XMLAlarmDevice* device = enable.addDevice("1001");
        device->channels[0].motion = 1;
        device->channels[2].lost = 1;
        device->channels[3].cover = 1;
        device->outside[0] = 1;
        // Another device armed everywhere must not count.
        XMLAlarmDevice* other = enable.addDevice("1002");
        // With every flag of device 1002 set, a lookup that took the wrong record would turn the
        // rows expecting 0 into 1.
        std::memset(other->outside, 1, sizeof other->outside);
        for (XMLAlarmChannel& c : other->channels)
            c.motion = c.lost = c.cover = 1;
    }
    QCOMPARE(QAlarmConfigReader::ArmValue(enable, 1001, channel, type), expected);
}

void tst_QAlarmConfigReader::linksFromPolicies()
{
    XMLAlarmLink link;
    // A source id is the device number times 10000 plus the channel: device 1001, channel 5 gives
    // 10010005.
    XMLAlarmType* motion = link.addSource("10010005")->addAlarmType(3);
    motion->resumeTask = 1;
    motion->notice = 2;
    motion->view = 3;
    motion->addPolicy(Policy("10020003", 0, 7, 30, 2));
    // Camera ids split the same way, 10021002 into device 1002 and channel 1002. The thousand is
    // not taken as a mark for an alarm input here, as it is in a source id.
    motion->addPolicy(Policy("10021002", 1));
    motion->addPolicy(Policy("10010000", 0));

    QVector<AlarmLinkInfo> links(1); // appended to, not replaced
    QAlarmConfigReader::AppendLinks(link, 1001, 5, QAlarmConfigReader::SourceChannel, 3, links);
    QCOMPARE(links.size(), 4);
    // Drops the entry that was there before the call; the size of 4 has just shown it was kept.
    links.removeFirst();
    QCOMPARE(CamerasOf(links), (QList<QPair<int, int>>{{1002, 3}, {1002, 1002}, {1001, 0}}));

    // A link joins three origins: point, stay, window and action from the policy, task, notice and
    // view from the alarm type, and the alarm's device, channel and type from the call's
    // arguments.
    const AlarmLinkInfo& first = links.at(0);
    QCOMPARE(first.nPrePoint, 7);
    QCOMPARE(first.nStay, 30);
    QCOMPARE(first.nWindow, 2);
    QCOMPARE(first.nResumeTask, 1);
    QCOMPARE(first.nNotice, 2);
    QCOMPARE(first.nView, 3);
    QCOMPARE(first.nOpenTime, 0);
    QCOMPARE(first.nAction, 0);
    QCOMPARE(first.nAlarmDevId, 1001);
    QCOMPARE(first.nAlarmChannel, 5);
    QCOMPARE(first.nAlarmType, 3);
    QCOMPARE(links.at(1).nAction, 1);
    QCOMPARE(links.at(2).nPrePoint, 255);
}

// Alarm inputs are told from channels by adding 1000 to the number: input 12 of device 1001 is
// 10011012, while 10010012 is its channel 12. Only the input's policy may be found.
void tst_QAlarmConfigReader::linksOfAlarmInput()
{
    XMLAlarmLink link;
    link.addSource("10011012")->addAlarmType(2)->addPolicy(Policy("10010001"));
    link.addSource("10010012")->addAlarmType(2)->addPolicy(Policy("10010002"));

    QVector<AlarmLinkInfo> links;
    QAlarmConfigReader::AppendLinks(link, 1001, 12, QAlarmConfigReader::SourceAlarmInput, 2, links);
    QCOMPARE(CamerasOf(links), (QList<QPair<int, int>>{{1001, 1}}));
}

// A lookup can end at a missing source, a missing type or an empty policy list. In each case the
// vector is left as it was.
void tst_QAlarmConfigReader::missingLinkageGivesNothing()
{
    XMLAlarmLink link;
    link.addSource("10010005")->addAlarmType(3);        // no policies
    link.addSource("10010006")->addAlarmType(1)->addPolicy(Policy("10010001"));

    QVector<AlarmLinkInfo> links;
    QAlarmConfigReader::AppendLinks(link, 1001, 5, 0, 3, links); // type without policies
    QAlarmConfigReader::AppendLinks(link, 1001, 6, 0, 3, links); // other type only
    QAlarmConfigReader::AppendLinks(link, 1001, 7, 0, 3, links); // no source
    QVERIFY(links.isEmpty());
}

void tst_QAlarmConfigReader::badCameraIdsAreSkipped()
{
    XMLAlarmLink link;
    XMLAlarmType* type = link.addSource("10010005")->addAlarmType(3);
    // An id must be digits only and fit the number range; a sign, a leading space or a letter in
    // the middle rules it out, and 99999999999 is beyond 32 bits. The good id comes last, so the
    // test also shows that a bad one is skipped and does not end the walk.
    for (const char* id : {"", "abc", "1002x0003", "-10020003", " 10020003", "99999999999", "10020004"})
        type->addPolicy(Policy(id));

    QVector<AlarmLinkInfo> links;
    QAlarmConfigReader::AppendLinks(link, 1001, 5, 0, 3, links);
    QCOMPARE(CamerasOf(links), (QList<QPair<int, int>>{{1002, 4}}));
}

// firstPolicy and nextPolicy share one position kept in the alarm type. If AppendLinks walked with
// it, it would leave the position at the end and the page would miss its second policy.
void tst_QAlarmConfigReader::readingLeavesPolicyCursorAlone()
{
    XMLAlarmLink link;
    XMLAlarmType* type = link.addSource("10010005")->addAlarmType(3);
    type->addPolicy(Policy("10010001"));
    type->addPolicy(Policy("10010002"));
    type->addPolicy(Policy("10010003"));

    // A configuration page walking the policies with the cursor, interleaved with an alarm.
    XMLAlarmPolicy seen;
    QCOMPARE(type->firstPolicy(seen), 0);
    QVector<AlarmLinkInfo> links;
    QAlarmConfigReader::AppendLinks(link, 1001, 5, 0, 3, links);
    QCOMPARE(links.size(), 3);
    QCOMPARE(type->nextPolicy(seen), 0);
    QCOMPARE(QByteArray(seen.cameraId), QByteArray("10010002"));
}

void tst_QAlarmConfigReader::globalInfo()
{
    XMLAlarmGlobal global;
    XMLAlarmOption* motion = global.getNotice()->getAlarmOption(3);
    motion->sound = 1;
    motion->view = 1;
    // The umlaut checks the decoding: it takes two bytes in UTF-8, and reading them as Latin-1
    // would give two wrong characters.
    motion->setFile("/home/op/Tön.wav");
    XMLAlarmOption* loss = global.getNotice()->getAlarmOption(1);
    loss->sound = 0;
    loss->view = 0;
    loss->setFile("/snd/loss.wav");

    // Filled beforehand so that a call which leaves the argument untouched is noticed.
    QString file = QStringLiteral("stale");
    QCOMPARE(QAlarmConfigReader::GlobalInfo(global, 3, file), 1);
    QCOMPARE(file, QStringLiteral("/home/op/Tön.wav"));
    // With sound off the file name comes back empty although one is set; the view value is
    // returned either way.
    QCOMPARE(QAlarmConfigReader::GlobalInfo(global, 1, file), 0);
    QVERIFY(file.isEmpty());
    // Types without an option answer view 1 and no file, so such alarms are still listed. 0x103
    // counts as unknown here and is not reduced to its low byte, 3.
    for (int type : {0, 8, 0x103, -1}) {
        file = QStringLiteral("stale");
        QCOMPARE(QAlarmConfigReader::GlobalInfo(global, type, file), 1);
        QVERIFY(file.isEmpty());
    }
}

void tst_QAlarmConfigReader::linkPriority()
{
    XMLAlarmGlobal global;
    global.getNotice()->getAlarmOption(3)->linkPriority = 1;
    QVERIFY(QAlarmConfigReader::HasLinkPriority(global, 3));
    // Unlike GlobalInfo, this lookup uses only the low 8 bits of the type, so 0x103 is read as 3.
    QVERIFY(QAlarmConfigReader::HasLinkPriority(global, 0x103));
    QVERIFY(!QAlarmConfigReader::HasLinkPriority(global, 1));
    QVERIFY(!QAlarmConfigReader::HasLinkPriority(global, 8));
}

QTEST_GUILESS_MAIN(tst_QAlarmConfigReader)
#include "tst_QAlarmConfigReader.moc"
