// Live streams from devsim decoded and drawn by the player into one window each (run under X, e.g.
// scripts/with-xvfb.sh), against a plain libavcodec decode loop of the same streams as the floor.
//
//   bench_player [--seconds 60] [--sizes cif,d1,720p,1080p] [--devsim PATH]
//
// Per stream it prints the player's CPU time per second (its port thread, plus its PLAY_InputData calls
// on the SDK's thread), frames shown and dropped, the latency from devsim's send time to the picture's
// going to the X server (p50, p99, max, and the median of the first and last ten seconds, which shows any
// growth), and the CPU per second of a plain single-threaded libavcodec decode of the same recorded
// stream: paced at the stream's rate with all streams at once, as the player decodes (the floor of the
// target), and back to back (a hot loop, for reference). Then whether each target is met.
#include "NamedThread.h"
#include "PlainDecoder.h"

#include <kelmnetsdk.h>
#include <kelmplay.h>

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kFps = 25;
constexpr int kRecordFrames = 10 * kFps; // stream kept for the plain decode loop
constexpr double kCpuTarget = 1.3;       // player CPU per stream / paced plain decode
constexpr double kP99TargetMs = 100;
constexpr double kGrowthTargetMs = 1000.0 / kFps; // latency may not grow by a frame over the run
constexpr int kTargetSeconds = 60;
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
    std::mutex mutex;
    std::vector<QByteArray> recorded;
    int64_t received = 0;
    int64_t inputCpuNs = 0; // in PLAY_InputData, on the SDK's thread
    std::vector<std::pair<double, int32_t>> latencies; // (seconds into the run, microseconds)
};

// The SDK delivers each unit framed, with devsim's send time: it goes to the player as it is.
void onData(int32_t, uint32_t, uint8_t* data, uint32_t size, uintptr_t user)
{
    auto* s = reinterpret_cast<Stream*>(user);
    const int64_t before = threadCpuNs();
    PLAY_InputData(s->port, data, size);
    const int64_t spent = threadCpuNs() - before;
    std::lock_guard<std::mutex> lock(s->mutex);
    s->inputCpuNs += spent;
    ++s->received;
    if (s->recorded.size() < size_t(kRecordFrames))
        s->recorded.push_back(PlainDecoder::annexB(data, size));
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

double percentile(std::vector<int32_t> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))] / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    int seconds = 60;
    QStringList sizes{QStringLiteral("cif"), QStringLiteral("d1"), QStringLiteral("720p"), QStringLiteral("1080p")};
    QString devsim = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("devsim"));
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seconds"))
            seconds = qMax(5, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--sizes"))
            sizes = args[i + 1].split(',', Qt::SkipEmptyParts);
        else if (args[i] == QLatin1String("--devsim"))
            devsim = args[i + 1];
    }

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
        pane->setMinimumSize(kPaneSize);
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
        if (s.handle)
            CLIENT_SetRealDataCallBack(s.handle, onData, reinterpret_cast<uintptr_t>(&s));
        else
            std::fprintf(stderr, "%s: no stream (login %d, error %d)\n", qPrintable(s.size), s.login, error);
    }

    const int64_t startUs = wallUs();
    std::vector<std::optional<NamedThread>> threads(streams.size());
    std::vector<double> cpuStart(streams.size());
    std::vector<int64_t> inputCpuStart(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        threads[i] = NamedThread::find(QStringLiteral("kelmplay-%1").arg(streams[i]->port));
        cpuStart[i] = threads[i] ? threads[i]->cpuSeconds().value_or(0) : 0;
        std::lock_guard<std::mutex> lock(streams[i]->mutex);
        inputCpuStart[i] = streams[i]->inputCpuNs;
    }
    QTimer sampler;
    auto drain = [&] {
        const double at = double(wallUs() - startUs) / 1e6;
        for (auto& s : streams) {
            int32_t samples[1024];
            int32_t length = 0;
            if (PLAY_QueryInfo(s->port, PLAY_QUERY_LATENCY, reinterpret_cast<char*>(samples), sizeof samples, &length))
                for (int k = 0; k < length / 4; ++k)
                    s->latencies.emplace_back(at, samples[k]);
        }
    };
    QObject::connect(&sampler, &QTimer::timeout, drain);
    sampler.start(200);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    drain();
    const double elapsed = double(wallUs() - startUs) / 1e6;

    // The player's figures, taken before anything stops.
    struct Result
    {
        std::optional<double> cpu; // seconds per second
        PLAY_PICTURE_INFO info{};
        std::vector<int32_t> all, first, last;
        int64_t received = 0;
        std::vector<QByteArray> recorded;
        double pacedFloor = 0, hotFloor = 0, convertFloor = 0;
    };
    std::vector<Result> results(streams.size());
    for (size_t i = 0; i < streams.size(); ++i) {
        Stream& s = *streams[i];
        Result& r = results[i];
        // The thread must still be the port's (not a new thread that reused the id).
        const bool same = threads[i] && threads[i]->name() == QStringLiteral("kelmplay-%1").arg(s.port);
        const std::optional<double> threadCpu = same ? threads[i]->cpuSeconds() : std::nullopt;
        std::lock_guard<std::mutex> lock(s.mutex);
        if (threadCpu)
            r.cpu = (*threadCpu - cpuStart[i] + double(s.inputCpuNs - inputCpuStart[i]) / 1e9) / elapsed;
        int32_t length = 0;
        PLAY_QueryInfo(s.port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&r.info), sizeof r.info, &length);
        for (const auto& [at, us] : s.latencies) {
            r.all.push_back(us);
            if (at < 10)
                r.first.push_back(us);
            if (at > elapsed - 10)
                r.last.push_back(us);
        }
        r.received = s.received;
        r.recorded = s.recorded;
    }
    for (auto& s : streams) {
        if (s->handle)
            CLIENT_StopRealPlay(s->handle);
        PLAY_Stop(s->port);
        PLAY_CloseStream(s->port);
        if (s->login)
            CLIENT_Logout(s->login);
    }

    // The floors, with the players stopped: paced, all streams at once as they were played; then hot.
    {
        std::vector<std::vector<QByteArray>> recorded;
        for (const Result& r : results)
            recorded.push_back(r.recorded);
        const std::vector<double> paced = PlainDecoder::pacedCpuPerSecond(recorded, kFps);
        const std::vector<double> converted = PlainDecoder::pacedCpuPerSecond(recorded, kFps, panes[0]->size());
        for (size_t i = 0; i < results.size(); ++i) {
            results[i].pacedFloor = paced[i];
            results[i].convertFloor = converted[i];
            results[i].hotFloor = PlainDecoder::hotCpuPerSecond(results[i].recorded, kFps);
        }
    }

    const QSize paneSize = panes[0]->size();
    std::printf("floor: plain decode paced at %d fps; +convert: the same converting each picture to %dx%d RGB "
                "(what the player must do besides); hot: plain decode back to back\n",
                kFps, paneSize.width(), paneSize.height());
    std::printf("%-7s %9s %9s %7s %9s %7s %9s %7s %7s %8s %8s %8s %8s %9s %9s %7s\n", "stream", "cpu ms/s", "floor",
                "ratio", "+convert", "ratio", "hot", "ratio", "shown", "dropped", "p50 ms", "p99 ms", "max ms",
                "first10s", "last10s", "recv");
    auto ratio = [](double cpu, double floor) { return floor > 0 ? cpu / floor : 0.0; };
    for (size_t i = 0; i < streams.size(); ++i) {
        const Result& r = results[i];
        const double cpu = r.cpu.value_or(0);
        std::printf("%-7s %9s %9.1f %7.2f %9.1f %7.2f %9.1f %7.2f %7u %8u %8.1f %8.1f %8.1f %9.1f %9.1f %7lld\n",
                    qPrintable(streams[i]->size), r.cpu ? qPrintable(QString::number(cpu * 1000, 'f', 1)) : "n/a",
                    r.pacedFloor * 1000, ratio(cpu, r.pacedFloor), r.convertFloor * 1000, ratio(cpu, r.convertFloor),
                    r.hotFloor * 1000, ratio(cpu, r.hotFloor), r.info.framesShown, r.info.framesDropped,
                    percentile(r.all, 0.5), percentile(r.all, 0.99), percentile(r.all, 1.0), percentile(r.first, 0.5),
                    percentile(r.last, 0.5), static_cast<long long>(r.received));
    }

    std::printf("\ntargets: cpu <= %.1fx the paced plain decode; latency median of the last 10 s less than %.0f ms "
                "above the first 10 s over a %d s run; p99 latency < %.0f ms\n",
                kCpuTarget, kGrowthTargetMs, kTargetSeconds, kP99TargetMs);
    bool allMet = true;
    for (size_t i = 0; i < streams.size(); ++i) {
        const Result& r = results[i];
        const bool measured = r.cpu && r.pacedFloor > 0 && !r.all.empty() && r.info.framesShown > 0;
        const double ratio = measured ? *r.cpu / r.pacedFloor : 0;
        const double growth = percentile(r.last, 0.5) - percentile(r.first, 0.5);
        const double p99 = percentile(r.all, 0.99);
        const bool cpuMet = measured && ratio <= kCpuTarget;
        const bool growthMet = measured && seconds >= kTargetSeconds && growth < kGrowthTargetMs;
        const bool p99Met = measured && p99 < kP99TargetMs;
        allMet = allMet && cpuMet && growthMet && p99Met;
        if (!measured) {
            std::printf("%-7s NOT MEASURED (no player thread, no pictures or no stream)\n", qPrintable(streams[i]->size));
            continue;
        }
        std::printf("%-7s cpu %.2fx %-8s latency growth %+.1f ms %-8s p99 %.1f ms %s\n", qPrintable(streams[i]->size),
                    ratio, verdict(cpuMet), growth,
                    seconds >= kTargetSeconds ? verdict(growthMet) : "(run < 60 s)", p99, verdict(p99Met));
    }
    std::printf("all targets %s\n", allMet ? "met" : "NOT met");
    CLIENT_Cleanup();
    sim.write("quit\n");
    sim.waitForFinished(5000);
    return 0;
}
