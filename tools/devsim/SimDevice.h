#pragma once

#include "AlarmBoard.h"
#include "AlarmFlood.h"
#include "DeviceConfig.h"
#include "RecordCatalogue.h"
#include "StreamLoop.h"
#include "wire/WireMessages.h"
#include "wire/WireSocket.h"

#include <QPoint>
#include <QStringList>

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One simulated device: a TCP listener, one thread per connection (control, live or playback), the
// device's state (users and locks, names, alarm states, outputs, PTZ positions) and its recordings.
class SimDevice
{
public:
    enum class ConnKind { Pending, Control, Live, Playback };

    explicit SimDevice(DeviceConfig config);
    ~SimDevice();

    // Encodes every channel's streams; false with an error text when an encoder fails.
    bool prepare(QString* error);
    bool listen(QString* error);
    void shutdown();

    const DeviceConfig& config() const { return m_config; }
    int port() const { return m_port; }

    // Control interface operations; each returns the text of its answer ("ok ..." or "error ...").
    QString setAlarm(AlarmBoard::Kind kind, int index, int state);
    QString sendMessage(uint32_t command, const QByteArray& body);
    // Sends perSecond messages a second of the source's state for seconds, 1 and 0 in turn,
    // starting from 0; answers at once. stopFlood ends it early.
    QString flood(AlarmBoard::Kind kind, int index, int perSecond, int seconds);
    QString stopFlood();
    QString drop(const QString& what);
    QString refuse(const QString& mode);
    QString restart();
    QString outputs();
    QString ptzLog();

private:
    struct Conn
    {
        std::unique_ptr<kelmwire::WireSocket> socket;
        ConnKind kind = ConnKind::Pending;
        std::atomic<bool> done{false};
        std::thread thread;
        uint8_t token[kelmwire::kTokenSize] = {};
        int listenForm = -1; // control connections: -1 not listening
    };
    struct Channel
    {
        std::shared_ptr<const StreamLoop> streams[3]; // main, extra 1, extra 2
        QPoint offset;
        std::map<int, QPoint> presets;
        bool encoding = false;
        bool encodeAgain = false;
    };

    void acceptLoop();
    void serve(Conn* conn);
    void serveControl(Conn* conn, const kelmwire::Message& login);
    void serveLive(Conn* conn, const kelmwire::Message& open);
    void servePlayback(Conn* conn, const kelmwire::Message& open);
    bool answer(Conn* conn, const kelmwire::Message& request);
    kelmwire::Bytes stateReply(uint32_t kind, int32_t* status);
    int32_t control(const kelmwire::ControlRequest& request);
    int32_t ptz(const kelmwire::PtzRequest& request);
    void reencode(int channel);
    bool tokenValid(const uint8_t* token);
    int activeConnections();
    void broadcast(const kelmwire::DeviceMessageMsg& combined, const kelmwire::DeviceMessageMsg& perKind);
    void closeConnections(ConnKind kind, bool all);
    void reap();
    QString label(int channel, int stream) const;
    H264Encoder::Options encoderOptions() const; // the config's coding settings

    DeviceConfig m_config;
    int m_port = 0;
    int m_listenFd = -1;
    std::thread m_acceptor;
    std::unique_ptr<RecordCatalogue> m_catalogue;

    std::mutex m_mutex; // everything below
    std::list<std::shared_ptr<Conn>> m_conns;
    std::vector<Channel> m_channels;
    std::vector<std::thread> m_encoders;
    QStringList m_names;
    AlarmBoard m_alarms;
    std::vector<int> m_outputs;
    QStringList m_ptzLog;
    std::map<QString, int> m_failedLogins;
    int m_refuse = 0; // 0 answer logins, -1 leave them unanswered, else refuse with that error code
    bool m_stopping = false;

    AlarmFlood m_flood; // last: its thread uses everything above
};
