// A devsim device that encodes with B-frames: its live units carry their pictures' own timestamps, and
// the player shows every picture of them.
#include "DevsimProcess.h"
#include "SdkEvents.h"

#include <kelmnetsdk.h>
#include <kelmplay.h>

#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

// 25 frames a second for 2 seconds make a loop of 50 pictures, and gop=50 matches that length.
// Port 0 leaves the choice of port open, so the test asks the simulator for it.
const char* kConfig = R"([cam]
port=0
users=admin:admin
channels=1
streams=main
size=cif
fps=25
loopSeconds=2
profile=high
bFrames=2
gop=50
recordDays=0
maxConnections=8
)";

// Copies no more than the unit holds; what a short unit lacks stays 0. Copying also avoids reading
// the struct from an address that may not be aligned for it.
PLAY_FRAME_HEADER headerOf(const QByteArray& unit)
{
    PLAY_FRAME_HEADER h{};
    std::memcpy(&h, unit.constData(), std::min<size_t>(sizeof h, size_t(unit.size())));
    return h;
}

} // namespace

class tst_DevsimCodings : public QObject
{
    Q_OBJECT

private slots:
    void bFrameStreamPlaysWhole();
};

void tst_DevsimCodings::bFrameStreamPlaysWhole()
{
    DevsimProcess sim;
    QVERIFY2(sim.start(QString::fromLatin1(kConfig)), qPrintable(sim.error()));
    // Drops events left from before, so the counts below start from nothing.
    SdkEvents::instance().clear();
    SdkEvents::registerGlobalCallbacks();
    int32_t error = -1;
    const int32_t login = CLIENT_LoginEx("127.0.0.1", sim.port(QStringLiteral("cam")), "admin", "admin", 0, nullptr,
                                         nullptr, &error);
    QVERIFY(login);
    const int32_t stream = CLIENT_RealPlayEx(login, 0, 0, KELM_PLAY_MAIN);
    QVERIFY(stream);
    QCOMPARE(CLIENT_SetRealDataCallBack(stream, SdkEvents::CALLBACK_live, 0), 1);
    const int frames = 50; // a whole loop
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::LiveData, stream, frames));
    CLIENT_StopRealPlay(stream);
    // More units may arrive between the wait and the stop, so only the first 50 are taken.
    const QList<SdkEvent> units = SdkEvents::instance().of(SdkEvent::LiveData, stream).mid(0, frames);

    // Sent in decode order, stamped in display order: each picture's time once, some out of order.
    std::vector<int64_t> stamps;
    for (const SdkEvent& e : units)
        stamps.push_back(headerOf(e.bytes).timestampUs);
    // If the stamps were already in order, the stream would show no reordering and the test would
    // prove nothing about B-frames.
    QVERIFY(!std::is_sorted(stamps.begin(), stamps.end()));
    std::sort(stamps.begin(), stamps.end());
    // At 25 frames a second a picture lasts 40000 microseconds, so the sorted stamps run 0, 40000,
    // up to 1960000. A repeated or missing one shifts the rest and fails.
    for (int i = 0; i < frames; ++i)
        QCOMPARE(stamps[size_t(i)], int64_t(i) * 40000);
    QCOMPARE(int(headerOf(units[0].bytes).flags), int(PLAY_FRAME_KEY));

    // Played as a recording: every picture is shown.
    const int32_t port = 30;
    QVERIFY(PLAY_SetStreamOpenMode(port, PLAY_STREAM_FILE));
    QVERIFY(PLAY_OpenStream(port, nullptr, 0, 921600));
    QVERIFY(PLAY_Play(port, 0));
    PLAY_Fast(port);
    PLAY_Fast(port);
    for (const SdkEvent& e : units)
        QVERIFY(PLAY_InputData(port, reinterpret_cast<const uint8_t*>(e.bytes.constData()), uint32_t(e.bytes.size())));
    PLAY_PICTURE_INFO info{};
    int32_t length = 0;
    // The player works on while the test polls, for up to 20 seconds, until the count of shown
    // pictures reaches 50.
    QTRY_VERIFY_WITH_TIMEOUT(PLAY_QueryInfo(port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&info), sizeof info,
                                            &length) && info.framesShown == uint32_t(frames), 20000);
    // With 50 units put in and 50 pictures shown, no dropped ones means none was skipped on the
    // way.
    QCOMPARE(info.framesDropped, 0u);
    PLAY_Stop(port);
    PLAY_CloseStream(port);
    CLIENT_Logout(login);
    CLIENT_Cleanup();
}

QTEST_GUILESS_MAIN(tst_DevsimCodings)

#include "tst_DevsimCodings.moc"
