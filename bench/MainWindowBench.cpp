// The main window's responsiveness, on an Xvfb of the bench's own:
//   bench_main_window [--devices 1000] [--seconds 60] [--panes 16] [--size d1] [--devsim PATH]
// 1. Start-up: a Device.xml of N devices (none answering), from the logic's Init until the maximised
//    main window is exposed.
// 2. The GUI thread with P panes streaming from one devsim device: a 5 ms timer probe on the GUI
//    thread records how late each tick comes; the longest stall and the 99th percentile over S seconds.
// Targets, printed as met or not: shown in under 1 s; p99 stall under 16 ms and the longest under 100 ms.
#include "BenchAppDir.h"
#include "BenchMainWindow.h"
#include "ExposedWait.h"
#include "PrivateXServer.h"

#include "QDlgSkin.h"
#include "QPaneWall.h"
#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kProbeMs = 5;

} // namespace

int main(int argc, char** argv)
{
    PrivateXServer xserver;
    if (!xserver.startForApplication())
        return 1;
    QTemporaryDir dir;
    // The password key of the devices' file stays in the bench's folder.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);

    int devices = 1000;
    int seconds = 60;
    int panes = QZorvLogic::m_nVideoWndMaxCount;
    QString size = QStringLiteral("d1");
    const QString buildAppDir = QCoreApplication::applicationDirPath();
    QString devsim = QDir(buildAppDir).filePath(QStringLiteral("devsim"));
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--devices"))
            devices = qBound(1, args[i + 1].toInt(), QSystemInfo::DevMaxCountLimit);
        else if (args[i] == QLatin1String("--seconds"))
            seconds = qMax(5, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--panes"))
            panes = qBound(1, args[i + 1].toInt(), int(QZorvLogic::m_nVideoWndMaxCount));
        else if (args[i] == QLatin1String("--size"))
            size = args[i + 1];
        else if (args[i] == QLatin1String("--devsim"))
            devsim = args[i + 1];
    }

    // 1. Start-up with many devices (port 9 on the loopback: nothing answers there).
    const QString appDir = dir.filePath(QStringLiteral("app"));
    QDir().mkpath(appDir);
    if (!PrepareAppDir(appDir, buildAppDir, devices) || !WriteFile(appDir + "/Device.xml", DeviceXml(SameDevices(devices, 9, 4)))) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(appDir));
        return 1;
    }
    QDir::setCurrent(appDir);
    QSystemInfo::SetApplicationDir(appDir);
    QElapsedTimer startup;
    startup.start();
    Singleton<QZorvLogic>::instance()->Init();
    theApp.SetMainDlg(new QZorvClientDlg(nullptr));
    theApp.GetMainDlg()->_ShowMaximized();
    const bool exposed = WaitExposed(theApp.GetMainDlg(), 30000);
    const qint64 shownMs = startup.elapsed();
    QVector<QDevInfo> loaded;
    Singleton<QZorvLogic>::instance()->GetAllDevice(loaded);
    std::printf("start-up with %d devices in Device.xml (%d loaded): main window shown after %lld ms%s\n", devices,
                int(loaded.size()), shownMs, exposed ? "" : " (never exposed)");
    CloseMainWindow();

    // 2. The GUI thread while panes stream.
    const QString simDir = dir.filePath(QStringLiteral("sim"));
    QDir().mkpath(simDir);
    WriteFile(simDir + "/bench.ini",
              QStringLiteral("[nvr]\nport=0\nusers=admin:admin\ntypeCode=31\nchannels=%1\nstreams=main\nsize=%2\n"
                             "fps=25\nloopSeconds=4\nrecordDays=0\nmaxConnections=%3\n")
                  .arg(panes)
                  .arg(size)
                  .arg(panes + 4)
                  .toUtf8());
    QProcess sim;
    sim.setStandardErrorFile(QProcess::nullDevice());
    sim.start(devsim, {simDir + "/bench.ini"});
    QString out;
    while (!out.contains(QLatin1String("ready")) && sim.waitForReadyRead(120000))
        out += QString::fromUtf8(sim.readAllStandardOutput());
    const QRegularExpressionMatch port = QRegularExpression(QStringLiteral("device nvr (\\d+)")).match(out);
    if (!port.hasMatch()) {
        std::fprintf(stderr, "devsim did not start (%s)\n", qPrintable(devsim));
        return 1;
    }
    const QString streamDir = dir.filePath(QStringLiteral("stream"));
    QDir().mkpath(streamDir);
    if (!PrepareAppDir(streamDir, buildAppDir, 1)
        || !WriteFile(streamDir + "/Device.xml", DeviceXml(SameDevices(1, port.captured(1).toInt(), panes)))) {
        std::fprintf(stderr, "cannot prepare %s\n", qPrintable(streamDir));
        return 1;
    }
    QDir::setCurrent(streamDir);
    QSystemInfo::SetApplicationDir(streamDir);
    QZorvLogic* logic = Singleton<QZorvLogic>::instance();
    logic->Init();
    if (logic->DeviceLogin(1001) != 0) {
        std::fprintf(stderr, "login to devsim failed\n");
        return 1;
    }
    auto* main = new QZorvClientDlg(nullptr);
    theApp.SetMainDlg(main);
    main->_ShowMaximized();
    WaitExposed(main, 30000);
    main->GetRealPaneWall()->ChangeVideoWndNum(panes);
    QApplication::processEvents();
    int opened = 0;
    for (int pane = 0; pane < panes; ++pane)
        opened += main->OpenReal(pane, 1001, pane, 0, false, false, false) >= 0 ? 1 : 0;

    std::vector<double> lateMs;
    lateMs.reserve(size_t(seconds) * 1000 / kProbeMs);
    QElapsedTimer clock;
    qint64 lastNs = -1;
    bool measuring = false;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(kProbeMs);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (measuring && lastNs >= 0)
            lateMs.push_back(std::max(0.0, double(now - lastNs) / 1e6 - kProbeMs));
        lastNs = now;
    });
    clock.start();
    probe.start();
    QTimer::singleShot(5000, [&] { measuring = true; }); // after the streams started
    // A loop of its own: quitting the application would close the main window, which asks first.
    QEventLoop streaming;
    QTimer::singleShot(5000 + seconds * 1000, &streaming, &QEventLoop::quit);
    streaming.exec();
    probe.stop();

    std::sort(lateMs.begin(), lateMs.end());
    const double p99 = lateMs.empty() ? 0 : lateMs[std::min(lateMs.size() - 1, lateMs.size() * 99 / 100)];
    const double longest = lateMs.empty() ? 0 : lateMs.back();
    std::printf("%d of %d panes streaming %s from devsim for %d s: GUI thread stall p99 %.1f ms, longest %.1f ms "
                "(%zu ticks of a %d ms probe)\n",
                opened, panes, qPrintable(size), seconds, p99, longest, lateMs.size(), kProbeMs);
    std::printf("target: shown in under 1 s with %d devices: %s (%lld ms)\n", devices, Verdict(shownMs < 1000),
                shownMs);
    std::printf("target: GUI thread p99 stall under 16 ms: %s (%.1f ms)\n", Verdict(p99 < 16), p99);
    std::printf("target: GUI thread longest stall under 100 ms: %s (%.1f ms)\n", Verdict(longest < 100), longest);
    CloseMainWindow();
    sim.terminate();
    sim.waitForFinished(10000);
    return 0;
}
