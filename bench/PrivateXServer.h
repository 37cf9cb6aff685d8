#pragma once

#include <QString>

#include <optional>
#include <sys/types.h>

// An Xvfb of its own (a free display number chosen by the server), stopped with the object, so that the
// X server's CPU can be counted with its one client.
class PrivateXServer
{
public:
    PrivateXServer() = default;
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool start(); // waits until the server accepts connections
    // start(), then makes the server the display of the QApplication about to be built (xcb, native
    // pane windows without native siblings); prints why when it fails.
    bool startForApplication();
    QString display() const { return m_display; } // ":N"
    pid_t pid() const { return m_pid; }
    std::optional<double> cpuSeconds() const;

private:
    pid_t m_pid = -1;
    QString m_display;
};
