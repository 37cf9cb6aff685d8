// Sixteen live panes of 352x288 opened through the logic (QZorvLogic::RealPlay) on sixteen channels of
// one devsim device, decoded and drawn by the player on an Xvfb of the bench's own.
//
//   bench_live_logic [--seconds 50] [--size d1] [--panes 16] [--devsim PATH]
//
// After a warm-up that records ten seconds of each stream from its first key frame, it measures, over
// the same seconds and at the same time as the players: per pane the player's CPU (its port thread and
// the data callback on the SDK's thread, which is the logic's fan-out and PLAY_InputData) against plain
// libavcodec decode loops of the same stream paced at the stream's rate (the bare decode, and the same
// converting each picture to RGB at the pane's size); frames shown and dropped; the latency from devsim's
// send time to the drawing (p50, p99, max). The last lines give the whole process's CPU per stream and
// the X server's, and whether the player stays within 1.5x the bare decode. Each stream's data callback
// is the logic's own, behind a shim that records and times it.
#include "NamedThread.h"
#include "PlainDecoder.h"
#include "PrivateXServer.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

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

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr int kFps = 25; // devsim's rate
constexpr int kRecordFrames = 10 * kFps;
constexpr quint32 kDev = 1;
constexpr double kBareDecodeTarget = 1.5; // player per pane / bare decode
const QSize kPaneSize(352, 288);

int64_t threadCpuNs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t wallUs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

double processCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One SDK stream: what arrived of it from its first key frame, for the plain decode loops, and the CPU
// time its data callback took.
struct Recording
{
    std::mutex mutex;
    std::vector<QByteArray> units;
    int64_t callbackCpuNs = 0;
};

bool isKeyFrame(const uint8_t* data, uint32_t size)
{
    PLAY_FRAME_HEADER header{};
    if (size < sizeof header)
        return false;
    std::memcpy(&header, data, sizeof header);
    return header.magic == PLAY_FRAME_MAGIC && (header.flags & PLAY_FRAME_KEY) != 0;
}

std::mutex g_recordingsMutex;
std::map<int32_t, std::unique_ptr<Recording>> g_recordings;

Recording* recordingOf(int32_t handle)
{
    std::lock_guard<std::mutex> lock(g_recordingsMutex);
    auto& recording = g_recordings[handle];
    if (!recording)
        recording = std::make_unique<Recording>();
    return recording.get();
}

// The logic's own data callback, with the first seconds of each stream kept for the decode floor.
void onData(int32_t handle, uint32_t dataType, uint8_t* data, uint32_t size, uintptr_t user)
{
    const int64_t before = threadCpuNs();
    QZorvLogic::RealDataCallBack(handle, dataType, data, size, 0);
    const int64_t spent = threadCpuNs() - before;

    auto* recording = reinterpret_cast<Recording*>(user);
    std::lock_guard<std::mutex> lock(recording->mutex);
    recording->callbackCpuNs += spent;
    if (recording->units.size() < size_t(kRecordFrames) && (!recording->units.empty() || isKeyFrame(data, size)))
        recording->units.push_back(PlainDecoder::annexB(data, size));
}

QDecoderChannelInfo liveSlot(QZorvLogic& logic, int pane)
{
    QWndOpenInfo info;
    logic.GetRealPlayWndOpenInfo(pane, info);
    return info.channels[0];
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
    // The bench's own X server, so that its CPU can be counted.
    PrivateXServer xserver;
    if (!xserver.start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", xserver.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    int seconds = 50;
    int paneCount = QZorvLogic::m_nVideoWndMaxCount;
    QString size = QStringLiteral("d1");
    QString devsim = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("devsim"));
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--seconds"))
            seconds = qMax(5, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--size"))
            size = args[i + 1];
        else if (args[i] == QLatin1String("--panes"))
            paneCount = qBound(1, args[i + 1].toInt(), int(QZorvLogic::m_nVideoWndMaxCount));
        else if (args[i] == QLatin1String("--devsim"))
            devsim = args[i + 1];
    }

    QTemporaryDir dir;
    {
        QFile f(dir.filePath(QStringLiteral("bench.ini")));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write(QStringLiteral("[nvr]\nport=0\nusers=admin:admin\ntypeCode=31\nchannels=%1\nstreams=main\n"
                               "size=%2\nfps=%3\nloopSeconds=4\nrecordDays=0\nmaxConnections=%4\n")
                    .arg(paneCount).arg(size).arg(kFps).arg(paneCount + 4).toUtf8());
    }
    QProcess sim;
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(devsim, {dir.filePath(QStringLiteral("bench.ini"))});
    QString out;
    while (!out.contains(QLatin1String("ready")) && sim.waitForReadyRead(120000))
        out += QString::fromUtf8(sim.readAllStandardOutput());
    const QRegularExpressionMatch device = QRegularExpression(QStringLiteral("device nvr (\\d+)")).match(out);
    if (!device.hasMatch()) {
        std::fprintf(stderr, "devsim did not start (%s)\n", qPrintable(devsim));
        return 1;
    }

    QSystemInfo::SetApplicationDir(dir.path());
    auto logic = std::make_unique<QZorvLogic>();

    NET_LOGIN_REPLY reply{};
    int32_t error = 0;
    const int32_t login = CLIENT_LoginEx("127.0.0.1", device.captured(1).toInt(), "admin", "admin", 0, nullptr,
                                         &reply, &error);
    if (!login) {
        std::fprintf(stderr, "login failed (error %d)\n", error);
        return 1;
    }
    QDevInfo dev;
    dev.nDevId = kDev;
    logic->m_devManager.AddDevice(dev);
    logic->m_devManager.GetDevice(kDev, dev);
    dev.nLoginState = 1;
    dev.lLoginHandle = login;
    dev.nChannelNum = reply.channelCount;
    logic->m_devManager.UpdateDevice(kDev, dev);

    QWidget window;
    auto* grid = new QGridLayout(&window);
    grid->setSpacing(1);
    std::vector<QWidget*> panes;
    const int columns = paneCount > 9 ? 4 : paneCount > 4 ? 3 : paneCount > 1 ? 2 : 1;
    for (int i = 0; i < paneCount; ++i) {
        auto* pane = new QWidget;
        pane->setAttribute(Qt::WA_NativeWindow);
        pane->setAttribute(Qt::WA_DontCreateNativeAncestors);
        pane->setFixedSize(kPaneSize);
        grid->addWidget(pane, i / columns, i % columns);
        panes.push_back(pane);
    }
    window.show();
    QApplication::processEvents();

    const int64_t openStartUs = wallUs();
    for (int i = 0; i < paneCount; ++i) {
        const int result = logic->RealPlay(kDev, i, i, panes[size_t(i)]->winId(), 0);
        const int32_t handle = liveSlot(*logic, i).lHandle;
        if (result != 0 || handle == 0) {
            std::fprintf(stderr, "pane %d: open result %d\n", i, result);
            continue;
        }
        CLIENT_SetRealDataCallBack(handle, onData, reinterpret_cast<uintptr_t>(recordingOf(handle)));
    }
    const double openMs = double(wallUs() - openStartUs) / 1000.0;

    // Warm-up: until every stream has recorded ten seconds from its first key frame.
    auto recorded = [&] {
        std::lock_guard<std::mutex> lock(g_recordingsMutex);
        for (auto& [handle, recording] : g_recordings) {
            std::lock_guard<std::mutex> unitsLock(recording->mutex);
            if (recording->units.size() < size_t(kRecordFrames))
                return false;
        }
        return true;
    };
    const int64_t warmUntil = wallUs() + 40 * 1000000;
    while (!recorded() && wallUs() < warmUntil)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    // The measured window: players and floors at the same time.
    struct Row
    {
        int pane = 0;
        int32_t handle = 0;
        std::optional<NamedThread> thread;
        std::optional<double> threadStart;
        int64_t callbackStart = 0;
        std::optional<double> cpu;
        PLAY_PICTURE_INFO info{};
        std::vector<int32_t> latencies;
        std::vector<QByteArray> units;
        double bareFloor = 0, convertFloor = 0;
    };
    std::vector<Row> rows;
    for (int i = 0; i < paneCount; ++i) {
        const QDecoderChannelInfo slot = liveSlot(*logic, i);
        if (slot.lHandle == 0)
            continue;
        Row row;
        row.pane = i;
        row.handle = slot.lHandle;
        Recording* recording = recordingOf(slot.lHandle);
        std::lock_guard<std::mutex> lock(recording->mutex);
        row.units = recording->units;
        rows.push_back(std::move(row));
    }
    std::atomic<bool> stopFloors{false};
    std::vector<std::thread> floorThreads;
    for (Row& row : rows) {
        floorThreads.emplace_back([&row, &stopFloors] {
            row.bareFloor = PlainDecoder::pacedUntil(row.units, kFps, QSize(), stopFloors);
        });
        floorThreads.emplace_back([&row, &stopFloors] {
            row.convertFloor = PlainDecoder::pacedUntil(row.units, kFps, kPaneSize, stopFloors);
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
    std::vector<std::vector<std::pair<double, int32_t>>> latencies(static_cast<size_t>(paneCount));
    const int64_t startUs = wallUs();
    const double processStart = processCpu();
    const std::optional<double> xStart = xserver.cpuSeconds();
    for (Row& row : rows) {
        row.thread = NamedThread::find(QStringLiteral("kelmplay-%1").arg(liveSlot(*logic, row.pane).nDecoderPort));
        row.threadStart = row.thread ? row.thread->cpuSeconds() : std::nullopt;
        Recording* recording = recordingOf(row.handle);
        std::lock_guard<std::mutex> lock(recording->mutex);
        row.callbackStart = recording->callbackCpuNs;
    }
    auto drain = [&] {
        const double at = double(wallUs() - startUs) / 1e6;
        for (int i = 0; i < paneCount; ++i) {
            int32_t samples[1024];
            int32_t length = 0;
            const int port = liveSlot(*logic, i).nDecoderPort;
            if (port >= 0 && PLAY_QueryInfo(port, PLAY_QUERY_LATENCY, reinterpret_cast<char*>(samples),
                                            sizeof samples, &length))
                for (int k = 0; k < length / 4; ++k)
                    latencies[size_t(i)].emplace_back(at, samples[k]);
        }
    };
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, drain);
    sampler.start(200);
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    app.exec();
    drain();
    const double elapsed = double(wallUs() - startUs) / 1e6;
    const double processPerSecond = (processCpu() - processStart) / elapsed;
    const std::optional<double> xEnd = xserver.cpuSeconds();
    const double xPerSecond = xStart && xEnd ? (*xEnd - *xStart) / elapsed : 0;

    // Every figure of the window, taken before anything stops.
    for (Row& row : rows) {
        const QDecoderChannelInfo slot = liveSlot(*logic, row.pane);
        const bool same = row.thread && row.thread->name() == QStringLiteral("kelmplay-%1").arg(slot.nDecoderPort);
        const std::optional<double> cpu = same ? row.thread->cpuSeconds() : std::nullopt;
        Recording* recording = recordingOf(row.handle);
        std::lock_guard<std::mutex> lock(recording->mutex);
        if (cpu && row.threadStart)
            row.cpu = (*cpu - *row.threadStart + double(recording->callbackCpuNs - row.callbackStart) / 1e9) / elapsed;
        int32_t length = 0;
        PLAY_QueryInfo(slot.nDecoderPort, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&row.info), sizeof row.info,
                       &length);
        for (const auto& sample : latencies[size_t(row.pane)])
            row.latencies.push_back(sample.second);
    }
    stopFloors = true;
    for (std::thread& t : floorThreads)
        t.join();
    for (int i = 0; i < paneCount; ++i)
        logic->StopRealWndPlay(i, -1, false);

    std::printf("%d panes of %dx%d showing %s at %d fps through the logic; %d SDK streams; opening all took %.1f ms; "
                "%.0f s measured with the floors running at the same time\n",
                paneCount, kPaneSize.width(), kPaneSize.height(), qPrintable(size), kFps, int(g_recordings.size()),
                openMs, elapsed);
    std::printf("player: port thread + data callback (the logic's fan-out and PLAY_InputData); bare: plain decode; "
                "+convert: the same converting each picture to the pane's size; cpu in ms per second\n");
    std::printf("%-5s %8s %8s %7s %9s %7s %7s %8s %8s %8s %8s\n", "pane", "player", "bare", "ratio", "+convert",
                "ratio", "shown", "dropped", "p50 ms", "p99 ms", "max ms");
    double bareSum = 0, playerSum = 0, floorThreadsSum = 0;
    bool allMeasured = !rows.empty();
    for (const Row& row : rows) {
        const double cpu = row.cpu.value_or(0);
        allMeasured = allMeasured && row.cpu && row.bareFloor > 0;
        bareSum += row.bareFloor;
        playerSum += cpu;
        floorThreadsSum += row.bareFloor + row.convertFloor; // paced in real time: per second of the window
        std::printf("%-5d %8s %8.1f %7.2f %9.1f %7.2f %7u %8u %8.1f %8.1f %8.1f\n", row.pane,
                    row.cpu ? qPrintable(QString::number(cpu * 1000, 'f', 1)) : "n/a", row.bareFloor * 1000,
                    row.bareFloor > 0 ? cpu / row.bareFloor : 0.0, row.convertFloor * 1000,
                    row.convertFloor > 0 ? cpu / row.convertFloor : 0.0, row.info.framesShown,
                    row.info.framesDropped, percentile(row.latencies, 0.5), percentile(row.latencies, 0.99),
                    percentile(row.latencies, 1.0));
    }
    if (!rows.empty()) {
        const double n = double(rows.size());
        const double ratio = bareSum > 0 ? playerSum / bareSum : 0.0;
        std::printf("per stream: player %.1f ms/s, bare decode %.1f ms/s, ratio %.2f (<= %.1f %s); whole process "
                    "less the floor threads %.1f ms/s; X server %.1f ms/s per stream (%.1f in all)\n",
                    playerSum / n * 1000, bareSum / n * 1000, ratio, kBareDecodeTarget,
                    allMeasured && ratio <= kBareDecodeTarget ? "met" : "NOT MET",
                    (processPerSecond - floorThreadsSum) / n * 1000, xPerSecond / n * 1000, xPerSecond * 1000);
    }

    CLIENT_Logout(login);
    logic.reset();
    Singleton<QSystemInfo>::unInstance();
    sim.write("quit\n");
    sim.waitForFinished(5000);
    return 0;
}
