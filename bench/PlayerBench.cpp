// Live streams from devsim decoded and drawn by the player into one window each (run under X, e.g.
// scripts/with-xvfb.sh), against a plain libavcodec decode loop of the same streams as the floor.
//
//   bench_player [--seconds 60] [--sizes cif,d1,720p,1080p] [--devsim PATH]
//
// Per stream it prints the player thread's CPU time per second, frames shown and dropped, the latency
// from the data's arrival to its drawing (p50, p99, max, and the median of the first and last ten
// seconds, which shows any growth), and the CPU per second of the plain decode loop.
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

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kFps = 25;
constexpr int kRecordFrames = 10 * kFps; // stream kept for the plain decode loop

int64_t wallUs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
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
    std::vector<std::pair<double, int32_t>> latencies; // (seconds into the run, microseconds)
};

void onData(int32_t, uint32_t, uint8_t* data, uint32_t size, uintptr_t user)
{
    auto* s = reinterpret_cast<Stream*>(user);
    PLAY_FRAME_HEADER h{};
    h.magic = PLAY_FRAME_MAGIC;
    h.headerSize = sizeof h;
    h.payloadSize = size;
    h.frameRate = kFps;
    h.sendTimeUs = wallUs();
    h.timestampUs = h.sendTimeUs;
    QByteArray framed(reinterpret_cast<const char*>(&h), sizeof h);
    framed.append(reinterpret_cast<const char*>(data), size);
    PLAY_InputData(s->port, reinterpret_cast<const uint8_t*>(framed.constData()), uint32_t(framed.size()));
    std::lock_guard<std::mutex> lock(s->mutex);
    ++s->received;
    if (s->recorded.size() < size_t(kRecordFrames))
        s->recorded.emplace_back(reinterpret_cast<const char*>(data), int(size));
}

// CPU seconds of this process's thread with the given name.
double threadCpu(const QString& name)
{
    const long ticks = sysconf(_SC_CLK_TCK);
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm(("/proc/self/task/" + tid + "/comm").toStdString());
        std::string c;
        std::getline(comm, c);
        if (QString::fromStdString(c) != name)
            continue;
        std::ifstream stat(("/proc/self/task/" + tid + "/stat").toStdString());
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        const QStringList f = QString::fromStdString(line.substr(close + 2)).split(' ');
        if (f.size() > 12)
            return (f[11].toDouble() + f[12].toDouble()) / double(ticks); // utime, stime
    }
    return 0;
}

// CPU seconds per second of video for decoding the units with a plain single-threaded loop.
double plainDecodeCpuPerSecond(const std::vector<QByteArray>& units)
{
    if (units.empty())
        return 0;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    timespec a, b;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (const QByteArray& u : units) {
        av_new_packet(packet, int(u.size()));
        memcpy(packet->data, u.constData(), size_t(u.size()));
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(ctx, frame) == 0) {
        }
    }
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    const double cpu = double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9;
    return cpu / (double(units.size()) / kFps);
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
        pane->setMinimumSize(480, 270);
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
    std::vector<double> cpuStart(streams.size());
    for (size_t i = 0; i < streams.size(); ++i)
        cpuStart[i] = threadCpu(QStringLiteral("kelmplay-%1").arg(i));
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

    std::printf("%-7s %9s %9s %7s %7s %8s %8s %8s %9s %9s %10s %6s\n", "stream", "cpu ms/s", "floor", "ratio",
                "shown", "dropped", "p50 ms", "p99 ms", "max ms", "first10s", "last10s", "recv");
    for (size_t i = 0; i < streams.size(); ++i) {
        Stream& s = *streams[i];
        const double cpu = (threadCpu(QStringLiteral("kelmplay-%1").arg(i)) - cpuStart[i]) / elapsed;
        PLAY_PICTURE_INFO info{};
        int32_t length = 0;
        PLAY_QueryInfo(s.port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&info), sizeof info, &length);
        if (s.handle)
            CLIENT_StopRealPlay(s.handle);
        std::vector<int32_t> all, first, last;
        for (const auto& [at, us] : s.latencies) {
            all.push_back(us);
            if (at < 10)
                first.push_back(us);
            if (at > elapsed - 10)
                last.push_back(us);
        }
        std::vector<QByteArray> recorded;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            recorded = s.recorded;
        }
        const double floor = plainDecodeCpuPerSecond(recorded);
        std::printf("%-7s %9.1f %9.1f %7.2f %7u %8u %8.1f %8.1f %8.1f %9.1f %9.1f %10lld\n", qPrintable(s.size),
                    cpu * 1000, floor * 1000, floor > 0 ? cpu / floor : 0.0, info.framesShown, info.framesDropped,
                    percentile(all, 0.5), percentile(all, 0.99), percentile(all, 1.0), percentile(first, 0.5),
                    percentile(last, 0.5), static_cast<long long>(s.received));
        PLAY_Stop(s.port);
        PLAY_CloseStream(s.port);
        if (s.login)
            CLIENT_Logout(s.login);
    }
    CLIENT_Cleanup();
    sim.write("quit\n");
    sim.waitForFinished(5000);
    return 0;
}
