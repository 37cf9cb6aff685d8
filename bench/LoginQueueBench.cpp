// The login queue with many devices, through the logic and the real network SDK: how long until every
// one of 1000 devices that do not answer was tried once, how soon the operator's login of a good device
// goes through while 1000 logins wait for devices that never answer, how long stopping takes with them
// in progress, and until 1000 devsim devices are all logged in.
//
//   bench_login_queue [--devices 1000] [--pool 8] [--devsim PATH]
//
// Devices that do not answer are loopback listeners of the bench's own: "dropping" ones have a full
// accept queue, so connection attempts get no answer and the reachability test waits its 10 s;
// "silent" ones accept into their queue and never speak, so the test passes and the SDK login waits its
// 5 s.

#include "DevsimProcess.h"
#include "LoopbackSocket.h"
#include "QAutoRun.h"
#include "QLogicLoginService.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "TestSupport.h"
#include "Utf8Field.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <vector>

namespace {

QDevInfo Device(const char* title, int port)
{
    QDevInfo dev;
    dev.strTitle = QString::fromLatin1(title);
    Utf8Field::copy(dev.szIp, "127.0.0.1");
    Utf8Field::copy(dev.szUser, "admin");
    Utf8Field::copy(dev.szPassword, "admin");
    dev.nPort = port;
    return dev;
}

// Devices of listeners of the bench's own that never accept: dropping ones with a full accept queue,
// silent ones with room in it.
struct Listeners
{
    std::vector<std::unique_ptr<LoopbackSocket>> sockets;
    std::vector<QDevInfo> records;

    void add(bool dropping)
    {
        sockets.push_back(std::make_unique<LoopbackSocket>(dropping ? 0 : 128));
        if (dropping)
            sockets.back()->fillQueue();
        records.push_back(Device(dropping ? "dropping" : "silent", sockets.back()->port()));
    }
};

// Adds the devices to the logic and queues them all for re-login; their ids in ids.
void AddAndQueue(QZorvLogic& logic, QAutoRun& queue, std::vector<QDevInfo> devices, std::vector<quint32>& ids)
{
    for (QDevInfo& dev : devices) {
        if (logic.m_devManager.AddDevice(dev) != 0) {
            std::fprintf(stderr, "AddDevice failed\n");
            continue;
        }
        ids.push_back(dev.nDevId);
    }
    for (QDevInfo& dev : devices)
        queue.AddReLoginDeviceInfo(dev);
}

// Milliseconds until done(record) holds for every device (or -1 after limitMs).
template <class Done>
qint64 WaitForAll(QZorvLogic& logic, const std::vector<quint32>& ids, const QElapsedTimer& clock, qint64 limitMs,
                  Done done)
{
    size_t next = 0;
    QDevInfo dev;
    while (clock.elapsed() < limitMs) {
        while (next < ids.size()) {
            logic.GetDevice(ids[next], dev);
            if (!done(dev))
                break;
            ++next;
        }
        if (next == ids.size())
            return clock.elapsed();
        QThread::msleep(20);
    }
    return -1;
}

// Connections waiting in a listener's accept queue (for a listening socket the kernel reports it as the
// unacknowledged count).
int QueuedConnections(const LoopbackSocket& listener)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    return ::getsockopt(listener.fd(), IPPROTO_TCP, TCP_INFO, &info, &length) == 0 ? int(info.tcpi_unacked) : -1;
}

// Milliseconds until every silent listener holds the queue's SDK login beside its reachability test's
// connection: all those logins are in progress (or -1 after limitMs).
qint64 WaitForLoginsInProgress(const Listeners& silent, qint64 limitMs)
{
    QElapsedTimer clock;
    clock.start();
    size_t next = 0;
    while (clock.elapsed() < limitMs) {
        while (next < silent.sockets.size() && QueuedConnections(*silent.sockets[next]) >= 2)
            ++next;
        if (next == silent.sockets.size())
            return clock.elapsed();
        QThread::msleep(5);
    }
    return -1;
}

void RemoveAll(QZorvLogic& logic, const std::vector<quint32>& ids)
{
    for (quint32 id : ids) {
        logic.m_devManager.DeviceLogoffNoMsg(id);
        logic.m_devManager.DelDevice(id);
    }
}

// Queues the devices on a queue of its own and returns the milliseconds until every one was tried once
// (its last error set to error).
qint64 TimeUntilAllTried(QZorvLogic& logic, const std::vector<QDevInfo>& records, int pool, uint32_t error)
{
    QAutoRun queue(QLogicLoginService::Instance(), pool);
    queue.StartDevLoginThread();
    std::vector<quint32> ids;
    QElapsedTimer clock;
    clock.start();
    AddAndQueue(logic, queue, records, ids);
    const qint64 tried = WaitForAll(logic, ids, clock, 1200000, [error](const QDevInfo& dev) { return dev.nLastError == error; });
    queue.Stop();
    RemoveAll(logic, ids);
    return tried;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int devices = 1000;
    int pool = QSystemInfo::DefaultLoginPoolSize;
    QString devsim = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("devsim"));
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--devices"))
            devices = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--pool"))
            pool = qMax(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--devsim"))
            devsim = args[i + 1];
    }
    if (qEnvironmentVariableIsEmpty("ZORV_DEVSIM"))
        qputenv("ZORV_DEVSIM", devsim.toLocal8Bit());
    const QString appDir = TestSupport::freshScratchDir(QStringLiteral("bench-login-queue"));
    QDir::setCurrent(appDir);
    QSystemInfo::SetApplicationDir(appDir);

    auto logic = std::make_unique<QZorvLogic>();
    logic->m_devManager.SetDeviceMaxCount(unsigned(QSystemInfo::DevMaxCountLimit));
    std::printf("login queue, pool of %d, %d devices\n", pool, devices);

    {
        Listeners dropping;
        for (int k = 0; k < devices; ++k)
            dropping.add(true);
        const qint64 tried = TimeUntilAllTried(*logic, dropping.records, pool, 9);
        std::printf("%d dropping devices, every one tried once after: %lld ms (target: under 60000 ms)\n", devices,
                    static_cast<long long>(tried));
    }
    {
        Listeners silent;
        for (int k = 0; k < devices; ++k)
            silent.add(false);
        const qint64 tried = TimeUntilAllTried(*logic, silent.records, pool, 3);
        std::printf("%d silent devices (accept, never answer), every one tried once after: %lld ms "
                    "(target: under 15000 ms; the SDK's wait is 5000 ms)\n",
                    devices, static_cast<long long>(tried));
    }

    QString config;
    for (int k = 0; k < devices; ++k)
        config += QStringLiteral("[d%1]\nport=0\nusers=admin:admin\ntypeCode=1\nchannels=1\nalarmInputs=0\n"
                                 "alarmOutputs=0\nsize=qcif\nfps=1\nloopSeconds=1\nrecordDays=0\n").arg(k);
    DevsimProcess sim;
    if (!sim.start(config)) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(sim.error()));
        return 1;
    }
    std::vector<QDevInfo> answering;
    for (int k = 0; k < devices; ++k)
        answering.push_back(Device("answering", sim.port(QStringLiteral("d%1").arg(k))));
    {
        // The registry holds at most DevMaxCountLimit devices, the operator's one among them.
        const int hung = qMin(devices, QSystemInfo::DevMaxCountLimit - 1);
        Listeners silent;
        for (int k = 0; k < hung; ++k)
            silent.add(false);
        auto queue = std::make_unique<QAutoRun>(QLogicLoginService::Instance(), pool);
        queue->StartDevLoginThread();
        std::vector<quint32> ids;
        AddAndQueue(*logic, *queue, silent.records, ids);
        const qint64 begun = WaitForLoginsInProgress(silent, 60000);
        std::printf("%d silent devices' logins all in progress after: %lld ms\n", hung,
                    static_cast<long long>(begun));

        QDevInfo good = answering.front();
        good.strTitle = QStringLiteral("operator's");
        std::vector<quint32> goodIds;
        QElapsedTimer clock;
        clock.start();
        if (logic->m_devManager.AddDevice(good) != 0) {
            std::fprintf(stderr, "AddDevice failed\n");
            return 1;
        }
        goodIds.push_back(good.nDevId);
        queue->AddLoginDeviceInfo(good);
        const qint64 loggedIn = WaitForAll(*logic, goodIds, clock, 60000, [](const QDevInfo& dev) {
            return dev.nLoginState == 1;
        });
        const int stillWaiting = int(std::count_if(silent.sockets.begin(), silent.sockets.end(), [](const auto& s) {
            return QueuedConnections(*s) >= 2;
        }));
        std::printf("the operator's login of a good device while %d silent logins are in progress: %lld ms "
                    "(target: under 1000 ms)\n",
                    stillWaiting, static_cast<long long>(loggedIn));

        clock.restart();
        queue.reset();
        std::printf("stop with %d silent logins in progress: %lld ms (target: under 1000 ms)\n", stillWaiting,
                    static_cast<long long>(clock.elapsed()));
        RemoveAll(*logic, ids);
        RemoveAll(*logic, goodIds);
    }
    {
        QAutoRun queue(QLogicLoginService::Instance(), pool);
        queue.StartDevLoginThread();
        std::vector<quint32> ids;
        QElapsedTimer clock;
        clock.start();
        AddAndQueue(*logic, queue, answering, ids);
        const qint64 loggedIn = WaitForAll(*logic, ids, clock, 600000, [](const QDevInfo& dev) { return dev.nLoginState == 1; });
        std::printf("%d answering devsim devices, all logged in after: %lld ms (target: under 5000 ms)\n", devices,
                    static_cast<long long>(loggedIn));

        // One of them refuses its logins for a while, then comes back: the queue retries it after its
        // interval and logs it in.
        const quint32 back = ids.front();
        logic->m_devManager.DeviceLogoffNoMsg(back);
        sim.command(QStringLiteral("refuse d0 7"));
        QDevInfo dev;
        logic->GetDevice(back, dev);
        queue.AddReLoginDeviceInfo(dev);
        const std::vector<quint32> one{back};
        clock.restart();
        WaitForAll(*logic, one, clock, 60000, [](const QDevInfo& d) { return d.nLastError == 7; });
        sim.command(QStringLiteral("refuse d0 off"));
        clock.restart();
        const qint64 again = WaitForAll(*logic, one, clock, 60000, [](const QDevInfo& d) { return d.nLoginState == 1; });
        std::printf("a device that comes back: logged in %lld ms after it accepts again (target: within the "
                    "%d ms retry interval plus its login)\n",
                    static_cast<long long>(again), QAutoRun::DefaultRetryIntervalMs);
        queue.Stop();
        RemoveAll(*logic, ids);
    }
    sim.stop();
    QElapsedTimer clock;
    clock.start();
    logic.reset();
    std::printf("logic destroyed in %lld ms\n", static_cast<long long>(clock.elapsed()));
    return 0;
}
