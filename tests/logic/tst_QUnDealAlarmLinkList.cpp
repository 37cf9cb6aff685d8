/*
 * Checks the list of alarm links waiting for a pane through its public calls alone. Links are put
 * in with Add and come out through TakeFirstUsable, TakeRecentOfDevice or RemoveSame, and Order
 * then shows what is left and in which sequence. Sequence matters throughout, since taking a link
 * can move the ones it passed over to the back. Times are plain numbers handed in by the tests, so
 * no test depends on the clock.
 */
#include "QUnDealAlarmLinkList.h"

#include <QSet>
#include <QTest>

namespace {

constexpr int Kind = QUnDealAlarmLink::KindMonitor;

// A link from alarm device 1001's channel to a camera; name is kept in nStay to tell links apart.
AlarmLinkInfo Link(qint32 cameraDev, qint32 cameraChannel, qint32 alarmChannel = 0, qint32 tag = 0)
{
    // Camera device and channel, alarm channel and alarm type tell links apart here, while nStay
    // does not, so a tag can change without making another link.
    AlarmLinkInfo l;
    l.nCameraDevId = cameraDev;
    l.nCameraChannel = cameraChannel;
    l.nAlarmDevId = 1001;
    l.nAlarmChannel = alarmChannel;
    l.nAlarmType = 3;
    l.nStay = tag;
    l.nPrePoint = AlarmLinkInfo::NoPreset;
    return l;
}

// The camera channels of the list, in order.
QList<int> Order(const QUnDealAlarmLinkList& list)
{
    // Entries of every kind are listed, so links that the take calls skip show up here too.
    QList<int> out;
    for (const QUnDealAlarmLink& e : list.Entries())
        out << e.alarmLink.nCameraChannel;
    return out;
}

} // namespace

class tst_QUnDealAlarmLinkList : public QObject
{
    Q_OBJECT

private slots:
    void addReplacesSameLinkInPlace();
    void addKeepsKindsAndLinksApart();
    void takeFirstUsableRotatesPassedOver_data();
    void takeFirstUsableRotatesPassedOver();
    void takeFirstUsableByWindow();
    void recentOfDeviceKeepsSixtySeconds();
    void recentOfDeviceByChannel();
    void removeSame();
};

void tst_QUnDealAlarmLinkList::addReplacesSameLinkInPlace()
{
    QUnDealAlarmLinkList list;
    // The third Add matches the first in everything but the tag. It keeps position 0 and brings
    // its own content and time, so tag 10 at time 100 becomes tag 99 at time 150.
    list.Add(Kind, Link(1002, 1, 0, 10), false, 100);
    list.Add(Kind, Link(1002, 2), false, 101);
    list.Add(Kind, Link(1002, 1, 0, 99), false, 150);

    const QList<QUnDealAlarmLink> entries = list.Entries();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).alarmLink.nCameraChannel, 1);
    QCOMPARE(entries.at(0).alarmLink.nStay, 99);
    QCOMPARE(entries.at(0).nQueueTime, 150u);
    QCOMPARE(entries.at(0).nKind, Kind);
    QCOMPARE(entries.at(1).nQueueTime, 101u);

    // With true the new link goes to the front, ahead of 1 and 2.
    list.Add(Kind, Link(1002, 3), true, 160);
    QCOMPARE(Order(list), QList<int>({3, 1, 2}));
}

void tst_QUnDealAlarmLinkList::addKeepsKindsAndLinksApart()
{
    QUnDealAlarmLinkList list;
    list.Add(Kind, Link(1002, 1, 0), false, 1);
    list.Add(Kind, Link(1002, 1, 5), false, 2); // another alarm source
    // Differs from the first link in its alarm type only, which is enough for an entry of its own.
    AlarmLinkInfo otherType = Link(1002, 1, 0);
    otherType.nAlarmType = 1;
    list.Add(Kind, otherType, false, 3);
    list.Add(4, Link(1002, 1, 0), false, 4);    // another kind
    QCOMPARE(list.Entries().size(), 4);
}

void tst_QUnDealAlarmLinkList::takeFirstUsableRotatesPassedOver_data()
{
    QTest::addColumn<QList<int>>("cameraDevs"); // channel i has camera device cameraDevs[i]
    QTest::addColumn<int>("taken");             // channel taken, -1 none
    QTest::addColumn<QList<int>>("left");
    // 1002 is offline, 1003 online.
    QTest::newRow("W off, X on") << QList<int>{1002, 1003} << 1 << QList<int>{0};
    // W and X are passed over and go to the back in their order, Y is taken, and Z is now first,
    // which gives 3, 0, 1.
    QTest::newRow("W, X off, Y on, Z") << QList<int>{1002, 1002, 1003, 1003} << 2 << QList<int>{3, 0, 1};
    QTest::newRow("first usable") << QList<int>{1003, 1002} << 0 << QList<int>{1};
    // When all are passed over, the rotation comes full circle and the order is as before.
    QTest::newRow("none usable") << QList<int>{1002, 1002, 1002} << -1 << QList<int>{0, 1, 2};
    QTest::newRow("empty") << QList<int>{} << -1 << QList<int>{};
}

void tst_QUnDealAlarmLinkList::takeFirstUsableRotatesPassedOver()
{
    QFETCH(QList<int>, cameraDevs);
    QFETCH(int, taken);
    QFETCH(QList<int>, left);

    QUnDealAlarmLinkList list;
    for (int i = 0; i < cameraDevs.size(); ++i)
        list.Add(Kind, Link(cameraDevs.at(i), i), false, 1);
    QSet<quint32> asked;
    const auto online = [&](quint32 devId) {
        asked.insert(devId);
        return devId == 1003;
    };

    QUnDealAlarmLink entry;
    // The marker -7 must survive when nothing is taken, because a failed call leaves entry alone.
    entry.alarmLink.nCameraChannel = -7;
    QCOMPARE(list.TakeFirstUsable(entry, -1, online), taken == -1 ? -1 : 0);
    QCOMPARE(entry.alarmLink.nCameraChannel, taken == -1 ? -7 : taken);
    QCOMPARE(Order(list), left);
}

void tst_QUnDealAlarmLinkList::takeFirstUsableByWindow()
{
    QUnDealAlarmLinkList list;
    AlarmLinkInfo a = Link(1003, 0);
    a.nWindow = 1;
    AlarmLinkInfo b = Link(1003, 1);
    b.nWindow = 2;
    list.Add(Kind, a, false, 1);
    list.Add(Kind, b, false, 1);
    // Added at the front, so every take below has to get past it, and it is the one entry left at
    // the end.
    list.Add(5, Link(1003, 2), true, 1); // a kind that is never taken

    QUnDealAlarmLink entry;
    const auto online = [](quint32) { return true; };
    // Asking for window 2 skips the link of window 1. The second request finds none, and -1 then
    // accepts a link of whatever window.
    QCOMPARE(list.TakeFirstUsable(entry, 2, online), 0);
    QCOMPARE(entry.alarmLink.nCameraChannel, 1);
    QCOMPARE(list.TakeFirstUsable(entry, 2, online), -1);
    QCOMPARE(list.TakeFirstUsable(entry, -1, online), 0);
    QCOMPARE(entry.alarmLink.nCameraChannel, 0);
    QCOMPARE(list.TakeFirstUsable(entry, -1, online), -1);
    QCOMPARE(Order(list), QList<int>{2});
}

void tst_QUnDealAlarmLinkList::recentOfDeviceKeepsSixtySeconds()
{
    const quint32 now = 1000000;
    QUnDealAlarmLinkList list;
    // The limit is inclusive: 60 seconds old is still taken, 61 is not.
    list.Add(Kind, Link(1002, 0), false, now - 60);
    list.Add(Kind, Link(1003, 1), false, now - 500);
    list.Add(Kind, Link(1002, 2), false, now - 61);
    list.Add(Kind, Link(1003, 3), false, now);
    list.Add(Kind, Link(1002, 4), false, now + 5); // stamped in the future
    list.Add(Kind, Link(1002, 5), false, now);
    list.Add(4, Link(1002, 6), false, now);        // another kind stays

    // Starts with one element, so the two links taken land at indexes 1 and 2.
    QVector<QUnDealAlarmLink> taken(1); // appended to
    list.TakeRecentOfDevice(taken, 1002, -1, now);
    QCOMPARE(taken.size(), 3);
    QCOMPARE(taken.at(1).alarmLink.nCameraChannel, 0);
    QCOMPARE(taken.at(2).alarmLink.nCameraChannel, 5);
    // Channels 2 and 4 are neither taken nor left: links of the asked device and kind that are too
    // old or stamped ahead of now are dropped. Device 1003 keeps its link even at 500 seconds.
    QCOMPARE(Order(list), QList<int>({1, 3, 6}));
}

void tst_QUnDealAlarmLinkList::recentOfDeviceByChannel()
{
    QUnDealAlarmLinkList list;
    list.Add(Kind, Link(1002, 0), false, 10);
    list.Add(Kind, Link(1002, 1), false, 10);
    QVector<QUnDealAlarmLink> taken;
    // A channel other than -1 narrows the call to that camera channel, so channel 0 of the same
    // device stays queued.
    list.TakeRecentOfDevice(taken, 1002, 1, 20);
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken.first().alarmLink.nCameraChannel, 1);
    QCOMPARE(Order(list), QList<int>{0});
}

void tst_QUnDealAlarmLinkList::removeSame()
{
    QUnDealAlarmLinkList list;
    list.Add(Kind, Link(1002, 0), false, 1); // W
    list.Add(Kind, Link(1002, 1), false, 1); // X
    list.Add(Kind, Link(1002, 2), false, 1); // Y

    // An unknown channel, or a known link under another kind, removes nothing and returns false.
    QVERIFY(!list.RemoveSame(Kind, Link(1002, 9)));
    QVERIFY(!list.RemoveSame(4, Link(1002, 1)));
    QCOMPARE(Order(list), QList<int>({0, 1, 2}));
    QVERIFY(list.RemoveSame(Kind, Link(1002, 1, 0, 42))); // fields outside the identity differ
    QCOMPARE(Order(list), QList<int>({0, 2}));
}

QTEST_GUILESS_MAIN(tst_QUnDealAlarmLinkList)
#include "tst_QUnDealAlarmLinkList.moc"
