// Live streams from devsim decoded and drawn by the player into one window each, on an Xvfb of the
// bench's own, side by side with what they are compared with, all measured over the same seconds:
//
//   bench_player [--seconds 50] [--sizes cif,d1,720p,1080p] [--devsim PATH] [--stall-ms 1000] [--no-peers]
//
// After ten seconds of warm-up (which also records each stream from its first key frame) the measured
// window starts. During it run, at the same time as the player:
// - the floors: a plain single-threaded libavcodec decode of each recorded stream paced at 25 fps, and the
//   same converting every picture to 32-bit RGB at the pane's size ("+convert", the work the player must
//   do besides decoding);
// - the peers, when installed: mpv and ffplay playing the same recorded stream (put into Matroska by
//   ffmpeg, without re-encoding) into a window of the same size, each with an Xvfb of its own.
// The player's CPU is its port thread plus its PLAY_InputData calls on the SDK's thread; the whole CPU
// adds the bench's X server (shared by all its panes). Halfway through, every stream's data stalls once
// (the SDK's thread is held), and the latency after the stall is followed. Latencies of units the SDK held
// before the data callback was set carry old send times: the bench skips them.
#include "LatencyStats.h"
#include "NamedThread.h"
#include "PeerPlayer.h"
#include "PlainDecoder.h"
#include "PrivateXServer.h"

#include <kelmnetsdk.h>
#include <kelmplay.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kFps = 25;
constexpr int kRecordFrames = 10 * kFps; // the warm-up, recorded for the floors and the peers
constexpr double kPeerTarget = 0.5;      // whole CPU (player + X server) / mpv's (client + X server)
constexpr double kFloorTarget = 1.1;     // player / decode + convert floor
constexpr double kP99TargetMs = 100;
constexpr double kRecoveryMs = LatencyStats::kFarAboveMs; // latency back within this of the median ...
constexpr double kRecoveryWithinS = 1;  // ... at most this long after a stall
const QSize kPaneSize(480, 270);

int64_t wallUs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t threadCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Stream
{
    QString size;
    int devicePort = 0;
    int32_t login = 0;
    int32_t handle = 0;
    int32_t port = -1;
    int64_t callbackSetUs = 0;
    std::atomic<int64_t> stallUntilUs{0}; // the data callback holds the SDK's thread until then
    std::mutex mutex;
    std::vector<QByteArray> recorded;
    int64_t received = 0;
    int64_t skippedOld = 0;  // units sent before the callback was set: no latency counted
    int64_t inputCpuNs = 0;  // in PLAY_InputData, on the SDK's thread
    std::vector<std::pair<double, int32_t>> latencies; // (seconds since the window started, microseconds)
};

// The SDK delivers each unit framed, with devsim's send time: it goes to the player as it is, except
// that a unit sent before the callback was set loses its send time.
void onData(int32_t, uint32_t, uint8_t* data, uint32_t size, uintptr_t user)
{
    auto* s = reinterpret_cast<Stream*>(user);
    const int64_t stall = s->stallUntilUs.exchange(0);
    if (stall > 0)
        std::this_thread::sleep_for(std::chrono::microseconds(std::max<int64_t>(0, stall - wallUs())));
    PLAY_FRAME_HEADER header{};
    QByteArray copy;
    const uint8_t* input = data;
    bool old = false;
    if (size >= sizeof header) {
        std::memcpy(&header, data, sizeof header);
        if (header.magic == PLAY_FRAME_MAGIC && header.sendTimeUs > 0 && header.sendTimeUs < s->callbackSetUs) {
            header.sendTimeUs = 0;
            copy = QByteArray(reinterpret_cast<const char*>(data), int(size));
            std::memcpy(copy.data(), &header, sizeof header);
            input = reinterpret_cast<const uint8_t*>(copy.constData());
            old = true;
        }
    }
    const int64_t before = threadCpuNs();
    PLAY_InputData(s->port, input, size);
    const int64_t spent = threadCpuNs() - before;
    std::lock_guard<std::mutex> lock(s->mutex);
    s->inputCpuNs += spent;
    ++s->received;
    s->skippedOld += old ? 1 : 0;
    if (s->recorded.size() < size_t(kRecordFrames))
        s->recorded.push_back(PlainDecoder::annexB(data, size));
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

// CPU seconds per second between two readings, 0 when one is missing.
double rate(std::optional<double> from, std::optional<double> to, double seconds)
{
    return from && to && seconds > 0 ? (*to - *from) / seconds : 0;
}

struct Peer
{
    std::unique_ptr<PeerPlayer> player;
    std::optional<double> client0, server0;
    double client = 0, server = 0; // CPU per second
};

struct Result
{
    double cpu = 0; // the player's, seconds per second
    bool measured = false;
    PLAY_PICTURE_INFO info{};
    std::optional<LatencyStats> latencies;
    int64_t received = 0, skippedOld = 0;
    double decodeFloor = 0, convertFloor = 0;
    Peer mpv, ffplay;
};

} // namespace

int main(int argc, char** argv)
{
    int seconds = 50;
    int stallMs = 1000;
    bool peers = true;
    QStringList sizes{QStringLiteral("cif"), QStringLiteral("d1"), QStringLiteral("720p"), QStringLiteral("1080p")};
    QString devsim;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const QString value = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (arg == QLatin1String("--no-peers")) {
            peers = false;
            continue;
        }
        if (arg == QLatin1String("--seconds"))
            seconds = qMax(10, value.toInt());
        else if (arg == QLatin1String("--sizes"))
            sizes = value.split(',', Qt::SkipEmptyParts);
        else if (arg == QLatin1String("--devsim"))
            devsim = value;
        else if (arg == QLatin1String("--stall-ms"))
            stallMs = qMax(0, value.toInt());
        ++i;
    }

    // The bench's own X server, so that its CPU is counted with the player's.
    PrivateXServer xserver;
    if (!xserver.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", xserver.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    if (devsim.isEmpty())
        devsim = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("devsim"));

    // One simulated device per stream.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("bench.ini"));
    {
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < sizes.size(); ++i)
            f.write(QStringLiteral("[cam%1]\nport=0\nusers=admin:admin\ntypeCode=20\nchannels=1\nalarmInputs=0\n"
                                   "alarmOutputs=0\ndisks=0\nstreams=main\nsize=%2\nfps=%3\nloopSeconds=4\n"
                                   "recordDays=0\nmaxConnections=8\n\n")
                        .arg(i).arg(sizes[i]).arg(kFps).toUtf8());
    }
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(devsim, {config});
    std::vector<std::unique_ptr<Stream>> streams;
    QString out;
    while (!out.contains(QLatin1String("ready")) && sim.waitForReadyRead(60000))
        out += QString::fromUtf8(sim.readAllStandardOutput());
    const QRegularExpression device(QStringLiteral("device cam(\\d+) (\\d+)"));
    for (auto it = device.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        auto s = std::make_unique<Stream>();
        s->size = sizes.value(m.captured(1).toInt());
        s->devicePort = m.captured(2).toInt();
        streams.push_back(std::move(s));
    }
    if (streams.empty()) {
        std::fprintf(stderr, "devsim did not start (%s)\n", qPrintable(devsim));
        return 1;
    }

    QWidget window;
    auto* grid = new QGridLayout(&window);
    std::vector<QWidget*> panes;
    for (size_t i = 0; i < streams.size(); ++i) {
        auto* pane = new QWidget;
        pane->setAttribute(Qt::WA_NativeWindow);
        pane->setAttribute(Qt::WA_DontCreateNativeAncestors);
        pane->setFixedSize(kPaneSize);
        grid->addWidget(pane, int(i / 2), int(i % 2));
        panes.push_back(pane);
    }
    window.show();
    QApplication::processEvents();

    CLIENT_Init(nullptr, 0);
    for (size_t i = 0; i < streams.size(); ++i) {
        Stream& s = *streams[i];
        NET_LOGIN_REPLY reply{};
        int32_t error = 0;
        s.login = CLIENT_LoginEx("127.0.0.1", s.devicePort, "admin", "admin", 0, nullptr, &reply, &error);
        s.port = int32_t(i);
        PLAY_SetStreamOpenMode(s.port, PLAY_STREAM_REALTIME);
        PLAY_OpenStream(s.port, nullptr, 0, 921600);
        PLAY_Play(s.port, PLAY_HWND(panes[i]->winId()));
        s.handle = s.login ? CLIENT_RealPlayEx(s.login, 0, 0, 0) : 0;
        s.callbackSetUs = wallUs();
        if (s.handle)
            CLIENT_SetRealDataCallBack(s.handle, onData, reinterpret_cast<uintptr_t>(&s));
        else
            std::fprintf(stderr, "%s: no stream (login %d, error %d)\n", qPrintable(s.size), s.login, error);
    }

    // Warm-up: until every stream has recorded its first ten seconds.
    const int64_t warmUntil = wallUs() + 30 * 1000000;
    auto recorded = [&] {
        for (auto& s : streams) {
            std::lock_guard<std::mutex> lock(s->mutex);
            if (s->handle && s->recorded.size() < size_t(kRecordFrames))
                return false;
        }
        return true;
    };
    while (!recorded() && wallUs() < warmUntil) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    std::vector<Result> results(streams.size());
    std::vector<std::vector<QByteArray>> recordings;
    for (auto& s : streams) {
        std::lock_guard<std::mutex> lock(s->mutex);
        recordings.push_back(s->recorded);
    }

    // The peers, each on the same recorded stream.
    const bool haveMpv = PeerPlayer::installed(PeerPlayer::Kind::Mpv);
    const bool haveFfplay = PeerPlayer::installed(PeerPlayer::Kind::Ffplay);
    if (peers && (!haveMpv || !haveFfplay))
        std::printf("peers: %s%s not installed (Debian packages mpv, ffmpeg)\n", haveMpv ? "" : "mpv ",
                    haveFfplay ? "" : "ffplay");
    for (size_t i = 0; peers && i < streams.size(); ++i) {
        const QString file = dir.filePath(QStringLiteral("%1.h264").arg(streams[i]->size));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            continue;
        for (const QByteArray& unit : recordings[i])
            f.write(unit);
        f.close();
        // In a container with timestamps: looping a raw elementary stream keeps mpv's demuxer busy all the time.
        const QString muxed = PeerPlayer::remux(file, kFps);
        if (muxed.isEmpty())
            std::printf("peers: %s plays the raw stream (ffmpeg could not put it into Matroska)\n",
                        qPrintable(streams[i]->size));
        const QString play = muxed.isEmpty() ? file : muxed;
        if (haveMpv) {
            results[i].mpv.player = std::make_unique<PeerPlayer>(PeerPlayer::Kind::Mpv, play, kPaneSize);
            if (!results[i].mpv.player->start())
                results[i].mpv.player.reset();
        }
        if (haveFfplay) {
            results[i].ffplay.player = std::make_unique<PeerPlayer>(PeerPlayer::Kind::Ffplay, play, kPaneSize);
            if (!results[i].ffplay.player->start())
                results[i].ffplay.player.reset();
        }
    }
    QThread::msleep(2000); // the peers open their windows

    // The measured window.
    std::atomic<bool> stopFloors{false};
    std::vector<std::thread> floors;
    for (size_t i = 0; i < streams.size(); ++i) {
        floors.emplace_back([&, i] {
            results[i].decodeFloor = PlainDecoder::pacedUntil(recordings[i], kFps, QSize(), stopFloors);
        });
        floors.emplace_back([&, i] {
            results[i].convertFloor = PlainDecoder::pacedUntil(recordings[i], kFps, kPaneSize, stopFloors);
        });
    }
    // The warm-up's latencies are not the window's.
    for (int32_t port = 0; port < PLAY_MAX_PORTS; ++port) {
        int32_t samples[1024];
        int32_t length = 0;
        while (PLAY_QueryInfo(port, PLAY_QUERY_LATENCY, reinterpret_cast<char*>(samples), sizeof samples, &length) &&
               length > 0) {
        }
    }
    const int64_t startUs = wallUs();
    std::vector<std::optional<NamedThread>> threads(streams.size());
    std::vector<std::optional<double>> cpuStart(streams.size());
    std::vector<int64_t> inputCpuStart(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        threads[i] = NamedThread::find(QStringLiteral("kelmplay-%1").arg(streams[i]->port));
        cpuStart[i] = threads[i] ? threads[i]->cpuSeconds() : std::nullopt;
        std::lock_guard<std::mutex> lock(streams[i]->mutex);
        inputCpuStart[i] = streams[i]->inputCpuNs;
        for (Peer* peer : {&results[i].mpv, &results[i].ffplay})
            if (peer->player) {
                peer->client0 = peer->player->clientCpuSeconds();
                peer->server0 = peer->player->serverCpuSeconds();
            }
    }
    const std::optional<double> xStart = xserver.cpuSeconds();

    const double stallAt = seconds / 2.0;
    QTimer::singleShot(int(stallAt * 1000), [&] {
        if (stallMs > 0)
            for (auto& s : streams)
                s->stallUntilUs = wallUs() + int64_t(stallMs) * 1000;
    });
    QTimer sampler;
    auto drain = [&] {
        const double at = double(wallUs() - startUs) / 1e6;
        for (auto& s : streams) {
            int32_t samples[1024];
            int32_t length = 0;
            if (PLAY_QueryInfo(s->port, PLAY_QUERY_LATENCY, reinterpret_cast<char*>(samples), sizeof samples, &length)) {
                std::lock_guard<std::mutex> lock(s->mutex);
                for (int k = 0; k < length / 4; ++k)
                    s->latencies.emplace_back(at, samples[k]);
            }
        }
    };
    QObject::connect(&sampler, &QTimer::timeout, drain);
    sampler.start(50);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    drain();
    const double elapsed = double(wallUs() - startUs) / 1e6;

    // Every figure of the window, taken before anything stops.
    const double xCpu = rate(xStart, xserver.cpuSeconds(), elapsed);
    for (size_t i = 0; i < streams.size(); ++i) {
        Stream& s = *streams[i];
        Result& r = results[i];
        for (Peer* peer : {&r.mpv, &r.ffplay})
            if (peer->player) {
                peer->client = rate(peer->client0, peer->player->clientCpuSeconds(), elapsed);
                peer->server = rate(peer->server0, peer->player->serverCpuSeconds(), elapsed);
            }
        // The thread must still be the port's (not a new thread that reused the id).
        const bool same = threads[i] && threads[i]->name() == QStringLiteral("kelmplay-%1").arg(s.port);
        const std::optional<double> threadCpu = same ? threads[i]->cpuSeconds() : std::nullopt;
        std::lock_guard<std::mutex> lock(s.mutex);
        r.measured = threadCpu && cpuStart[i];
        if (r.measured)
            r.cpu = (*threadCpu - *cpuStart[i] + double(s.inputCpuNs - inputCpuStart[i]) / 1e9) / elapsed;
        int32_t length = 0;
        PLAY_QueryInfo(s.port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&r.info), sizeof r.info, &length);
        r.latencies.emplace(stallAt, stallMs);
        for (const auto& [at, us] : s.latencies)
            r.latencies->add(at, us);
        r.received = s.received;
        r.skippedOld = s.skippedOld;
    }
    stopFloors = true;
    for (std::thread& t : floors)
        t.join();
    for (auto& s : streams) {
        if (s->handle)
            CLIENT_StopRealPlay(s->handle);
        PLAY_Stop(s->port);
        PLAY_CloseStream(s->port);
        if (s->login)
            CLIENT_Logout(s->login);
    }

    std::printf("%.0f s measured with the floors and the peers running at the same time; cpu in ms per second, "
                "panes %dx%d\n", elapsed, kPaneSize.width(), kPaneSize.height());
    std::printf("floor: plain decode paced at %d fps; +convert: the same converting each picture to the pane's size\n",
                kFps);
    std::printf("%-7s %8s %8s %8s %6s %8s %8s %7s %7s %7s %7s %8s %7s\n", "stream", "player", "floor", "+convert",
                "ratio", "mpv", "ffplay", "shown", "dropped", "p50 ms", "p99 ms", "recov ms", "skipped");
    double players = 0, mpvWhole = 0, ffplayWhole = 0;
    bool allMpv = true, allFfplay = true;
    bool allMet = true;
    for (size_t i = 0; i < streams.size(); ++i) {
        const Result& r = results[i];
        players += r.cpu;
        const double mpv = r.mpv.client + r.mpv.server, ffplay = r.ffplay.client + r.ffplay.server;
        allMpv = allMpv && r.mpv.player && r.mpv.client > 0;
        allFfplay = allFfplay && r.ffplay.player && r.ffplay.client > 0;
        mpvWhole += mpv;
        ffplayWhole += ffplay;
        const LatencyStats& latencies = *r.latencies;
        const double median = latencies.percentileMs(0.5);
        const double recovered = latencies.recoveryMs();
        const double p99 = latencies.percentileMs(0.99);
        std::printf("%-7s %8s %8.1f %8.1f %6.2f %8.1f %8.1f %7u %7u %7.1f %7.1f %8.0f %7lld\n", qPrintable(streams[i]->size),
                    r.measured ? qPrintable(QString::number(r.cpu * 1000, 'f', 1)) : "n/a", r.decodeFloor * 1000,
                    r.convertFloor * 1000, r.convertFloor > 0 ? r.cpu / r.convertFloor : 0.0, mpv * 1000,
                    ffplay * 1000, r.info.framesShown, r.info.framesDropped, median, p99,
                    stallMs > 0 ? std::max(0.0, recovered) : 0.0, static_cast<long long>(r.skippedOld));
        const bool floorMet = r.measured && r.convertFloor > 0 && r.cpu <= kFloorTarget * r.convertFloor;
        const bool p99Met = !latencies.empty() && p99 < kP99TargetMs;
        const bool recoveryMet = stallMs == 0 || recovered <= kRecoveryWithinS * 1000;
        allMet = allMet && floorMet && p99Met && recoveryMet;
        std::printf("        player <= %.1fx +convert %s; p99 < %.0f ms %s; after the stall within %.0f ms of the "
                    "median in %.0f s %s\n", kFloorTarget, verdict(floorMet), kP99TargetMs, verdict(p99Met),
                    kRecoveryMs, kRecoveryWithinS, stallMs > 0 ? verdict(recoveryMet) : "(no stall)");
    }
    const double whole = players + xCpu;
    std::printf("\nwhole: players %.1f + X server %.1f = %.1f ms/s", players * 1000, xCpu * 1000, whole * 1000);
    if (allMpv && mpvWhole > 0) {
        const bool met = whole <= kPeerTarget * mpvWhole;
        allMet = allMet && met;
        std::printf("; mpv (client + X) %.1f: %.2fx, <= %.1fx %s", mpvWhole * 1000, whole / mpvWhole, kPeerTarget,
                    verdict(met));
    } else {
        std::printf("; mpv not measured");
    }
    if (allFfplay && ffplayWhole > 0)
        std::printf("; ffplay (client + X) %.1f: %.2fx", ffplayWhole * 1000, whole / ffplayWhole);
    std::printf("\np99 leaves out the stall and the second after it; latencies of units sent before the data "
                "callback was set are skipped (column skipped)\n");
    std::printf("all targets %s\n", allMet ? "met" : "NOT met");
    CLIENT_Cleanup();
    sim.write("quit\n");
    sim.waitForFinished(5000);
    return 0;
}
