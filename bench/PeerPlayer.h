#pragma once

#include "PrivateXServer.h"

#include <QProcess>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// A general video player (mpv or ffplay from the system's packages) playing a stream file in a loop into
// a window of a given size, on an X server of its own: the peer the player's whole CPU is compared with.
class PeerPlayer
{
public:
    enum class Kind { Mpv, Ffplay };

    static const char* name(Kind kind);
    static bool installed(Kind kind);
    // The raw H.264 file copied into Matroska with timestamps at fps (ffmpeg, no re-encoding); empty on failure.
    static QString remux(const QString& rawFile, int fps);

    PeerPlayer(Kind kind, const QString& file, const QSize& window);
    ~PeerPlayer();
    bool start();

    // CPU seconds so far: the client's and its X server's.
    std::optional<double> clientCpuSeconds() const;
    std::optional<double> serverCpuSeconds() const;

private:
    Kind m_kind;
    QString m_file;
    QSize m_window;
    PrivateXServer m_server;
    QProcess m_process;
};
