// devsim: simulated network video devices for tests and demos.
//   devsim CONFIG [--control SOCKET] [--log FILE]
// Prints "device NAME PORT" per device and then "ready"; takes control commands on stdin and on the
// local socket; ends on "quit", SIGINT or SIGTERM.
#include "ControlInterface.h"
#include "DevsimLog.h"
#include "SimDevice.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>

extern "C" {
#include <libavutil/log.h>
}

#include <csignal>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

std::mutex g_outMutex;

// The main thread and the stdin thread both print here; the lock keeps their lines whole. The
// flush matters when stdout is a pipe, where a reader waiting for "ready" would otherwise see
// nothing until the buffer filled.
void say(const QString& text)
{
    std::lock_guard<std::mutex> lock(g_outMutex);
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

void requestQuit()
{
    ::kill(::getpid(), SIGTERM);
}

// Serialises the control commands of stdin and of every control client.
std::mutex g_controlMutex;

QString runControl(ControlInterface& control, const QString& line)
{
    std::lock_guard<std::mutex> lock(g_controlMutex);
    return control.execute(line);
}

// Answers each newline-terminated command with one line, and closes the descriptor at the end. A
// read may end inside a command, so the rest waits in pending: after "a\nb" the first command runs
// and "b" stays until its newline arrives.
void serveControlClient(int fd, ControlInterface& control)
{
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<size_t>(n));
        // The shift binds tighter than the comparison, so the limit is 1048576 bytes, counted
        // before complete lines are taken out.
        if (pending.size() > 1 << 20)
            break;
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            const QString reply = runControl(control, QString::fromUtf8(pending.data(), static_cast<int>(eol)));
            pending.erase(0, eol + 1);
            const QByteArray bytes = (reply + QLatin1Char('\n')).toUtf8();
            if (::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) < 0)
                break;
            // Checked after the reply is sent, because the signal makes main end the process and
            // the client would lose its answer.
            if (control.quitRequested())
                requestQuit();
        }
    }
    ::close(fd);
}

// A socket file left by a simulator that is gone: nothing accepts on it.
bool isStaleSocket(const sockaddr_un& address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    // A refused connection means the file exists but no socket listens behind it. errno is read
    // before close, which may overwrite it.
    const bool refused = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
                         && errno == ECONNREFUSED;
    ::close(probe);
    return refused;
}

// The control socket, readable and writable by its owner only. Whatever is at the path is removed
// only when it is a stale socket; any other file, or a live socket, is left alone and refused.
int openControlSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    // The length must stay below the array size: the byte left over is the terminating zero,
    // already there from the initialisation of address.
    if (static_cast<size_t>(name.size()) >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    struct stat existing {};
    // lstat judges a symbolic link itself, not its target, so a link at the path counts as
    // something other than a socket and is refused.
    if (::lstat(name.constData(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode) || !isStaleSocket(address)) {
            DevsimLog::line(QStringLiteral("%1 is in use or is not a socket; it is left alone").arg(path));
            return -1;
        }
        ::unlink(name.constData());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // bind creates the file with the permissions the mask leaves, so group and others are shut out
    // from the first moment and not only after the chmod. The mask belongs to the whole process,
    // hence the restore right after bind.
    const mode_t savedMask = ::umask(S_IRWXG | S_IRWXO);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(savedMask);
    if (!bound || ::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv)
{
    // Signals are taken by the main thread alone (sigwait below), so every thread starts with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the peer has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    av_log_set_level(AV_LOG_ERROR);
    // Has to precede the QGuiApplication, which picks its platform plugin while being constructed;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString configPath, controlPath, logPath;
    for (int i = 0; i < args.size(); ++i) {
        // An option in last place has no value, fails this test and falls through to the usage
        // text, as does a second config path.
        if (args[i] == QLatin1String("--control") && i + 1 < args.size())
            controlPath = args[++i];
        else if (args[i] == QLatin1String("--log") && i + 1 < args.size())
            logPath = args[++i];
        else if (configPath.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            configPath = args[i];
        else {
            std::fprintf(stderr, "usage: devsim CONFIG [--control SOCKET] [--log FILE]\n");
            return 2;
        }
    }
    if (configPath.isEmpty()) {
        std::fprintf(stderr, "usage: devsim CONFIG [--control SOCKET] [--log FILE]\n");
        return 2;
    }
    if (!logPath.isEmpty() && !DevsimLog::openFile(logPath)) {
        std::fprintf(stderr, "devsim: cannot open the log %s\n", qPrintable(logPath));
        return 1;
    }
    // QSettings reports no error for a missing file and just looks empty, so absence is tested
    // separately.
    if (!QFile::exists(configPath)) {
        DevsimLog::line(QStringLiteral("no config file %1").arg(configPath));
        return 1;
    }
    QSettings settings(configPath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        DevsimLog::line(QStringLiteral("cannot read the config file %1").arg(configPath));
        return 1;
    }
    std::map<QString, std::unique_ptr<SimDevice>> devices;
    for (const QString& group : settings.childGroups()) {
        QString error;
        DeviceConfig config = DeviceConfig::fromSettings(settings, group, &error);
        if (!error.isEmpty()) {
            DevsimLog::line(QStringLiteral("config: ") + error);
            return 1;
        }
        devices[group] = std::make_unique<SimDevice>(config);
    }
    if (devices.empty()) {
        DevsimLog::line(QStringLiteral("config: no devices in %1").arg(configPath));
        return 1;
    }
    // Every device is encoded before the first one listens, so an encoder failure ends the program
    // before any port has been announced.
    for (auto& entry : devices) {
        QString error;
        if (!entry.second->prepare(&error)) {
            DevsimLog::line(error);
            return 1;
        }
    }
    for (auto& entry : devices) {
        QString error;
        if (!entry.second->listen(&error)) {
            DevsimLog::line(error);
            return 1;
        }
        DevsimLog::line(QStringLiteral("%1 listening on 127.0.0.1:%2").arg(entry.first).arg(entry.second->port()));
        say(QStringLiteral("device %1 %2").arg(entry.first).arg(entry.second->port()));
    }

    // The detached threads below keep a reference to this local. It stays valid because, once they
    // have started, main leaves only through _exit.
    ControlInterface control(devices);
    int controlFd = -1;
    if (!controlPath.isEmpty()) {
        controlFd = openControlSocket(controlPath);
        if (controlFd < 0) {
            DevsimLog::line(QStringLiteral("cannot open the control socket %1").arg(controlPath));
            return 1;
        }
        std::thread([controlFd, &control] {
            for (;;) {
                const int client = ::accept4(controlFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0)
                    return;
                // Each client on its own thread: a silent one holds up no other.
                std::thread([client, &control] { serveControlClient(client, control); }).detach();
            }
        }).detach();
    }
    // End of input ends this thread but not the program, so the simulator can run with stdin
    // closed. An empty reply prints nothing here, whereas a socket client gets an empty line.
    std::thread([&control] {
        std::string line;
        while (std::getline(std::cin, line)) {
            const QString reply = runControl(control, QString::fromUtf8(line.c_str()));
            if (!reply.isEmpty())
                say(reply);
            if (control.quitRequested()) {
                requestQuit();
                return;
            }
        }
    }).detach();
    // Comes after the device ports and the control socket are open, so whoever reads it can
    // connect at once.
    say(QStringLiteral("ready"));

    int received = 0;
    // requestQuit sends SIGTERM to the process. As the signal is blocked in all threads it stays
    // pending, so even a quit that comes before this call is picked up.
    sigwait(&stopSignals, &received);
    DevsimLog::line(QStringLiteral("stopping"));
    for (auto& entry : devices)
        entry.second->shutdown();
    // Removes the socket file so the next start finds the path free and need not probe it.
    if (controlFd >= 0)
        ::unlink(QFile::encodeName(controlPath).constData());
    // _exit does not flush stdio buffers.
    std::fflush(stdout);
    // The control threads may still be blocked reading; leave without running static destructors.
    _exit(0);
}
