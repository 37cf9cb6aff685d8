/*
 * Runs an Xvfb child process for as long as the object lives. The server picks its display number
 * and reports it over a pipe, on which start() waits. startForApplication() also sets up the
 * environment for a Qt program, so it must run before the QApplication is built.
 */
#include "PrivateXServer.h"

#include "ProcessCpu.h"

#include <QCoreApplication>

#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateXServer::~PrivateXServer()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool PrivateXServer::start()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // Reached only if Xvfb could not be run; the pipe then closes without a number and start()
        // returns false.
        _exit(127);
    }
    // With the parent's write end left open, a server that died would never give end of file here.
    close(fds[1]);
    m_pid = pid;
    // The server writes its display number once it accepts connections.
    QString number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += QLatin1Char(c);
    close(fds[0]);
    if (number.isEmpty())
        return false;
    m_display = QLatin1Char(':') + number;
    return true;
}

std::optional<double> PrivateXServer::cpuSeconds() const
{
    return m_pid > 0 ? processCpuSeconds(m_pid) : std::nullopt;
}

bool PrivateXServer::startForApplication()
{
    if (!start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return false;
    }
    qputenv("DISPLAY", m_display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    return true;
}
