#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class SimDevice;

// The simulator's control commands, one per line (see README.md); every command answers one line.
class ControlInterface
{
public:
    explicit ControlInterface(std::map<QString, std::unique_ptr<SimDevice>>& devices) : m_devices(devices) {}

    QString execute(const QString& line);
    bool quitRequested() const { return m_quit.load(); }

private:
    std::map<QString, std::unique_ptr<SimDevice>>& m_devices;
    std::atomic<bool> m_quit{false};
};
