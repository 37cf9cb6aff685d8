/*
 * Checks how the alarm logic turns one raw device message into stored records, queued video links,
 * posted window messages and a sound file. A test sets arming, link policies and wave files on the
 * logic's own documents, passes a byte body through send(), then reads those results back. An
 * alarm begins when a channel's state goes from 0 to 1, so a state sent earlier in a test decides
 * whether a later message has any effect. The fixture is set up and torn down around each test,
 * while queued() empties the queue it reads.
 */
#include "AlarmLogicFixture.h"

#include "QLoopingSound.h"
#include "XMLAlarmDevice.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

namespace {

// The XML documents write this id as "1001", and a channel id adds four digits: "10010002" is
// device 1001, channel 2.
constexpr quint32 kDev = 1001;
constexpr int32_t kLogin = 77;
// The command code in the message. The arming, link and notice documents know the same alarm as
// kMotionType, so a test arms 3 and sends 0x2102.
constexpr int32_t kMotion = 0x2102;
constexpr int kMotionType = 3;
// Starts with a space because it is appended directly to the alarm text.
const QString kNotArmed = QStringLiteral(" Alarm has not been armed.");

// One state byte per channel. The position is the channel number, so {0, 0, 1} raises channel 2
// alone.
QByteArray States(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The combined form: channel and input counts, then input, motion and loss states (16 each).
QByteArray Combined(int input0, int motion0)
{
    // Two 4-byte counts and 3 x 16 state bytes make 56. The input states start at 8, motion at 8 +
    // 16 = 24 and loss at 40, which stays zero here.
    QByteArray b(56, '\0');
    b[0] = 4;
    b[4] = 4;
    b[8] = char(input0);
    b[24] = char(motion0);
    return b;
}

// The default action 0 gives a policy that ends up in the link queue, unlike
// AlarmLinkInfo::Record.
XMLAlarmPolicy Policy(const char* cameraId, uint32_t action = 0)
{
    XMLAlarmPolicy p;
    p.setCameraId(cameraId);
    p.action = action;
    return p;
}

// Records the wave files the logic asks to loop.
class RecordingLoop : public QLoopingSound
{
public:
    RecordingLoop(const QString& file, QStringList& log)
        : m_file(file)
        , m_log(log)
    {
    }
    QString FileName() const override { return m_file; }
    bool IsLooping() const override { return m_looping; }
    void PlayLooping() override
    {
        m_looping = true;
        m_log << m_file;
    }
    void Stop() override { m_looping = false; }

private:
    QString m_file;
    QStringList& m_log;
    bool m_looping = false;
};

} // namespace

class tst_QZorvLogicAlarm : public QObject
{
    Q_OBJECT

private:
    AlarmLogicFixture f;

    int send(int32_t command, const QByteArray& body, int32_t login = kLogin)
    {
        return f.logic->SaveAlarmInfo(command, login, body.constData(), uint32_t(body.size()));
    }

    QVector<QAlarmInfo> stored(int type = QAlarm::AllAlarms)
    {
        QVector<QAlarmInfo> out;
        f.logic->m_alarm.GetAlarmInfo(type, 0, out, false);
        return out;
    }

    // Takes entries out until GetAlarmLinkInfo() stops returning 0, so a second call gives an
    // empty list unless new alarms came in between.
    QList<AlarmLinkInfo> queued()
    {
        QList<AlarmLinkInfo> out;
        AlarmLinkInfo link;
        while (f.logic->GetAlarmLinkInfo(link) == 0)
            out.append(link);
        return out;
    }

    // An empty file name switches the type's sound off instead of leaving it on without a file.
    // The option pointer is used unchecked, so the notice document must have an option for the
    // type.
    void setWave(int type, const QString& file, int view = 1)
    {
        XMLAlarmOption* option = f.logic->m_alarmGlobal.getNotice()->getAlarmOption(uint8_t(type));
        option->sound = file.isEmpty() ? 0 : 1;
        option->view = uint8_t(view);
        option->setFile(file.toUtf8().constData());
    }

private slots:
    void init()
    {
        f.setUp();
        f.addDevice(kDev, kLogin);
        // These two values come back as the parameters 1 and 30 of MsgChangeAlarmSoundState.
        AlarmLogicFixture::settings().sysConfig.bUseAlarmSoundLast = true;
        AlarmLogicFixture::settings().sysConfig.nAlarmSoundLastTime = 30;
    }
    void cleanup() { f.tearDown(); }

    void ignoredCommandReachesNothing();
    void unknownLoginHandle();
    void wholeSwitchOffUpdatesStateOnly();
    void armingDecidesStoreAndLinks_data();
    void armingDecidesStoreAndLinks();
    void unarmedKeptIsMarkedAndSilent();
    void recordPoliciesAreNotQueued();
    void retainedRecordsKeepTheirOrder();
    void otherCodesPassWithoutArming();
    void lastWaveFileWinsOncePerMessage();
    void soundFollowsTheMessage();
    void callbackFromSdkThread();
    void linkQueueIsFirstInFirstOut();
    void openRealByDeviceType_data();
    void openRealByDeviceType();
};

void tst_QZorvLogicAlarm::ignoredCommandReachesNothing()
{
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    // Not even the registry is asked: an unknown handle still gives 0.
    QCOMPARE(send(0x210F, States({1, 1}), 9999), 0);
    QCOMPARE(send(0x210F, States({1, 1})), 0);
    QVERIFY(stored().isEmpty());
    QVERIFY(f.posted().isEmpty());
    // The alarm state was left alone: the same states still begin alarms.
    QCOMPARE(send(kMotion, States({1, 1})), 0);
    QCOMPARE(stored().size(), 2);
}

void tst_QZorvLogicAlarm::unknownLoginHandle()
{
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    // Motion needs the device behind the login handle, so unlike the ignored command it fails with
    // -1 here.
    QCOMPARE(send(kMotion, States({1}), 9999), -1);
    QVERIFY(stored().isEmpty());
    QVERIFY(f.posted().isEmpty());
}

void tst_QZorvLogicAlarm::wholeSwitchOffUpdatesStateOnly()
{
    // Arming, a policy and a wave file are all in place, so the empty results below can come from
    // bDefineAllAlarm alone.
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    f.logic->m_alarmLink.addSource("10010000")->addAlarmType(kMotionType)->addPolicy(Policy("10010001"));
    setWave(kMotionType, QStringLiteral("/snd/motion.wav"));
    AlarmLogicFixture::settings().sysConfig.bDefineAllAlarm = false;

    QCOMPARE(send(kMotion, States({1})), 0);
    QVERIFY(stored().isEmpty());
    QVERIFY(queued().isEmpty());
    QVERIFY(f.posted().isEmpty());
    QVERIFY(f.logic->m_alarmSound.SoundFile().isEmpty());

    // The device's state did change: the alarm that is still on begins nothing new.
    AlarmLogicFixture::settings().sysConfig.bDefineAllAlarm = true;
    QCOMPARE(send(kMotion, States({1})), 0);
    QVERIFY(stored().isEmpty());
}

// Type value 0 leaves the alarm unarmed even with the channel flag set, 2 arms it without a device
// record, and 1 leaves the decision to the channel flag, where a missing record counts as unarmed.
void tst_QZorvLogicAlarm::armingDecidesStoreAndLinks_data()
{
    QTest::addColumn<int>("typeValue");
    QTest::addColumn<int>("deviceFlag"); // -1: no device record; else the channel's motion flag
    QTest::addColumn<bool>("keepUnarmed");
    QTest::addColumn<bool>("armed");

    QTest::newRow("type off, dropped") << 0 << 1 << false << false;
    QTest::newRow("type off, kept") << 0 << 1 << true << false;
    QTest::newRow("type 2 without record") << 2 << -1 << false << true;
    QTest::newRow("type 1 without record") << 1 << -1 << false << false;
    QTest::newRow("type 1, channel unarmed") << 1 << 0 << true << false;
    QTest::newRow("type 1, channel armed") << 1 << 1 << false << true;
}

void tst_QZorvLogicAlarm::armingDecidesStoreAndLinks()
{
    QFETCH(int, typeValue);
    QFETCH(int, deviceFlag);
    QFETCH(bool, keepUnarmed);
    QFETCH(bool, armed);

    f.logic->m_alarmEnable.setTypeEnable(kMotionType, uint8_t(typeValue));
    // With -1 no record for device 1001 is added at all, which is a different case from a record
    // whose flag is 0.
    if (deviceFlag >= 0)
        f.logic->m_alarmEnable.addDevice("1001")->channels[2].motion = uint8_t(deviceFlag);
    f.logic->m_alarmLink.addSource("10010002")->addAlarmType(kMotionType)->addPolicy(Policy("10020003"));
    setWave(kMotionType, QStringLiteral("/snd/motion.wav"));
    AlarmLogicFixture::settings().sysConfig.bAddNotDefendAlarmInfoToRecord = keepUnarmed;

    QCOMPARE(send(kMotion, States({0, 0, 1})), 0);

    const QVector<QAlarmInfo> records = stored();
    // An unarmed alarm is stored only on request: "type off, dropped" expects 0 records and "type
    // off, kept" expects 1.
    QCOMPARE(records.size(), armed || keepUnarmed ? 1 : 0);
    if (!records.isEmpty()) {
        QCOMPARE(records.first().nChannelNo, 2);
        QCOMPARE(records.first().nAlarmState, armed ? 1 : 0);
        QCOMPARE(records.first().strAlarmText.endsWith(kNotArmed), !armed);
        QCOMPARE(stored(kMotion).size(), 1);
    }
    // Drained once into a list, because the size check and the field checks need the same entries.
    const QList<AlarmLinkInfo> links = queued();
    QCOMPARE(links.size(), armed ? 1 : 0);
    QCOMPARE(f.countPosted(MsgAlarmWndOpen), armed ? 1 : 0);
    QCOMPARE(f.countPosted(MsgPlayAlarmSound), armed ? 1 : 0);
    QCOMPARE(f.logic->m_alarmSound.SoundFile(), armed ? QStringLiteral("/snd/motion.wav") : QString());
    if (armed) {
        QCOMPARE(links.first().nCameraDevId, 1002);
        QCOMPARE(links.first().nCameraChannel, 3);
        QCOMPARE(links.first().nAlarmDevId, 1001);
        QCOMPARE(links.first().nAlarmChannel, 2);
        QCOMPARE(links.first().nAlarmType, kMotionType);
    }
}

void tst_QZorvLogicAlarm::unarmedKeptIsMarkedAndSilent()
{
    AlarmLogicFixture::settings().sysConfig.bAddNotDefendAlarmInfoToRecord = true;
    setWave(kMotionType, QStringLiteral("/snd/motion.wav"));
    f.logic->m_alarmLink.addSource("10010000")->addAlarmType(kMotionType)->addPolicy(Policy("10010001"));

    QCOMPARE(send(kMotion, States({1})), 0); // unarmed
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    // The channel has to go back to 0 first. A second 1 in a row would be no change and would
    // begin nothing.
    QCOMPARE(send(kMotion, States({0})), 0);
    // Drops the posts of the first two messages, so the sound count at the end covers the armed
    // alarm.
    f.clearPosts();
    QCOMPARE(send(kMotion, States({1})), 0); // the same source, armed

    const QVector<QAlarmInfo> records = stored();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(1).strAlarmText, records.at(0).strAlarmText + kNotArmed);
    QCOMPARE(records.at(1).nAlarmState, 0);
    QCOMPARE(records.at(0).nAlarmState, 1);
    // Only the armed one sounded and was linked.
    QCOMPARE(queued().size(), 1);
    QCOMPARE(f.countPosted(MsgPlayAlarmSound), 1);
}

void tst_QZorvLogicAlarm::recordPoliciesAreNotQueued()
{
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    // The record policy stands between two video policies, so passing over it must not end the
    // walk through the rest.
    XMLAlarmType* type = f.logic->m_alarmLink.addSource("10010001")->addAlarmType(kMotionType);
    type->addPolicy(Policy("10010002"));
    type->addPolicy(Policy("10010003", AlarmLinkInfo::Record));
    type->addPolicy(Policy("10020000"));

    QCOMPARE(send(kMotion, States({0, 1})), 0);
    const QList<AlarmLinkInfo> links = queued();
    QCOMPARE(links.size(), 2);
    QCOMPARE(links.at(0).nCameraChannel, 2);
    QCOMPARE(links.at(1).nCameraDevId, 1002);
    QCOMPARE(f.posted(), Messages({toMain(MsgAlarmWndOpen), toMain(MsgAlarmWndOpen)}));
}

void tst_QZorvLogicAlarm::retainedRecordsKeepTheirOrder()
{
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 1);
    XMLAlarmDevice* device = f.logic->m_alarmEnable.addDevice("1001");
    device->channels[0].motion = 1;
    device->channels[2].motion = 1;

    // Channel 1 begins an alarm too, but its flag is not set and the alarm is dropped. Channels 0
    // and 2 still get the sequence numbers 1 and 2 without a gap.
    QCOMPARE(send(kMotion, States({1, 1, 1})), 0);
    const QVector<QAlarmInfo> records = stored(); // newest first
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).nChannelNo, 2);
    QCOMPARE(records.at(0).nSeqNo, 2);
    QCOMPARE(records.at(1).nChannelNo, 0);
    QCOMPARE(records.at(1).nSeqNo, 1);
}

void tst_QZorvLogicAlarm::otherCodesPassWithoutArming()
{
    // Type 5 is switched off, yet its record is kept: a code counted under OtherAlarms does not
    // depend on arming.
    f.logic->m_alarmEnable.setTypeEnable(5, 0);
    QCOMPARE(send(0x2105, States({1})), 0);
    QCOMPARE(stored(QAlarm::OtherAlarms).size(), 1);
    QVERIFY(f.posted().isEmpty());
}

void tst_QZorvLogicAlarm::lastWaveFileWinsOncePerMessage()
{
    f.logic->m_alarmEnable.setTypeEnable(2, 2);
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    setWave(2, QStringLiteral("/snd/external.wav"));
    setWave(kMotionType, QStringLiteral("/snd/motion.wav"));

    QCOMPARE(send(0x1100, Combined(1, 1)), 0); // external alarm, then motion
    QCOMPARE(stored().size(), 2);
    QCOMPARE(f.logic->m_alarmSound.SoundFile(), QStringLiteral("/snd/motion.wav"));
    // Two alarms that both have a sound give one pair of messages, and the later wave file has
    // replaced the earlier one.
    QCOMPARE(f.posted(), Messages({toMain(MsgPlayAlarmSound), toMain(MsgChangeAlarmSoundState, 1, 30)}));

    // A type without sound, and an alarm that only ends, sound nothing.
    f.clearPosts();
    setWave(kMotionType, QString());
    // Both alarms end here. The external type still has its wave file, so the silence comes from
    // the ending itself; the next message begins motion again, now without a sound.
    QCOMPARE(send(0x1100, Combined(0, 0)), 0);
    QCOMPARE(send(0x1100, Combined(0, 1)), 0);
    QVERIFY(f.posted().isEmpty());
}

void tst_QZorvLogicAlarm::soundFollowsTheMessage()
{
    QStringList played;
    f.logic->m_alarmSound.SetPlayback([] { return true; }, [&](const QString& file) {
        return std::make_unique<RecordingLoop>(file, played);
    });
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    setWave(kMotionType, QStringLiteral("/snd/motion.wav"));
    AlarmLogicFixture::settings().sysConfig.bUseAlarmSoundLast = false;

    f.logic->PlayAlarmSound(); // nothing yet
    QCOMPARE(send(kMotion, States({1})), 0);
    // With bUseAlarmSoundLast off the first parameter is 0, while the time is sent all the same.
    QCOMPARE(f.posted().last(), toMain(MsgChangeAlarmSoundState, 0, 30));
    f.logic->PlayAlarmSound();
    // The second call finds the file already looping and adds no start to the list.
    f.logic->PlayAlarmSound();
    QCOMPARE(played, QStringList{"/snd/motion.wav"});
    // Stopping keeps the chosen file, so the next play starts it again without a new alarm.
    f.logic->StopAlarmSound();
    f.logic->PlayAlarmSound();
    QCOMPARE(played, QStringList({"/snd/motion.wav", "/snd/motion.wav"}));
}

void tst_QZorvLogicAlarm::callbackFromSdkThread()
{
    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    const fMessCallBack callback = FakeNetSdk::messageCallback();
    QVERIFY(callback);
    int32_t known = 0;
    int32_t unknown = 0;
    // The results leave the thread in variables and are compared after join(), because a failing
    // QCOMPARE returns from the function it stands in, which would be the lambda. The join also
    // puts the writes before the reads.
    std::thread sdk([&] {
        char body[] = {1};
        known = callback(kMotion, kLogin, body, 1, nullptr, 0, 0);
        unknown = callback(kMotion, 4242, body, 1, nullptr, 0, 0);
    });
    sdk.join();
    QCOMPARE(known, 1);
    // The callback answers 1 even for login 4242, which no device has; the failure that send()
    // reports for such a handle does not show here.
    QCOMPARE(unknown, 1);
    QCOMPARE(stored().size(), 1);
}

void tst_QZorvLogicAlarm::linkQueueIsFirstInFirstOut()
{
    AlarmLinkInfo link;
    // A marker value: an empty queue must return -1 and leave the caller's struct as it was.
    link.nCameraDevId = -5;
    QCOMPARE(f.logic->GetAlarmLinkInfo(link), -1);
    QCOMPARE(link.nCameraDevId, -5);

    f.logic->m_alarmEnable.setTypeEnable(kMotionType, 2);
    f.logic->m_alarmLink.addSource("10010000")->addAlarmType(kMotionType)->addPolicy(Policy("10010001"));
    f.logic->m_alarmLink.addSource("10010001")->addAlarmType(kMotionType)->addPolicy(Policy("10010002"));
    // Both links come from one message and are queued in channel order, 0 before 1.
    QCOMPARE(send(kMotion, States({1, 1})), 0);
    QCOMPARE(f.logic->GetAlarmLinkInfo(link), 0);
    QCOMPARE(link.nAlarmChannel, 0);
    QCOMPARE(f.logic->GetAlarmLinkInfo(link), 0);
    QCOMPARE(link.nAlarmChannel, 1);
    QCOMPARE(f.logic->GetAlarmLinkInfo(link), -1);
}

void tst_QZorvLogicAlarm::openRealByDeviceType_data()
{
    QTest::addColumn<QByteArray>("type"); // "<null>" for none
    QTest::addColumn<bool>("nvrAllowed");
    QTest::addColumn<bool>("expected");
    QTest::newRow("none") << QByteArray("<null>") << false << true;
    QTest::newRow("DVR") << QByteArray("DVR") << false << true;
    // The type is compared case-sensitively, so "nvr" passes without bEnableNVROpenReal.
    QTest::newRow("lower-case nvr") << QByteArray("nvr") << false << true;
    QTest::newRow("NVR refused") << QByteArray("NVR") << false << false;
    QTest::newRow("NVR allowed") << QByteArray("NVR") << true << true;
}

void tst_QZorvLogicAlarm::openRealByDeviceType()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, nvrAllowed);
    QFETCH(bool, expected);
    AlarmLogicFixture::settings().specialSetting.bEnableNVROpenReal = nvrAllowed;
    // A table row cannot tell a null pointer from an empty array here, so the text "<null>" is
    // turned into one.
    QCOMPARE(f.logic->IsOpenRealEnable(type == "<null>" ? nullptr : type.constData()), expected);
}

QTEST_GUILESS_MAIN(tst_QZorvLogicAlarm)
#include "tst_QZorvLogicAlarm.moc"
