/*
 * Feeds motion alarms to the logic and checks which monitoring links wait in its queue afterwards.
 * A test first maps alarm channels to cameras with link(), then sends a batch through raise(), and
 * last reads the queue, either emptied by takeAll() or by its size. Posted window-open messages
 * are counted beside it, because their number has to match the entries added. The links must exist
 * before the alarms are raised, since they decide what gets queued.
 */
#include "DeviceLogicFixture.h"

#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QTest>

namespace {

constexpr quint32 kDev = 1001;
constexpr int32_t kLogin = 77;
constexpr quint32 kMotion = 0x2102;
constexpr int kMotionType = 3;

QAlarmInfo motionOn(int channel)
{
    QAlarmInfo alarm;
    alarm.nDevId = kDev;
    alarm.nChannelNo = channel;
    alarm.nAlarmCmd = kMotion;
    alarm.nAlarmState = 1;
    return alarm;
}

} // namespace

// The queue of monitoring links waiting for the alarm-linked video window stays bounded under a
// flood of alarms that nothing takes.
class tst_QZorvLogicAlarmLinkQueue : public QObject
{
    Q_OBJECT

private:
    DeviceLogicFixture m_fixture;
    QZorvLogicForTest& logic() { return *m_fixture.logic; }

    // Motion on the channel links to each camera (device id, channel).
    void link(int channel, const QVector<QPair<quint32, int>>& cameras)
    {
        XMLAlarmType* type = logic().m_alarmLink.addSource(XMLAlarmSource::makeId(kDev, 0, channel).c_str())
                                 ->addAlarmType(kMotionType);
        for (const auto& camera : cameras) {
            XMLAlarmPolicy policy;
            policy.setCameraId(QByteArray::number(QDevInfo::ChannelId(camera.first, camera.second)).constData());
            type->addPolicy(policy);
        }
    }

    void raise(const QVector<int>& channels)
    {
        QVector<QAlarmInfo> alarms;
        for (int channel : channels)
            alarms.append(motionOn(channel));
        logic().ParseAlarmInfo(alarms);
    }

    // Counts window-open messages among what the fixture has recorded as posted. Other messages
    // are skipped, so an alarm may post more without upsetting the tests.
    int linkMessages()
    {
        int n = 0;
        for (const Posted& posted : m_fixture.posted())
            n += posted == Posted{MsgAlarmWndOpen, 0, 0} ? 1 : 0;
        return n;
    }

    // Empties the queue from its front, so index 0 is the entry that has waited longest.
    QList<AlarmLinkInfo> takeAll()
    {
        QList<AlarmLinkInfo> out;
        AlarmLinkInfo link;
        while (logic().GetAlarmLinkInfo(link) == 0)
            out.append(link);
        return out;
    }

private slots:
    void init()
    {
        m_fixture.setUp();
        m_fixture.addDevice(kDev, kLogin);
        logic().m_alarmEnable.setTypeEnable(kMotionType, 2);
    }

    void cleanup() { m_fixture.tearDown(); }

    void aCameraQueuedAgainKeepsOneEntryWithTheNewestLink()
    {
        link(0, {{2001, 0}, {2002, 0}});
        link(1, {{2001, 0}});
        raise({0, 1});
        // Camera 2001 is asked for again by channels 1, 0 and 1. Its entry keeps first place and
        // takes the newest link, and no further message is posted.
        raise({1, 0, 1});

        const QList<AlarmLinkInfo> queued = takeAll();
        QCOMPARE(queued.size(), 2);
        QCOMPARE(queued[0].nCameraDevId, 2001);
        QCOMPARE(queued[0].nAlarmChannel, 1); // the last alarm that asked for the camera
        QCOMPARE(queued[1].nCameraDevId, 2002);
        QCOMPARE(linkMessages(), 2);
        QCOMPARE(logic().AlarmLinksDropped(), 0);
    }

    void aFullQueueDropsItsOldestAndCountsThem()
    {
        constexpr int over = 10;
        QVector<QPair<quint32, int>> cameras;
        for (int k = 0; k < QZorvLogic::AlarmLinkQueueMax + over; ++k)
            cameras.append({quint32(2000 + k), 0});
        link(0, cameras);
        raise({0});

        const QList<AlarmLinkInfo> queued = takeAll();
        QCOMPARE(queued.size(), QZorvLogic::AlarmLinkQueueMax);
        QCOMPARE(queued.first().nCameraDevId, 2000 + over);
        QCOMPARE(queued.last().nCameraDevId, 2000 + QZorvLogic::AlarmLinkQueueMax + over - 1);
        QCOMPARE(logic().AlarmLinksDropped(), over);
        // One message per entry still waiting: with ten cameras too many, an entry that pushes out
        // the oldest one posts none of its own.
        QCOMPARE(linkMessages(), QZorvLogic::AlarmLinkQueueMax);
    }

    void aFloodOfRepeatedAlarmsStaysAtOneEntryPerCamera()
    {
        link(0, {{2001, 0}, {2001, 1}});
        link(1, {{2001, 1}, {2002, 3}});
        for (int round = 0; round < 1000; ++round)
            raise({round % 2});
        // Four policies name three distinct cameras, as device 2001 channel 1 is linked from both
        // alarm channels. Hence three entries after 1000 alarms.
        QCOMPARE(logic().m_alarmLinkQueue.size(), 3);
        QCOMPARE(linkMessages(), 3);
        QCOMPARE(logic().AlarmLinksDropped(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogicAlarmLinkQueue)
#include "tst_QZorvLogicAlarmLinkQueue.moc"
