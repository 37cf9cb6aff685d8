/*
 * Checks how QKelmDecoder hands out player ports and which player calls it makes for each
 * operation. The tests drive a decoder, while FakePlay records the calls with their port and
 * arguments and gives the answers a test has set. The pool runs from 0 to 499: live opens take the
 * lowest free port, file opens the lowest free one from 484 up, and 99 and 100 are never given
 * out. FakePlay's record is shared by the whole program, so it is reset before each test and
 * cleared within a test where the setup calls would get in the way.
 */
#include "QKelmDecoder.h"

#include <FakePlay.h>

#include <QTest>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

using FakePlay::Call;

namespace {

const WId kWindow = WId(0x1234567890ULL); // wider than 32 bits on purpose

// Keeps going when an open fails, so a refused open shows up as -1 in the returned list and the
// caller has to compare or search the result.
std::vector<int> openAll(QKelmDecoder& decoder, int mode, int count)
{
    std::vector<int> ports;
    for (int i = 0; i < count; ++i)
        ports.push_back(decoder.Decoder_Open(kWindow, mode));
    return ports;
}

} // namespace

class tst_QKelmDecoder : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row. Without it, answers set by
    // one test, such as a failing PLAY_InputData, would carry over into the next.
    void init() { FakePlay::reset(); }

    void liveOpensSkipReservedPortsAndRunOut()
    {
        QKelmDecoder decoder;
        // 500 ports less the two reserved ones gives 498. With no file opens in the way, live
        // opens also take the top sixteen.
        const std::vector<int> ports = openAll(decoder, QKelmDecoder::LiveMode, 498);
        std::vector<int> expected;
        for (int port = 0; port < 500; ++port) {
            if (port != 99 && port != 100)
                expected.push_back(port);
        }
        QCOMPARE(ports, expected);
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), -1);
        // The refused open above must not reach the player, so the count stays at 498 rather than
        // 499.
        QCOMPARE(FakePlay::count("PLAY_OpenStream"), 498);
    }

    void openCallsThePlayerWithTheModesSettings_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("openMode");
        QTest::addColumn<int>("bufferSize");
        QTest::newRow("live") << int(QKelmDecoder::LiveMode) << 0 << 0 << 921600;
        QTest::newRow("file") << int(QKelmDecoder::FileMode) << 484 << 1 << 102400;
    }

    void openCallsThePlayerWithTheModesSettings()
    {
        QFETCH(int, mode);
        QFETCH(int, port);
        QFETCH(int, openMode);
        QFETCH(int, bufferSize);
        QKelmDecoder decoder;
        QCOMPARE(decoder.Decoder_Open(kWindow, mode), port);

        const std::vector<Call> calls = FakePlay::calls();
        // QCOMPARE leaves the function when it fails, so this check also guards the indexing
        // below.
        QCOMPARE(calls.size(), size_t(3));
        QCOMPARE(calls[0].function, std::string("PLAY_SetStreamOpenMode"));
        QCOMPARE(calls[0].args, (std::vector<int64_t>{openMode}));
        QCOMPARE(calls[1].function, std::string("PLAY_OpenStream"));
        QCOMPARE(calls[1].args, (std::vector<int64_t>{0, 0, bufferSize}));
        QCOMPARE(calls[2].function, std::string("PLAY_Play"));
        // The window must arrive whole: cut to 32 bits, 0x1234567890 would become 0x34567890 and
        // this comparison would fail.
        QCOMPARE(calls[2].args, (std::vector<int64_t>{int64_t(kWindow)}));
        for (const Call& call : calls)
            QCOMPARE(call.port, port);
    }

    void fileOpensKeepToTheTopSixteenPorts()
    {
        QKelmDecoder decoder;
        std::vector<int> expected;
        for (int port = 484; port < 500; ++port)
            expected.push_back(port);
        QCOMPARE(openAll(decoder, QKelmDecoder::FileMode, 16), expected);
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::FileMode), -1);
        // Live opens still find the lower ports, and run out before the top sixteen.
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), 0);
        // Port 0 is taken by the open above, so 1 to 483 remain, less 99 and 100: 481 opens, the
        // last of which gets 483.
        const std::vector<int> live = openAll(decoder, QKelmDecoder::LiveMode, 481);
        QCOMPARE(live.back(), 483);
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), -1);
    }

    // The lowest free port wins, not the one after the last given out. Live opens hold 0 to 9 and
    // file opens 484 to 486; after 5 is closed, the next live open gets 5 and the one after it
    // gets 10.
    void closedPortIsHandedOutFirstAgain()
    {
        QKelmDecoder decoder;
        openAll(decoder, QKelmDecoder::LiveMode, 10);
        openAll(decoder, QKelmDecoder::FileMode, 3);
        // Drops the calls made by the opens, so that the list for port 5 below holds only what
        // closing does, in order.
        FakePlay::clearCalls();

        QCOMPARE(decoder.Decoder_Close(5), 0);
        const std::vector<std::string> closing = FakePlay::functionsOnPort(5);
        QCOMPARE(closing, (std::vector<std::string>{"PLAY_SetDisplayRegion", "PLAY_Stop", "PLAY_CloseStream"}));
        QCOMPARE(FakePlay::calls("PLAY_SetDisplayRegion").front().args,
                 (std::vector<int64_t>{0, 1, 1, 1, 1, 0, 0}));
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), 5);
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), 10);

        QCOMPARE(decoder.Decoder_Close(485), 0);
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::FileMode), 485);
    }

    // Closing a reserved port succeeds like any other close, but must not put it into circulation:
    // 498 live opens still fill the pool without 99 and 100.
    void reservedPortsStayReservedEvenWhenClosed()
    {
        QKelmDecoder decoder;
        QCOMPARE(decoder.Decoder_Close(99), 0);
        QCOMPARE(decoder.Decoder_Close(100), 0);
        const std::vector<int> ports = openAll(decoder, QKelmDecoder::LiveMode, 498);
        QVERIFY(std::find(ports.begin(), ports.end(), 99) == ports.end());
        QVERIFY(std::find(ports.begin(), ports.end(), 100) == ports.end());
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), -1);
    }

    void failedOpenReturnsThePort_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("expectedCalls");
        // A stream that never opened has nothing to close, so the calls end here. In the next row
        // the stream is open when playing fails, and must be closed again.
        QTest::newRow("open stream") << "PLAY_OpenStream"
                                     << QStringList{"PLAY_SetStreamOpenMode", "PLAY_OpenStream"};
        QTest::newRow("play") << "PLAY_Play"
                              << QStringList{"PLAY_SetStreamOpenMode", "PLAY_OpenStream", "PLAY_Play",
                                             "PLAY_CloseStream"};
    }

    void failedOpenReturnsThePort()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, expectedCalls);
        QKelmDecoder decoder;
        // Queues a single 0, which the decoder takes as failure. Only the first open uses it up,
        // so the second succeeds, and getting port 0 again shows that the failed open gave it
        // back.
        FakePlay::queueResults(failing.toStdString(), {0});
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), -1);
        QStringList made;
        for (const std::string& name : FakePlay::functionsOnPort(0))
            made << QString::fromStdString(name);
        QCOMPARE(made, expectedCalls);
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), 0);
    }

    // The mode is refused before a port is taken or the player is called, so the next live open
    // still gets port 0.
    void unknownModeTakesNoPort()
    {
        QKelmDecoder decoder;
        QCOMPARE(decoder.Decoder_Open(kWindow, 2), -1);
        QCOMPARE(FakePlay::calls().size(), size_t(0));
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), 0);
    }

    void portsOutsideThePoolCallNothing_data()
    {
        QTest::addColumn<int>("port");
        // -1 and 500 lie just outside the two ends of the pool, 0 and 499.
        QTest::newRow("-1") << -1;
        QTest::newRow("500") << 500;
        QTest::newRow("int min") << int(0x80000000);
    }

    void portsOutsideThePoolCallNothing()
    {
        QFETCH(int, port);
        QKelmDecoder decoder;
        unsigned char data[4] = {};
        const int size = sizeof data;
        QCOMPARE(decoder.Decoder_Close(port), -1);
        QCOMPARE(decoder.Decoder_ResetBuffer(port), -1);
        QCOMPARE(decoder.Decoder_InputAVData(port, data, size), -1);
        QCOMPARE(decoder.Deocder_Pause(port, 1), -1);
        QCOMPARE(decoder.Decoder_PlayFast(port), -1);
        QCOMPARE(decoder.Decoder_PlaySlow(port), -1);
        QCOMPARE(decoder.Decoder_GetFrameRate(port), -1);
        // Unlike the other calls, this one does not answer -1: a port outside the pool counts as
        // empty.
        QCOMPARE(decoder.Decoder_IsEmptyBuffer(port), 1);
        QCOMPARE(FakePlay::calls().size(), size_t(0));
    }

    // The two PLAY_ResetBuffer calls must come in this order, 3 and then 1. Port 0 stays taken
    // throughout, which is why the next live open gets 1.
    void resetKeepsThePortOpenAndTaken()
    {
        QKelmDecoder decoder;
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), 0);
        FakePlay::clearCalls();
        QCOMPARE(decoder.Decoder_ResetBuffer(0), 0);
        const std::vector<Call> calls = FakePlay::calls();
        QCOMPARE(calls.size(), size_t(4));
        QCOMPARE(calls[0].function, std::string("PLAY_SetDisplayRegion"));
        QCOMPARE(calls[1].function, std::string("PLAY_ResetSourceBuffer"));
        QCOMPARE(calls[2].function, std::string("PLAY_ResetBuffer"));
        QCOMPARE(calls[2].args, (std::vector<int64_t>{3}));
        QCOMPARE(calls[3].function, std::string("PLAY_ResetBuffer"));
        QCOMPARE(calls[3].args, (std::vector<int64_t>{1}));
        QCOMPARE(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode), 1);
    }

    // The player's 1 or 0 comes back unchanged here, whereas the playback controls report success
    // as 0. Port 3 was never opened: the decoder checks the range of a port, not whether it is in
    // use.
    void inputPassesThePlayersAnswer()
    {
        QKelmDecoder decoder;
        unsigned char data[7] = {1, 2, 3, 4, 5, 6, 7};
        const int port = 3;
        const int size = sizeof data;
        QCOMPARE(decoder.Decoder_InputAVData(port, data, size), 1);
        FakePlay::setResult("PLAY_InputData", 0);
        QCOMPARE(decoder.Decoder_InputAVData(port, data, size), 0);
        const Call fed = FakePlay::calls("PLAY_InputData").front();
        QCOMPARE(fed.port, 3);
        QCOMPARE(fed.data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
    }

    void emptyBufferNeedsBothQueriesEmpty_data()
    {
        QTest::addColumn<int>("sourceRemain");
        QTest::addColumn<int>("pictures");
        QTest::addColumn<int>("empty");
        QTest::newRow("both empty") << 0 << 0 << 1;
        QTest::newRow("data left") << 100 << 0 << 0;
        QTest::newRow("pictures left") << 0 << 2 << 0;
        QTest::newRow("both left") << 5 << 1 << 0;
    }

    void emptyBufferNeedsBothQueriesEmpty()
    {
        QFETCH(int, sourceRemain);
        QFETCH(int, pictures);
        QFETCH(int, empty);
        QKelmDecoder decoder;
        FakePlay::setResult("PLAY_GetSourceBufferRemain", sourceRemain);
        FakePlay::setResult("PLAY_GetBufferValue", pictures);
        QCOMPARE(decoder.Decoder_IsEmptyBuffer(7), empty);
        // This needs the call to have been made in every row, even when source data is left. A
        // decoder that stopped at the first non-empty answer would leave the list empty, and
        // front() on it is undefined.
        QCOMPARE(FakePlay::calls("PLAY_GetBufferValue").front().args, (std::vector<int64_t>{3}));
    }

    void frameRateIsTheThirdWordOfTheAnswer()
    {
        QKelmDecoder decoder;
        // Three different values, so that reading the wrong field gives 704 or 576 instead of 25.
        PLAY_PICTURE_INFO info = {};
        info.width = 704;
        info.height = 576;
        info.frameRate = 25;
        FakePlay::setPictureInfo(info);
        QCOMPARE(decoder.Decoder_GetFrameRate(4), 25);
        const Call query = FakePlay::calls("PLAY_QueryInfo").front();
        QCOMPARE(query.args.front(), int64_t(3));
        QCOMPARE(query.args.back(), int64_t(24));

        // When the query fails the result must be -1, even though the picture info set above still
        // holds 25.
        FakePlay::setResult("PLAY_QueryInfo", 0);
        QCOMPARE(decoder.Decoder_GetFrameRate(4), -1);
    }

    void playbackControlsReachThePort()
    {
        QKelmDecoder decoder;
        QCOMPARE(decoder.Deocder_Pause(486, 1), 0);
        QCOMPARE(decoder.Deocder_Pause(486, 0), 0);
        QCOMPARE(decoder.Decoder_PlayFast(486), 0);
        QCOMPARE(decoder.Decoder_PlaySlow(486), 0);
        QCOMPARE(decoder.Decoder_AdjustFluency(486, 5), 0);
        QCOMPARE(decoder.Decoder_SetPicQuality(486, 1), 0);
        QCOMPARE(FakePlay::functionsOnPort(486),
                 (std::vector<std::string>{"PLAY_Pause", "PLAY_Pause", "PLAY_Fast", "PLAY_Slow",
                                           "PLAY_AdjustFluency", "PLAY_SetPicQuality"}));
        const std::vector<Call> pauses = FakePlay::calls("PLAY_Pause");
        QCOMPARE(pauses[0].args, (std::vector<int64_t>{1}));
        QCOMPARE(pauses[1].args, (std::vector<int64_t>{0}));
    }

    // 4 threads with 100 opens each make 400, below the 498 available, so no open may fail. Two
    // threads given the same port would leave fewer than 400 entries in the set.
    void concurrentOpensGetDistinctPorts()
    {
        QKelmDecoder decoder;
        constexpr int threads = 4;
        constexpr int perThread = 100;
        // Sized before the threads start and never resized, so each thread can append to its own
        // inner vector without a lock.
        std::vector<std::vector<int>> results(threads);
        // Plain threads: their join is a hand-over the thread checker can see.
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            // t is captured by value because the loop changes it while earlier threads may still
            // be running.
            workers.emplace_back([&decoder, &results, t] {
                for (int i = 0; i < perThread; ++i)
                    results[t].push_back(decoder.Decoder_Open(kWindow, QKelmDecoder::LiveMode));
            });
        }
        for (std::thread& worker : workers)
            worker.join();
        std::set<int> distinct;
        for (const std::vector<int>& ports : results) {
            for (int port : ports) {
                // Checked before the insert, as a -1 would otherwise count as one more distinct
                // port.
                QVERIFY(port >= 0);
                distinct.insert(port);
            }
        }
        QCOMPARE(int(distinct.size()), threads * perThread);
    }
};

QTEST_GUILESS_MAIN(tst_QKelmDecoder)
#include "tst_QKelmDecoder.moc"
