/*
 * Checks the plan that turns an edited device list into changes to the live one. Make pairs
 * records by address, not by id or title: pairs land in kept under the live id, unmatched live
 * devices in removed, and unmatched edited ones in added with the lowest free id, or in unplaced
 * when none is left. The remaining arguments are further ids in use, a limit on the devices and
 * whether deletions are held. MustHoldDeletions, tested last, decides when such a hold is needed.
 */
#include "QDevApplyPlan.h"

#include "Utf8Field.h"

#include <QTest>

namespace {

// Login data are the same for each device, so a test changes just the field it is about. Two
// channels and one alarm input and output give the plan dependent ids to renumber.
QDevInfo Device(quint32 id, const char* title, const char* ip, int loginState = 0)
{
    QDevInfo dev;
    dev.nDevId = id;
    dev.strTitle = QString::fromUtf8(title);
    Utf8Field::copy(dev.szIp, ip);
    Utf8Field::copy(dev.szUser, "admin");
    Utf8Field::copy(dev.szPassword, "admin");
    dev.nLoginState = loginState;
    dev.nChannelNum = 2;
    dev.nAlarmInNum = 1;
    dev.nAlarmOutNum = 1;
    return dev;
}

// Keeps the order of the list, so comparisons check the order of the plan as well as its content.
QList<quint32> Ids(const QVector<QDevInfo>& devs)
{
    QList<quint32> ids;
    for (const QDevInfo& dev : devs)
        ids << dev.nDevId;
    return ids;
}

QList<quint32> KeptIds(const QDevApplyPlan& plan)
{
    QList<quint32> ids;
    // Reads the id from the edited record, which shows whether the plan has put the live id into
    // it.
    for (const QDevApplyPlan::Kept& k : plan.kept)
        ids << k.edited.nDevId;
    return ids;
}

} // namespace

class tst_QDevApplyPlan : public QObject
{
    Q_OBJECT

private slots:
    void matchedDevicesKeepTheLiveId()
    {
        // The working copy numbered its records on its own; the title changed.
        const QVector<QDevInfo> live{Device(1001, "Hall", "10.0.0.1", 1), Device(1002, "Gate", "10.0.0.2")};
        // The ids are crossed on purpose: "Lobby" carries 1002 but has the address of live device
        // 1001. Pairing by id would swap the two devices.
        const QVector<QDevInfo> edited{Device(1002, "Lobby", "10.0.0.1"), Device(1001, "Gate", "10.0.0.2")};
        const QDevApplyPlan plan = QDevApplyPlan::Make(edited, live, {}, 50, false);
        // The list is in parentheses because the macro would otherwise split it at the comma.
        QCOMPARE(KeptIds(plan), (QList<quint32>{1001, 1002}));
        QVERIFY(plan.removed.isEmpty());
        QVERIFY(plan.added.isEmpty());
        const QDevInfo& lobby = plan.kept[0].edited;
        QCOMPARE(lobby.strTitle, QStringLiteral("Lobby"));
        // Channel and alarm ids are derived from the device id, so they must follow when 1002
        // becomes 1001.
        QCOMPARE(lobby.channelInfo[1].nChannelId, QDevInfo::ChannelId(1001, 1));
        QCOMPARE(lobby.alarmInInfo[0].nAlarmChnId, QDevInfo::AlarmInId(1001, 0));
        QCOMPARE(lobby.alarmOutInfo[0].nAlarmChnId, QDevInfo::AlarmOutId(1001, 0));
        // The device is logged in, but a new title alone does not end its session.
        QVERIFY(!plan.kept[0].logoffFirst);
    }

    void logoffOnlyForALoggedInDeviceWithNewLogin()
    {
        const QVector<QDevInfo> live{Device(1001, "A", "10.0.0.1", 1), Device(1002, "B", "10.0.0.2", 0),
                                     Device(1003, "C", "10.0.0.3", 1)};
        // Id 0 matches no live device, so the pairs can come from the addresses alone.
        QVector<QDevInfo> edited{Device(0, "A", "10.0.0.1"), Device(0, "B", "10.0.0.2"), Device(0, "C", "10.0.0.3")};
        Utf8Field::copy(edited[0].szPassword, "new");
        Utf8Field::copy(edited[1].szPassword, "new");
        edited[2].strDesc = QStringLiteral("only the description");
        const QDevApplyPlan plan = QDevApplyPlan::Make(edited, live, {}, 50, false);
        QCOMPARE(plan.kept.size(), 3);
        // A is logged in and has a new password. B has a new password but no session to end, and C
        // has a session but an unchanged login.
        QVERIFY(plan.kept[0].logoffFirst);
        QVERIFY(!plan.kept[1].logoffFirst);
        QVERIFY(!plan.kept[2].logoffFirst);
    }

    void changedAddressIsRemovedAndAddedWithTheLowestFreeId()
    {
        const QVector<QDevInfo> live{Device(1001, "Hall", "10.0.0.1"), Device(1002, "Gate", "10.0.0.2")};
        const QVector<QDevInfo> edited{Device(1001, "Hall", "10.0.0.9"), Device(1002, "Gate", "10.0.0.2")};
        const QDevApplyPlan plan = QDevApplyPlan::Make(edited, live, {}, 50, false);
        QCOMPARE(KeptIds(plan), QList<quint32>{1002});
        // An address change is not an edit of the same device: the old record goes and a new one
        // comes. Removal frees 1001, so that id appears in both lists.
        QCOMPARE(Ids(plan.removed), QList<quint32>{1001});
        QCOMPARE(Ids(plan.added), QList<quint32>{1001});
        QCOMPARE(plan.added[0].channelInfo[0].nChannelId, QDevInfo::ChannelId(1001, 0));
    }

    void newIdsSkipEveryIdInUse()
    {
        const QVector<QDevInfo> live{Device(1001, "A", "10.0.0.1"), Device(1003, "C", "10.0.0.3")};
        const QVector<QDevInfo> edited{Device(0, "A", "10.0.0.1"), Device(1001, "B", "10.0.0.2"),
                                       Device(0, "C", "10.0.0.3"), Device(1003, "D", "10.0.0.4"),
                                       Device(0, "E", "10.0.0.5")};
        // 1005 is a device of the logic its listing leaves out (no name).
        const QDevApplyPlan plan = QDevApplyPlan::Make(edited, live, {1005}, 50, false);
        QCOMPARE(KeptIds(plan), (QList<quint32>{1001, 1003}));
        // 1001 and 1003 are kept and 1005 is reserved, so B, D and E get 1002, 1004 and 1006. The
        // ids B and D brought along are ignored.
        QCOMPARE(Ids(plan.added), (QList<quint32>{1002, 1004, 1006}));
        QCOMPARE(plan.added[0].strTitle, QStringLiteral("B"));
    }

    void readdedDeviceMatchesItsLiveSelf()
    {
        // Deleted in the dialog and added again: a fresh record with another id.
        const QVector<QDevInfo> live{Device(1004, "Hall", "10.0.0.1")};
        const QVector<QDevInfo> edited{Device(1001, "Hall again", "10.0.0.1")};
        const QDevApplyPlan plan = QDevApplyPlan::Make(edited, live, {}, 50, false);
        // The address decides again: the record returns to 1004, although 1001 would be free, and
        // nothing is removed or added.
        QCOMPARE(KeptIds(plan), QList<quint32>{1004});
        QVERIFY(plan.added.isEmpty() && plan.removed.isEmpty());
    }

    void heldDeletionsKeepTheirIds()
    {
        const QVector<QDevInfo> live{Device(1001, "A", "10.0.0.1"), Device(1002, "B", "10.0.0.2")};
        const QVector<QDevInfo> edited{Device(1001, "New", "10.0.0.7")};
        const QDevApplyPlan plan = QDevApplyPlan::Make(edited, live, {}, 50, true);
        QVERIFY(plan.deletionsHeld);
        // The devices are still listed as removed, but under a hold they may stay, so their ids
        // count as taken and the new device gets 1003 instead of 1001.
        QCOMPARE(Ids(plan.removed), (QList<quint32>{1001, 1002}));
        QCOMPARE(Ids(plan.added), QList<quint32>{1003});
    }

    void newDeviceWithoutFreeIdIsUnplaced()
    {
        const QVector<QDevInfo> live{Device(1001, "A", "10.0.0.1")};
        const QVector<QDevInfo> edited{Device(0, "A", "10.0.0.1"), Device(0, "B", "10.0.0.2"),
                                       Device(0, "C", "10.0.0.3")};
        // A limit of 2 allows 1001 and 1002. A keeps the first, B takes the second, and C, later
        // in the edited order, is left over.
        const QDevApplyPlan plan = QDevApplyPlan::Make(edited, live, {}, 2, false);
        QCOMPARE(Ids(plan.added), QList<quint32>{1002});
        QCOMPARE(plan.unplaced.size(), 1);
        QCOMPARE(plan.unplaced[0].strTitle, QStringLiteral("C"));
    }

    void holdingDeletions_data()
    {
        QTest::addColumn<bool>("readFailed");
        QTest::addColumn<int>("readCount");
        QTest::addColumn<int>("liveCount");
        QTest::addColumn<bool>("hold");
        QTest::newRow("read, devices on both sides") << false << 3 << 2 << false;
        QTest::newRow("read, both empty") << false << 0 << 0 << false;
        // An empty read beside two live devices would make the plan remove both, so it is held
        // even though the read reported no error.
        QTest::newRow("read empty, logic lists devices") << false << 0 << 2 << true;
        QTest::newRow("unreadable file") << true << 0 << 2 << true;
    }

    void holdingDeletions()
    {
        QFETCH(bool, readFailed);
        QFETCH(int, readCount);
        QFETCH(int, liveCount);
        QFETCH(bool, hold);
        QCOMPARE(QDevApplyPlan::MustHoldDeletions(readFailed, readCount, liveCount), hold);
    }
};

QTEST_GUILESS_MAIN(tst_QDevApplyPlan)
#include "tst_QDevApplyPlan.moc"
