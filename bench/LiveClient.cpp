/*
 * Plays the operator's client in a child process and reports to the bench in lines on stdout. It
 * prepares a temporary application folder, logs in, opens the panes and puts onData in front of
 * the logic's data callback. After the warm-up a timer collects latencies from the decoder ports
 * while the event loop runs. The stall crosses from that loop to the SDK's threads through
 * g_stallUntilUs, and g_stalled is guarded by its mutex.
 */
#include "LiveClient.h"

#include "BenchAppDir.h"
#include "ExposedWait.h"
#include "LatencyStats.h"

#include "QPaneWall.h"
#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <kelmnetsdk.h>
#include <kelmplay.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace {

// DeviceXml's default firstId, hence the one device written to Device.xml.
constexpr quint32 kDevice = 1001;

int64_t wallUs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// The logic's own data callback, behind a shim that can hold the SDK's thread (the stall).
std::atomic<int64_t> g_stallUntilUs{0};
std::mutex g_stalledMutex;
std::map<int32_t, int64_t> g_stalled; // handle -> the stall it has served

void onData(int32_t handle, uint32_t dataType, uint8_t* data, uint32_t size, uintptr_t user)
{
    const int64_t until = g_stallUntilUs.load();
    bool hold = false;
    if (until > 0) {
        std::lock_guard<std::mutex> lock(g_stalledMutex);
        // The deadline itself marks the stall as served: the first data of a handle sees another
        // value and waits, later data sees the same value and passes.
        hold = g_stalled[handle] != until;
        g_stalled[handle] = until;
    }
    // The sleep is outside the lock, so that handles on other threads can begin their own hold. A
    // deadline already past gives a wait of 0.
    if (hold)
        std::this_thread::sleep_for(std::chrono::microseconds(std::max<int64_t>(0, until - wallUs())));
    // Held data is handed on late, not dropped, so the backlog reaches the decoder after the
    // stall.
    QZorvLogic::RealDataCallBack(handle, dataType, data, size, user);
}

QDecoderChannelInfo liveSlot(QZorvLogic& logic, int pane)
{
    QWndOpenInfo info;
    logic.GetRealPlayWndOpenInfo(pane, info);
    return info.channels[0];
}

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    // stdout is a pipe here and would be block-buffered; the bench waits for each line.
    std::fflush(stdout);
}

} // namespace

int RunLiveClient(int argc, char** argv, const LiveClientOptions& options)
{
    QTemporaryDir dir;
    // The environment has to be set before QApplication is constructed, since the platform plugin
    // is chosen there. The config folder inside the temporary one keeps the user's own settings
    // out of the run.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Keeps a pane's native window from turning its sibling widgets native as well.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    const QString appDir = dir.filePath(QStringLiteral("app"));
    QDir().mkpath(appDir);
    // One device carries as many channels as the logic has panes, so pane n can show channel n.
    const int channels = QZorvLogic::m_nVideoWndMaxCount;
    if (!PrepareAppDir(appDir, options.buildAppDir, 1) ||
        !WriteFile(appDir + "/Device.xml", DeviceXml(SameDevices(1, options.devicePort, channels)))) {
        std::fprintf(stderr, "client: cannot prepare %s\n", qPrintable(appDir));
        return 1;
    }
    // Both folders are set before the logic is created, so that its start already sees the bench's
    // files.
    QDir::setCurrent(appDir);
    QSystemInfo::SetApplicationDir(appDir);
    QZorvLogic* logic = Singleton<QZorvLogic>::instance();
    logic->Init();
    if (logic->DeviceLogin(kDevice) != 0) {
        std::fprintf(stderr, "client: login to devsim failed\n");
        return 1;
    }
    auto* main = new QZorvClientDlg(nullptr);
    theApp.SetMainDlg(main);
    if (options.maximised)
        main->_ShowMaximized();
    else
        main->_ShowCenter();
    WaitExposed(main, 30000);
    QPaneWall* wall = main->GetRealPaneWall();
    wall->ChangeVideoWndNum(options.layout);
    // Lets the new layout take effect before streams are opened into its panes.
    QApplication::processEvents();
    for (int pane = 0; pane < options.layout; ++pane)
        if (main->OpenReal(pane, kDevice, pane, 0, false, false, false) < 0)
            std::fprintf(stderr, "client: pane %d did not open\n", pane);
    QApplication::processEvents();

    // The extreme starting values make the first pane set both ends of the range.
    QSize first, smallest(INT_MAX, INT_MAX), largest(0, 0);
    for (int pane = 0; pane < options.layout; ++pane) {
        const QWidget* surface = QWidget::find(wall->GetHWND(pane));
        const QSize size = surface ? surface->size() : QSize();
        if (pane == 0)
            first = size;
        smallest = smallest.boundedTo(size);
        largest = largest.expandedTo(size);
        const int32_t handle = liveSlot(*logic, pane).lHandle;
        // Has to follow OpenReal, which gives the pane its stream handle; a pane without one is
        // left out of the stall.
        if (handle)
            CLIENT_SetRealDataCallBack(handle, onData, 0);
    }
    say(QStringLiteral("panes %1 %2 %3 %4 %5 %6 %7")
            .arg(options.layout).arg(first.width()).arg(first.height()).arg(smallest.width())
            .arg(smallest.height()).arg(largest.width()).arg(largest.height()));

    // Warm-up, then the measured window; the warm-up's latencies are not the window's.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < options.warmSeconds * 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const double stallAt = options.seconds / 2.0;
    LatencyStats latencies(stallAt, options.stallMs);
    int64_t startUs = 0;
    // Empties each pane's latency queue, repeating until the query fails or returns no bytes. The
    // length is in bytes, 4 per sample, so one call brings at most 1024. The samples of a pass
    // share the pass's time, which is therefore as coarse as the 50 ms timer.
    auto drain = [&](bool keep) {
        const double at = double(wallUs() - startUs) / 1e6;
        for (int pane = 0; pane < options.layout; ++pane) {
            const int port = liveSlot(*logic, pane).nDecoderPort;
            int32_t samples[1024];
            int32_t length = 0;
            while (port >= 0 &&
                   PLAY_QueryInfo(port, PLAY_QUERY_LATENCY, reinterpret_cast<char*>(samples), sizeof samples,
                                  &length) &&
                   length > 0)
                for (int k = 0; keep && k < length / 4; ++k)
                    latencies.add(at, samples[k]);
        }
    };
    // Throws away what the warm-up queued. startUs is still 0 here, which does no harm as the time
    // goes unused.
    drain(false);
    startUs = wallUs();
    say(QStringLiteral("window"));
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { drain(true); });
    sampler.start(50);
    // With 10 s and 1000 ms this fires at 5 s and sets the deadline to 6 s. Without a stall the
    // deadline stays 0, which onData takes as nothing to hold.
    if (options.stallMs > 0)
        QTimer::singleShot(int(stallAt * 1000), [&] { g_stallUntilUs = wallUs() + int64_t(options.stallMs) * 1000; });
    // A loop of its own: quitting the application would close the main window, which asks first.
    QEventLoop window;
    QTimer::singleShot(options.seconds * 1000, &window, &QEventLoop::quit);
    window.exec();
    // Picks up the samples that came after the last timer tick.
    drain(true);

    uint32_t shown = 0, dropped = 0;
    for (int pane = 0; pane < options.layout; ++pane) {
        PLAY_PICTURE_INFO info{};
        int32_t length = 0;
        const int port = liveSlot(*logic, pane).nDecoderPort;
        if (port >= 0 && PLAY_QueryInfo(port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&info), sizeof info, &length)) {
            shown += info.framesShown;
            dropped += info.framesDropped;
        }
    }
    say(QStringLiteral("result %1 %2 %3 %4 %5")
            .arg(latencies.percentileMs(0.5), 0, 'f', 1).arg(latencies.percentileMs(0.99), 0, 'f', 1)
            .arg(latencies.recoveryMs(), 0, 'f', 0).arg(shown).arg(dropped));
    std::string line;
    // Keeps the process alive while its CPU time is read from outside. End of input releases it
    // too, as getline then just fails.
    std::getline(std::cin, line); // the bench has read the CPU figures
    for (int pane = 0; pane < options.layout; ++pane)
        logic->StopRealWndPlay(pane, -1, false);
    // The streams are stopped by now; the pointer is cleared before the window goes, and the
    // singletons it may use go after it.
    theApp.SetMainDlg(nullptr);
    delete main;
    Singleton<QZorvLogic>::unInstance();
    Singleton<QSystemInfo>::unInstance();
    return 0;
}
