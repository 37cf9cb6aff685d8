/*
 * Checks QDeviceManager, which stores QDevInfo records by id, hands out free ids from a pool and
 * finds a device by its login handle. Tests add records, change them through the manager and read
 * copies back; a change to such a copy counts only once it is written back. Two look-ups by handle
 * exist, GetDevByHandle and UpdateDeviceAlarmInfo, and ownerOf() compares them after each kind of
 * change to the stored devices. The last test runs alarm updates, readers and write-backs on three
 * threads at once.
 */
#include "QDeviceManager.h"

#include <QTest>

#include <cstring>
#include <functional>
#include <thread>

namespace {

// An id of 0 leaves the choice of id to AddDevice, which writes it into the record. The type is
// copied with strcpy and must fit szDevType with its closing zero.
QDevInfo device(quint32 id, const QString& title = QString(), const char* type = "DVR")
{
    QDevInfo dev;
    dev.nDevId = id;
    dev.strTitle = title;
    std::strcpy(dev.szDevType, type);
    return dev;
}

// Lists the ids in the order of the records, so that comparisons also check the sorting.
QList<quint32> ids(const QVector<QDevInfo>& devs)
{
    QList<quint32> out;
    for (const QDevInfo& d : devs)
        out << d.nDevId;
    return out;
}

QDevInfo withHandle(quint32 id, qint32 handle)
{
    QDevInfo dev = device(id, QStringLiteral("D%1").arg(id));
    dev.nChannelNum = 1;
    // Keeps login state and handle in step, as handle 0 means that nobody is logged in.
    dev.nLoginState = handle != 0 ? 1 : 0;
    dev.lLoginHandle = handle;
    return dev;
}

// The device both handle look-ups give for handle; 0 when none. They must agree.
quint32 ownerOf(QDeviceManager& reg, qint32 handle)
{
    QDevInfo found;
    reg.GetDevByHandle(handle, found);
    // The single channel is reported idle, so asking for the owner neither raises an alarm nor
    // depends on an earlier one.
    const char motion[] = {0};
    QVector<QAlarmInfo> alarms;
    const qint64 updated = reg.UpdateDeviceAlarmInfo(handle, QDevAlarmState::CmdMotionDetect, motion, 1, alarms);
    // Without an owner the update returns -1 while found keeps its id 0, so -1 is raised to 0
    // before comparing. The 64-bit types keep -1 apart from the largest 32-bit id.
    if (qint64(found.nDevId) != qMax<qint64>(updated, 0))
        return 0xFFFFFFFFu; // the two disagree
    return found.nDevId;
}

using RegistryChange = std::function<void(QDeviceManager&)>;

} // namespace

// QTest keeps column values in a QVariant, which needs the type declared. The macro must stand
// outside any namespace and ahead of the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(RegistryChange)

class tst_QDeviceManager : public QObject
{
    Q_OBJECT

private slots:
    void newRegistryHandsOutLowestIdsAndReusesDeleted();
    void explicitIdLeavesPoolAndFullRegistryRefuses();
    void freeIdIsNeverOneInUse();
    void freeIdIsZeroWhenNoneIsFree();
    void hugeMaximumIsCapped();
    void addingExistingIdReplaces();
    void deleteUpdateGetOfUnknownIds();
    void getDevByHandle();
    void editedFieldsMergeInPlace();
    void listingsWithDuplicateAndEmptyTitles();
    void listingSortsByCodeUnit();
    void loggedInAndTypeListings();
    void channelNameLookup_data();
    void channelNameLookup();
    void channelRecordLookup();
    void alarmUpdateFindsDeviceByHandle();
    void handleLookupFollowsEveryWriter_data();
    void handleLookupFollowsEveryWriter();
    void concurrentReadersAndWriters();
};

void tst_QDeviceManager::newRegistryHandsOutLowestIdsAndReusesDeleted()
{
    QDeviceManager reg;
    for (quint32 expected : {1001u, 1002u, 1003u}) {
        // A fresh record with id 0 each time; reusing the last one would carry its id along and
        // replace that device.
        QDevInfo dev;
        QCOMPARE(reg.AddDevice(dev), 0);
        QCOMPARE(dev.nDevId, expected);
    }
    QCOMPARE(reg.DelDevice(1002), 0);
    QDevInfo again;
    QCOMPARE(reg.AddDevice(again), 0);
    // The freed 1002 is lower than the next unused id, 1004, and so goes out first.
    QCOMPARE(again.nDevId, 1002u);
}

void tst_QDeviceManager::explicitIdLeavesPoolAndFullRegistryRefuses()
{
    QDeviceManager reg;
    reg.SetDeviceMaxCount(50);
    QCOMPARE(reg.Clear(), 0);
    // Adding with an id of one's own must take that id out of the pool, or 1005 would be handed
    // out a second time below.
    QDevInfo explicitDev = device(1005);
    QCOMPARE(reg.AddDevice(explicitDev), 0);

    QList<quint32> given;
    // 49 more fill the registry to its maximum of 50; they get 1001 to 1050 in rising order
    // without 1005.
    for (int i = 0; i < 49; ++i) {
        QDevInfo dev;
        QCOMPARE(reg.AddDevice(dev), 0);
        given << dev.nDevId;
    }
    QList<quint32> expected;
    for (quint32 id = 1001; id <= 1050; ++id)
        if (id != 1005)
            expected << id;
    QCOMPARE(given, expected);
    QVERIFY(reg.IsMaxCount());

    QDevInfo extra;
    // When full, the add fails and leaves the id at 0, so no id is lost to a device that was not
    // stored.
    QCOMPARE(reg.AddDevice(extra), -1);
    QCOMPARE(extra.nDevId, 0u);
    // An id given by the caller does not get round the maximum either.
    QDevInfo extraWithId = device(2000);
    QCOMPARE(reg.AddDevice(extraWithId), -1);
    QVector<QDevInfo> all;
    reg.GetAllDeviceWithoutSort(all);
    QCOMPARE(all.size(), 50);
}

void tst_QDeviceManager::freeIdIsNeverOneInUse()
{
    // A registry never cleared fills its pool on first need; ids already stored stay out.
    QDeviceManager reg;
    QDevInfo first = device(1001);
    QDevInfo third = device(1003);
    QCOMPARE(reg.AddDevice(first), 0);
    QCOMPARE(reg.AddDevice(third), 0);
    QCOMPARE(reg.GetaFreeDeviceID(), 1002u);
    // Asking takes the id out of the pool. 1002 is gone although no device was stored under it,
    // and 1003 is in use, so 1004 follows.
    QCOMPARE(reg.GetaFreeDeviceID(), 1004u);
}

void tst_QDeviceManager::freeIdIsZeroWhenNoneIsFree()
{
    QDeviceManager none;
    none.SetDeviceMaxCount(0);
    none.Clear();
    // 0 means that there is no free id, which fits since a record with id 0 counts as one without
    // an id.
    QCOMPARE(none.GetaFreeDeviceID(), 0u);
    QDevInfo dev;
    QCOMPARE(none.AddDevice(dev), -1);

    // Two ids, both taken: asking again must not refill the pool with ids in use.
    QDeviceManager two;
    two.SetDeviceMaxCount(2);
    two.Clear();
    QDevInfo a, b;
    QCOMPARE(two.AddDevice(a), 0);
    QCOMPARE(two.AddDevice(b), 0);
    QCOMPARE(two.GetaFreeDeviceID(), 0u);

    // Giving 1001 back and then removing it leaves the pool as empty as before, so no id may come
    // out at the end.
    two.TakeBackFreeDevId(1001);
    two.RemoveSpicialDevId(1001);
    two.RemoveSpicialDevId(4242); // not in the pool: nothing happens
    QCOMPARE(two.GetaFreeDeviceID(), 0u);
}

void tst_QDeviceManager::hugeMaximumIsCapped()
{
    QDeviceManager reg;
    // As unsigned, -5 becomes 4294967291; without a cap, a pool of that many ids would be filled.
    reg.SetDeviceMaxCount(unsigned(-5)); // a negative setting passed on unchecked
    reg.Clear();
    quint32 last = 0;
    int added = 0;
    // dev is replaced after each add. Otherwise it would keep the id it was given, each further
    // add would replace that same device and succeed, and the loop would not end.
    for (QDevInfo dev; reg.AddDevice(dev) == 0; dev = QDevInfo(), ++added)
        last = dev.nDevId;
    QCOMPARE(added, 1000);
    // 1000 ids from 1001 on end at 2000.
    QCOMPARE(last, 2000u);
    QVERIFY(reg.IsMaxCount());
    QCOMPARE(reg.GetaFreeDeviceID(), 0u);
}

void tst_QDeviceManager::addingExistingIdReplaces()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo dev = device(1001, QStringLiteral("Old"));
    QCOMPARE(reg.AddDevice(dev), 0);
    // dev still has id 1001, so the second add overwrites the first record instead of creating
    // another.
    dev.strTitle = QStringLiteral("New");
    QCOMPARE(reg.AddDevice(dev), 0);
    QVector<QDevInfo> all;
    reg.GetAllDeviceWithoutSort(all);
    QCOMPARE(all.size(), 1);
    QCOMPARE(all[0].strTitle, QStringLiteral("New"));
}

void tst_QDeviceManager::deleteUpdateGetOfUnknownIds()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo dev = device(1001, QStringLiteral("Hall"));
    reg.AddDevice(dev);

    QCOMPARE(reg.DelDevice(1009), -1);

    // The title acts as a marker: a look-up that finds nothing must leave the caller's record as
    // it was.
    QDevInfo out = device(0, QStringLiteral("untouched"));
    reg.GetDevice(1009, out);
    QCOMPARE(out.strTitle, QStringLiteral("untouched"));

    // Updating an unknown id must not create a device, so the listing still has 1001 alone.
    reg.UpdateDevice(1009, device(1009, QStringLiteral("ghost")));
    QVector<QDevInfo> all;
    reg.GetAllDeviceWithoutSort(all);
    QCOMPARE(ids(all), QList<quint32>{1001});

    // A write-back replaces the whole record, alarm state included, under the asked id.
    QDevInfo changed = device(7777, QStringLiteral("Renamed"));
    changed.alarmState.nSoundState[3] = 1;
    reg.UpdateDevice(1001, changed);
    QDevInfo back;
    reg.GetDevice(1001, back);
    QCOMPARE(back.strTitle, QStringLiteral("Renamed"));
    QCOMPARE(back.alarmState.nSoundState[3], 1);
    QCOMPARE(reg.DelDevice(1001), 0);
    // The second delete finds nothing, which shows that the first one really removed the record.
    QCOMPARE(reg.DelDevice(1001), -1);
}

void tst_QDeviceManager::editedFieldsMergeInPlace()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo live = device(1001, QStringLiteral("Hall"));
    live.nLoginState = 1;
    live.lLoginHandle = 42;
    reg.AddDevice(live);

    // The edited record has another id and no login, and neither may reach the stored device.
    QDevInfo edited = device(1005, QStringLiteral("Lobby"), "IPC");
    QDevInfo merged;
    QCOMPARE(reg.UpdateEditedFields(1001, edited, &merged), 0);
    QDevInfo back;
    reg.GetDevice(1001, back);
    // The copy handed out through the last argument and the record read back must agree, so both
    // go through the same checks.
    for (const QDevInfo& seen : {merged, back}) {
        QCOMPARE(seen.nDevId, 1001u);
        QCOMPARE(seen.strTitle, QStringLiteral("Lobby"));
        QCOMPARE(QByteArray(seen.szDevType), QByteArray("IPC"));
        QCOMPARE(seen.lLoginHandle, 42);
        QCOMPARE(seen.nLoginState, 1);
    }

    QDevInfo untouched = device(0, QStringLiteral("untouched"));
    // For an unknown id the call reports -1 and does not write to the output record.
    QCOMPARE(reg.UpdateEditedFields(1002, edited, &untouched), -1);
    QCOMPARE(untouched.strTitle, QStringLiteral("untouched"));
}

void tst_QDeviceManager::getDevByHandle()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo a = device(1001, QStringLiteral("A"));
    QDevInfo b = device(1002, QStringLiteral("B"));
    QDevInfo c = device(1003, QStringLiteral("C"));
    // Two devices share handle 55 and device 1001 stays at 0, which sets up both the tie and the
    // look-up for 0 below.
    b.lLoginHandle = 55;
    c.lLoginHandle = 55;
    reg.AddDevice(a);
    reg.AddDevice(b);
    reg.AddDevice(c);

    QDevInfo out;
    reg.GetDevByHandle(55, out);
    QCOMPARE(out.nDevId, 1002u); // the first in id order

    QDevInfo none;
    reg.GetDevByHandle(99, none);
    QCOMPARE(none.nDevId, 0u);
    reg.GetDevByHandle(0, none); // 0 is "no handle", never the logged-off device 1001
    QCOMPARE(none.nDevId, 0u);
}

void tst_QDeviceManager::listingsWithDuplicateAndEmptyTitles()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo a = device(1001, QStringLiteral("Same"));
    QDevInfo b = device(1002);
    QDevInfo c = device(1003, QStringLiteral("Same"));
    c.strDesc = QStringLiteral("winner");
    reg.AddDevice(a);
    reg.AddDevice(b);
    reg.AddDevice(c);

    QVector<QDevInfo> sorted{device(9999)}; // emptied first
    QCOMPARE(reg.GetAllDevice(sorted), 0);
    // This listing goes by title. 1002 has none and is left out; 1001 and 1003 share one, and the
    // device with the higher id takes the place.
    QCOMPARE(ids(sorted), QList<quint32>{1003});
    QCOMPARE(sorted[0].strDesc, QStringLiteral("winner"));

    QVector<QDevInfo> all{device(9999)};
    QCOMPARE(reg.GetAllDeviceWithoutSort(all), 0);
    // The unsorted listing drops nothing: it has the untitled device and both that share a title,
    // in id order.
    QCOMPARE(ids(all), (QList<quint32>{1001, 1002, 1003}));
}

void tst_QDeviceManager::listingSortsByCodeUnit()
{
    QDeviceManager reg;
    reg.Clear();
    const QStringList titles{QStringLiteral("b"), QStringLiteral("Zebra"), QStringLiteral("a"),
                             QStringLiteral("\u00c4rger"), QStringLiteral("Alpha")};
    // The titles go in unsorted and the ids follow that order, so a listing by id would not pass.
    for (const QString& t : titles) {
        QDevInfo dev = device(0, t);
        reg.AddDevice(dev);
    }
    QVector<QDevInfo> sorted;
    reg.GetAllDevice(sorted);
    QStringList got;
    for (const QDevInfo& d : sorted)
        got << d.strTitle;
    // Code units put capitals before small letters: A is 0x41, Z is 0x5A, a is 0x61, and the
    // umlaut at 0xC4 comes last. A sort by the rules of a language would place them differently.
    QCOMPARE(got, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Zebra"), QStringLiteral("a"),
                               QStringLiteral("b"), QStringLiteral("\u00c4rger")}));
}

void tst_QDeviceManager::loggedInAndTypeListings()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo a = device(1001, QStringLiteral("A"), "NVR");
    QDevInfo b = device(1002, QStringLiteral("B"), "DVR");
    QDevInfo c = device(1003, QStringLiteral("C"), "NVR");
    a.nLoginState = 1;
    c.nLoginState = 1;
    reg.AddDevice(a);
    reg.AddDevice(b);
    reg.AddDevice(c);

    QVector<QDevInfo> logged{device(42)}; // appended to, not emptied
    reg.GetAllLoginedDevice(logged);
    QCOMPARE(ids(logged), (QList<quint32>{42, 1001, 1003}));

    // Unlike the listing above, this one empties the set first, so stale must be gone. The two NVR
    // devices count once because it is a set.
    std::set<QString> types{QStringLiteral("stale")};
    reg.GetDeviceTypes(types);
    QCOMPARE(types, (std::set<QString>{QStringLiteral("DVR"), QStringLiteral("NVR")}));
}

void tst_QDeviceManager::channelNameLookup_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QString>("devName");
    QTest::addColumn<QString>("chnName");
    const quint32 d = 1004;
    QTest::newRow("channel 3") << d * 10000 + 3 << "Hall" << "ch3";
    // The part above the device, 1003, has 1000 taken off for an input, which leads to entry 3 of
    // the input table.
    QTest::newRow("alarm input 3") << d * 10000 + 1003 << "Hall" << "in3";
    QTest::newRow("alarm input 127") << d * 10000 + 1127 << "Hall" << "in127";
    // For an output the lookup takes number 2 of 4002 and gives the name of channel 2, not of an
    // output.
    QTest::newRow("alarm output 2 names channel 2") << d * 10000 + 4002 << "Hall" << "ch2";
    // Inputs 999 and channel 999 lie behind their tables: the device name is still found, the
    // channel name comes back empty.
    QTest::newRow("input past the table") << d * 10000 + 1999 << "Hall" << "";
    QTest::newRow("channel past the table") << d * 10000 + 999 << "Hall" << "";
    QTest::newRow("unknown device") << 1099u * 10000 + 3 << "" << "";
}

void tst_QDeviceManager::channelNameLookup()
{
    QFETCH(quint32, id);
    QFETCH(QString, devName);
    QFETCH(QString, chnName);
    QDeviceManager reg;
    reg.Clear();
    QDevInfo dev = device(1004, QStringLiteral("Hall"));
    // Each entry carries its own index in its name, so a wrong table or index shows in the result.
    for (int k = 0; k < QDevInfo::MaxChannels; ++k)
        dev.channelInfo[k].strName = QStringLiteral("ch%1").arg(k);
    for (int k = 0; k < QDevInfo::MaxAlarmInputs; ++k)
        dev.alarmInInfo[k].strName = QStringLiteral("in%1").arg(k);
    reg.AddDevice(dev);

    // Both start with a text, so an empty result proves that the look-up wrote to them. It returns
    // 0 in every row, even for an unknown device, so callers must look at the names.
    QString gotDev = QStringLiteral("x"), gotChn = QStringLiteral("x");
    QCOMPARE(reg.GetChannelInfo(id, gotDev, gotChn), 0);
    QCOMPARE(gotDev, devName);
    QCOMPARE(gotChn, chnName);
}

void tst_QDeviceManager::channelRecordLookup()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo dev = device(1001);
    dev.channelInfo[255].strName = QStringLiteral("last");
    dev.channelInfo[255].nChannelId = QDevInfo::ChannelId(1001, 255);
    reg.AddDevice(dev);

    QDevChannelInfo chn;
    QCOMPARE(reg.GetChannelInfo(QDevInfo::ChannelId(1001, 255), chn), 0);
    QCOMPARE(chn.strName, QStringLiteral("last"));
    QCOMPARE(chn.nChannelId, 10010255u);
    // 256 is the first number behind the channel table. This overload reports failure with -1,
    // both here and for the unknown device in the next line, where the look-up by name returns 0.
    QCOMPARE(reg.GetChannelInfo(1001u * 10000 + 256, chn), -1);
    QCOMPARE(reg.GetChannelInfo(1002u * 10000, chn), -1);
}

void tst_QDeviceManager::alarmUpdateFindsDeviceByHandle()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo a = device(1001, QStringLiteral("Yard"));
    a.nChannelNum = 4;
    a.lLoginHandle = 11;
    QDevInfo b = device(1002, QStringLiteral("Hall"));
    b.nChannelNum = 4;
    b.lLoginHandle = 12;
    reg.AddDevice(a);
    reg.AddDevice(b);

    const char motion[] = {0, 0, 1, 0};
    QVector<QAlarmInfo> alarms;
    // Returns the id of the device that holds the handle. The third byte is set, so channel index
    // 2 begins and the text says Channel3.
    QCOMPARE(reg.UpdateDeviceAlarmInfo(12, QDevAlarmState::CmdMotionDetect, motion, 4, alarms), qint64(1002));
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(alarms[0].nDevId, 1002u);
    QCOMPARE(alarms[0].strAlarmText, QStringLiteral("[Hall][Channel3] Motion Detect"));

    QDevInfo stored;
    reg.GetDevice(1002, stored);
    QCOMPARE(stored.alarmState.nMotionState[2], 1);
    // The update must reach the stored record of 1002 only; Yard has the same number of channels
    // and stays idle.
    reg.GetDevice(1001, stored);
    QCOMPARE(stored.alarmState.nMotionState[2], 0);

    // Neither an unknown handle nor 0 belongs to a device; both give -1 and leave the list with
    // the one record it had.
    QCOMPARE(reg.UpdateDeviceAlarmInfo(13, QDevAlarmState::CmdMotionDetect, motion, 4, alarms), qint64(-1));
    QCOMPARE(reg.UpdateDeviceAlarmInfo(0, QDevAlarmState::CmdMotionDetect, motion, 4, alarms), qint64(-1));
    QCOMPARE(alarms.size(), 1);
}

// Readers, writers and the alarm update on other threads; run under TSan to see races.
// Device 1001 holds handle 55 and device 1002 none; after the change, who holds 55 and 66.
void tst_QDeviceManager::handleLookupFollowsEveryWriter_data()
{
    QTest::addColumn<RegistryChange>("change");
    QTest::addColumn<quint32>("owner55");
    QTest::addColumn<quint32>("owner66");
    // Changes nothing and so confirms the starting point that the other rows build on.
    QTest::newRow("nothing") << RegistryChange([](QDeviceManager&) {}) << 1001u << 0u;
    QTest::newRow("written back with a new handle")
        << RegistryChange([](QDeviceManager& reg) { reg.UpdateDevice(1001, withHandle(1001, 66)); }) << 0u << 1001u;
    QTest::newRow("written back logged off")
        << RegistryChange([](QDeviceManager& reg) { reg.UpdateDevice(1001, withHandle(1001, 0)); }) << 0u << 0u;
    // The record under key 1001 now says 1009; the look-ups hand out the record as stored.
    QTest::newRow("written back under its key with another id inside")
        << RegistryChange([](QDeviceManager& reg) { reg.UpdateDevice(1001, withHandle(1009, 66)); }) << 0u << 1009u;
    // The write-back is dropped, so handle 66 must not lead to a device that is not stored.
    QTest::newRow("written back to an unknown id")
        << RegistryChange([](QDeviceManager& reg) { reg.UpdateDevice(1007, withHandle(1007, 66)); }) << 1001u << 0u;
    QTest::newRow("replaced by an add of the same id")
        << RegistryChange([](QDeviceManager& reg) {
               QDevInfo dev = withHandle(1001, 66);
               reg.AddDevice(dev);
           })
        << 0u << 1001u;
    // Three devices now hold 55. 1000 was added last but has the lowest id, so the order of adding
    // must not decide.
    QTest::newRow("a second device with the same handle: the lower id")
        << RegistryChange([](QDeviceManager& reg) {
               QDevInfo dev = withHandle(1000, 55);
               reg.AddDevice(dev);
               reg.UpdateDevice(1002, withHandle(1002, 55));
           })
        << 1000u << 0u;
    // 1002 holds the same handle behind 1001 and has to take over once 1001 is gone; simply
    // forgetting the handle on deletion would lose it.
    QTest::newRow("the lower of two deleted")
        << RegistryChange([](QDeviceManager& reg) {
               reg.UpdateDevice(1002, withHandle(1002, 55));
               reg.DelDevice(1001);
           })
        << 1002u << 0u;
    QTest::newRow("deleted") << RegistryChange([](QDeviceManager& reg) { reg.DelDevice(1001); }) << 0u << 0u;
    QTest::newRow("cleared") << RegistryChange([](QDeviceManager& reg) { reg.Clear(); }) << 0u << 0u;
    // The edited record brings handle 66, but the merge keeps the live 55, so 66 must not be
    // found.
    QTest::newRow("edited fields keep the login")
        << RegistryChange([](QDeviceManager& reg) { reg.UpdateEditedFields(1001, withHandle(1001, 66)); })
        << 1001u << 0u;
    QTest::newRow("device list loaded again")
        << RegistryChange([](QDeviceManager& reg) {
               // Loading brings 1001 back without a login, so its old handle 55 must no longer
               // lead to it.
               reg.LoadDeviceInfoFromText("<Organization><Device id=\"1001\" title=\"D\"/></Organization>");
           })
        << 0u << 0u;
}

void tst_QDeviceManager::handleLookupFollowsEveryWriter()
{
    QFETCH(RegistryChange, change);
    QFETCH(quint32, owner55);
    QFETCH(quint32, owner66);
    QDeviceManager reg;
    reg.Clear();
    QDevInfo a = withHandle(1001, 55);
    QDevInfo b = withHandle(1002, 0);
    reg.AddDevice(a);
    reg.AddDevice(b);

    // The change runs on a registry where both devices are already stored, so it has to correct
    // look-ups that worked before.
    change(reg);
    QCOMPARE(ownerOf(reg, 55), owner55);
    QCOMPARE(ownerOf(reg, 66), owner66);
    // Device 1002 starts with handle 0, and some changes log 1001 off as well, yet 0 must find
    // neither.
    QCOMPARE(ownerOf(reg, 0), 0u);
}

void tst_QDeviceManager::concurrentReadersAndWriters()
{
    QDeviceManager reg;
    reg.Clear();
    for (int i = 0; i < 10; ++i) {
        // Id 0 lets the registry assign 1001 to 1010, and the handles run from 100 to 109 beside
        // them.
        QDevInfo dev = device(0, QStringLiteral("D%1").arg(i));
        dev.nChannelNum = 16;
        dev.lLoginHandle = 100 + i;
        reg.AddDevice(dev);
    }
    std::thread alarmThread([&] {
        const char on[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        const char off[16] = {};
        for (int n = 0; n < 2000; ++n) {
            QVector<QAlarmInfo> alarms;
            // The remainder walks through the ten handles, so the updates keep moving between
            // devices, among them 1003 with handle 102, which the main thread writes back
            // meanwhile.
            reg.UpdateDeviceAlarmInfo(100 + n % 10, QDevAlarmState::CmdVideoLoss, n % 2 ? on : off, 16, alarms);
        }
    });
    std::thread reader([&] {
        for (int n = 0; n < 300; ++n) {
            QVector<QDevInfo> devs;
            reg.GetAllDevice(devs);
            QDevInfo out;
            // Handle 105 keeps its owner throughout, but the look-up runs while other threads are
            // changing records.
            reg.GetDevByHandle(105, out);
        }
    });
    for (int n = 0; n < 300; ++n) {
        QDevInfo dev;
        reg.GetDevice(1003, dev);
        dev.strDesc = QString::number(n);
        // This replaces the whole record, including alarm states set since it was read, so the end
        // of the test compares the number of devices and not their states.
        reg.UpdateDevice(1003, dev);
    }
    // Both threads use reg and must end before it goes away. The check stands after the joins
    // because a failing QCOMPARE returns at once, and destroying a thread that was not joined ends
    // the program.
    alarmThread.join();
    reader.join();
    QVector<QDevInfo> all;
    reg.GetAllDeviceWithoutSort(all);
    QCOMPARE(all.size(), 10);
}

QTEST_APPLESS_MAIN(tst_QDeviceManager)
#include "tst_QDeviceManager.moc"
