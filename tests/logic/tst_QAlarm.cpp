/*
 * Feeds made-up alarm records into a QAlarm store and checks what its queries give back.
 * DealAlarmInfo numbers a record, puts it in the list of all alarms and, depending on the type's
 * view option, in the list for its code, and returns the wave file to play. GetAlarmInfo reads one
 * list newest first and resets that list's count of new records. FakeOptions takes the place of
 * the alarm configuration and must be set before the records are fed. Each test has its own store,
 * so sequence numbers start at 1.
 */
#include "QAlarm.h"
#include "QAlarmInterface.h"
#include "JoiningThread.h"

#include <QMap>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Type options as the global alarm document would give them; counts the questions.
class FakeOptions : public QAlarmInterface
{
public:
    // The defaults apply to types a test does not set: listed under their type, with no wave file.
    struct Option
    {
        int view = 1;
        QString file;
    };

    // Notes the type before answering, so asked shows the questions in order, including those for
    // types without an entry. value() inserts nothing, so asking does not change the options.
    int GetGlobalInfo(int type, QString& file) override
    {
        asked.append(type);
        const Option option = options.value(type);
        file = option.file;
        return option.view;
    }

    QMap<int, Option> options;
    QList<int> asked;
};

// The channel doubles as a tag by which the tests recognise a record in the results. State 1 is an
// alarm that begins, 0 one that has ended.
QAlarmInfo Alarm(quint32 code, quint32 devId = 1001, int channel = 0, int state = 1)
{
    QAlarmInfo a;
    a.nAlarmCmd = code;
    a.nDevId = devId;
    a.nChannelNo = channel;
    a.nAlarmState = state;
    a.strAlarmText = QStringLiteral("alarm %1").arg(channel);
    return a;
}

// Keeps the order of the query, so one comparison checks both which records came back and that the
// newest is first.
QList<int> ChannelsOf(const QVector<QAlarmInfo>& alarms)
{
    QList<int> out;
    for (const QAlarmInfo& a : alarms)
        out << a.nChannelNo;
    return out;
}

// A devId of 0 asks for all devices. With onlyNew set, only records added since the last query of
// that list come back; either kind of query resets the count.
QVector<QAlarmInfo> Query(QAlarm& store, int type, quint32 devId = 0, bool onlyNew = false)
{
    QVector<QAlarmInfo> out;
    store.GetAlarmInfo(type, devId, out, onlyNew);
    return out;
}

// Stores alarms of one code on channels first, first + 1, ...
void Feed(QAlarm& store, quint32 code, int first, int count, quint32 devId = 1001)
{
    for (int i = 0; i < count; ++i) {
        // A named record is needed because DealAlarmInfo writes the sequence number into it.
        QAlarmInfo a = Alarm(code, devId, first + i);
        store.DealAlarmInfo(int(code), a);
    }
}

} // namespace

class tst_QAlarm : public QObject
{
    Q_OBJECT

private slots:
    void maximumIsBounded_data();
    void maximumIsBounded();
    void listsKeepNewestUpToMaximum();
    void codeSelectsListAndAskedType_data();
    void codeSelectsListAndAskedType();
    void viewFlagDecidesTypeList();
    void waveFileOnlyForBeginningAlarms();
    void withoutInterfaceEveryRecordEntersItsList();
    void onlyNewCountsPerType();
    void deviceFilterStillResetsCount();
    void newCountIsCappedAtMaximum();
    void unknownQueryTypesGiveNothing();
    void sequenceNumbersWrapToOne();
    void loweringMaximumKeepsNewest();
    void concurrentStoreAndQuery();
};

// Requests above 1000 are cut to 1000; zero and negative ones fall back to the default of 200.
void tst_QAlarm::maximumIsBounded_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");
    QTest::newRow("5000") << 5000 << 1000;
    QTest::newRow("1001") << 1001 << 1000;
    QTest::newRow("1000") << 1000 << 1000;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("0") << 0 << 200;
    QTest::newRow("-3") << -3 << 200;
}

void tst_QAlarm::maximumIsBounded()
{
    QFETCH(int, requested);
    QFETCH(int, expected);
    QAlarm store;
    QCOMPARE(store.MaxAlarmNum(), QAlarm::DefaultMaxAlarmNum);
    store.SetMaxAlarmNum(requested);
    QCOMPARE(store.MaxAlarmNum(), expected);

    // Five records more than fit, so both lists must drop some. Requesting 5000 gives a maximum of
    // 1000 and stores 1005.
    Feed(store, 0x2105, 0, expected + 5);
    QCOMPARE(Query(store, QAlarm::AllAlarms).size(), expected);
    QCOMPARE(Query(store, QAlarm::OtherAlarms).size(), expected);
}

void tst_QAlarm::listsKeepNewestUpToMaximum()
{
    FakeOptions options;
    QAlarm store;
    store.SetMaxAlarmNum(2);
    store.SetAlarmInterface(&options);
    Feed(store, 0x2102, 1, 3); // M1, M2, M3

    QCOMPARE(ChannelsOf(Query(store, QAlarm::AllAlarms)), QList<int>({3, 2}));
    QCOMPARE(ChannelsOf(Query(store, 0x2102)), QList<int>({3, 2}));
    const QVector<QAlarmInfo> all = Query(store, QAlarm::AllAlarms);
    // Numbers stay with their records when older ones drop out: M1 had 1, so 2 and 3 remain.
    QCOMPARE(all.at(0).nSeqNo, 3);
    QCOMPARE(all.at(1).nSeqNo, 2);
}

// The type asked for does not follow from the code's last digit: 0x2101 asks for type 2, 0x2103
// for type 1. Codes that go to OtherAlarms ask nothing.
void tst_QAlarm::codeSelectsListAndAskedType_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("listType");
    QTest::addColumn<QList<int>>("asked");
    QTest::newRow("external") << 0x2101 << 0x2101 << QList<int>{2};
    QTest::newRow("motion") << 0x2102 << 0x2102 << QList<int>{3};
    QTest::newRow("video loss") << 0x2103 << 0x2103 << QList<int>{1};
    QTest::newRow("masking") << 0x2104 << 0x2104 << QList<int>{4};
    QTest::newRow("sound") << 0x2105 << QAlarm::OtherAlarms << QList<int>{};
    QTest::newRow("disk full") << 0x2106 << QAlarm::OtherAlarms << QList<int>{};
    QTest::newRow("encoder") << 0x210A << QAlarm::OtherAlarms << QList<int>{};
}

void tst_QAlarm::codeSelectsListAndAskedType()
{
    QFETCH(int, code);
    QFETCH(int, listType);
    QFETCH(QList<int>, asked);
    FakeOptions options;
    // Each type gets a file of its own, so the returned name proves which type's options were
    // used.
    for (int type = 1; type <= 7; ++type)
        options.options[type] = {1, QStringLiteral("/snd/%1.wav").arg(type)};
    QAlarm store;
    store.SetAlarmInterface(&options);

    QAlarmInfo a = Alarm(quint32(code), 1001, 7);
    const QString file = store.DealAlarmInfo(code, a);

    QCOMPARE(options.asked, asked);
    QCOMPARE(file, asked.isEmpty() ? QString() : QStringLiteral("/snd/%1.wav").arg(asked.first()));
    QCOMPARE(a.nSeqNo, 1);
    QCOMPARE(ChannelsOf(Query(store, listType)), QList<int>{7});
    QCOMPARE(ChannelsOf(Query(store, QAlarm::AllAlarms)), QList<int>{7});
    // The record must appear under its own list and the list of all alarms, and in none of the
    // other lists.
    for (int other : {QAlarm::OtherAlarms, 0x2101, 0x2102, 0x2103, 0x2104}) {
        if (other != listType)
            QVERIFY2(Query(store, other).isEmpty(), qPrintable(QString::number(other, 16)));
    }
}

void tst_QAlarm::viewFlagDecidesTypeList()
{
    FakeOptions options;
    // View 0 keeps the record out of the motion list but does not silence it: the wave file is
    // still returned.
    options.options[3] = {0, QStringLiteral("/snd/motion.wav")};
    options.options[1] = {2, QString()}; // only exactly 1 lists the record under its type
    QAlarm store;
    store.SetAlarmInterface(&options);

    QAlarmInfo motion = Alarm(0x2102, 1001, 1);
    QCOMPARE(store.DealAlarmInfo(0x2102, motion), QStringLiteral("/snd/motion.wav"));
    QAlarmInfo loss = Alarm(0x2103, 1001, 2);
    store.DealAlarmInfo(0x2103, loss);

    QVERIFY(Query(store, 0x2102).isEmpty());
    QVERIFY(Query(store, 0x2103).isEmpty());
    QCOMPARE(ChannelsOf(Query(store, QAlarm::AllAlarms)), QList<int>({2, 1}));
}

// An ended alarm is stored and listed like one that begins; only the wave file is held back.
void tst_QAlarm::waveFileOnlyForBeginningAlarms()
{
    FakeOptions options;
    options.options[3] = {1, QStringLiteral("/snd/motion.wav")};
    QAlarm store;
    store.SetAlarmInterface(&options);

    QAlarmInfo ended = Alarm(0x2102, 1001, 1, 0);
    QCOMPARE(store.DealAlarmInfo(0x2102, ended), QString());
    QAlarmInfo begins = Alarm(0x2102, 1001, 2, 1);
    QCOMPARE(store.DealAlarmInfo(0x2102, begins), QStringLiteral("/snd/motion.wav"));
    QCOMPARE(ChannelsOf(Query(store, 0x2102)), QList<int>({2, 1}));
}

// With no interface set there is no view option to consult, so the record is listed under its code
// and no wave file is returned.
void tst_QAlarm::withoutInterfaceEveryRecordEntersItsList()
{
    QAlarm store;
    QAlarmInfo a = Alarm(0x2101, 1001, 3);
    QCOMPARE(store.DealAlarmInfo(0x2101, a), QString());
    QCOMPARE(ChannelsOf(Query(store, 0x2101)), QList<int>{3});
}

void tst_QAlarm::onlyNewCountsPerType()
{
    FakeOptions options;
    QAlarm store;
    store.SetAlarmInterface(&options);
    Feed(store, 0x2102, 1, 3);

    QCOMPARE(ChannelsOf(Query(store, 0x2102, 0, true)), QList<int>({3, 2, 1}));
    QVERIFY(Query(store, 0x2102, 0, true).isEmpty());
    // The earlier queries of the motion list used up only that list's count, so the same three
    // records are still new here.
    QCOMPARE(ChannelsOf(Query(store, QAlarm::AllAlarms, 0, true)), QList<int>({3, 2, 1}));

    Feed(store, 0x2102, 4, 1);
    QCOMPARE(ChannelsOf(Query(store, 0x2102, 0, true)), QList<int>{4});
    // A full query also resets the count.
    Feed(store, 0x2102, 5, 1);
    QCOMPARE(ChannelsOf(Query(store, 0x2102)), QList<int>({5, 4, 3, 2, 1}));
    QVERIFY(Query(store, 0x2102, 0, true).isEmpty());
}

void tst_QAlarm::deviceFilterStillResetsCount()
{
    QAlarm store;
    Feed(store, 0x2105, 1, 2, 1001); // A, A
    Feed(store, 0x2105, 3, 1, 1002); // B, newest

    // The count covers the three newest records of all devices. The filter runs on those, passes
    // over channel 3 and leaves 2 and 1.
    QCOMPARE(ChannelsOf(Query(store, QAlarm::AllAlarms, 1001, true)), QList<int>({2, 1}));
    // The filtered query above reset the count for the whole list, so the record of device 1002 no
    // longer counts as new although it was never returned. A full query still finds it.
    QVERIFY(Query(store, QAlarm::AllAlarms, 1002, true).isEmpty());
    QCOMPARE(ChannelsOf(Query(store, QAlarm::AllAlarms, 1002, false)), QList<int>{3});
}

// 250 records go into a store with the default maximum of 200, so the new ones are channels 250
// down to 51. Without the cap the count would point past the end of the list.
void tst_QAlarm::newCountIsCappedAtMaximum()
{
    QAlarm store;
    Feed(store, 0x2105, 1, 250);
    const QVector<QAlarmInfo> fresh = Query(store, QAlarm::AllAlarms, 0, true);
    QCOMPARE(fresh.size(), 200);
    QCOMPARE(fresh.first().nChannelNo, 250);
    QCOMPARE(fresh.last().nChannelNo, 51);
}

void tst_QAlarm::unknownQueryTypesGiveNothing()
{
    QAlarm store;
    Feed(store, 0x2105, 1, 2);
    // Starts with a record in it to show that an unknown type empties the caller's vector. 0x2105
    // is among the unknown ones: its records are reached through OtherAlarms, not by their code.
    QVector<QAlarmInfo> out{Alarm(0x2105)};
    for (int type : {0x2105, 5, -2, 0x2100}) {
        store.GetAlarmInfo(type, 0, out, false);
        QVERIFY(out.isEmpty());
    }
    QCOMPARE(Query(store, QAlarm::OtherAlarms).size(), 2);
}

void tst_QAlarm::sequenceNumbersWrapToOne()
{
    QAlarm store;
    // Set directly to two below the wrap, since getting there by storing alarms would take over
    // two billion calls. The next numbers are 2147483647, 1 and 2; 0 is skipped and no number
    // turns negative.
    store.m_nSequence = 2147483646;
    QAlarmInfo a = Alarm(0x2105);
    QAlarmInfo b = Alarm(0x2105);
    QAlarmInfo c = Alarm(0x2105);
    store.DealAlarmInfo(0x2105, a);
    store.DealAlarmInfo(0x2105, b);
    store.DealAlarmInfo(0x2105, c);
    QCOMPARE(a.nSeqNo, 2147483647);
    QCOMPARE(b.nSeqNo, 1);
    QCOMPARE(c.nSeqNo, 2);
}

void tst_QAlarm::loweringMaximumKeepsNewest()
{
    FakeOptions options;
    QAlarm store;
    store.SetAlarmInterface(&options);
    store.SetMaxAlarmNum(1000);
    // Interleaved codes, so the all-alarm list holds records of every list.
    for (int i = 0; i < 600; ++i) {
        // Gives each of the three lists 200 records: i = 0 goes to 0x2101, 1 to 0x2102, 2 to
        // OtherAlarms, and so on.
        const quint32 code = (i % 3 == 0) ? 0x2101 : (i % 3 == 1) ? 0x2102 : 0x2106;
        QAlarmInfo a = Alarm(code, 1001, i);
        store.DealAlarmInfo(int(code), a);
    }
    store.SetMaxAlarmNum(100);

    const QVector<QAlarmInfo> all = Query(store, QAlarm::AllAlarms);
    QCOMPARE(all.size(), 100);
    QCOMPARE(all.first().nChannelNo, 599);
    QCOMPARE(all.last().nChannelNo, 500);
    for (int type : {0x2101, 0x2102, QAlarm::OtherAlarms}) {
        const QVector<QAlarmInfo> list = Query(store, type);
        // Each list is trimmed by itself. Were the type lists cut to what the list of all alarms
        // still holds, only about 33 records would be left in each.
        QCOMPARE(list.size(), 100);
        for (int i = 1; i < list.size(); ++i)
            QVERIFY(list.at(i - 1).nSeqNo > list.at(i).nSeqNo);
        // The last three records, 597 to 599, went to one list each, so the newest of a list is
        // one of them.
        QVERIFY(list.first().nChannelNo >= 597);
    }
}

void tst_QAlarm::concurrentStoreAndQuery()
{
    QAlarm store;
    store.SetMaxAlarmNum(50);
    // The thread uses the store and this flag by reference, so both are declared before it and
    // outlive it.
    std::atomic<bool> done{false};
    JoiningThread sdk([&] {
        Feed(store, 0x2102, 0, 5000);
        done = true;
    });
    int seen = 0;
    int lastSeq = 0;
    while (!done) {
        const QVector<QAlarmInfo> fresh = Query(store, 0x2102, 0, true);
        QVERIFY(fresh.size() <= 50);
        // Newest first; nothing handed out twice.
        for (int i = fresh.size() - 1; i >= 0; --i) {
            // lastSeq carries over from one query to the next, so a record returned twice, or out
            // of order, fails here.
            QVERIFY(fresh.at(i).nSeqNo > lastSeq);
            lastSeq = fresh.at(i).nSeqNo;
        }
        seen += fresh.size();
    }
    sdk.join();
    const QVector<QAlarmInfo> all = Query(store, QAlarm::AllAlarms);
    QCOMPARE(all.size(), 50);
    QCOMPARE(all.first().nSeqNo, 5000);
    // Only an upper bound is possible: records pushed out between two queries are never seen, and
    // those stored after the last query are not counted.
    QVERIFY(seen <= 5000);
}

QTEST_GUILESS_MAIN(tst_QAlarm)
#include "tst_QAlarm.moc"
