#pragma once

#include <QMap>
#include <QProcess>
#include <QString>

// Runs devsim for one test: writes the config into a scratch folder, starts the simulator on free
// loopback ports and talks to its control interface on stdin/stdout.
class DevsimProcess
{
public:
    ~DevsimProcess();

    // config: the INI text; every device should have port=0.
    bool start(const QString& config);
    void stop();
    // Kills the simulator outright (no goodbye to any client) and starts it again on the same ports.
    bool killAndRestart();
    // Stops the simulator (SIGSTOP: the kernel still accepts connections, nothing answers) and lets it
    // go on again (SIGCONT).
    bool suspend();
    bool resume();
    int port(const QString& device) const { return m_ports.value(device, 0); }
    // Sends a control command and returns its answer line ("ok ..." or "error ...").
    QString command(const QString& line);
    QString error() const { return m_error; }

private:
    QString readLine(int timeoutMs);

    bool launch(const QString& config);

    QProcess m_process;
    QString m_config;
    QMap<QString, int> m_ports;
    QString m_error;
};
