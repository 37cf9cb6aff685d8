// The logic with a thousand devices: loading, Init, the login queue with devices that do not answer,
// shutdown with logins in progress, and the cost of an alarm flood against the number of devices.
//
//   bench_logic_scale [--devices 1000] [--try-seconds 90] [--flood-seconds 30] [--flood-rate 1000]
//                     [--devsim PATH]
//
// Unreachable devices are listeners of the bench's own on the loopback: "silent" ones accept and never
// answer (the login waits for the SDK's time-out), "dropping" ones drop every connection request (the
// reachability test waits its whole time). A device counts as tried once a connection of the logic
// reaches its port. Answering devices and the alarm flood come from devsim.

#include "BenchAppDir.h"
#include "DroppingListeners.h"
#include "ProcessCpu.h"
#include "SilentListeners.h"

#include "DevsimProcess.h"
#include "LogicMessages.h"
#include "QAlarm.h"
#include "QAutoRun.h"
#include "QCommon.h"
#include "QDeviceManager.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>


namespace {

constexpr int kTriedWithinMs = 60000;
constexpr int kAnsweringWithinMs = 10000;
constexpr int kShutdownWithinMs = 1000;
// The flood's cost with many devices may exceed that with one by this share, or by kFlatSlackMs.
constexpr double kFlatShare = 0.25;
constexpr double kFlatSlackMs = 5.0;

double ProcessCpuMs()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Waits until done() holds or timeoutMs have passed; the milliseconds taken, or -1.
qint64 WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return -1;
        QThread::msleep(10);
    }
    return clock.elapsed();
}

// Devices that logged in, from the logic's connection messages (the main window's 107).
class LoginCounter
{
public:
    LoginCounter()
    {
        QCommon::SetPostMessageSink([this](QObject*, quint32 message, quint32 wParam, quint32 lParam) {
            if (message != MsgDevConnectInfoChange || lParam != 1)
                return;
            QMutexLocker locker(&m_mutex);
            m_loggedIn.insert(wParam);
        });
    }
    ~LoginCounter() { QCommon::SetPostMessageSink({}); }
    int count()
    {
        QMutexLocker locker(&m_mutex);
        return int(m_loggedIn.size());
    }

private:
    QMutex m_mutex;
    QSet<quint32> m_loggedIn;
};

// The logic run from the bench's application folder, with that folder's Device.xml.
class LogicRun
{
public:
    LogicRun(const QString& appDir, const QVector<BenchDevice>& devices, int firstId = 1001)
    {
        m_written = WriteFile(appDir + "/Device.xml", DeviceXml(devices, firstId));
        m_logic = Singleton<QZorvLogic>::instance();
    }
    ~LogicRun() { ShutDown(); }

    bool written() const { return m_written; }
    QZorvLogic* logic() const { return m_logic; }

    qint64 Init()
    {
        QElapsedTimer clock;
        clock.start();
        m_logic->Init();
        return clock.elapsed();
    }

    // Queues a login of every device, as the device tree's login action does, from copies of the
    // records the caller already holds; the time the additions took.
    qint64 QueueLogins()
    {
        QVector<QDevInfo> devices;
        m_logic->m_devManager.GetAllDeviceWithoutSort(devices);
        m_queue = std::make_unique<QAutoRun>();
        m_queue->StartDevLoginThread();
        QElapsedTimer clock;
        clock.start();
        for (QDevInfo& dev : devices)
            m_queue->AddLoginDeviceInfo(dev);
        return clock.elapsed();
    }

    // What the end of the program does here: the login queue deleted, then the logic.
    void ShutDown(qint64* queueMs = nullptr, qint64* logicMs = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        m_queue.reset();
        if (queueMs)
            *queueMs = clock.elapsed();
        clock.restart();
        if (m_logic)
            Singleton<QZorvLogic>::unInstance();
        m_logic = nullptr;
        if (logicMs)
            *logicMs = clock.elapsed();
    }

private:
    bool m_written = false;
    QZorvLogic* m_logic = nullptr;
    std::unique_ptr<QAutoRun> m_queue;
};

QVector<BenchDevice> OnPorts(const std::vector<int>& ports)
{
    QVector<BenchDevice> devices;
    for (int port : ports)
        devices.append(BenchDevice{port, 4});
    return devices;
}

void PrintShutdown(const char* what, qint64 queueMs, qint64 logicMs)
{
    std::printf("shutdown with %s: %lld ms (login queue %lld ms, logic %lld ms); target within %d ms: %s\n", what,
                queueMs + logicMs, queueMs, logicMs, kShutdownWithinMs, Verdict(queueMs + logicMs <= kShutdownWithinMs));
}

// The queue's tries at unreachable devices: the time until every one was tried, then the shutdown
// with logins still in progress.
template <typename Listeners>
void TryUnreachable(const char* kind, Listeners& listeners, const QString& appDir, int devices, int capMs)
{
    if (int(listeners.ports().size()) != devices) {
        std::printf("%s devices: cannot open %d listeners\n", kind, devices);
        return;
    }
    LogicRun run(appDir, OnPorts(listeners.ports()));
    run.Init();
    const qint64 queued = run.QueueLogins();
    const qint64 took = WaitUntil([&] { return listeners.triedCount() >= devices; }, capMs);
    const int tried = listeners.triedCount();
    if (took >= 0) {
        std::printf("%d %s devices: all tried after %lld ms (queued in %lld ms); target within %d ms: %s\n", devices,
                    kind, took, queued, kTriedWithinMs, Verdict(took <= kTriedWithinMs));
    } else {
        std::printf("%d %s devices: %d tried after %d ms, at that pace all after about %.0f s (queued in %lld ms); "
                    "target within %d ms: NOT MET\n",
                    devices, kind, tried, capMs, tried > 0 ? double(capMs) / 1000.0 * devices / tried : -1.0, queued,
                    kTriedWithinMs);
    }
    // Shut down just after a try has begun, so that it is surely still in progress.
    if (tried < devices) {
        WaitUntil([&] { return listeners.triedCount() > tried; }, 15000);
        QThread::msleep(100);
    }
    qint64 queueMs = 0, logicMs = 0;
    run.ShutDown(&queueMs, &logicMs);
    PrintShutdown(kind == QByteArray("silent") ? "logins in progress" : "reachability tests in progress", queueMs,
                  logicMs);
}

QString DevsimConfig(int devices, const QString& prefix)
{
    QString config;
    for (int i = 0; i < devices; ++i)
        config += QStringLiteral("[%1%2]\nport=0\nusers=admin:admin\ntypeCode=1\nchannels=1\nalarmInputs=0\n"
                                 "alarmOutputs=0\ndisks=0\nstreams=main\nsize=qcif\nfps=1\nloopSeconds=1\n"
                                 "recordDays=0\n")
                      .arg(prefix)
                      .arg(i);
    return config;
}

void LogInAnswering(const QString& appDir, int devices)
{
    DevsimProcess sim;
    if (!sim.start(DevsimConfig(devices, QStringLiteral("d")))) {
        std::printf("answering devices: devsim did not start: %s\n", qPrintable(sim.error()));
        return;
    }
    QVector<BenchDevice> list;
    for (int i = 0; i < devices; ++i)
        list.append(BenchDevice{sim.port(QStringLiteral("d%1").arg(i)), 1});
    LoginCounter logins;
    LogicRun run(appDir, list);
    run.Init();
    const qint64 queued = run.QueueLogins();
    const qint64 took = WaitUntil([&] { return logins.count() >= devices; }, 10 * kAnsweringWithinMs);
    if (took >= 0)
        std::printf("%d answering devices: all logged in after %lld ms (queued in %lld ms); target within %d ms: %s\n",
                    devices, took, queued, kAnsweringWithinMs, Verdict(took <= kAnsweringWithinMs));
    else
        std::printf("%d answering devices: %d logged in after %d ms; target within %d ms: NOT MET\n", devices,
                    logins.count(), 10 * kAnsweringWithinMs, kAnsweringWithinMs);
    run.ShutDown();
}

struct FloodCost
{
    bool ok = false;
    double cpuMsPerSecond = 0;
    qint64 rssBeforeKiB = 0;
    qint64 rssAfterKiB = 0;
    qint32 stored = 0;
};

qint32 LastAlarmSequence(QZorvLogic* logic)
{
    QVector<QAlarmInfo> alarms;
    logic->m_alarm.GetAlarmInfo(QAlarm::AllAlarms, 0, alarms, false);
    return alarms.isEmpty() ? 0 : alarms.first().nSeqNo;
}

// A flood of sound-detection messages (stored whatever the arming) from one devsim device, the last
// in id order of `registered` devices; the others never log in.
FloodCost MeasureFlood(const QString& appDir, DevsimProcess& sim, int registered, int rate, int seconds)
{
    FloodCost cost;
    QVector<BenchDevice> devices = SameDevices(registered - 1, 9, 4);
    devices.append(BenchDevice{sim.port(QStringLiteral("flood")), 1});
    const int firstId = 1001 + QSystemInfo::DevMaxCountLimit - registered;
    const quint32 floodId = quint32(firstId + registered - 1);
    LogicRun run(appDir, devices, firstId);
    run.Init();
    if (run.logic()->DeviceLogin(floodId) != 0) {
        std::printf("flood with %d devices: the login to devsim failed\n", registered);
        return cost;
    }
    const qint32 storedBefore = LastAlarmSequence(run.logic());
    cost.rssBeforeKiB = residentKiB();
    const double cpuBefore = ProcessCpuMs();
    QElapsedTimer clock;
    clock.start();
    if (!sim.command(QStringLiteral("flood flood sound 0 %1 %2").arg(rate).arg(seconds)).startsWith("ok")) {
        std::printf("flood with %d devices: devsim refused the flood\n", registered);
        return cost;
    }
    QThread::msleep(ulong(seconds) * 1000 + 200);
    cost.cpuMsPerSecond = (ProcessCpuMs() - cpuBefore) / (double(clock.elapsed()) / 1000.0);
    cost.rssAfterKiB = residentKiB();
    cost.stored = LastAlarmSequence(run.logic()) - storedBefore;
    cost.ok = true;
    run.ShutDown();
    return cost;
}

void FloodAlarms(const QString& appDir, int devices, int rate, int seconds)
{
    DevsimProcess sim;
    if (!sim.start(QStringLiteral("[flood]\nport=0\nusers=admin:admin\ntypeCode=1\nchannels=1\nalarmInputs=0\n"
                                  "alarmOutputs=0\ndisks=0\nstreams=main\nsize=qcif\nfps=1\nloopSeconds=1\n"
                                  "recordDays=0\n"))) {
        std::printf("alarm flood: devsim did not start: %s\n", qPrintable(sim.error()));
        return;
    }
    FloodCost costs[2];
    const int counts[2] = {1, devices};
    for (int i = 0; i < 2; ++i) {
        costs[i] = MeasureFlood(appDir, sim, counts[i], rate, seconds);
        if (!costs[i].ok)
            return;
        std::printf("%d alarm messages a second for %d s, %d registered device%s: CPU %.1f ms/s, RSS %lld KiB "
                    "(%+lld KiB over the flood), %d records stored (%d expected)\n",
                    rate, seconds, counts[i], counts[i] == 1 ? "" : "s", costs[i].cpuMsPerSecond,
                    costs[i].rssAfterKiB, costs[i].rssAfterKiB - costs[i].rssBeforeKiB, costs[i].stored,
                    rate * seconds / 2);
    }
    const double allowed = qMax(costs[0].cpuMsPerSecond * (1.0 + kFlatShare), costs[0].cpuMsPerSecond + kFlatSlackMs);
    std::printf("alarm flood cost flat with the device count (at most %.1f ms/s with %d devices): %s\n", allowed,
                devices, Verdict(costs[1].cpuMsPerSecond <= allowed));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The password key of the devices' file stays in the bench's folder.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    int devices = QSystemInfo::DevMaxCountLimit;
    int tryMs = 90000;
    int floodSeconds = 30;
    int floodRate = 1000;
    const QString buildAppDir = QCoreApplication::applicationDirPath();
    QString devsim = QDir(buildAppDir).filePath(QStringLiteral("devsim"));
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--devices"))
            devices = qBound(2, args[i + 1].toInt(), QSystemInfo::DevMaxCountLimit);
        else if (args[i] == QLatin1String("--try-seconds"))
            tryMs = qMax(1, args[i + 1].toInt()) * 1000;
        else if (args[i] == QLatin1String("--flood-seconds"))
            floodSeconds = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--flood-rate"))
            floodRate = qBound(1, args[i + 1].toInt(), 100000);
        else if (args[i] == QLatin1String("--devsim"))
            devsim = args[i + 1];
    }
    if (qEnvironmentVariableIsEmpty("ZORV_DEVSIM"))
        qputenv("ZORV_DEVSIM", devsim.toLocal8Bit());

    const QString appDir = dir.filePath(QStringLiteral("app"));
    QDir().mkpath(appDir);
    if (!PrepareAppDir(appDir, buildAppDir, QSystemInfo::DevMaxCountLimit)) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(appDir));
        return 1;
    }
    QDir::setCurrent(appDir);
    QSystemInfo::SetApplicationDir(appDir);

    // Loading: a Device.xml of devices with 4 to 64 channels, into a registry of its own.
    QVector<BenchDevice> mixed;
    for (int i = 0; i < devices; ++i)
        mixed.append(BenchDevice{9, 4 + (i * 7) % 61});
    const QString loadPath = dir.filePath(QStringLiteral("load/Device.xml"));
    QDir().mkpath(QFileInfo(loadPath).path());
    WriteFile(loadPath, DeviceXml(mixed));
    {
        QDeviceManager registry;
        registry.SetDeviceMaxCount(unsigned(devices));
        QElapsedTimer clock;
        clock.start();
        registry.ReadDeviceInfo(loadPath);
        const qint64 loadMs = clock.elapsed();
        QVector<QDevInfo> loaded;
        registry.GetAllDeviceWithoutSort(loaded);
        std::printf("Device.xml of %d devices with 4 to 64 channels (%lld KiB): loaded in %lld ms (%d loaded)\n",
                    devices, QFileInfo(loadPath).size() / 1024, loadMs, int(loaded.size()));
    }
    {
        LogicRun run(appDir, mixed);
        std::printf("Init with %d devices: %lld ms\n", devices, run.Init());
    }
    std::fflush(stdout);

    {
        SilentListeners silent(devices);
        TryUnreachable("silent", silent, appDir, devices, tryMs);
    }
    std::fflush(stdout);
    {
        DroppingListeners dropping(devices);
        TryUnreachable("dropping", dropping, appDir, devices, tryMs);
    }
    std::fflush(stdout);
    LogInAnswering(appDir, devices);
    std::fflush(stdout);
    FloodAlarms(appDir, devices, floodRate, floodSeconds);
    return 0;
}
