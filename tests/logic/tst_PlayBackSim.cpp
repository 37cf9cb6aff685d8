// Recordings of a devsim device through the real network SDK and player: searched by time span and
// type, and one file played in a playback pane with pause, speeds and seeks until its end.

#include "DevsimLogic.h"
#include "PlayerPictures.h"

#include "QSystemInfo.h"
#include "Singleton.h"

#include <QDateTime>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// The tests count on this device: two channels, so that one can play beside the other, and a
// recorded day before today. A change here can alter the expected counts below.
const char kConfig[] =
    "[hall]\n"
    "port=0\n"
    "users=admin:admin\n"
    "typeCode=1\n"
    "channels=2\n"
    "alarmInputs=1\n"
    "alarmOutputs=1\n"
    "channelNames=Entrance, Hall\n"
    "size=qcif\n"
    "fps=25\n"
    "loopSeconds=2\n"
    "recordDays=1\n";

// Zero-based index, so 1 is the channel the card search comment calls channel 2. kWait is in
// milliseconds and bounds each single wait, not the whole test.
constexpr int kChannel = 1;
constexpr int kPane = 0;
constexpr int kWait = 20000;

// Fills the fields by position, so their order here must follow the struct. Fractions of a second
// are dropped.
NET_TIME netTime(const QDateTime& t)
{
    return NET_TIME{uint32_t(t.date().year()), uint32_t(t.date().month()), uint32_t(t.date().day()),
                    uint32_t(t.time().hour()), uint32_t(t.time().minute()), uint32_t(t.time().second())};
}

// Reverse of netTime. Both directions work in local time, so results compare directly with spans
// built from m_dayStart.
QDateTime dateTime(const NET_TIME& t)
{
    return QDateTime(QDate(int(t.year), int(t.month), int(t.day)), QTime(int(t.hour), int(t.minute), int(t.second)));
}

} // namespace

class tst_PlayBackSim : public QObject
{
    Q_OBJECT

private:
    DevsimProcess m_sim;
    std::unique_ptr<QZorvLogic> m_logic;
    quint32 m_devId = 0;
    int32_t m_login = 0;
    // Yesterday, which the catalogue covers hour by hour.
    QDateTime m_dayStart;
    QDateTime m_dayEnd;

    // Gives back an empty vector both when the SDK call fails and when nothing matches, so callers
    // check the size before they touch an element. The buffer length goes in as bytes while the
    // count comes back in records; 64 entries leave room above the 24 files of a full day.
    std::vector<NET_RECORDFILE_INFO> search(int type, const QDateTime& from, const QDateTime& to,
                                            const QString& condition = QString(), int channel = kChannel)
    {
        NET_TIME start = netTime(from);
        NET_TIME end = netTime(to);
        std::vector<NET_RECORDFILE_INFO> records(64);
        int count = -1;
        const int r = m_logic->m_replay.SearchDeviceRecord(type, m_login, channel, &start, &end, condition,
                                                          records.data(),
                                                          int(records.size() * sizeof(NET_RECORDFILE_INFO)), count);
        if (r != 0)
            return {};
        records.resize(size_t(count));
        return records;
    }

    // Takes a new snapshot of the pane's first channel at each call. The QTRY checks rely on that:
    // they call it again on each poll and so see the state move on.
    QDecoderChannelInfo slot(int pane = kPane)
    {
        QWndOpenInfo info;
        m_logic->GetPlayBackWndOpenInfo(pane, info);
        return info.channels[0];
    }

private slots:
    void initTestCase()
    {
        DevsimLogic::useFreshAppDir();
        // A failed check in initTestCase keeps the tests from running, so they can take a running
        // simulator and a valid login for granted.
        QVERIFY2(m_sim.start(QString::fromLatin1(kConfig)), qPrintable(m_sim.error()));

        m_logic = std::make_unique<QZorvLogic>();
        m_logic->Init();
        QString error;
        const QDevInfo loggedIn =
            DevsimLogic::addAndLogin(*m_logic, m_sim, QStringLiteral("hall"), QStringLiteral("Hall"), error);
        QVERIFY2(loggedIn.nDevId != 0, qPrintable(error));
        m_devId = loggedIn.nDevId;
        m_login = loggedIn.lLoginHandle;

        // The date is taken once, so all tests ask about the same day even if midnight passes
        // during the run.
        const QDate yesterday = QDate::currentDate().addDays(-1);
        m_dayStart = QDateTime(yesterday, QTime(0, 0));
        m_dayEnd = QDateTime(yesterday, QTime(23, 59, 59));
    }

    void cleanupTestCase()
    {
        // A failed check leaves playOneFileToItsEnd early with the pane still playing, so it is
        // stopped here again. The logic itself is null if the simulator did not start.
        if (m_logic)
            m_logic->StopPlayBack(kPane);
        // The logic goes before the simulator, so the device still answers while the logic shuts
        // down.
        m_logic.reset();
        m_sim.stop();
        Singleton<QSystemInfo>::unInstance();
    }

    // The query answers 1 when the span holds recordings and 0 when it holds none.
    void recordTimeQuery()
    {
        NET_TIME start = netTime(m_dayStart);
        NET_TIME end = netTime(m_dayEnd);
        QCOMPARE(m_logic->m_replay.PlayBackQueryRecordTime(m_login, kChannel, start, end), 1);
        // Five days after yesterday is four days ahead of today, where nothing can have been
        // recorded yet.
        NET_TIME later = netTime(m_dayStart.addDays(5));
        NET_TIME laterEnd = netTime(m_dayEnd.addDays(5));
        QCOMPARE(m_logic->m_replay.PlayBackQueryRecordTime(m_login, kChannel, later, laterEnd), 0);
    }

    // Each row pairs the query type with the type expected in the files found; a fileType of -1
    // skips that check because the files are mixed.
    void searchByTimeAndType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("fromHour");
        QTest::addColumn<int>("toHour");
        QTest::addColumn<int>("fileType");
        QTest::addColumn<int>("expected");
        QTest::newRow("whole day, all") << 0 << 0 << 24 << -1 << 24;
        QTest::newRow("three hours, all") << 0 << 6 << 9 << -1 << 3;
        QTest::newRow("alarm recordings") << 1 << 0 << 24 << int(KELM_RECORD_ALARM) << 4;
        QTest::newRow("motion recordings") << 2 << 0 << 24 << int(KELM_RECORD_MOTION) << 4;
    }

    void searchByTimeAndType()
    {
        QFETCH(int, type);
        QFETCH(int, fromHour);
        QFETCH(int, toHour);
        QFETCH(int, fileType);
        QFETCH(int, expected);
        const QDateTime from = m_dayStart.addSecs(3600 * fromHour);
        // One second is taken off so that the span ends inside the last hour. Hours 6 to 9 become
        // 06:00:00 to 08:59:59, which touches three hourly files and not the one from 09:00; 24
        // becomes 23:59:59.
        const QDateTime to = m_dayStart.addSecs(3600 * toHour - 1);
        const auto records = search(type, from, to);
        QCOMPARE(int(records.size()), expected);
        for (const NET_RECORDFILE_INFO& record : records) {
            QCOMPARE(int(record.channel), kChannel);
            QVERIFY(record.sizeKB > 0);
            // These two checks ask for overlap, not containment: a file may start before the span
            // or end after it.
            QVERIFY(dateTime(record.startTime) < to);
            QVERIFY(dateTime(record.endTime) > from);
            if (fileType >= 0)
                QCOMPARE(int(record.type), fileType);
        }
    }

    void searchByCardNumber()
    {
        // Card recordings of channel 2 (1-based) at 05:00 carry the card number 6222 02 05.
        const auto records = search(KELM_RECORD_QUERY_CARD, m_dayStart, m_dayEnd, QStringLiteral("62220205"));
        // Must come before the element accesses: on a mismatch QCOMPARE leaves the function, so
        // records[0] is not read from an empty vector.
        QCOMPARE(int(records.size()), 1);
        QCOMPARE(int(records[0].type), int(KELM_RECORD_CARD));
        QCOMPARE(int(records[0].startTime.hour), 5);
    }

    // The steps build on each other and cannot be reordered. Commands of RunPlayBackCommand used
    // here: 2 seeks to the percentage in the last argument, 3 pauses, 4 resumes, 5 raises the
    // speed and 6 lowers it.
    void playOneFileToItsEnd()
    {
        const auto records = search(0, m_dayStart.addSecs(3 * 3600), m_dayStart.addSecs(4 * 3600 - 1));
        QCOMPARE(int(records.size()), 1);
        const NET_RECORDFILE_INFO file = records[0];

        QCOMPARE(m_logic->PlayBackDeviceRecord(kPane, 0, m_devId, file), 0);
        // While pane 0 plays this file, a second pane is refused it with -201. The other channel's
        // file is accepted in that pane further down.
        QCOMPARE(m_logic->PlayBackDeviceRecord(1, 0, m_devId, file), -201);
        QTRY_VERIFY_WITH_TIMEOUT(slot().nDataLen > 0, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(slot().nTotal > 0, kWait);
        QCOMPARE(uint32_t(slot().nTotal), file.sizeKB);

        // Paused, the pane takes no data; resumed, it does again. Another channel playing in the next
        // pane is the clock: while it shows its first 15 pictures the SDK offers the paused pane its
        // block several times over.
        QCOMPARE(m_logic->RunPlayBackCommand(kPane, 3, 0), 0);
        // Read after the pause call has returned, as the baseline for the comparison once the
        // other pane has run.
        const uint32_t pausedAt = slot().nDataLen;
        const auto beside = search(0, m_dayStart.addSecs(3 * 3600), m_dayStart.addSecs(4 * 3600 - 1), QString(),
                                   kChannel - 1);
        QCOMPARE(int(beside.size()), 1);
        QCOMPARE(m_logic->PlayBackDeviceRecord(kPane + 1, 0, m_devId, beside[0]), 0);
        QTRY_VERIFY_WITH_TIMEOUT(framesShown(slot(kPane + 1).nDecoderPort) >= 15, kWait);
        QCOMPARE(slot().nDataLen, pausedAt);
        QCOMPARE(m_logic->StopPlayBack(kPane + 1), 0);
        // Half way through the file by size. Paused, no block can be counted behind the seek's back:
        // the count is exactly the offset.
        const uint32_t half = file.sizeKB / 2;
        // The seek must move forward to prove anything, so less than half may have been read by
        // now.
        QVERIFY(pausedAt < half * 1024u);
        QCOMPARE(m_logic->RunPlayBackCommand(kPane, 2, 50), 0);
        // nDataLen counts bytes, the file size KB. A file of 1001 KB gives half = 500 and an
        // offset of 512000 bytes.
        QCOMPARE(slot().nDataLen, half * 1024u);
        QCOMPARE(m_logic->RunPlayBackCommand(kPane, 4, 0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(slot().nDataLen > half * 1024u, kWait);

        for (int i = 0; i < 4; ++i)
            m_logic->RunPlayBackCommand(kPane, 5, 0);
        // Only the speed after the fourth raise is checked; one lowering then takes it a single
        // step down.
        QCOMPARE(slot().nSpeed, 6);
        m_logic->RunPlayBackCommand(kPane, 6, 0);
        QCOMPARE(slot().nSpeed, 5);

        // nPos is in KB here, not percent. The lower bound allows a position slightly behind the
        // seek: with half = 500 it is 450. It also rules out the -1 that marks the end.
        QTRY_VERIFY_WITH_TIMEOUT(slot().nPos >= int(half * 9 / 10) && slot().nPos < int(file.sizeKB), kWait);

        // To the end: the SDK reports it, the decoder runs dry.
        QCOMPARE(m_logic->RunPlayBackCommand(kPane, 2, 100), 0);
        QTRY_COMPARE_WITH_TIMEOUT(slot().nPos, -1, kWait);
        // Read once without waiting: the state must already be 3 when nPos shows -1. The decoder
        // gets its own wait below, as it may still have pictures to show.
        QCOMPARE(slot().nState, 3);
        QTRY_VERIFY_WITH_TIMEOUT(m_logic->IsPlayBackDecoderPlayFinish(kPane), kWait);

        // Seeking a finished file starts it again.
        const int32_t finishedHandle = slot().lHandle;
        QCOMPARE(m_logic->RunPlayBackCommand(kPane, 2, 10), 0);
        // The restart opens a new playback handle, so a handle kept from before the seek is stale.
        QVERIFY(slot().lHandle != finishedHandle);
        QTRY_VERIFY_WITH_TIMEOUT(slot().nPos > 0, kWait);

        // Nothing follows in the pane's list: the window stops the pane.
        QCOMPARE(m_logic->PlayBackPlayNext(kPane, 0), -1);
        QCOMPARE(m_logic->StopPlayBack(kPane), 0);
        // A handle of 0 and a decoder port of -1 mark the slot as free again.
        QCOMPARE(slot().lHandle, 0);
        QCOMPARE(slot().nDecoderPort, -1);
    }
};

QTEST_GUILESS_MAIN(tst_PlayBackSim)
#include "tst_PlayBackSim.moc"
