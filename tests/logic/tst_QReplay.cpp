/*
 * Checks searching, playing, controlling and downloading recordings against a fake SDK. A test
 * queues the fake's answers, calls the replay object and then compares the arguments that the fake
 * recorded, as well as the returned value. The fake's state and the callback counters are global,
 * and the replay object is shared by the tests, so init sets all of them up again before each row.
 * Queued answers are used up in order, which lets one test see a refusal and a success in turn.
 */
#include "QReplay.h"
#include "FakeNetSdk.h"

#include <QTest>

#include <atomic>
#include <cstring>

namespace {

constexpr int32_t kLogin = 77;

NET_TIME makeTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute, uint32_t second)
{
    return NET_TIME{year, month, day, hour, minute, second};
}

// Builds a record in which the fields that matter have telling values, so a field lost on the way
// to the SDK shows up in sameRecord.
NET_RECORDFILE_INFO makeRecord(uint32_t channel, const char* name, uint32_t sizeKB, uint8_t type = 0)
{
    NET_RECORDFILE_INFO record;
    // Clears the whole structure, padding included, because records are later compared byte by
    // byte.
    std::memset(&record, 0, sizeof record);
    record.channel = channel;
    // Copies one byte less than the field holds; the cleared last byte then ends even a name that
    // is too long.
    std::strncpy(record.fileName, name, sizeof record.fileName - 1);
    record.sizeKB = sizeKB;
    record.startTime = makeTime(2026, 12, 18, 10, 0, 0);
    record.endTime = makeTime(2026, 12, 18, 11, 0, 0);
    record.deviceData[0] = 0xA1B2C3D4u;
    record.deviceData[1] = 42;
    record.type = type;
    return record;
}

bool sameTime(const NET_TIME& a, const NET_TIME& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares raw bytes, so it also covers fields that the tests do not name, such as deviceData.
bool sameRecord(const NET_RECORDFILE_INFO& a, const NET_RECORDFILE_INFO& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::atomic<int> g_dataBlocks{0};
std::atomic<int> g_positions{0};
std::atomic<int> g_byTimePositions{0};

// The returned 1 travels back through the fake: playByFileHandsTheRecordOver expects it from
// offerPlayData.
int32_t countData(int32_t, uint32_t, uint8_t*, uint32_t, uintptr_t)
{
    ++g_dataBlocks;
    return 1;
}

void countPosition(int32_t, uint32_t, uint32_t, uintptr_t)
{
    ++g_positions;
}

void countByTimePosition(int32_t, uint32_t, uint32_t, int32_t, NET_RECORDFILE_INFO, uintptr_t)
{
    ++g_byTimePositions;
}

} // namespace

class tst_QReplay : public QObject
{
    Q_OBJECT

private:
    QReplay m_replay;
    NET_TIME m_start = makeTime(2026, 12, 18, 0, 0, 0);
    NET_TIME m_end = makeTime(2026, 12, 18, 23, 59, 59);

private slots:
    void init()
    {
        FakeNetSdk::reset();
        // A fresh object drops the wait time and callbacks of the test before, so they have to be
        // set again below.
        m_replay = QReplay();
        NET_WAITTIME wait;
        // Differs from the default of 3000, so a wait of 5000 in a recorded call proves that the
        // set value was used.
        wait.nWaitTime = 5000;
        m_replay.SetWaitTime(wait);
        m_replay.SetCallBackFunc(&countPosition, &countData, &countByTimePosition);
        g_dataBlocks = 0;
        g_positions = 0;
        g_byTimePositions = 0;
    }

    void waitTimeDefaultsTo3000()
    {
        QCOMPARE(QReplay().WaitTime(), 3000);
    }

    // Login 0 is turned down before the SDK is called. The time query then answers 0, meaning
    // nothing found, while the other calls answer -1.
    void loginZeroNeverReachesTheSdk()
    {
        NET_RECORDFILE_INFO record = makeRecord(1, "a.dav", 100);
        NET_RECORDFILE_INFO records[4];
        int count = 99;
        QCOMPARE(m_replay.PlayBackQueryRecordTime(0, 1, m_start, m_end), 0);
        QCOMPARE(m_replay.SearchDeviceRecord(0, 0, 1, &m_start, &m_end, QString(), records, sizeof records, count), -1);
        QCOMPARE(m_replay.PlayBackDeviceRecord(0, record), -1);
        QCOMPARE(m_replay.PlayBackDeviceByTime(0, 1, &m_start, &m_end), -1);
        QCOMPARE(m_replay.DownloadDeviceRecord(0, record, QStringLiteral("/tmp/x")), -1);
        QVERIFY(FakeNetSdk::queryTimeCalls().empty());
        QVERIFY(FakeNetSdk::queryFileCalls().empty());
        QVERIFY(FakeNetSdk::playCalls().empty());
        QVERIFY(FakeNetSdk::downloadCalls().empty());
    }

    void queryRecordTimeGivesTheFoundFlag_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("expected");
        QTest::newRow("found") << 1 << 1 << 1;
        QTest::newRow("none") << 0 << 1 << 0;
        // The SDK call reports failure here but the found flag is 1, and the flag alone decides
        // the answer.
        QTest::newRow("call result is not read") << 1 << 0 << 1;
    }

    void queryRecordTimeGivesTheFoundFlag()
    {
        QFETCH(int, found);
        QFETCH(int, result);
        QFETCH(int, expected);
        FakeNetSdk::setRecordTimeFound(found);
        FakeNetSdk::setResult("CLIENT_QueryRecordTime", result);
        QCOMPARE(m_replay.PlayBackQueryRecordTime(kLogin, 3, m_start, m_end), expected);
        const auto calls = FakeNetSdk::queryTimeCalls();
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].login, kLogin);
        QCOMPARE(calls[0].channel, 3);
        QCOMPARE(calls[0].recordType, 0);
        QVERIFY(sameTime(calls[0].start, m_start));
        QVERIFY(sameTime(calls[0].end, m_end));
        // The time query sends no condition at all, unlike the file search, which passes a text
        // even when it is empty.
        QVERIFY(calls[0].conditionNull);
        QCOMPARE(calls[0].waitMs, 5000);
    }

    // Each row lists the results of successive SDK calls. The search makes three attempts at most
    // and stops early only on a result of exactly 1.
    void searchRetriesUntilTheFirstSuccess_data()
    {
        QTest::addColumn<QList<int>>("results");
        QTest::addColumn<int>("expectedCalls");
        QTest::addColumn<int>("expected");
        QTest::newRow("first try") << QList<int>{1} << 1 << 0;
        QTest::newRow("second try") << QList<int>{0, 1} << 2 << 0;
        QTest::newRow("third try") << QList<int>{0, 0, 1} << 3 << 0;
        // The fourth answer would be a success; the row fails if the search ever makes a fourth
        // attempt.
        QTest::newRow("all fail") << QList<int>{0, 0, 0, 1} << 3 << -1;
        // 2 does not stop the retries, but after the third attempt any result other than 0 counts
        // as success.
        QTest::newRow("non-zero but not 1 keeps trying, counts as success") << QList<int>{2, 2, 2} << 3 << 0;
        // The first two results are forgotten: the third is 0, so the search fails.
        QTest::newRow("last try decides") << QList<int>{2, 2, 0} << 3 << -1;
    }

    void searchRetriesUntilTheFirstSuccess()
    {
        QFETCH(QList<int>, results);
        QFETCH(int, expectedCalls);
        QFETCH(int, expected);
        for (int result : results) {
            FakeNetSdk::QueryFileAnswer answer;
            answer.result = result;
            FakeNetSdk::queueRecordFiles(answer);
        }
        NET_RECORDFILE_INFO records[8];
        // Starts with an impossible value, so the 0 expected at the end must have been written by
        // the search, also when it fails.
        int count = -5;
        QCOMPARE(m_replay.SearchDeviceRecord(2, kLogin, 1, &m_start, &m_end, QString(), records, sizeof records,
                                             count),
                 expected);
        const auto calls = FakeNetSdk::queryFileCalls();
        QCOMPARE(int(calls.size()), expectedCalls);
        for (const auto& call : calls) {
            QCOMPARE(call.login, kLogin);
            QCOMPARE(call.channel, 1);
            QCOMPARE(call.queryType, 2);
            QVERIFY(sameTime(call.start, m_start));
            QVERIFY(sameTime(call.end, m_end));
            // The size of the buffer goes to the SDK in bytes, not as a number of records.
            QCOMPARE(call.maxBytes, int32_t(sizeof records));
            QCOMPARE(call.waitMs, 5000);
            QCOMPARE(call.byTime, 0);
        }
        QCOMPARE(count, 0);
    }

    void searchSendsTheConditionText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");
        const QString longAscii(300, QLatin1Char('7'));
        // 254 letters and an accented one that takes two bytes in UTF-8, at bytes 255 and 256, so
        // the limit falls in its middle.
        const QString accentAtTheCut = QString(254, QLatin1Char('A')) + QStringLiteral("\u00e9B");
        QTest::newRow("no condition") << 0 << QString() << QByteArray();
        QTest::newRow("card number") << 5 << QStringLiteral("6222 0001") << QByteArray("6222 0001");
        QTest::newRow("field condition in UTF-8") << 10 << QStringLiteral("Kasse \u00fcber")
                                                  << QStringLiteral("Kasse \u00fcber").toUtf8();
        QTest::newRow("cut to 255 bytes") << 5 << longAscii << QByteArray(255, '7');
        // Cutting at 255 bytes would leave half a character, so the whole character goes and 254
        // bytes remain.
        QTest::newRow("a character is never split at the cut") << 10 << accentAtTheCut << QByteArray(254, 'A');
        // The limit itself still fits, so nothing is cut.
        QTest::newRow("exactly 255 bytes") << 5 << QString(255, QLatin1Char('x')) << QByteArray(255, 'x');
    }

    void searchSendsTheConditionText()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        // A default answer is a success without records, so one call is enough.
        FakeNetSdk::queueRecordFiles(FakeNetSdk::QueryFileAnswer{});
        NET_RECORDFILE_INFO records[2];
        int count = 0;
        QCOMPARE(m_replay.SearchDeviceRecord(type, kLogin, 0, &m_start, &m_end, text, records, sizeof records, count),
                 0);
        const auto calls = FakeNetSdk::queryFileCalls();
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].queryType, type);
        // Even without a condition the SDK gets a pointer to a terminated text, here an empty one.
        QVERIFY(!calls[0].conditionNull);
        QVERIFY(calls[0].conditionTerminated);
        QCOMPARE(QByteArray::fromStdString(calls[0].condition), sent);
    }

    // The count the SDK reports must not lead a caller past the buffer. Here found is how many
    // records the fake holds, reported the count it claims, and -1 means it claims the true one.
    void searchCountIsClampedToTheBuffer_data()
    {
        QTest::addColumn<int>("found");
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("expected");
        QTest::newRow("as reported") << 2 << -1 << 2;
        QTest::newRow("more than fit") << 5 << -1 << 3;
        // One record was sent but 400 are claimed, so the count is cut to the 3 that fit in the
        // buffer.
        QTest::newRow("count beyond the records sent") << 1 << 400 << 3;
        // A negative count becomes 0, so a caller's loop over the records does not run.
        QTest::newRow("negative count") << 1 << -7 << 0;
    }

    void searchCountIsClampedToTheBuffer()
    {
        QFETCH(int, found);
        QFETCH(int, reported);
        QFETCH(int, expected);
        FakeNetSdk::QueryFileAnswer answer;
        for (int i = 0; i < found; ++i)
            answer.records.push_back(makeRecord(0, "f.dav", uint32_t(100 + i)));
        if (reported != -1)
            answer.reportedCount = reported;
        FakeNetSdk::queueRecordFiles(answer);

        NET_RECORDFILE_INFO records[4];
        // A known pattern, so that a write behind the allowed space can be seen below.
        std::memset(records, 0xEE, sizeof records);
        int count = 0;
        // Room for three records and a part of a fourth.
        const int maxBytes = int(3 * sizeof(NET_RECORDFILE_INFO) + 100);
        QCOMPARE(m_replay.SearchDeviceRecord(0, kLogin, 0, &m_start, &m_end, QString(), records, maxBytes, count), 0);
        QCOMPARE(count, expected);
        // Only records that were both sent and had room can be compared: with 5 found it is 3,
        // with 1 found just 1.
        for (int i = 0; i < qMin(found, 3); ++i)
            QVERIFY(sameRecord(records[i], answer.records[size_t(i)]));
        // The fourth record has room only in part, so its first byte must still hold the pattern.
        const unsigned char* beyond = reinterpret_cast<const unsigned char*>(&records[3]);
        QCOMPARE(beyond[0], static_cast<unsigned char>(0xEE));
    }

    void playByFileHandsTheRecordOver()
    {
        NET_RECORDFILE_INFO record = makeRecord(2, "ch02_1000.dav", 2048, KELM_RECORD_ALARM);
        // The first play gets handle 345, the second is refused with 0, which the replay object
        // turns into -1.
        FakeNetSdk::queuePlayResults({345, 0});
        QCOMPARE(m_replay.PlayBackDeviceRecord(kLogin, record), 345);
        QCOMPARE(m_replay.PlayBackDeviceRecord(kLogin, record), -1);
        const auto calls = FakeNetSdk::playCalls();
        QCOMPARE(calls.size(), size_t(2));
        QVERIFY(!calls[0].byTime);
        QCOMPARE(calls[0].login, kLogin);
        QVERIFY(sameRecord(calls[0].record, record));

        // The callbacks set by the logic are the ones the SDK calls.
        const uint8_t block[4] = {0, 0, 0, 1};
        QCOMPARE(FakeNetSdk::offerPlayData(345, block, sizeof block), 1);
        QVERIFY(FakeNetSdk::deliverPosition(345, 2048, 10));
        QCOMPARE(g_dataBlocks.load(), 1);
        QCOMPARE(g_positions.load(), 1);
    }

    void playByTimeHandsTheSpanOver()
    {
        // Only the first play is refused. With the queue empty, the fake then hands out a handle
        // of its own.
        FakeNetSdk::queuePlayResults({0});
        QCOMPARE(m_replay.PlayBackDeviceByTime(kLogin, 5, &m_start, &m_end), -1);
        const int32_t handle = m_replay.PlayBackDeviceByTime(kLogin, 5, &m_start, &m_end);
        QVERIFY(handle > 0);
        const auto calls = FakeNetSdk::playCalls();
        QCOMPARE(calls.size(), size_t(2));
        // The refused call was recorded too, so the successful one is at index 1.
        QVERIFY(calls[1].byTime);
        QCOMPARE(calls[1].channel, 5);
        QVERIFY(sameTime(calls[1].start, m_start));
        QVERIFY(sameTime(calls[1].end, m_end));
        QVERIFY(FakeNetSdk::deliverPosition(handle, 3600, 1));
        QCOMPARE(g_positions.load(), 1);
    }

    // The kind of a slot decides what a command means: 3 is a playback, 4 a download. Combinations
    // without a meaning, such as seeking in a download, cause no SDK call.
    void commandsMapOntoSdkCalls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("command");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("stop play") << 3 << 1 << 0u << "stop";
        // Command 2 seeks by size and command 7 by time. The offset that is not used is sent as
        // -1, so 500 gives "seek -1 500" and 90 gives "seek 90 -1".
        QTest::newRow("seek by size") << 3 << 2 << 500u << "seek -1 500";
        QTest::newRow("seek by time") << 3 << 7 << 90u << "seek 90 -1";
        QTest::newRow("other play command") << 3 << 5 << 1u << "";
        QTest::newRow("stop download") << 4 << 1 << 0u << "stop download";
        QTest::newRow("seek a download") << 4 << 2 << 10u << "";
        QTest::newRow("idle slot") << 0 << 1 << 0u << "";
        QTest::newRow("live slot") << 1 << 1 << 0u << "";
    }

    void commandsMapOntoSdkCalls()
    {
        QFETCH(int, kind);
        QFETCH(int, command);
        QFETCH(uint, value);
        QFETCH(QString, expected);
        NET_RECORDFILE_INFO record = makeRecord(0, "z.dav", 10);
        const int32_t handle = m_replay.PlayBackDeviceRecord(kLogin, record);
        // The answer is 0 in all rows, also for ignored commands, so only the recorded calls show
        // what happened.
        QCOMPARE(m_replay.RunPlayBackCommand(handle, kind, command, value), 0);

        // Gathers the three kinds of recorded calls into one text, so a row also fails when an
        // extra call of another kind was made. The text is grouped by kind and does not show the
        // order in time.
        QStringList seen;
        for (int32_t stopped : FakeNetSdk::stoppedPlays()) {
            QCOMPARE(stopped, handle);
            seen << QStringLiteral("stop");
        }
        for (const auto& seek : FakeNetSdk::seekCalls()) {
            QCOMPARE(seek.handle, handle);
            // The signed cast makes an unused offset read as -1.
            seen << QStringLiteral("seek %1 %2").arg(int32_t(seek.timeOffset)).arg(int32_t(seek.sizeOffsetKB));
        }
        for (int32_t stopped : FakeNetSdk::stoppedDownloads()) {
            QCOMPARE(stopped, handle);
            seen << QStringLiteral("stop download");
        }
        QCOMPARE(seen.join(QLatin1Char(',')), expected);
    }

    void downloadPicksFileOrTime_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("byTime");
        QTest::newRow("common file") << 0 << false;
        QTest::newRow("picture") << 4 << false;
        // Record type 255 marks a span of time instead of a file, so it is downloaded by channel
        // and times.
        QTest::newRow("by-time span") << 255 << true;
    }

    void downloadPicksFileOrTime()
    {
        QFETCH(int, type);
        QFETCH(bool, byTime);
        NET_RECORDFILE_INFO record = makeRecord(6, "x.dav", 10, uint8_t(type));
        FakeNetSdk::queueDownloadResults({812});
        // The umlaut shows that the path reaches the SDK in UTF-8.
        const QString path = QStringLiteral("/tmp/Aufnahmen/Tür 1.dav");
        QCOMPARE(m_replay.DownloadDeviceRecord(kLogin, record, path), 812);
        const auto calls = FakeNetSdk::downloadCalls();
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls[0].byTime, byTime);
        QCOMPARE(calls[0].login, kLogin);
        QCOMPARE(QByteArray::fromStdString(calls[0].savePath), path.toUtf8());
        QVERIFY(sameTime(calls[0].record.startTime, record.startTime));
        QVERIFY(sameTime(calls[0].record.endTime, record.endTime));
        // For a span the channel comes from the record, and the record type sent is 0 instead of
        // the 255 that marked it. For a file the whole record must arrive unchanged.
        if (byTime) {
            QCOMPARE(calls[0].channel, 6);
            QCOMPARE(calls[0].recordType, 0);
            QVERIFY(calls[0].byTimeCallback);
        } else {
            QVERIFY(sameRecord(calls[0].record, record));
        }
    }

    // A refused download gives -1 when the channel or the connections are the cause and -2 for the
    // other errors, so a caller can tell the two apart.
    void refusedDownloadGivesItsErrorClass_data()
    {
        QTest::addColumn<uint>("error");
        QTest::addColumn<int>("expected");
        QTest::newRow("channel refused") << uint(KELM_NET_ERROR_OPEN_CHANNEL) << -1;
        QTest::newRow("no connection left") << uint(KELM_NET_ERROR_CONNECTIONS) << -1;
        QTest::newRow("time-out") << uint(KELM_NET_ERROR_TIMEOUT) << -2;
        QTest::newRow("file") << uint(KELM_NET_ERROR_FILE) << -2;
        // A refusal without an error code still has to give a failure, so it falls into the -2
        // class.
        QTest::newRow("no error code") << 0u << -2;
    }

    void refusedDownloadGivesItsErrorClass()
    {
        QFETCH(uint, error);
        QFETCH(int, expected);
        FakeNetSdk::setLastError(error);
        // A download handle of 0 is the refusal; only then does the error set above matter.
        FakeNetSdk::queueDownloadResults({0});
        NET_RECORDFILE_INFO record = makeRecord(0, "y.dav", 10);
        QCOMPARE(m_replay.DownloadDeviceRecord(kLogin, record, QStringLiteral("/tmp/y")), expected);
    }
};

QTEST_GUILESS_MAIN(tst_QReplay)
#include "tst_QReplay.moc"
