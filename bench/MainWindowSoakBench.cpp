// The real main window through an operator's hours of device faults, on an Xvfb of the bench's own:
//   bench_main_window_soak [--faults 60] [--interval 120] [--rate 120] [--warmup 5] [--panes 16]
//                          [--size d1] [--refuse-seconds 5] [--devsim PATH]
// P panes play the channels of one devsim device. Every --interval seconds a fault comes, in turn: all
// the device's connections dropped; its logins refused (busy) for --refuse-seconds with its connections
// dropped; a motion alarm raised and cleared. For each fault it prints how soon every pane played a new
// stream and, at the end of the fault's interval, the process's RSS, threads and open files with the allocator's own figures (bytes in use, bytes
// kept free, heaps). The growth per fault after the first --warmup faults (from the first fifth of the
// samples to the last, and by least squares) is scaled to an hour at the operator's rate of one fault every --rate
// seconds: target at most 5 MB an hour.
// A short --interval compresses the hours into minutes; what grows with streaming time alone, not with
// faults, is then under-counted (run with the real --interval to see it).
#include "BenchAppDir.h"
#include "BenchMainWindow.h"
#include "DevsimProcess.h"
#include "ExposedWait.h"
#include "PlayerPictures.h"
#include "PrivateXServer.h"
#include "ProcessMemory.h"

#include "QAllocatorArenas.h"
#include "QProgramLook.h"
#include "QPaneWall.h"
#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <time.h>

namespace {

constexpr quint32 kDevice = 1001;
constexpr int kRecoveryTimeoutMs = 90000;

enum class Fault { Drop, Refuse, Alarm };

Fault FaultOf(int index)
{
    return Fault(index % 3);
}

const char* FaultName(Fault fault)
{
    switch (fault) {
    case Fault::Drop:
        return "drop";
    case Fault::Refuse:
        return "refuse";
    case Fault::Alarm:
        return "alarm";
    }
    return "";
}

struct Options
{
    int faults = 60;
    int intervalSeconds = 120;
    int rateSeconds = 120;
    int warmup = 5;
    int panes = QZorvLogic::m_nVideoWndMaxCount;
    int refuseSeconds = 5;
    QString size = QStringLiteral("d1");
    QString devsim;
};

Options ParseOptions(const QStringList& args)
{
    Options o;
    o.devsim = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("devsim"));
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == QLatin1String("--faults"))
            o.faults = qMax(1, value.toInt());
        else if (name == QLatin1String("--interval"))
            o.intervalSeconds = qMax(1, value.toInt());
        else if (name == QLatin1String("--rate"))
            o.rateSeconds = qMax(1, value.toInt());
        else if (name == QLatin1String("--warmup"))
            o.warmup = qMax(0, value.toInt());
        else if (name == QLatin1String("--panes"))
            o.panes = qBound(1, value.toInt(), int(QZorvLogic::m_nVideoWndMaxCount));
        else if (name == QLatin1String("--refuse-seconds"))
            o.refuseSeconds = qMax(0, value.toInt());
        else if (name == QLatin1String("--size"))
            o.size = value;
        else if (name == QLatin1String("--devsim"))
            o.devsim = value;
    }
    return o;
}

// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (condition())
            return true;
        if (clock.elapsed() >= timeoutMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void Pause(int milliseconds)
{
    WaitFor([] { return false; }, milliseconds);
}

// The streams shown by the panes, and whether each plays: live, with frames on screen, and (when
// `before` is given) on a stream other than the one it had then.
class PaneStreams
{
public:
    explicit PaneStreams(int panes)
        : m_handles(size_t(panes), 0)
    {
    }

    void remember()
    {
        for (int pane = 0; pane < int(m_handles.size()); ++pane)
            m_handles[size_t(pane)] = slot(pane).lHandle;
    }

    int playing(bool newStreams) const
    {
        int count = 0;
        for (int pane = 0; pane < int(m_handles.size()); ++pane) {
            const QDecoderChannelInfo s = slot(pane);
            const bool fresh = !newStreams || s.lHandle != m_handles[size_t(pane)];
            if (s.nState == QDecoderChannelInfo::Live && s.lHandle != 0 && fresh && s.nDecoderPort >= 0
                && framesShown(s.nDecoderPort) >= 1)
                ++count;
        }
        return count;
    }

    int panes() const { return int(m_handles.size()); }

private:
    static QDecoderChannelInfo slot(int pane)
    {
        QWndOpenInfo info;
        Singleton<QZorvLogic>::instance()->GetRealPlayWndOpenInfo(pane, info);
        return info.channels[0];
    }

    std::vector<int32_t> m_handles;
};

// Brings the fault on and returns once the device answers again; true when devsim took every command.
bool Inflict(DevsimProcess& sim, Fault fault, int refuseSeconds)
{
    auto ok = [&](const QString& command) { return sim.command(command).startsWith(QLatin1String("ok")); };
    switch (fault) {
    case Fault::Drop:
        return ok(QStringLiteral("drop nvr all"));
    case Fault::Refuse: {
        const bool refused = ok(QStringLiteral("refuse nvr 7")) && ok(QStringLiteral("drop nvr all"));
        Pause(refuseSeconds * 1000);
        return ok(QStringLiteral("refuse nvr off")) && refused;
    }
    case Fault::Alarm: {
        const bool raised = ok(QStringLiteral("alarm nvr motion 0 1"));
        Pause(1000);
        return ok(QStringLiteral("alarm nvr motion 0 0")) && raised;
    }
    }
    return false;
}

double MiB(qint64 kib)
{
    return double(kib) / 1024.0;
}

// The process's CPU time (every thread, ended ones too) since the last call, per second of the wall clock.
class CpuRate
{
public:
    CpuRate() { m_clock.start(); }

    double millisecondsPerSecond()
    {
        const double cpu = processCpuSeconds();
        const double wall = double(m_clock.restart()) / 1000.0;
        const double rate = wall > 0 ? (cpu - m_cpu) * 1000.0 / wall : 0;
        m_cpu = cpu;
        return rate;
    }

private:
    static double processCpuSeconds()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
    }

    QElapsedTimer m_clock;
    double m_cpu = processCpuSeconds();
};

void PrintSample(const char* what, const ProcessMemory& m, double cpuMsPerSecond, int playing, int panes)
{
    std::printf("%s: RSS %.1f MiB (anonymous %.1f, files %.1f, shared %.1f); heap in use %.1f MiB, kept free %.1f "
                "MiB, %d heaps; %d threads, %d fds, CPU %.0f ms/s; %d of %d panes playing\n",
                what, MiB(m.residentKiB), MiB(m.anonymousKiB), MiB(m.fileKiB), MiB(m.sharedKiB), MiB(m.heapInUseKiB),
                MiB(m.heapFreeKiB), m.arenas, m.threads, m.fds, cpuMsPerSecond, playing, panes);
    std::fflush(stdout);
}

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y)
{
    const double n = double(x.size());
    if (x.size() < 2)
        return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// The growth from the first fifth of the samples to the last fifth, each fifth taken at its median (sample
// and x): a growth that levels off late shows in it, a single sample taken while the machine's load had
// filled the players' buffers does not.
double EndsSlope(const std::vector<double>& x, const std::vector<double>& y)
{
    const size_t k = std::max<size_t>(1, x.size() / 5);
    if (x.size() < 2 * k)
        return 0;
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    const double x0 = median({x.begin(), x.begin() + k}), y0 = median({y.begin(), y.begin() + k});
    const double x1 = median({x.end() - k, x.end()}), y1 = median({y.end() - k, y.end()});
    return x1 == x0 ? 0 : (y1 - y0) / (x1 - x0);
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

} // namespace

int main(int argc, char** argv)
{
    QAllocatorArenas::Limit(); // as the program does, before any thread
    PrivateXServer xserver;
    if (!xserver.startForApplication())
        return 1;
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    const Options o = ParseOptions(app.arguments());
    if (qEnvironmentVariableIsEmpty("ZORV_DEVSIM"))
        qputenv("ZORV_DEVSIM", o.devsim.toLocal8Bit());

    DevsimProcess sim;
    const QString config = QStringLiteral("[nvr]\nport=0\nusers=admin:admin\ntypeCode=31\nchannels=%1\nstreams=main\n"
                                          "size=%2\nfps=25\nloopSeconds=4\nrecordDays=0\nmaxConnections=%3\n"
                                          "alarmInputs=1\n")
                               .arg(o.panes)
                               .arg(o.size)
                               .arg(3 * o.panes); // room for the dropped streams devsim is still closing
    if (!sim.start(config)) {
        std::fprintf(stderr, "devsim: %s (%s)\n", qPrintable(sim.error()), qPrintable(o.devsim));
        return 1;
    }
    const QString appDir = dir.filePath(QStringLiteral("app"));
    QDir().mkpath(appDir);
    if (!PrepareAppDir(appDir, QCoreApplication::applicationDirPath(), 1)
        || !WriteFile(appDir + "/Device.xml", DeviceXml(SameDevices(1, sim.port(QStringLiteral("nvr")), o.panes)))) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(appDir));
        return 1;
    }
    QDir::setCurrent(appDir);
    QSystemInfo::SetApplicationDir(appDir);
    // The program's font and the skin's style sheet, as the program sets them at start.
    QProgramLook::UseProgramFont();
    QProgramLook::UseStyleSheet(Singleton<QSystemInfo>::instance()->sysConfig.skinMain.strStyleSheetFile);

    QZorvLogic* logic = Singleton<QZorvLogic>::instance();
    logic->Init();
    auto* main = new QZorvClientDlg(nullptr);
    theApp.SetMainDlg(main);
    main->_ShowMaximized();
    WaitExposed(main, 30000);
    if (logic->DeviceLogin(kDevice) != 0) {
        std::fprintf(stderr, "login to devsim failed\n");
        return 1;
    }
    main->GetRealPaneWall()->ChangeVideoWndNum(o.panes);
    QApplication::processEvents();
    for (int pane = 0; pane < o.panes; ++pane)
        main->OpenReal(pane, kDevice, pane, 0, false, false, false);
    PaneStreams streams(o.panes);
    if (!WaitFor([&] { return streams.playing(false) == o.panes; }, kRecoveryTimeoutMs)) {
        std::fprintf(stderr, "only %d of %d panes play\n", streams.playing(false), o.panes);
        return 1;
    }
    std::printf("%d panes of %s from devsim, a fault every %d s (the operator's rate: every %d s), load %s\n",
                o.panes, qPrintable(o.size), o.intervalSeconds, o.rateSeconds, qPrintable(LoadAverage()));
    CpuRate cpu;
    Pause(5000); // the streams settled, and a first CPU figure
    PrintSample("start", ProcessMemory::sample(), cpu.millisecondsPerSecond(), streams.playing(false), o.panes);

    std::vector<double> index, residentMiB, inUseMiB;
    int unrecovered = 0;
    for (int i = 0; i < o.faults; ++i) {
        QElapsedTimer sinceFault;
        sinceFault.start();
        const Fault fault = FaultOf(i);
        streams.remember();
        const bool inflicted = Inflict(sim, fault, o.refuseSeconds);
        QElapsedTimer recovery; // from the device's answering again
        recovery.start();
        const bool reconnects = fault != Fault::Alarm;
        const bool recovered =
            !reconnects || WaitFor([&] { return streams.playing(true) == o.panes; }, kRecoveryTimeoutMs);
        const qint64 recoveryMs = recovery.elapsed();
        unrecovered += recovered ? 0 : 1;
        // Sampled at the end of the fault's interval, once the new streams' decoders are full.
        Pause(int(qMax<qint64>(0, o.intervalSeconds * 1000LL - sinceFault.elapsed())));
        const ProcessMemory m = ProcessMemory::sample();
        const QString outcome = !reconnects ? QStringLiteral("no reconnect")
            : recovered ? QStringLiteral("all playing again %1 ms after the device answered").arg(recoveryMs)
                        : QStringLiteral("NOT all playing again");
        const QByteArray what = QStringLiteral("fault %1 %2%3, %4")
                                    .arg(i + 1, 3)
                                    .arg(QLatin1String(FaultName(fault)), inflicted ? "" : " (devsim refused)", outcome)
                                    .toUtf8();
        PrintSample(what.constData(), m, cpu.millisecondsPerSecond(), streams.playing(false), o.panes);
        if (i >= o.warmup) {
            index.push_back(double(i));
            residentMiB.push_back(MiB(m.residentKiB));
            inUseMiB.push_back(MiB(m.heapInUseKiB));
        }
    }

    const double faultsPerHour = 3600.0 / double(o.rateSeconds);
    const double rssPerHour = EndsSlope(index, residentMiB) * faultsPerHour;
    std::printf("after the first %d faults (%zu samples), at %.0f faults an hour: RSS %+.1f MiB an hour (least squares "
                "%+.1f), heap in use %+.1f MiB an hour (least squares %+.1f); load %s\n",
                o.warmup, index.size(), faultsPerHour, rssPerHour, Slope(index, residentMiB) * faultsPerHour,
                EndsSlope(index, inUseMiB) * faultsPerHour, Slope(index, inUseMiB) * faultsPerHour,
                qPrintable(LoadAverage()));
    std::printf("target: RSS at most +5 MB an hour after warm-up: %s (%+.1f MB)\n",
                Verdict(index.size() >= 2 && rssPerHour * 1.048576 <= 5.0), rssPerHour * 1.048576);
    std::printf("target: every pane playing again after each reconnect: %s (%d not)\n", Verdict(unrecovered == 0),
                unrecovered);
    CloseMainWindow();
    sim.stop();
    return 0;
}
