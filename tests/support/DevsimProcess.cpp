/*
 * Drives a simulator child process over a line protocol. A start writes the INI text to a scratch
 * file, launches the program on it and reads its output until the line "ready", gathering the
 * reported device ports on the way. After that each command is one line out and one answer line
 * back on the same pipes, so an answer left unread would be taken for the next one's. The config
 * text and the port map outlive a kill, which lets a restart put the devices back on their ports.
 */
#include "DevsimProcess.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <csignal>
#include <sys/prctl.h>

DevsimProcess::~DevsimProcess()
{
    stop();
}

bool DevsimProcess::start(const QString& config)
{
    m_config = config;
    // Ports of an earlier run must not survive into a new config; killAndRestart() goes to
    // launch() directly and so keeps them.
    m_ports.clear();
    return launch(config);
}

bool DevsimProcess::killAndRestart()
{
    m_process.kill();
    m_process.waitForFinished(5000);
    // The same config with each device on the port it was given.
    QStringList lines = m_config.split(QLatin1Char('\n'));
    QString device;
    // After "device cam 40123" was reported, "port=0" under [cam] becomes "port=40123"; a section
    // without a known port keeps its line.
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')))
            device = trimmed.mid(1, trimmed.size() - 2);
        else if (trimmed.startsWith(QLatin1String("port=")) && m_ports.contains(device))
            line = QStringLiteral("port=%1").arg(m_ports.value(device));
    }
    return launch(lines.join(QLatin1Char('\n')));
}

bool DevsimProcess::suspend()
{
    const qint64 pid = m_process.processId();
    // processId() is 0 when nothing runs, and kill() with 0 would signal the test's own process
    // group.
    return pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0;
}

bool DevsimProcess::resume()
{
    const qint64 pid = m_process.processId();
    return pid > 0 && ::kill(pid_t(pid), SIGCONT) == 0;
}

bool DevsimProcess::launch(const QString& config)
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("devsim"));
    const QString path = QDir(dir).filePath(QStringLiteral("devsim.ini"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write ") + path;
        return false;
    }
    file.close();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes or is killed on its timeout takes the simulator with it: an orphan would go
    // on serving and keep the test's output open.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start(TestSupport::devsimPath(), {path});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("devsim did not start: ") + m_process.errorString();
        return false;
    }
    for (;;) {
        // The 60 seconds count for one line, not for the whole start.
        const QString line = readLine(60000);
        if (line.isNull()) {
            m_error = QStringLiteral("devsim did not become ready");
            return false;
        }
        if (line == QLatin1String("ready"))
            return true;
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 3 && words[0] == QLatin1String("device"))
            m_ports.insert(words[1], words[2].toInt());
    }
}

void DevsimProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    resume(); // a suspended simulator reads no quit
    m_process.write("quit\n");
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString DevsimProcess::readLine(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
            return QString();
        // Waits in slices of at most 200 ms, so that an exit is noticed early; whole lines already
        // buffered are still handed out after it.
        m_process.waitForReadyRead(static_cast<int>(qMin<qint64>(deadline.remainingTime(), 200)));
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

QString DevsimProcess::command(const QString& line)
{
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    const QString answer = readLine(10000);
    return answer.isNull() ? QStringLiteral("error no answer") : answer;
}
