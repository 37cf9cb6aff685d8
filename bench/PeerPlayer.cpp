/*
 * Runs mpv or ffplay as a child process on an X server of its own, so that the CPU of each can be
 * read separately. start() brings up the server first, because the player needs its display in the
 * environment. The CPU readers give running totals, so a rate takes two readings.
 */
#include "PeerPlayer.h"

#include "ProcessCpu.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

const char* PeerPlayer::name(Kind kind)
{
    return kind == Kind::Mpv ? "mpv" : "ffplay";
}

bool PeerPlayer::installed(Kind kind)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name(kind))).isEmpty();
}

QString PeerPlayer::remux(const QString& rawFile, int fps)
{
    const QString muxed = rawFile + QStringLiteral(".mkv");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -framerate stands before -i so that it applies to the input: a raw stream has no container
    // timestamps, and ffmpeg derives them from this rate.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                                            QStringLiteral("-f"), QStringLiteral("h264"), QStringLiteral("-framerate"),
                                            QString::number(fps), QStringLiteral("-i"), rawFile, QStringLiteral("-c"),
                                            QStringLiteral("copy"), muxed});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return {};
    return muxed;
}

PeerPlayer::PeerPlayer(Kind kind, const QString& file, const QSize& window)
    : m_kind(kind), m_file(file), m_window(window)
{
}

PeerPlayer::~PeerPlayer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Members are destroyed after this body, so the player is gone before m_server takes its
        // display away.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool PeerPlayer::start()
{
    if (!m_server.start())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_server.display());
    const QString w = QString::number(m_window.width()), h = QString::number(m_window.height());
    QStringList args;
    if (m_kind == Kind::Mpv) {
        // One decoding thread and no hardware decoding, to compare with PlainDecoder; without
        // keepaspect the picture fills the whole window.
        args << QStringLiteral("--no-config") << QStringLiteral("--vo=x11") << QStringLiteral("--hwdec=no")
             << QStringLiteral("--profile=sw-fast") << QStringLiteral("--no-audio") << QStringLiteral("--keepaspect=no")
             << QStringLiteral("--geometry=%1x%2").arg(w, h) << QStringLiteral("--vd-lavc-threads=1")
             << QStringLiteral("--loop-file=inf") << QStringLiteral("--really-quiet") << m_file;
    } else {
        // SDL takes its renderer from the environment; this one draws on the CPU.
        env.insert(QStringLiteral("SDL_RENDER_DRIVER"), QStringLiteral("software"));
        args << QStringLiteral("-an") << QStringLiteral("-loop") << QStringLiteral("0") << QStringLiteral("-x") << w
             << QStringLiteral("-y") << h << QStringLiteral("-threads") << QStringLiteral("1")
             << QStringLiteral("-loglevel") << QStringLiteral("quiet") << m_file;
    }
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(QString::fromLatin1(name(m_kind)), args);
    return m_process.waitForStarted(10000);
}

std::optional<double> PeerPlayer::clientCpuSeconds() const
{
    // processId() is 0 once the player has ended, so the state is checked before the lookup.
    return m_process.state() == QProcess::Running ? processCpuSeconds(pid_t(m_process.processId())) : std::nullopt;
}

std::optional<double> PeerPlayer::serverCpuSeconds() const
{
    return m_server.cpuSeconds();
}
