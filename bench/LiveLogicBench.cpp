// Sixteen live panes opened through the logic (QZorvLogic::RealPlay) on sixteen channels of one
// devsim device, decoded and drawn by the player (run under X, e.g. scripts/with-xvfb.sh).
//
//   bench_live_logic [--seconds 60] [--size d1] [--panes 16] [--devsim PATH]
//
// Per pane it prints the player thread's CPU time per second against a plain libavcodec decode
// loop of the same stream (the floor: paced at the stream's rate, all streams at once; a back-to-back
// loop for reference), frames shown and dropped, and the latency from devsim's send time to the
// drawing (p50, p99, max). The last line gives the whole process's CPU per stream (SDK threads, the
// logic's fan-out and the player together) against the same floor. Each stream's data callback is the
// logic's own, behind a shim that keeps the first seconds for the floor.
#include "NamedThread.h"
#include "PlainDecoder.h"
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
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace {

constexpr int kFps = 25; // devsim's rate
constexpr int kRecordFrames = 10 * kFps;
constexpr quint32 kDev = 1;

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

// One SDK stream: what arrived of it, for the plain decode loop.
struct Recording
{
    std::mutex mutex;
    std::vector<QByteArray> units;
};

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
    QZorvLogic::RealDataCallBack(handle, dataType, data, size, 0);

    auto* recording = reinterpret_cast<Recording*>(user);
    std::lock_guard<std::mutex> lock(recording->mutex);
    if (recording->units.size() < size_t(kRecordFrames))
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
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    int seconds = 60;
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
        pane->setMinimumSize(352, 288);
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

    std::vector<std::vector<std::pair<double, int32_t>>> latencies(static_cast<size_t>(paneCount));
    const int64_t startUs = wallUs();
    const double processStart = processCpu();
    std::vector<std::optional<NamedThread>> threads(static_cast<size_t>(paneCount));
    std::vector<double> cpuStart(static_cast<size_t>(paneCount));
    for (int i = 0; i < paneCount; ++i) {
        const QString name = QStringLiteral("kelmplay-%1").arg(liveSlot(*logic, i).nDecoderPort);
        threads[size_t(i)] = NamedThread::find(name);
        cpuStart[size_t(i)] = threads[size_t(i)] ? threads[size_t(i)]->cpuSeconds().value_or(0) : 0;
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

    // The players' figures first; the floors once the panes are stopped.
    struct Row
    {
        int pane = 0;
        std::optional<double> cpu;
        PLAY_PICTURE_INFO info{};
        std::vector<int32_t> latencies;
        std::vector<QByteArray> units;
    };
    std::vector<Row> rows;
    for (int i = 0; i < paneCount; ++i) {
        const QDecoderChannelInfo slot = liveSlot(*logic, i);
        if (slot.lHandle == 0)
            continue;
        Row row;
        row.pane = i;
        const std::optional<NamedThread>& thread = threads[size_t(i)];
        const bool same = thread && thread->name() == QStringLiteral("kelmplay-%1").arg(slot.nDecoderPort);
        if (const std::optional<double> cpu = same ? thread->cpuSeconds() : std::nullopt)
            row.cpu = (*cpu - cpuStart[size_t(i)]) / elapsed;
        int32_t length = 0;
        PLAY_QueryInfo(slot.nDecoderPort, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&row.info), sizeof row.info,
                       &length);
        for (const auto& sample : latencies[size_t(i)])
            row.latencies.push_back(sample.second);
        Recording* recording = recordingOf(slot.lHandle);
        std::lock_guard<std::mutex> lock(recording->mutex);
        row.units = recording->units;
        rows.push_back(std::move(row));
    }
    for (int i = 0; i < paneCount; ++i)
        logic->StopRealWndPlay(i, -1, false);
    std::vector<std::vector<QByteArray>> recorded;
    for (const Row& row : rows)
        recorded.push_back(row.units);
    const std::vector<double> floors = PlainDecoder::pacedCpuPerSecond(recorded, kFps);

    std::printf("%d panes of %s at %d fps through the logic; %d SDK streams; opening all took %.1f ms\n", paneCount,
                qPrintable(size), kFps, int(g_recordings.size()), openMs);
    std::printf("%-5s %9s %9s %7s %9s %7s %7s %8s %8s %8s %8s\n", "pane", "cpu ms/s", "floor", "ratio", "hot floor",
                "ratio", "shown", "dropped", "p50 ms", "p99 ms", "max ms");
    double floorSum = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        const Row& row = rows[k];
        const double floor = floors[k];
        const double hot = PlainDecoder::hotCpuPerSecond(row.units, kFps);
        const double cpu = row.cpu.value_or(0);
        floorSum += floor;
        std::printf("%-5d %9s %9.1f %7.2f %9.1f %7.2f %7u %8u %8.1f %8.1f %8.1f\n", row.pane,
                    row.cpu ? qPrintable(QString::number(cpu * 1000, 'f', 1)) : "n/a", floor * 1000,
                    floor > 0 ? cpu / floor : 0.0, hot * 1000, hot > 0 ? cpu / hot : 0.0, row.info.framesShown,
                    row.info.framesDropped, percentile(row.latencies, 0.5), percentile(row.latencies, 0.99),
                    percentile(row.latencies, 1.0));
    }
    if (!rows.empty()) {
        const double perStream = processPerSecond / double(rows.size());
        const double floor = floorSum / double(rows.size());
        std::printf("whole process: %.1f ms/s per stream, floor %.1f ms/s, ratio %.2f\n", perStream * 1000,
                    floor * 1000, floor > 0 ? perStream / floor : 0.0);
    }

    CLIENT_Logout(login);
    logic.reset();
    Singleton<QSystemInfo>::unInstance();
    sim.write("quit\n");
    sim.waitForFinished(5000);
    return 0;
}
