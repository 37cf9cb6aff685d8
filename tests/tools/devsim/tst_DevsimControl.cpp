// devsim's control socket (owner-only, several clients, only a stale socket replaced) and its log
// (nothing a client sends can start a line of its own).
#include "TestSupport.h"
#include "kelmnetsdk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// With port=0 the tests fix no port number; start() reads the real one from devsim's output. The
// section name "hall" comes back in that output and in the answer to "devices", and admin is the
// sole user, so any other login has to be refused.
const char kConfig[] = "[hall]\nport=0\nusers=admin:admin\nchannels=1\nsize=qcif\nfps=5\nloopSeconds=1\nrecordDays=0\n";

sockaddr_un addressOf(const QString& path)
{
    sockaddr_un address{};
    // The address starts out zeroed, so a name shorter than sun_path is already followed by its
    // terminating zero.
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// The caller owns the returned descriptor and closes it; -1 means that nobody accepted the
// connection.
int connectTo(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One command and its answer line over the socket; empty when none came within the time.
QByteArray ask(int fd, const QByteArray& command)
{
    // MSG_NOSIGNAL turns a connection closed by the other side into an error return; without it
    // SIGPIPE would end the test program.
    if (::send(fd, command.constData(), size_t(command.size()), MSG_NOSIGNAL) < 0)
        return QByteArray();
    QByteArray answer;
    char c = 0;
    // The five seconds apply to each recv, not to the whole answer, so a line that breaks off
    // midway is returned as far as it came.
    timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Reads byte by byte, so that nothing beyond the newline is taken from the socket and a later
    // command finds its own answer.
    while (::recv(fd, &c, 1, 0) == 1 && c != '\n')
        answer += c;
    return answer;
}

// Runs devsim as a child process for one test: the constructor writes its configuration into the
// directory, start() launches it and waits, and the destructor ends it.
class Devsim
{
public:
    explicit Devsim(const QString& dir)
        : m_dir(dir)
    {
        QFile config(QDir(dir).filePath(QStringLiteral("devsim.ini")));
        if (config.open(QIODevice::WriteOnly))
            config.write(kConfig);
    }
    ~Devsim()
    {
        // Asks devsim to quit through its standard input and kills it after ten seconds without an
        // exit. The second wait collects the killed process before QProcess is destroyed.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.write("quit\n");
            if (!m_process.waitForFinished(10000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Starts devsim with the control socket and the log; true once it is ready.
    bool start(const QString& control, const QString& log)
    {
        m_process.start(TestSupport::devsimPath(), {QDir(m_dir).filePath(QStringLiteral("devsim.ini")),
                                                    QStringLiteral("--control"), control, QStringLiteral("--log"), log});
        if (!m_process.waitForStarted(10000))
            return false;
        for (;;) {
            // Waits for a complete line, since readLine would otherwise return a fragment. The
            // limit of 30 seconds restarts with each piece of output, and an early exit of devsim
            // ends the wait with false.
            while (!m_process.canReadLine()) {
                if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(30000))
                    return false;
            }
            const QByteArray line = m_process.readLine().trimmed();
            if (line == "ready")
                return true;
            // The prefix is 12 characters long, so "device hall 40123" gives 40123. The line has
            // to come before "ready", or the port stays 0.
            if (line.startsWith("device hall "))
                m_port = line.mid(12).toInt();
        }
    }

    bool endedWithError()
    {
        m_process.waitForFinished(10000);
        return m_process.state() == QProcess::NotRunning && m_process.exitCode() != 0;
    }
    int port() const { return m_port; }

private:
    QString m_dir;
    QProcess m_process;
    int m_port = 0;
};

} // namespace

class tst_DevsimControl : public QObject
{
    Q_OBJECT

private slots:
    void socketIsPrivateAndServesSeveralClients()
    {
        const QString dir = TestSupport::freshScratchDir(QStringLiteral("devsimcontrol"));
        const QString control = dir + QStringLiteral("/control");
        // With an empty umask the child process gets no help from its environment: the socket is
        // private only if devsim restricts it. The mask is restored before the first QVERIFY,
        // which may leave the function early.
        const mode_t saved = ::umask(0);
        Devsim sim(dir);
        const bool started = sim.start(control, dir + QStringLiteral("/log"));
        ::umask(saved);
        QVERIFY(started);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(control).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);

        // This client connects and says nothing. The second one has to be answered all the same,
        // so devsim may not wait for one client before serving the next.
        const int silent = connectTo(control);
        QVERIFY(silent >= 0);
        const int other = connectTo(control);
        QVERIFY(other >= 0);
        QVERIFY(ask(other, "devices\n").startsWith("ok hall="));
        ::close(other);
        ::close(silent);
    }

    void onlyAStaleSocketIsReplaced()
    {
        const QString dir = TestSupport::freshScratchDir(QStringLiteral("devsimstale"));
        const QString control = dir + QStringLiteral("/control");

        // Another file at the path stays as it is, and devsim does not start.
        {
            // The inner scope closes the file, which writes the text to disk before devsim starts.
            QFile file(control);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious");
        }
        {
            Devsim sim(dir);
            QVERIFY(!sim.start(control, dir + QStringLiteral("/log")));
            QVERIFY(sim.endedWithError());
        }
        QFile file(control);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious"));
        file.close();
        // The path has to be free again, because bind fails on an existing file.
        QVERIFY(QFile::remove(control));

        // A socket nobody listens on is left by a simulator that is gone.
        const int leftOver = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(control);
        // bind creates the socket file and close does not remove it, so a file remains that
        // refuses connections.
        QCOMPARE(::bind(leftOver, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(leftOver);
        Devsim sim(dir);
        QVERIFY(sim.start(control, dir + QStringLiteral("/log")));
        const int client = connectTo(control);
        QVERIFY(client >= 0);
        QVERIFY(ask(client, "devices\n").startsWith("ok hall="));
        ::close(client);
    }

    void logLinesCannotBeForged()
    {
        const QString dir = TestSupport::freshScratchDir(QStringLiteral("devsimlog"));
        const QString log = dir + QStringLiteral("/log");
        Devsim sim(dir);
        QVERIFY(sim.start(dir + QStringLiteral("/control"), log));
        int32_t error = 0;
        // The user name holds a newline followed by text shaped like a log line. The user does not
        // exist, so the login returns 0, but the name still reaches the log.
        const int32_t login = CLIENT_LoginEx("127.0.0.1", sim.port(), "eve\n12:00:00.000 hall: forged", "x", 0,
                                             nullptr, nullptr, &error);
        QCOMPARE(login, 0);
        CLIENT_Cleanup();
        auto logText = [&] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Another process writes the log, so the file is read again until the name turns up.
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains("eve"), 10000);
        // Written raw, the newline would leave "forged" on a line without the escaped "eve\x0a"
        // before it; escaped, both stand on the same line.
        const QList<QByteArray> lines = logText().split('\n');
        for (const QByteArray& line : lines)
            QVERIFY2(!line.contains("forged") || line.contains("eve\\x0a"), line.constData());
    }
};

// QProcess needs an application object but no display, so the variant without a GUI is enough.
QTEST_GUILESS_MAIN(tst_DevsimControl)
#include "tst_DevsimControl.moc"
