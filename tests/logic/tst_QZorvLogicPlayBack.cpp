/*
 * Checks playback of recorded files against a fake network SDK and a fake player, mostly by the
 * exact calls that reach them. A start puts an SDK handle and a decoder port into the pane's slot;
 * the fake SDK then sends data and positions under that handle, the logic's callbacks find the
 * pane by it, feed its port and update the slot, which the tests read back. The fixture is set up
 * and torn down around each test function and data row, so calls, ports and plays are counted from
 * nothing. Hooks on SDK calls let a test send data in the middle of a start, seek or stop.
 */
#include "PlayBackLogicFixture.h"
#include "JoiningThread.h"

#include <QTest>

#include <atomic>
#include <thread>

namespace Sdk = FakeNetSdk;

namespace {

// Eight bytes, so each block the player takes raises a slot's nDataLen by 8.
const uint8_t kBlock[8] = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00};

// Counts calls with exactly this function name on one port; the same call on another port is left
// out.
int countOnPort(const char* function, int32_t port)
{
    int n = 0;
    for (const FakePlay::Call& call : FakePlay::callsOnPort(port))
        n += call.function == function ? 1 : 0;
    return n;
}

} // namespace

// Panes 0 to 3 exist. Starts return 0 on success, -1 for a bad pane, -201 if the channel already
// plays in another pane, -202 if it is being downloaded, -203 if no decoder can be opened and -204
// if the play itself cannot be started.
class tst_QZorvLogicPlayBack : public QObject
{
    Q_OBJECT

private:
    PlayBackLogicFixture f;
    using F = PlayBackLogicFixture;

    // Pane 0 plays channel 2 of the logged-in device; its handle.
    int32_t playInPaneZero(uint32_t sizeKB = 1000)
    {
        const int r = f.logic->PlayBackDeviceRecord(0, F::kWindow, F::kDev, F::record(2, 10, sizeKB));
        // A failed start becomes handle 0, which no running play has, so callers check for nonzero
        // before they rely on the play.
        if (r != 0)
            return 0;
        return f.handleOf(0);
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void startFillsTheSlot()
    {
        const NET_RECORDFILE_INFO file = F::record(2, 10, 2048);
        QCOMPARE(f.logic->PlayBackDeviceRecord(1, F::kWindow, F::kDev, file), 0);

        const auto plays = Sdk::playCalls();
        QCOMPARE(plays.size(), size_t(1));
        // A start from a file record asks the SDK by file; playing by time appears only when a
        // finished play is restarted by command 7.
        QVERIFY(!plays[0].byTime);
        QCOMPARE(plays[0].login, F::kLogin);
        QVERIFY(F::same(plays[0].record, file));

        const QDecoderChannelInfo s = f.slot(1);
        QCOMPARE(s.lHandle, plays[0].handle);
        QCOMPARE(s.nState, 3);
        QCOMPARE(s.nDevId, F::kDev);
        QCOMPARE(s.nChannel, 2);
        QCOMPARE(s.nDecoderPort, 484); // the playback ports are the top sixteen
        QVERIFY(F::same(s.recordFile, file));
        // Speeds run from 0 to 6 and 3 is normal, so a new play begins in the middle of the range.
        QCOMPARE(s.nSpeed, 3);
        QVERIFY(!s.bPause);
        QCOMPARE(s.nDataLen, 0u);

        const auto opened = FakePlay::calls("PLAY_SetStreamOpenMode");
        QCOMPARE(opened.size(), size_t(1));
        QCOMPARE(opened[0].args.front(), int64_t(1)); // file mode
        QCOMPARE(FakePlay::calls("PLAY_Play").front().args.front(), int64_t(F::kWindow));
    }

    // The setup column names the state that startResults prepares before the start under test,
    // such as a play in pane 0 or a full set of ports.
    void startResults_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("pane");
        QTest::addColumn<quint32>("device");
        QTest::addColumn<uint>("channel");
        QTest::addColumn<int>("expected");
        QTest::newRow("pane -1") << "" << -1 << F::kDev << 2u << -1;
        QTest::newRow("pane 4") << "" << 4 << F::kDev << 2u << -1;
        QTest::newRow("same channel in another pane") << "pane0" << 1 << F::kDev << 2u << -201;
        // The pane's own play is no conflict, because a new start in a pane replaces what it
        // plays.
        QTest::newRow("same channel in the same pane") << "pane0" << 0 << F::kDev << 2u << 0;
        QTest::newRow("another channel") << "pane0" << 1 << F::kDev << 3u << 0;
        // A conflict needs the same device as well as the same channel. This start therefore gets
        // past the check for -201 and fails later, because the device is not logged in.
        QTest::newRow("same channel of another device") << "pane0" << 1 << F::kOfflineDev << 2u << -204;
        QTest::newRow("channel being downloaded") << "downloading" << 1 << F::kDev << 2u << -202;
        // An entry in the download list blocks its channel only once it has a handle; waiting in
        // the list does not.
        QTest::newRow("channel listed for download only") << "listed" << 1 << F::kDev << 2u << 0;
        QTest::newRow("download of another channel") << "downloading" << 1 << F::kDev << 4u << 0;
        QTest::newRow("device not logged in") << "" << 2 << F::kOfflineDev << 2u << -204;
        QTest::newRow("device unknown") << "" << 2 << F::kUnknownDev << 2u << -204;
        QTest::newRow("SDK refuses") << "refuse" << 3 << F::kDev << 2u << -204;
        QTest::newRow("pane not decoded here") << "decodeType" << 3 << F::kDev << 2u << -203;
        QTest::newRow("no playback port left") << "portsUsed" << 3 << F::kDev << 2u << -203;
    }

    void startResults()
    {
        QFETCH(QString, setup);
        QFETCH(int, pane);
        QFETCH(quint32, device);
        QFETCH(uint, channel);
        QFETCH(int, expected);

        if (setup == QLatin1String("pane0"))
            QVERIFY(playInPaneZero() != 0);
        if (setup == QLatin1String("downloading") || setup == QLatin1String("listed")) {
            QCOMPARE(f.logic->AddDownLoadList(F::kDev, F::record(2, 8)), 0);
            QCOMPARE(f.logic->AddDownLoadList(F::kDev, F::record(4, 8)), 0);
            if (setup == QLatin1String("downloading")) {
                // The download list is shared under this mutex. The first entry is the one for
                // channel 2, added first, and any nonzero handle makes it count as running.
                QMutexLocker locker(&f.logic->m_mutexPlayBack);
                f.logic->m_downloadList.first().channels[0].lHandle = 9001;
            }
        }
        // Makes the next start call of the fake SDK return handle 0, its sign of failure.
        if (setup == QLatin1String("refuse"))
            Sdk::queuePlayResults({0});
        if (setup == QLatin1String("decodeType"))
            f.logic->m_playBackWndInfo[pane].nDecodeType = 1;
        if (setup == QLatin1String("portsUsed")) {
            // Takes all sixteen playback ports, 484 to 499. Comparing each result also shows that
            // the lowest free port is handed out first.
            for (int port = 484; port <= 499; ++port)
                QCOMPARE(f.logic->m_decoder.Decoder_Open(F::kWindow, QKelmDecoder::FileMode), port);
        }
        // Noted just before the start, so that ports and plays made by the setup, such as the
        // sixteen of portsUsed, are not taken for leftovers of a refused start.
        const std::set<int32_t> portsBefore = F::openPorts();
        const size_t playsBefore = Sdk::playCalls().size();

        const int result =
            f.logic->PlayBackDeviceRecord(pane, F::kWindow, device, F::record(channel, 11));
        QCOMPARE(result, expected);
        if (result == 0) {
            QCOMPARE(f.slot(pane).nState, 3);
            QCOMPARE(f.slot(pane).recordFile.channel, channel);
            return;
        }
        // There is no slot to look at for a pane outside 0 to 3.
        if (pane < 0 || pane > 3)
            return;
        // A refused start leaves no port open, no stream running and the pane idle.
        QVERIFY(F::openPorts() == portsBefore);
        QVERIFY(F::isIdle(f.slot(pane)));
        // Bad channel states and decoder failures are found before the SDK is asked, so the number
        // of start calls must not move. Only -204 may come after such a call.
        if (expected != -204)
            QCOMPARE(Sdk::playCalls().size(), playsBefore);
        // The play in pane 0 has to survive a refused start in pane 1.
        QCOMPARE(Sdk::openPlayCount(), setup == QLatin1String("pane0") ? 1 : 0);
    }

    void aFreedPortServesTheNextPlay()
    {
        for (int port = 484; port <= 499; ++port)
            QCOMPARE(f.logic->m_decoder.Decoder_Open(F::kWindow, QKelmDecoder::FileMode), port);
        // With all sixteen ports taken the start fails; once 490 alone is closed, the next start
        // can only get that one.
        QCOMPARE(f.logic->PlayBackDeviceRecord(0, F::kWindow, F::kDev, F::record(2, 10)), -203);
        QCOMPARE(f.logic->m_decoder.Decoder_Close(490), 0);
        QCOMPARE(f.logic->PlayBackDeviceRecord(0, F::kWindow, F::kDev, F::record(2, 10)), 0);
        QCOMPARE(f.slot(0).nDecoderPort, 490);
    }

    void stopFreesEverything()
    {
        const int32_t handle = playInPaneZero();
        QVERIFY(handle != 0);
        // Moves the speed away from normal first, so that the stop has a changed slot to bring
        // back to idle.
        QCOMPARE(f.logic->RunPlayBackCommand(0, 5, 0), 0);
        QCOMPARE(f.logic->RunPlayBackCommand(0, 1, 0), 0);
        // Comparing the whole list shows that the handle was stopped exactly once.
        QCOMPARE(Sdk::stoppedPlays(), std::vector<int32_t>{handle});
        QVERIFY(!Sdk::isOpen(handle));
        QVERIFY(F::openPorts().empty());
        QVERIFY(F::isIdle(f.slot(0)));
        QCOMPARE(f.slot(0).nPtzCmd, 128);
        // A new play in the same pane stops the old one first.
        const int32_t first = playInPaneZero();
        const int32_t second = playInPaneZero();
        // The check after this one tells the plays apart by handle, so it would prove nothing if
        // both were equal.
        QVERIFY(first != second);
        QCOMPARE(Sdk::stoppedPlays().back(), first);
        // One port is left for two starts, so the replaced play gave its port back.
        QCOMPARE(int(F::openPorts().size()), 1);
    }

    void commandsOnAPaneThatPlaysNothing_data()
    {
        QTest::addColumn<int>("pane");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("expected");
        // Commands 1 to 7 do nothing on an idle pane and still return 0, so a caller cannot tell
        // from the result whether anything was playing.
        for (int command = 1; command <= 7; ++command)
            QTest::addRow("idle pane, command %d", command) << 2 << command << 0;
        QTest::newRow("unknown command") << 2 << 9 << 0;
        // Command 8 is answered before the pane number is checked, so even pane 17 gives 0, while
        // command 3 on pane 4 gives -1.
        QTest::newRow("command 8 on any pane") << 17 << 8 << 0;
        QTest::newRow("bad pane") << 4 << 3 << -1;
        QTest::newRow("negative pane") << -1 << 1 << -1;
    }

    void commandsOnAPaneThatPlaysNothing()
    {
        QFETCH(int, pane);
        QFETCH(int, command);
        QFETCH(int, expected);
        QCOMPARE(f.logic->RunPlayBackCommand(pane, command, 50), expected);
        // Nothing at all may reach the player or the SDK, not even a call without effect.
        QVERIFY(FakePlay::calls().empty());
        QVERIFY(Sdk::stoppedPlays().empty());
        QVERIFY(Sdk::seekCalls().empty());
        // As an unsigned number -1 is huge, so this one comparison leaves out negative panes as
        // well as those above 3.
        if (unsigned(pane) < 4)
            QVERIFY(F::isIdle(f.slot(pane)));
    }

    void commandsNeedExactlyOneSlot()
    {
        QVERIFY(playInPaneZero() != 0);
        // Commands work only on a pane with exactly one channel. With a count of 2 the pause is
        // refused with -1 and the slot stays unpaused.
        f.logic->m_playBackWndInfo[0].nChannelCount = 2;
        QCOMPARE(f.logic->RunPlayBackCommand(0, 3, 0), -1);
        QVERIFY(!f.slot(0).bPause);
        // Put back so that later commands, a stop included, accept the pane again.
        f.logic->m_playBackWndInfo[0].nChannelCount = 1;
    }

    // Each speed step doubles or halves the rate, so 0 is 1/8 and 6 is 8x. The step columns hold
    // how many PLAY_Fast and PLAY_Slow calls the command may cause, and pauseCalls the arguments
    // of PLAY_Pause in order, 1 to pause and 0 to resume.
    void speedAndPause_data()
    {
        QTest::addColumn<int>("startSpeed");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<int>("fastSteps");
        QTest::addColumn<int>("slowSteps");
        QTest::addColumn<QList<int>>("pauseCalls");
        QTest::newRow("faster from normal") << 3 << 5 << 4 << false << 1 << 0 << QList<int>{};
        // At either end of the range the command still succeeds, but the speed stays and the
        // player is not called.
        QTest::newRow("faster at the top") << 6 << 5 << 6 << false << 0 << 0 << QList<int>{};
        QTest::newRow("slower from normal") << 3 << 6 << 2 << false << 0 << 1 << QList<int>{};
        QTest::newRow("slower at the bottom") << 0 << 6 << 0 << false << 0 << 0 << QList<int>{};
        QTest::newRow("pause") << 3 << 3 << 3 << true << 0 << 0 << QList<int>{1};
        // The way back to normal is made in single steps: from 0 to 3 takes three PLAY_Fast calls,
        // from 6 to 3 three PLAY_Slow calls. Command 4 also resumes, whether or not the play was
        // paused.
        QTest::newRow("normal from 1/8") << 0 << 4 << 3 << false << 3 << 0 << QList<int>{0};
        QTest::newRow("normal from 8x") << 6 << 4 << 3 << false << 0 << 3 << QList<int>{0};
        QTest::newRow("normal at normal only resumes") << 3 << 4 << 3 << false << 0 << 0 << QList<int>{0};
    }

    void speedAndPause()
    {
        QFETCH(int, startSpeed);
        QFETCH(int, command);
        QFETCH(int, speed);
        QFETCH(bool, paused);
        QFETCH(int, fastSteps);
        QFETCH(int, slowSteps);
        QFETCH(QList<int>, pauseCalls);
        QVERIFY(playInPaneZero() != 0);
        const int port = f.slot(0).nDecoderPort;
        // Reaches the start speed through commands instead of writing the slot, so the player has
        // made the same steps. At most one of the two loops runs; for a start speed of 3 neither
        // does.
        for (int s = 3; s < startSpeed; ++s)
            f.logic->RunPlayBackCommand(0, 5, 0);
        for (int s = 3; s > startSpeed; --s)
            f.logic->RunPlayBackCommand(0, 6, 0);
        QCOMPARE(f.slot(0).nSpeed, startSpeed);
        // Drops the calls of the start and of the steps above, so only those of the command under
        // test are counted.
        FakePlay::clearCalls();

        QCOMPARE(f.logic->RunPlayBackCommand(0, command, 0), 0);
        QCOMPARE(f.slot(0).nSpeed, speed);
        QCOMPARE(f.slot(0).bPause, paused);
        QCOMPARE(countOnPort("PLAY_Fast", port), fastSteps);
        QCOMPARE(countOnPort("PLAY_Slow", port), slowSteps);
        QList<int> pauses;
        // Looks at the pauses on all ports, so one sent to a wrong port fails here and is not just
        // left uncounted.
        for (const FakePlay::Call& call : FakePlay::calls("PLAY_Pause")) {
            QCOMPARE(call.port, port);
            pauses << int(call.args.front());
        }
        QCOMPARE(pauses, pauseCalls);
    }

    void seekMapping_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<uint>("sizeKB");
        QTest::addColumn<int>("value");
        QTest::addColumn<uint>("timeOffset");
        QTest::addColumn<uint>("sizeOffset");
        QTest::addColumn<uint>("dataLen");
        // A seek carries either a time or a size offset; the one not used is set to this value,
        // because 0 is a real offset, the start.
        const uint none = 0xFFFFFFFFu;
        // 50 percent of 1000 KB is 500 KB for the SDK, while nDataLen counts bytes and becomes 500
        // x 1024 = 512000.
        QTest::newRow("half of 1000 KB") << 2 << 1000u << 50 << none << 500u << 500u * 1024u;
        QTest::newRow("a third of 1000 KB") << 2 << 1000u << 33 << none << 330u << 330u * 1024u;
        QTest::newRow("start") << 2 << 1000u << 0 << none << 0u << 0u;
        // Percentages are clamped to 0 to 100 before the offset is worked out: 150 gives the full
        // 1000 KB and -20 gives 0.
        QTest::newRow("over 100 is the end") << 2 << 1000u << 150 << none << 1000u << 1000u * 1024u;
        QTest::newRow("negative is the start") << 2 << 1000u << -20 << none << 0u << 0u;
        // 100 x 50,000,000 does not fit 32 bits; the bytes fed saturate.
        QTest::newRow("file of 50 GB") << 2 << 50000000u << 100 << none << 50000000u << 0xFFFFFFFFu;
        // By time: a percentage of the total the position callback reported, for a play by file the
        // file's size in KB.
        QTest::newRow("time, half of the total") << 7 << 1200u << 50 << 600u << none << 600u;
        QTest::newRow("time over 100") << 7 << 1200u << 101 << 1200u << none << 1200u;
        // Here too the product with 100 is too large for 32 bits, so the percentage must be taken
        // in a wider type. Seeking by time puts the offset itself into nDataLen, without the
        // factor 1024.
        QTest::newRow("time of a huge total") << 7 << 0x7FFFFFF0u << 100 << 0x7FFFFFF0u << none << 0x7FFFFFF0u;
    }

    void seekMapping()
    {
        QFETCH(int, command);
        QFETCH(uint, sizeKB);
        QFETCH(int, value);
        QFETCH(uint, timeOffset);
        QFETCH(uint, sizeOffset);
        QFETCH(uint, dataLen);
        const int32_t handle = playInPaneZero(sizeKB);
        QVERIFY(handle != 0);
        // What the SDK reports for a play by file: the file's size in KB, and the KB played so far.
        QVERIFY(Sdk::deliverPosition(handle, sizeKB, 1));
        const int port = f.slot(0).nDecoderPort;
        // Clears the calls of the start, so the list compared at the end holds those of the seek
        // alone.
        FakePlay::clearCalls();

        QCOMPARE(f.logic->RunPlayBackCommand(0, command, value), 0);
        const auto seeks = Sdk::seekCalls();
        QCOMPARE(seeks.size(), size_t(1));
        QCOMPARE(seeks[0].handle, handle);
        QCOMPARE(uint(seeks[0].timeOffset), timeOffset);
        QCOMPARE(uint(seeks[0].sizeOffsetKB), sizeOffset);
        QCOMPARE(uint(f.slot(0).nDataLen), dataLen);
        // A play that has not ended is moved in place: it keeps its handle and nothing is stopped.
        QCOMPARE(f.slot(0).lHandle, handle);
        QVERIFY(Sdk::stoppedPlays().empty());
        // The list must match completely and in order. The old data is thrown out of the player
        // after a seek, or frames from the old position would still be shown.
        QCOMPARE(FakePlay::functionsOnPort(port),
                 (std::vector<std::string>{"PLAY_SetDisplayRegion", "PLAY_ResetSourceBuffer", "PLAY_ResetBuffer",
                                           "PLAY_ResetBuffer"}));
    }

    void dataDuringASeekAreRefused_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<uint>("dataLen");
        // Both rows seek to half of 1000, but the count restarts at 512000 bytes by size and at
        // plain 500 by time.
        QTest::newRow("by size") << 2 << 500u * 1024u;
        QTest::newRow("by time") << 7 << 500u;
    }

    // A block the SDK offers while the seek is being sent belongs to the old position: it is refused,
    // so the player gets nothing before its reset and the count starts at the offset.
    void dataDuringASeekAreRefused()
    {
        QFETCH(int, command);
        QFETCH(uint, dataLen);
        const int32_t handle = playInPaneZero();
        QVERIFY(Sdk::deliverPosition(handle, 1000, 100));
        // This block is taken before the seek, so nDataLen is already 8 and the later check shows
        // that the seek replaces the count and does not add to it.
        QCOMPARE(Sdk::offerPlayData(handle, kBlock, sizeof kBlock), 1);
        const int port = f.slot(0).nDecoderPort;
        // The start value -2 means the hook never ran and -3 that a lock was held, so neither can
        // pass for the expected 0, a refused block.
        std::atomic<int> duringSeek{-2};
        Sdk::onCall("CLIENT_SeekPlayBack", [&] {
            // Offered only with no pane lock held; otherwise the callback would wait for this thread.
            duringSeek = QHeldLocks::Held().empty() ? Sdk::offerPlayData(handle, kBlock, sizeof kBlock) : -3;
        });
        FakePlay::clearCalls();

        QCOMPARE(f.logic->RunPlayBackCommand(0, command, 50), 0);
        QCOMPARE(Sdk::seekCalls().size(), size_t(1));
        QCOMPARE(duringSeek.load(), 0);
        QCOMPARE(FakePlay::count("PLAY_InputData"), 0);
        QCOMPARE(f.slot(0).nDataLen, uint32_t(dataLen));

        // Offered again after the reset, it is taken and counted from the offset.
        QCOMPARE(Sdk::offerPlayData(handle, kBlock, sizeof kBlock), 1);
        QCOMPARE(FakePlay::functionsOnPort(port).back(), std::string("PLAY_InputData"));
        // By size this is 512000 + 8 = 512008, so the block offered twice is counted once.
        QCOMPARE(f.slot(0).nDataLen, uint32_t(dataLen + sizeof kBlock));
    }

    void seekRestartsAFinishedPlay_data()
    {
        QTest::addColumn<int>("command");
        QTest::newRow("by size") << 2;
        QTest::newRow("by time") << 7;
    }

    void seekRestartsAFinishedPlay()
    {
        QFETCH(int, command);
        const int32_t old = playInPaneZero();
        QVERIFY(old != 0);
        // A position of 0xFFFFFFFF is the SDK's sign for the end of the file and is kept in the
        // slot as -1.
        QVERIFY(Sdk::deliverPosition(old, 1000, 0xFFFFFFFFu));
        QCOMPARE(f.slot(0).nPos, -1);

        // A finished play cannot be moved in place: the seek stops the old handle, starts the
        // recording again and then sends the offset to the new handle.
        QCOMPARE(f.logic->RunPlayBackCommand(0, command, 50), 0);
        QCOMPARE(Sdk::stoppedPlays(), std::vector<int32_t>{old});
        const auto plays = Sdk::playCalls();
        QCOMPARE(plays.size(), size_t(2));
        const NET_RECORDFILE_INFO file = F::record(2, 10);
        // The restart follows the kind of seek: command 2 plays the file record again, command 7
        // plays its channel from the record's start time to its end time. Both come from the
        // record kept in the slot.
        QCOMPARE(plays[1].byTime, command == 7);
        QCOMPARE(plays[1].login, F::kLogin);
        if (command == 7) {
            QCOMPARE(plays[1].channel, 2);
            QVERIFY(std::memcmp(&plays[1].start, &file.startTime, sizeof file.startTime) == 0);
            QVERIFY(std::memcmp(&plays[1].end, &file.endTime, sizeof file.endTime) == 0);
        } else {
            QVERIFY(F::same(plays[1].record, file));
        }
        const QDecoderChannelInfo s = f.slot(0);
        QCOMPARE(s.lHandle, plays[1].handle);
        QCOMPARE(s.nState, 3);
        QCOMPARE(s.nPos, 0); // no longer marked finished
        const auto seeks = Sdk::seekCalls();
        QCOMPARE(seeks.size(), size_t(1));
        QCOMPARE(seeks[0].handle, plays[1].handle);
        // Half of 1000 both ways. For command 7 the 1000 was reported only to the old play, so the
        // total has to survive the restart.
        QCOMPARE(command == 2 ? seeks[0].sizeOffsetKB : seeks[0].timeOffset, 500u);
        QCOMPARE(int(F::openPorts().size()), 1);
    }

    void failedRestartFreesThePane()
    {
        const int32_t old = playInPaneZero();
        QVERIFY(Sdk::deliverPosition(old, 1000, 0xFFFFFFFFu));
        // Queued after the first start, so it is the restart that fails.
        Sdk::queuePlayResults({0});
        // The command returns 0 although the restart fails. The failure shows only in the slot,
        // which goes idle with its port closed, and no seek is sent.
        QCOMPARE(f.logic->RunPlayBackCommand(0, 2, 50), 0);
        QCOMPARE(Sdk::stoppedPlays(), std::vector<int32_t>{old});
        QVERIFY(Sdk::seekCalls().empty());
        QVERIFY(F::isIdle(f.slot(0)));
        QVERIFY(F::openPorts().empty());
        QCOMPARE(Sdk::openPlayCount(), 0);
    }

    void dataPath()
    {
        const int32_t handle = playInPaneZero();
        const int port = f.slot(0).nDecoderPort;
        // The callback's result tells the SDK what to do with the block: 1 means taken, 0 means
        // keep it and offer it again.
        QCOMPARE(Sdk::offerPlayData(handle, kBlock, sizeof kBlock), 1);
        QCOMPARE(f.slot(0).nDataLen, uint32_t(sizeof kBlock));
        const auto fed = FakePlay::calls("PLAY_InputData");
        QCOMPARE(fed.size(), size_t(1));
        QCOMPARE(fed[0].port, port);
        QCOMPARE(fed[0].data, std::vector<uint8_t>(kBlock, kBlock + sizeof kBlock));

        // Paused: refused without reaching the player, taken again after resuming.
        f.logic->RunPlayBackCommand(0, 3, 0);
        // Were a paused play to answer 1, the block would be lost and the picture would have a gap
        // after resuming.
        QCOMPARE(Sdk::offerPlayData(handle, kBlock, sizeof kBlock), 0);
        QCOMPARE(FakePlay::count("PLAY_InputData"), 1);
        f.logic->RunPlayBackCommand(0, 4, 0);
        QCOMPARE(Sdk::offerPlayData(handle, kBlock, sizeof kBlock), 1);

        // A full player holds the block back; offered again it is taken and counted once.
        FakePlay::setResult("PLAY_InputData", 0);
        QCOMPARE(Sdk::offerPlayData(handle, kBlock, sizeof kBlock), 0);
        // Still 16 bytes, from the first block and the one after resuming; the refused block
        // counts only when it is taken, which makes 24.
        QCOMPARE(f.slot(0).nDataLen, uint32_t(2 * sizeof kBlock));
        FakePlay::setResult("PLAY_InputData", 1);
        QCOMPARE(Sdk::offerPlayData(handle, kBlock, sizeof kBlock), 1);
        QCOMPARE(f.slot(0).nDataLen, uint32_t(3 * sizeof kBlock));

        // No pane plays the handle and none is starting: dropped as taken.
        QCOMPARE(QZorvLogic::PlayBackDataCallBack(4242, 0, const_cast<uint8_t*>(kBlock), sizeof kBlock, 0), 1);
        // A refused start returns 0, so 0 is no handle of a play and must not be matched to an
        // idle pane.
        QCOMPARE(QZorvLogic::PlayBackDataCallBack(0, 0, const_cast<uint8_t*>(kBlock), sizeof kBlock, 0), 1);
    }

    void firstBlocksOfAStartingPlayAreOfferedAgain()
    {
        std::atomic<int> duringStart{-2};
        // The handle is taken from the call's own result, because the slot cannot hold it before
        // the start call has returned.
        Sdk::onCall("CLIENT_PlayBackByRecordFileEx", [&](const Sdk::Call& call) {
            const auto handle = int32_t(call.result);
            // The SDK already sends data before the start call has returned.
            duringStart = Sdk::offerPlayData(handle, kBlock, sizeof kBlock);
        });
        const int32_t handle = playInPaneZero();
        QVERIFY(handle != 0);
        // An unknown handle normally gets 1 and its data is dropped. While a play is starting the
        // answer must be 0 instead, or the beginning of the recording would be lost.
        QCOMPARE(duringStart.load(), 0);
        QCOMPARE(FakePlay::count("PLAY_InputData"), 0);
        QCOMPARE(Sdk::offerPlayData(handle, kBlock, sizeof kBlock), 1);
        QCOMPARE(FakePlay::count("PLAY_InputData"), 1);
        QCOMPARE(f.slot(0).nDataLen, uint32_t(sizeof kBlock));
    }

    // A restart by a seek makes its own start call, so the rule for early data has to hold on that
    // way too.
    void firstBlocksOfARestartedPlayAreOfferedAgain()
    {
        const int32_t old = playInPaneZero();
        QVERIFY(Sdk::deliverPosition(old, 1000, 0xFFFFFFFFu));
        std::atomic<int> duringStart{-2};
        Sdk::onCall("CLIENT_PlayBackByRecordFileEx", [&](const Sdk::Call& call) {
            const auto handle = int32_t(call.result);
            duringStart = Sdk::offerPlayData(handle, kBlock, sizeof kBlock);
        });
        QCOMPARE(f.logic->RunPlayBackCommand(0, 2, 10), 0);
        QCOMPARE(duringStart.load(), 0);
    }

    void positionsAndTheEndOfAFile()
    {
        const int32_t handle = playInPaneZero();
        QVERIFY(Sdk::deliverPosition(handle, 1000, 250));
        QCOMPARE(f.slot(0).nPos, 250);
        QCOMPARE(f.slot(0).nTotal, 1000);
        // A position for a handle that no pane plays must not end up in another pane's slot.
        QZorvLogic::DownLoadPosCallBack(4242, 5, 5, 0); // no pane plays it
        QCOMPARE(f.slot(0).nPos, 250);

        QVERIFY(Sdk::deliverPosition(handle, 1000, 0xFFFFFFFFu));
        QCOMPARE(f.slot(0).nPos, -1);
        // The end of the file ends only the supply of data. The pane stays in state 3, since the
        // player may still have data to show.
        QCOMPARE(f.slot(0).nState, 3);

        // Finished means that the player's source buffer has run empty: with 4096 left the play
        // goes on, with 0 it is over.
        FakePlay::setResult("PLAY_GetSourceBufferRemain", 4096);
        QVERIFY(!f.logic->IsPlayBackDecoderPlayFinish(0));
        FakePlay::setResult("PLAY_GetSourceBufferRemain", 0);
        QVERIFY(f.logic->IsPlayBackDecoderPlayFinish(0));
        QVERIFY(f.logic->IsPlayBackDecoderPlayFinish(1)); // plays nothing
        QVERIFY(f.logic->IsPlayBackDecoderPlayFinish(-1));
        QVERIFY(f.logic->IsPlayBackDecoderPlayFinish(4));
    }

    void endOfFileMovesThroughThePlayList()
    {
        const QVector<NET_RECORDFILE_INFO> files{F::record(2, 10), F::record(2, 11)};
        QCOMPARE(f.logic->PlayBackDeviceRecordEx(0, F::kWindow, F::kDev, files), 0);

        // What the playback window does once a second.
        auto tick = [&] {
            const QDecoderChannelInfo s = f.slot(0);
            // All three conditions are needed: the pane plays, the file has been sent to its end
            // and the player has used it up. Going on at nPos -1 alone would cut off the last
            // frames.
            if (s.nState == 3 && s.nPos == -1 && f.logic->IsPlayBackDecoderPlayFinish(0)) {
                // Only -1, no next entry, stops the pane; another failure leaves the decision to a
                // later tick.
                if (f.logic->PlayBackPlayNext(0, F::kWindow) == -1)
                    f.logic->StopPlayBack(0);
            }
        };
        // The first file has not ended yet, so this tick must change nothing.
        tick();
        QCOMPARE(Sdk::playCalls().size(), size_t(1));
        QVERIFY(Sdk::deliverPosition(f.handleOf(0), 1000, 0xFFFFFFFFu));
        tick();
        QCOMPARE(Sdk::playCalls().size(), size_t(2));
        QVERIFY(F::same(f.slot(0).recordFile, files[1]));
        // The handle is asked for again, because the second file plays under a new one.
        QVERIFY(Sdk::deliverPosition(f.handleOf(0), 1000, 0xFFFFFFFFu));
        tick();
        QVERIFY(F::isIdle(f.slot(0)));
        int index = -1;
        QVector<QDecoderChannelInfo> list;
        QCOMPARE(f.logic->GetWndPlayListInfo(0, index, list), 0);
        // Stopping the pane at the end of the list also empties the list and sets the index back
        // to 0.
        QVERIFY(list.isEmpty());
        QCOMPARE(index, 0);
        QCOMPARE(Sdk::openPlayCount(), 0);
        QVERIFY(F::openPorts().empty());
    }

    void playLists()
    {
        const QVector<NET_RECORDFILE_INFO> files{F::record(2, 10), F::record(2, 11), F::record(2, 12)};
        QCOMPARE(f.logic->PlayBackDeviceRecordEx(1, F::kWindow, F::kDev, files), 0);
        int index = -1;
        // Starts with one entry of its own, so the three files land at positions 1 to 3 and the
        // size becomes 4. Callers that reuse a vector must clear it first.
        QVector<QDecoderChannelInfo> list{QDecoderChannelInfo()};
        QCOMPARE(f.logic->GetWndPlayListInfo(1, index, list), 0);
        QCOMPARE(list.size(), 4); // appended, not replaced
        QCOMPARE(index, 0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(list[i + 1].nState, 3);
            QCOMPARE(list[i + 1].nDevId, F::kDev);
            QVERIFY(F::same(list[i + 1].recordFile, files[i]));
            // List entries only describe what to play; the handle and port of the running play are
            // in the pane's slot.
            QCOMPARE(list[i + 1].lHandle, 0);
            QCOMPARE(list[i + 1].nDecoderPort, -1);
        }

        // Outside the list nothing changes.
        QCOMPARE(f.logic->PlayBackByItem(1, F::kWindow, 3), 0);
        QCOMPARE(f.logic->PlayBackByItem(1, F::kWindow, -1), 0);
        // Still only the start of the list's first file: an index outside the list returns 0
        // without touching the running play, whereas a bad pane gives -1.
        QCOMPARE(Sdk::playCalls().size(), size_t(1));
        QCOMPARE(f.logic->PlayBackByItem(5, F::kWindow, 0), -1);

        QCOMPARE(f.logic->PlayBackByItem(1, F::kWindow, 2), 0);
        QVERIFY(F::same(f.slot(1).recordFile, files[2]));
        list.clear();
        f.logic->GetWndPlayListInfo(1, index, list);
        // Playing an entry directly moves the index, so the next one is counted from there.
        QCOMPARE(index, 2);
        // At the end of the list there is no next.
        QCOMPARE(f.logic->PlayBackPlayNext(1, F::kWindow), -1);
        f.logic->GetWndPlayListInfo(1, index, list);
        QCOMPARE(index, 2);

        // A failed play of the next entry is passed on; the index moves on all the same.
        QCOMPARE(f.logic->PlayBackByItem(1, F::kWindow, 0), 0);
        Sdk::queuePlayResults({0});
        QCOMPARE(f.logic->PlayBackPlayNext(1, F::kWindow), -204);
        f.logic->GetWndPlayListInfo(1, index, list);
        // The index went from 0 to 1 before the start failed, so the following call tries entry 2
        // and does not repeat the broken one.
        QCOMPARE(index, 1);
        QCOMPARE(f.logic->PlayBackPlayNext(1, F::kWindow), 0);
        QVERIFY(F::same(f.slot(1).recordFile, files[2]));
    }

    void failedListStartKeepsTheOldList()
    {
        const QVector<NET_RECORDFILE_INFO> first{F::record(2, 10), F::record(2, 11)};
        QCOMPARE(f.logic->PlayBackDeviceRecordEx(0, F::kWindow, F::kDev, first), 0);
        const QVector<NET_RECORDFILE_INFO> second{F::record(3, 10), F::record(3, 11), F::record(3, 12)};
        // The device is not logged in, so the first file of the new list cannot start, and the
        // pane keeps the two entries it had.
        QCOMPARE(f.logic->PlayBackDeviceRecordEx(0, F::kWindow, F::kOfflineDev, second), -204);
        int index = -1;
        QVector<QDecoderChannelInfo> list;
        f.logic->GetWndPlayListInfo(0, index, list);
        QCOMPARE(list.size(), 2);
        QVERIFY(F::same(list[1].recordFile, first[1]));

        // An empty list stops the pane and empties its list.
        QCOMPARE(f.logic->PlayBackDeviceRecordEx(0, F::kWindow, F::kDev, {}), 0);
        list.clear();
        f.logic->GetWndPlayListInfo(0, index, list);
        QVERIFY(list.isEmpty());
        QVERIFY(F::isIdle(f.slot(0)));
        QCOMPARE(f.logic->PlayBackDeviceRecordEx(-1, F::kWindow, F::kDev, first), -1);
        QCOMPARE(f.logic->StopPlayBack(4), -1);
        QCOMPARE(f.logic->PlayBackClearExtInfo(4), -1);
        QCOMPARE(f.logic->PlayBackPlayNext(4, F::kWindow), -1);
    }

    void noPaneIsEverLinked()
    {
        QVERIFY(playInPaneZero() != 0);
        QVector<int> panes;
        // Without its flag set a pane belongs to no group, which gives -1, the same as for a pane
        // that does not exist.
        QCOMPARE(f.logic->PlayBackGetPlayBackAssociateInfo(0, panes), -1);
        QCOMPARE(f.logic->PlayBackGetPlayBackAssociateInfo(7, panes), -1);
        {
            // The flags are shared under this mutex, and the scope releases it before the query
            // below.
            QMutexLocker locker(&f.logic->m_mutexPlayBack);
            f.logic->m_bPlayBackAssociate[0] = true;
            f.logic->m_bPlayBackAssociate[2] = true;
        }
        QCOMPARE(f.logic->PlayBackGetPlayBackAssociateInfo(0, panes), 0);
        QCOMPARE(panes, (QVector<int>{0, 2}));
        f.logic->RunPlayBackCommand(0, 1, 0); // a stop clears the pane's flag
        // The flag of pane 2 is still set, so the answer depends on the flag of the pane asked
        // about, not on any flag being set.
        QCOMPARE(f.logic->PlayBackGetPlayBackAssociateInfo(0, panes), -1);
    }

    void errorTexts_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("-1") << -1 << "Request Error";
        QTest::newRow("-101") << -101 << "Not Select Window!";
        QTest::newRow("-201") << -201 << "Same Channel is In NetReplay";
        QTest::newRow("-202") << -202 << "Same Channel is In DownLoad";
        QTest::newRow("-203") << -203 << "Open Decoder Error";
        QTest::newRow("-204") << -204 << "Request NetReplay Error";
        QTest::newRow("-205") << -205 << "Same Channel is In Convert";
        // Only the known negative codes have a text. A positive 201 is not read as -201, and a
        // code just past the last known one gives nothing.
        QTest::newRow("201") << 201 << QString();
        QTest::newRow("-206") << -206 << QString();
    }

    void errorTexts()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QCOMPARE(QZorvLogic::GetPlayBackErrorDesc(result), text);
    }

    // A stop waits for a data callback in progress; the callback must not wait for the stopper.
    void stopDuringADataCallback()
    {
        const int32_t handle = playInPaneZero();
        std::atomic<bool> delivered{false};
        JoiningThread sdkThread;
        // The hook runs inside the stop call and starts a delivery on a second thread, so the
        // callback meets a stop that is already under way. If the stopper held a lock the callback
        // needs, the two would wait for each other.
        Sdk::onCall("CLIENT_StopPlayBack", [&] {
            sdkThread = JoiningThread([&] {
                Sdk::deliverPlayData(handle, kBlock, sizeof kBlock);
                delivered = true;
            });
            // Goes on once the callback is seen in progress. The delivered flag ends the loop if
            // the delivery was over before it could be seen.
            while (Sdk::inFlight(handle) == 0 && !delivered)
                std::this_thread::yield();
        });
        QCOMPARE(f.logic->RunPlayBackCommand(0, 1, 0), 0);
        sdkThread.join();
        // A timeout here would mean that the stop gave up waiting for the callback, the sign of
        // such a deadlock.
        QVERIFY(!Sdk::stopTimedOut());
        QVERIFY(F::isIdle(f.slot(0)));
        QVERIFY(F::openPorts().empty());
    }

    // Data and positions keep coming on SDK threads while the GUI thread starts, tunes, seeks and
    // stops plays (run under ThreadSanitizer to check the locking).
    void callbacksRaceWithCommands()
    {
        std::atomic<bool> done{false};
        std::atomic<int32_t> current{0};
        // Sends to the last known handle and to the number after it, which may belong to a play
        // that has started but is not yet in current. The second function sets done, so the loop
        // can end even if a failed check leaves the test early.
        JoiningThread data([&] {
            while (!done) {
                const int32_t h = current;
                Sdk::deliverPlayData(h, kBlock, sizeof kBlock);
                Sdk::deliverPlayData(h + 1, kBlock, sizeof kBlock);
            }
        }, [&done] { done = true; });
        JoiningThread positions([&] {
            uint32_t n = 0;
            while (!done) {
                const int32_t h = current;
                // Every seventh position reports the end of the file, so the seeks below meet both
                // running and finished plays.
                Sdk::deliverPosition(h, 1000, (++n % 7 == 0) ? 0xFFFFFFFFu : n % 1000);
            }
        }, [&done] { done = true; });
        for (int round = 0; round < 40; ++round) {
            // Pane and channel are both round % 4, so no channel is ever wanted by two panes and
            // each start must return 0.
            QCOMPARE(f.logic->PlayBackDeviceRecord(round % 4, F::kWindow, F::kDev, F::record(uint32_t(round % 4), 10)),
                     0);
            current = f.handleOf(round % 4);
            f.logic->RunPlayBackCommand(round % 4, 3, 0);
            f.logic->RunPlayBackCommand(round % 4, 4, 0);
            f.logic->RunPlayBackCommand(round % 4, 5, 0);
            f.logic->RunPlayBackCommand(round % 4, 2, round);
            // The seek may have restarted a finished play under a new handle, so the threads have
            // to be given the present one.
            current = f.handleOf(round % 4);
            f.logic->RunPlayBackCommand(round % 4, 7, round);
            current = f.handleOf(round % 4);
            // In the other rounds the play is left running, so that a later start in the same pane
            // has to replace it while data keeps coming.
            if (round % 3 == 0)
                f.logic->StopPlayBack(round % 4);
        }
        // Both threads end before the last stops, so the final counts are taken when nothing is
        // changing them any more.
        done = true;
        data.join();
        positions.join();
        for (int pane = 0; pane < 4; ++pane)
            f.logic->StopPlayBack(pane);
        QVERIFY(!Sdk::stopTimedOut());
        QVERIFY(F::openPorts().empty());
        QCOMPARE(Sdk::openPlayCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_QZorvLogicPlayBack)
#include "tst_QZorvLogicPlayBack.moc"
