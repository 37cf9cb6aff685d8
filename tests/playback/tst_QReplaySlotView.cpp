/*
 * Checks what a replay pane shows and permits for one play slot: speed title, end of delivery,
 * progress, seeking and the play-list label. Each test fills a QDecoderChannelInfo by hand,
 * usually starting from playing(), changes the fields it is about and passes the slot to a static
 * QReplaySlotView function. No player or network call is needed for that, so the tests run without
 * a GUI.
 */
#include "QReplaySlotView.h"

#include "FetchedData.h"

#include <QTest>

namespace {

// A slot in the middle of a replay, from which a test departs one field at a time. Note the units:
// the file size is in KB, the amount fed so far in bytes.
QDecoderChannelInfo playing(uint32_t sizeKB = 1000, uint32_t fedBytes = 0)
{
    QDecoderChannelInfo slot;
    slot.lHandle = 2001;
    slot.nDecoderPort = 3;
    slot.nState = QDecoderChannelInfo::PlayBack;
    slot.recordFile.sizeKB = sizeKB;
    slot.nDataLen = fedBytes;
    return slot;
}

} // namespace

class tst_QReplaySlotView : public QObject
{
    Q_OBJECT
private slots:
    void speedTitle_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("title");
        // Speeds run from 0 to 6 with 3 as normal, and each step doubles the rate: speed 0 is
        // three halvings, hence 1/8.
        QTest::newRow("slowest") << 2001 << 0 << "X 1/8";
        QTest::newRow("quarter") << 2001 << 1 << "X 1/4";
        QTest::newRow("half") << 2001 << 2 << "X 1/2";
        QTest::newRow("normal") << 2001 << 3 << "X 1";
        QTest::newRow("double") << 2001 << 4 << "X 2";
        QTest::newRow("four") << 2001 << 5 << "X 4";
        QTest::newRow("fastest") << 2001 << 6 << "X 8";
        // A speed outside 0 to 6 gives an empty title; it is not pulled to the nearest valid one.
        QTest::newRow("below range") << 2001 << -1 << "";
        QTest::newRow("above range") << 2001 << 7 << "";
        // Handle 0 means nothing is playing, which empties the title even for a valid speed.
        QTest::newRow("no play, normal speed") << 0 << 3 << "";
    }
    void speedTitle()
    {
        QFETCH(int, handle);
        QFETCH(int, speed);
        QDecoderChannelInfo slot;
        slot.lHandle = handle;
        slot.nSpeed = speed;
        QCOMPARE(QReplaySlotView::SpeedTitle(slot), fetched<QString>("title"));
    }

    void wholeFileReceived_data()
    {
        QTest::addColumn<uint>("sizeKB");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("received");
        // The one row that counts as received: state 3, a known size and position -1. Each later
        // row changes a single one of these, so a failure points to the condition that broke.
        QTest::newRow("delivered") << 1000u << 3 << -1 << true;
        QTest::newRow("still arriving") << 1000u << 3 << 400 << false;
        QTest::newRow("size 0 never moves on") << 0u << 3 << -1 << false;
        QTest::newRow("live slot") << 1000u << 1 << -1 << false;
        QTest::newRow("idle slot") << 1000u << 0 << -1 << false;
    }
    void wholeFileReceived()
    {
        QDecoderChannelInfo slot = playing(fetched<uint>("sizeKB"));
        // Replaces the PlayBack state set by playing(), so that the live and idle rows are really
        // tested.
        slot.nState = fetched<int>("state");
        slot.nPos = fetched<int>("position");
        QCOMPARE(QReplaySlotView::HasReceivedWholeFile(slot), fetched<bool>("received"));
    }

    void progress_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<uint>("sizeKB");
        QTest::addColumn<uint>("fedBytes");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("pauseFlag");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("paused");
        QTest::newRow("half of 1000 KB") << 2001 << 1000u << 500u * 1024u << 0 << false << 50 << false;
        // 511999 bytes are 499 whole KB, and 499 * 100 / 1000 is 49.9, shown as 49: progress is
        // rounded down, never up.
        QTest::newRow("fed bytes truncated to KB") << 2001 << 1000u << 500u * 1024u - 1u << 0 << false << 49 << false;
        QTest::newRow("exactly the size") << 2001 << 1000u << 1000u * 1024u << 0 << false << 100 << false;
        // 1953 of 1000 KB would be 195 percent; the value is capped because more bytes can be fed
        // than the size accounts for.
        QTest::newRow("past the end shows 100") << 2001 << 1000u << 1953u * 1024u << 0 << false << 100 << false;
        // A size of 0 must give 0 instead of a division by zero.
        QTest::newRow("size 0") << 2001 << 0u << 4096u << 0 << false << 0 << false;
        // Half the size has been fed, yet the value stays 0: an entry of type 255 is not measured
        // by its file size.
        QTest::newRow("time-span entry") << 2001 << 1000u << 500u * 1024u << 255 << false << 0 << false;
        QTest::newRow("paused play") << 2001 << 1000u << 250u * 1024u << 0 << true << 25 << true;
        // The pause flag is off here, but without a handle the slot still reports paused, and its
        // fed bytes are ignored.
        QTest::newRow("no play counts as paused") << 0 << 1000u << 500u * 1024u << 0 << false << 0 << true;
    }
    void progress()
    {
        QDecoderChannelInfo slot = playing(fetched<uint>("sizeKB"), fetched<uint>("fedBytes"));
        slot.lHandle = fetched<int>("handle");
        slot.recordFile.type = uint8_t(fetched<int>("type"));
        slot.bPause = fetched<bool>("pauseFlag");
        const QReplaySlotView::Progress p = QReplaySlotView::ProgressOf(slot);
        QCOMPARE(p.value, fetched<int>("value"));
        QCOMPARE(p.paused, fetched<bool>("paused"));
    }

    void seekAcceptance_data()
    {
        QTest::addColumn<int>("handle");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("start") << 2001 << 0 << 0 << true;
        // Both ends of the range, 0 and 100, are accepted.
        QTest::newRow("end") << 2001 << 0 << 100 << true;
        QTest::newRow("above 100") << 2001 << 0 << 101 << false;
        // The value 50 is in range in this row and the next, so the refusal can only come from the
        // handle or the type.
        QTest::newRow("no play") << 0 << 0 << 50 << false;
        QTest::newRow("time-span entry") << 2001 << 255 << 50 << false;
    }
    void seekAcceptance()
    {
        QDecoderChannelInfo slot = playing();
        slot.lHandle = fetched<int>("handle");
        slot.recordFile.type = uint8_t(fetched<int>("type"));
        QCOMPARE(QReplaySlotView::AcceptsSeek(slot, fetched<int>("value")), fetched<bool>("accepted"));
    }

    void playListLabel()
    {
        QDecoderChannelInfo entry = playing();
        // Year 812 shows that the year is padded to four digits; the 9 seconds of the end time do
        // the same for two digits.
        entry.recordFile.startTime = NET_TIME{812, 3, 5, 8, 0, 0};
        entry.recordFile.endTime = NET_TIME{2012, 12, 31, 23, 59, 9};
        QCOMPARE(QReplaySlotView::PlayListLabel(entry), QStringLiteral("0812-03-05 08:00:00 -- 2012-12-31 23:59:09"));
        // The times stay filled in, so the empty label follows from the state alone.
        entry.nState = QDecoderChannelInfo::Idle;
        QCOMPARE(QReplaySlotView::PlayListLabel(entry), QString());
    }
};

QTEST_GUILESS_MAIN(tst_QReplaySlotView)
#include "tst_QReplaySlotView.moc"
