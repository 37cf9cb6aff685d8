// Live streams through the logic into the real main window's panes, per layout, against mpv and ffplay:
//
//   bench_live_logic [--seconds 10] [--sizes d1,720p] [--layouts 1,4,9,16] [--windows max,normal]
//                    [--stall-ms 1000] [--no-peers] [--devsim PATH]
//
// For every stream size, window size (maximised on 1920x1080, or the window's normal size) and layout the
// client runs in a process of its own (LiveClient: the real main window, its pane wall switched to the
// layout, every pane opened with OpenReal on a channel of one devsim device) on an Xvfb of its own, so that
// its whole process and its X server are counted. In the same seconds, on the same stream (recorded from
// devsim at the start, put into Matroska) and into a window of the size of the client's pane 0, mpv and
// ffplay play as peers, each with an Xvfb of its own, and a plain libavcodec decode paced at the stream's
// rate gives the bare decode. Per layout it prints ms of CPU per second per stream for the client (process
// plus X server, divided by the panes), the bare decode, mpv and ffplay (client plus X server), the ratios,
// and the send-to-show latency (p50, p99 outside the stall, how long after the stall it stayed high).
#include "BenchAppDir.h"
#include "LatencyStats.h"
#include "LiveClient.h"
#include "PeerPlayer.h"
#include "PlainDecoder.h"
#include "PrivateXServer.h"
#include "ProcessCpu.h"

#include <kelmnetsdk.h>
#include <kelmplay.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr int kFps = 25; // devsim's rate
// Ten seconds of stream, 250 frames.
constexpr int kRecordFrames = 10 * kFps;
// Passed to the client as --warm. The peers are started in this time, so that their start-up lies
// largely before the measured window.
constexpr int kWarmSeconds = 4;
constexpr double kPeerTarget = 0.5;       // the client per stream / mpv's
constexpr double kBareDecodeTarget = 1.5; // 16 D1 panes at the 16-pane size, per stream / bare decode
constexpr double kP99TargetMs = 100;
constexpr double kRecoveryTargetMs = 1000;

int64_t wallUs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// CPU seconds per second of wall time: from 12.0 to 14.5 over 10 s is 0.25. A missing reading or
// an empty interval gives 0, which Peer::measured takes as not measured.
double rate(std::optional<double> from, std::optional<double> to, double seconds)
{
    return from && to && seconds > 0 ? (*to - *from) / seconds : 0;
}

// The first seconds of a stream from its first key frame, as the SDK delivers it.
struct Recording
{
    // Guards units, which the SDK's callback fills while record polls their number.
    std::mutex mutex;
    std::vector<QByteArray> units;
};

void onRecord(int32_t, uint32_t, uint8_t* data, uint32_t size, uintptr_t user)
{
    auto* recording = reinterpret_cast<Recording*>(user);
    PLAY_FRAME_HEADER header{};
    // The size is tested before the header is copied, and the copy avoids reading a struct from a
    // possibly unaligned buffer.
    const bool key = size >= sizeof header && (std::memcpy(&header, data, sizeof header), true) &&
                     header.magic == PLAY_FRAME_MAGIC && (header.flags & PLAY_FRAME_KEY) != 0;
    std::lock_guard<std::mutex> lock(recording->mutex);
    // A decoder can start only at a key frame, so units before the first one are skipped: of P, P,
    // K, P the recording keeps K, P. Once 250 are held, further ones are ignored.
    if (recording->units.size() < size_t(kRecordFrames) && (!recording->units.empty() || key))
        recording->units.push_back(PlainDecoder::annexB(data, size));
}

// Records channel 0 of a device until enough units are there or 40 s have passed. A failed login
// or stream gives an empty list, a timeout gives whatever has arrived.
std::vector<QByteArray> record(int devicePort)
{
    NET_LOGIN_REPLY reply{};
    int32_t error = 0;
    const int32_t login = CLIENT_LoginEx("127.0.0.1", devicePort, "admin", "admin", 0, nullptr, &reply, &error);
    if (!login)
        return {};
    Recording recording;
    const int32_t handle = CLIENT_RealPlayEx(login, 0, 0, 0);
    if (handle)
        CLIENT_SetRealDataCallBack(handle, onRecord, reinterpret_cast<uintptr_t>(&recording));
    const int64_t until = wallUs() + 40 * 1000000;
    for (;;) {
        {
            // The lock covers just the check; the sleep below is outside it, so that the callback
            // can append meanwhile.
            std::lock_guard<std::mutex> lock(recording.mutex);
            if (!handle || recording.units.size() >= size_t(kRecordFrames) || wallUs() > until)
                break;
        }
        QThread::msleep(50);
    }
    // The callback writes into a local of this function, so the stream has to be stopped before
    // the units are copied out without the lock and the local is gone.
    if (handle)
        CLIENT_StopRealPlay(handle);
    CLIENT_Logout(login);
    return recording.units;
}

// The recorded stream as a file the peers play: Matroska (looping a raw elementary stream keeps mpv's
// demuxer busy all the time), or the raw stream when ffmpeg cannot put it there.
QString peerFile(const QString& dir, const QString& name, const std::vector<QByteArray>& units)
{
    const QString raw = QDir(dir).filePath(name + QStringLiteral(".h264"));
    QFile f(raw);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    for (const QByteArray& unit : units)
        f.write(unit);
    // Closed first, so that the buffered bytes are in the file when remux reads it.
    f.close();
    const QString muxed = PeerPlayer::remux(raw, kFps);
    return muxed.isEmpty() ? raw : muxed;
}

// The next line of the client that starts with prefix (its words after it); empty when it ends or times out.
QStringList waitLine(QProcess& client, const QString& prefix, int timeoutMs)
{
    const int64_t until = wallUs() + int64_t(timeoutMs) * 1000;
    while (wallUs() < until) {
        while (client.canReadLine()) {
            const QString line = QString::fromUtf8(client.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        }
        // Looked at after the buffered lines, so that the last words of a client that has just
        // ended are still found.
        if (client.state() == QProcess::NotRunning)
            return {};
        // Short waits let the loop notice the deadline and an ended process.
        client.waitForReadyRead(100);
    }
    return {};
}

// One competing player through a case: start launches it, begin takes the first CPU readings, end
// takes the second ones and stops it. If it is not installed, has no file or fails to start,
// player stays null, the other calls do nothing and cpu remains 0.
struct Peer
{
    std::unique_ptr<PeerPlayer> player;
    std::optional<double> client0, server0;
    double cpu = 0; // client + X server, seconds per second

    void start(PeerPlayer::Kind kind, const QString& file, const QSize& size)
    {
        if (file.isEmpty() || !PeerPlayer::installed(kind))
            return;
        player = std::make_unique<PeerPlayer>(kind, file, size);
        if (!player->start())
            player.reset();
    }
    void begin()
    {
        if (player) {
            client0 = player->clientCpuSeconds();
            server0 = player->serverCpuSeconds();
        }
    }
    // Takes the figures and stops the peer: the next case runs without it.
    void end(double seconds)
    {
        // The readings come before the reset, because they need the running processes. Called with
        // 0 seconds it merely stops the player and leaves cpu at 0.
        if (player)
            cpu = rate(client0, player->clientCpuSeconds(), seconds) + rate(server0, player->serverCpuSeconds(), seconds);
        player.reset();
    }
    bool measured() const { return cpu > 0; }
};

struct Case
{
    QString size;
    bool maximised = true;
    int layout = 16;
};

// The outcome of one case. An early return from run leaves ran false and the figures at their
// defaults, and print then judges nothing else in the row.
struct Row
{
    Case what;
    bool ran = false;
    QSize pane, smallest, largest;
    // Already divided by the panes, where the client is concerned: 0.8 CPU seconds per second over
    // 16 panes is stored as 0.05. bare is one decode and needs no division.
    double client = 0, xserver = 0, bare = 0; // seconds per second: the client's whole, per stream
    Peer mpv, ffplay;
    double p50 = 0, p99 = 0, recovery = 0;
    quint64 shown = 0, dropped = 0;

    double ours() const { return client + xserver; }
};

struct Setup
{
    QString buildAppDir;
    // This program's own path, started again with --client for each case.
    QString self;
    int seconds = 10;
    int stallMs = 1000;
    bool peers = true;
};

// Measures one case. The client's lines set the pace: the peers start once the pane size is known,
// the first readings are taken at "window" and the second ones at "result", while the client still
// waits for its input.
Row run(const Case& what, int devicePort, const std::vector<QByteArray>& units, const QString& file,
        const Setup& setup)
{
    Row row;
    row.what = what;
    // Declared before the client, so that it is destroyed after it and the display outlasts its
    // user.
    PrivateXServer xserver;
    if (!xserver.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return row;
    }
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), xserver.display());
    client.setProcessEnvironment(env);
    // Errors go to the bench's own stderr; stdout stays a pipe for waitLine.
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(setup.self, {QStringLiteral("--client"), QStringLiteral("--port"), QString::number(devicePort),
                              QStringLiteral("--layout"), QString::number(what.layout), QStringLiteral("--window"),
                              what.maximised ? QStringLiteral("max") : QStringLiteral("normal"),
                              QStringLiteral("--warm"), QString::number(kWarmSeconds), QStringLiteral("--seconds"),
                              QString::number(setup.seconds), QStringLiteral("--stall-ms"),
                              QString::number(setup.stallMs)});
    const QStringList panes = waitLine(client, QStringLiteral("panes "), 120000);
    if (panes.size() < 7) {
        std::fprintf(stderr, "%s: the client did not open its panes\n", qPrintable(what.size));
        client.kill();
        client.waitForFinished(5000);
        return row;
    }
    row.pane = QSize(panes[1].toInt(), panes[2].toInt());
    row.smallest = QSize(panes[3].toInt(), panes[4].toInt());
    row.largest = QSize(panes[5].toInt(), panes[6].toInt());
    if (setup.peers) {
        row.mpv.start(PeerPlayer::Kind::Mpv, file, row.pane);
        row.ffplay.start(PeerPlayer::Kind::Ffplay, file, row.pane);
    }
    // "window" has no words after it, so the list is empty even when the line came. The process
    // state tells an early end from success.
    if (waitLine(client, QStringLiteral("window"), 60000).isEmpty() && client.state() == QProcess::NotRunning) {
        std::fprintf(stderr, "%s: the client ended early\n", qPrintable(what.size));
        // Stops the peers without a figure, as nothing was measured.
        row.mpv.end(0);
        row.ffplay.end(0);
        return row;
    }
    const pid_t pid = pid_t(client.processId());
    const int64_t startUs = wallUs();
    // The first readings are taken close together right after startUs, so that one elapsed time
    // serves the client, the X server and the peers.
    const std::optional<double> client0 = processCpuSeconds(pid), x0 = xserver.cpuSeconds();
    row.mpv.begin();
    row.ffplay.begin();
    std::atomic<bool> stopFloor{false};
    // The bare decode runs on a thread of its own during the same seconds, under the same load. It
    // holds references to row, units and stopFloor, so no return may come before the join, and
    // row.bare is not to be read until then.
    std::thread floor([&] { row.bare = PlainDecoder::pacedUntil(units, kFps, QSize(), stopFloor); });

    // The stall and a slow end may delay the result, hence the margin: 10 s of measuring allow 130
    // s of waiting.
    const QStringList result = waitLine(client, QStringLiteral("result "), (setup.seconds + 120) * 1000);
    // The real time up to the result line is the divisor, not the requested seconds, since the CPU
    // readings span that time.
    const double elapsed = double(wallUs() - startUs) / 1e6;
    const std::optional<double> client1 = processCpuSeconds(pid), x1 = xserver.cpuSeconds();
    row.mpv.end(elapsed);
    row.ffplay.end(elapsed);
    stopFloor = true;
    floor.join();
    // Sent after the last CPU reading, because the process has to exist for it. Closing the
    // channel releases the client as well.
    client.write("quit\n");
    client.closeWriteChannel();
    if (!client.waitForFinished(60000)) {
        client.kill();
        client.waitForFinished(5000);
    }
    // Tested after the thread is joined and the client has gone, so this return leaves nothing
    // running.
    if (result.size() < 5) {
        std::fprintf(stderr, "%s: no result from the client\n", qPrintable(what.size));
        return row;
    }
    // The client's own readings decide; a missing one of the X server counts as 0 in its share.
    row.ran = client0 && client1;
    row.client = rate(client0, client1, elapsed) / what.layout;
    row.xserver = rate(x0, x1, elapsed) / what.layout;
    row.p50 = result[0].toDouble();
    row.p99 = result[1].toDouble();
    row.recovery = result[2].toDouble();
    row.shown = result[3].toULongLong();
    row.dropped = result[4].toULongLong();
    return row;
}

QString ratio(double a, double b)
{
    return b > 0 ? QString::number(a / b, 'f', 2) : QStringLiteral("n/a");
}

// Seconds per second times 1000 are ms per second: 0.0123 is printed as 12.3.
QString ms(double seconds, bool measured = true)
{
    return measured ? QString::number(seconds * 1000, 'f', 1) : QStringLiteral("n/a");
}

void print(const std::vector<Row>& rows, const Setup& setup)
{
    std::printf("%d s measured per layout, peers and the bare decode at the same time; ms of CPU per second per "
                "stream; client = its whole process + its X server, per pane\n", setup.seconds);
    std::printf("%-5s %-6s %3s %-9s %7s %7s %6s %7s %7s %7s %6s %6s %6s %6s %6s %6s %7s %7s\n", "size", "window",
                "n", "pane", "client", "(proc", "X)", "bare", "mpv", "ffplay", "/bare", "/mpv", "/ffpl", "p50", "p99",
                "recov", "shown", "dropped");
    bool allMet = true;
    QStringList failures;
    for (const Row& r : rows) {
        const QString window = r.what.maximised ? QStringLiteral("max") : QStringLiteral("normal");
        // A star marks a layout with panes of unequal size; the size shown is then just pane 0's.
        const QString pane = r.smallest == r.largest
                                 ? QStringLiteral("%1x%2").arg(r.pane.width()).arg(r.pane.height())
                                 : QStringLiteral("%1x%2*").arg(r.pane.width()).arg(r.pane.height());
        std::printf("%-5s %-6s %3d %-9s %7s %7s %6s %7s %7s %7s %6s %6s %6s %6.1f %6.1f %6.0f %7llu %7llu\n",
                    qPrintable(r.what.size), qPrintable(window), r.what.layout, qPrintable(pane),
                    qPrintable(ms(r.ours(), r.ran)), qPrintable(ms(r.client, r.ran)), qPrintable(ms(r.xserver, r.ran)),
                    qPrintable(ms(r.bare)), qPrintable(ms(r.mpv.cpu, r.mpv.measured())),
                    qPrintable(ms(r.ffplay.cpu, r.ffplay.measured())), qPrintable(ratio(r.ours(), r.bare)),
                    qPrintable(ratio(r.ours(), r.mpv.cpu)), qPrintable(ratio(r.ours(), r.ffplay.cpu)), r.p50, r.p99,
                    r.recovery, r.shown, r.dropped);
        const QString name = QStringLiteral("%1 %2 %3").arg(r.what.size, window).arg(r.what.layout);
        // Gathers failures under the row's name instead of stopping at the first, so that one run
        // shows each missed target.
        auto check = [&](bool met, const QString& what) {
            if (!met) {
                allMet = false;
                failures << name + QStringLiteral(": ") + what;
            }
        };
        check(r.ran, QStringLiteral("not measured"));
        // The zeros of an unmeasured row would pass the latency checks, so it is reported once and
        // left.
        if (!r.ran)
            continue;
        // With mpv at 0.10 the client may use up to 0.05. When peers are wanted, an unmeasured mpv
        // fails the target too; ffplay is shown but has no target.
        if (setup.peers)
            check(r.mpv.measured() && r.ours() <= kPeerTarget * r.mpv.cpu, QStringLiteral("client > %1x mpv").arg(kPeerTarget));
        // Applies to both window sizes. With a bare decode of 0.02 the limit is 0.03 per stream.
        if (r.what.size == QLatin1String("d1") && r.what.layout == 16)
            check(r.bare > 0 && r.ours() <= kBareDecodeTarget * r.bare,
                  QStringLiteral("client > %1x bare decode").arg(kBareDecodeTarget));
        check(r.p99 < kP99TargetMs, QStringLiteral("p99 >= %1 ms").arg(kP99TargetMs));
        // recoveryMs is 0 without a stall and would tell nothing.
        if (setup.stallMs > 0)
            check(r.recovery <= kRecoveryTargetMs, QStringLiteral("recovery > %1 ms").arg(kRecoveryTargetMs));
    }
    if (std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.smallest != r.largest; }))
        std::printf("* the layout's panes differ in size (from the smallest to the largest: pane 0's shown; the peers "
                    "play at it)\n");
    std::printf("targets: client <= %.1fx mpv per stream in every layout; 16 D1 panes <= %.1fx the bare decode; "
                "p99 < %.0f ms; back within %.0f ms of the median <= %.0f ms after the stall\n",
                kPeerTarget, kBareDecodeTarget, kP99TargetMs, LatencyStats::kFarAboveMs, kRecoveryTargetMs);
    for (const QString& f : failures)
        std::printf("NOT MET: %s\n", qPrintable(f));
    std::printf("all targets %s\n", allMet ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv)
{
    Setup setup;
    QStringList sizes{QStringLiteral("d1"), QStringLiteral("720p")};
    QList<int> layouts{1, 4, 9, 16};
    QList<bool> windows{true, false};
    QString devsim;
    LiveClientOptions client;
    bool isClient = false;
    // The bench and its client child share this parser, so options such as --seconds set both
    // structures. The two flags without a value continue early and do not consume the next word.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString value = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (arg == QLatin1String("--client")) {
            isClient = true;
            continue;
        }
        if (arg == QLatin1String("--no-peers")) {
            setup.peers = false;
            continue;
        }
        if (arg == QLatin1String("--seconds"))
            setup.seconds = client.seconds = qMax(4, value.toInt());
        else if (arg == QLatin1String("--stall-ms"))
            setup.stallMs = client.stallMs = qMax(0, value.toInt());
        else if (arg == QLatin1String("--sizes"))
            sizes = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (arg == QLatin1String("--layouts")) {
            layouts.clear();
            // Words that are no number parse as 0 and are dropped, like counts above 16, which is
            // the number of channels the simulated device has.
            for (const QString& n : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                if (n.toInt() >= 1 && n.toInt() <= 16)
                    layouts << n.toInt();
        } else if (arg == QLatin1String("--windows")) {
            windows.clear();
            // Any word but max stands for the normal size.
            for (const QString& w : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                windows << (w == QLatin1String("max"));
        } else if (arg == QLatin1String("--devsim"))
            devsim = value;
        else if (arg == QLatin1String("--port"))
            client.devicePort = value.toInt();
        else if (arg == QLatin1String("--layout"))
            client.layout = qBound(1, value.toInt(), 16);
        else if (arg == QLatin1String("--window"))
            client.maximised = value == QLatin1String("max");
        else if (arg == QLatin1String("--warm"))
            client.warmSeconds = qMax(0, value.toInt());
        // Skips the value. An unknown option comes here as well and takes the word after it along.
        ++i;
    }
    // Branches off before QCoreApplication is made, because RunLiveClient creates a QApplication
    // and a process can have just one. The folder therefore comes from argv[0], which the bench
    // gives as its full path.
    if (isClient) {
        client.buildAppDir = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
        return RunLiveClient(argc, argv, client);
    }

    QCoreApplication app(argc, argv);
    setup.buildAppDir = QCoreApplication::applicationDirPath();
    setup.self = QCoreApplication::applicationFilePath();
    if (devsim.isEmpty())
        devsim = QDir(setup.buildAppDir).filePath(QStringLiteral("devsim"));
    if (setup.peers && (!PeerPlayer::installed(PeerPlayer::Kind::Mpv) || !PeerPlayer::installed(PeerPlayer::Kind::Ffplay)))
        std::printf("peers: mpv or ffplay not installed (Debian packages mpv, ffmpeg): not compared\n");

    // One devsim device per stream size, a channel per pane.
    QTemporaryDir dir;
    QByteArray config;
    // Sections are numbered by the size's index, which links the ports printed later to their
    // sizes. Port 0 leaves the choice to devsim, and 16 channels cover the largest layout.
    for (int i = 0; i < sizes.size(); ++i)
        config += QStringLiteral("[nvr%1]\nport=0\nusers=admin:admin\ntypeCode=31\nchannels=16\nstreams=main\n"
                                 "size=%2\nfps=%3\nloopSeconds=4\nrecordDays=0\nmaxConnections=24\n\n")
                      .arg(i).arg(sizes[i]).arg(kFps).toUtf8();
    WriteFile(dir.filePath(QStringLiteral("bench.ini")), config);
    QProcess sim;
    sim.setStandardErrorFile(QProcess::nullDevice());
    sim.start(devsim, {dir.filePath(QStringLiteral("bench.ini"))});
    QString out;
    // The output is accumulated because a read may end in the middle of a line. The 180 s limit
    // applies to each wait, not to the whole start, and an ended process stops the loop too.
    while (!out.contains(QLatin1String("ready")) && sim.waitForReadyRead(180000))
        out += QString::fromUtf8(sim.readAllStandardOutput());
    // One entry per size; 0 stands for a device that did not report a port.
    std::vector<int> ports(size_t(sizes.size()), 0);
    const QRegularExpression device(QStringLiteral("device nvr(\\d+) (\\d+)"));
    for (auto it = device.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        // "device nvr1 40123" puts 40123 into ports[1]. The index is checked because it comes from
        // another process's output.
        if (m.captured(1).toInt() < sizes.size())
            ports[size_t(m.captured(1).toInt())] = m.captured(2).toInt();
    }

    // record logs in through the SDK from this process, so it is initialised before the first
    // recording and cleaned up after the last.
    CLIENT_Init(nullptr, 0);
    std::vector<Row> rows;
    for (int i = 0; i < sizes.size(); ++i) {
        if (ports[size_t(i)] == 0) {
            std::fprintf(stderr, "devsim did not start %s (%s)\n", qPrintable(sizes[i]), qPrintable(devsim));
            continue;
        }
        // Recorded once per size; the cases of that size share the units and the peers' file.
        const std::vector<QByteArray> units = record(ports[size_t(i)]);
        if (units.empty()) {
            std::fprintf(stderr, "%s: nothing recorded\n", qPrintable(sizes[i]));
            continue;
        }
        const QString file = setup.peers ? peerFile(dir.path(), sizes[i], units) : QString();
        for (const bool maximised : windows)
            for (const int layout : layouts) {
                // Cases run one after another, so that none adds to the load of another.
                rows.push_back(run(Case{sizes[i], maximised, layout}, ports[size_t(i)], units, file, setup));
                std::fprintf(stderr, "%s %s %d: done\n", qPrintable(sizes[i]), maximised ? "max" : "normal", layout);
            }
    }
    CLIENT_Cleanup();
    print(rows, setup);
    // devsim has to serve until the last client has finished, so it is told to quit at the very
    // end.
    sim.write("quit\n");
    sim.waitForFinished(5000);
    return 0;
}
