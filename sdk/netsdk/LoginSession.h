#pragma once

#include "CallbackGate.h"
#include "wire/WireMessages.h"
#include "wire/WireSocket.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kelmsdk {

// One login: its control connection, a reader thread (replies, device messages, keep-alive) and a
// dispatcher thread that runs the device-message and disconnect callbacks.
class LoginSession : public std::enable_shared_from_this<LoginSession>
{
public:
    // The session of a control connection whose login the device accepted (LoginWatch), with the token it
    // gave; its threads run once started.
    static std::shared_ptr<LoginSession> adopt(std::unique_ptr<kelmwire::WireSocket> socket,
                                               const std::string& address, int port,
                                               const uint8_t (&token)[kelmwire::kTokenSize]);
    ~LoginSession();

    void start(int32_t handle);
    // Logout: no callback of the login runs after it returns.
    void close();

    // Sends a request and waits for its reply; false (with the last error set) on time-out or a lost
    // connection.
    bool request(uint16_t type, const kelmwire::Bytes& payload, kelmwire::Bytes& reply, int waitMs);

    // A malformed reply: drops the connection, which reports the disconnect.
    void drop() { m_socket->shutdown(); }

    int32_t handle() const { return m_handle; }
    const std::string& address() const { return m_address; }
    int port() const { return m_port; }
    const uint8_t* token() const { return m_token; }
    bool isLost() const { return m_lost.load(); }

private:
    struct Pending
    {
        uint16_t type = 0; // the request's
        bool done = false;
        kelmwire::Bytes reply;
    };
    struct Event
    {
        bool disconnect = false;
        uint32_t command = 0;
        kelmwire::Bytes body;
    };

    LoginSession(std::unique_ptr<kelmwire::WireSocket> socket, std::string address, int port);
    void readerLoop();
    void dispatcherLoop();
    void connectionLost();
    void push(Event event);
    // Under m_eventMutex: the message a full queue gives up for a new one of that command.
    std::deque<Event>::iterator overflowVictim(uint32_t command);
    // Under no lock: hands a reply to its waiting request. False for a reply that answers nothing asked.
    bool takeReply(kelmwire::Message& message);

    std::unique_ptr<kelmwire::WireSocket> m_socket;
    std::string m_address;
    int m_port;
    uint8_t m_token[kelmwire::kTokenSize] = {};
    int32_t m_handle = 0;
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_closing{false};
    std::atomic<uint32_t> m_seq{0};

    std::mutex m_pendingMutex;
    std::condition_variable m_pendingChanged;
    std::map<uint32_t, Pending> m_pending;
    std::deque<uint32_t> m_abandoned; // requests that timed out, newest last

    std::mutex m_eventMutex;
    std::condition_variable m_eventReady;
    std::deque<Event> m_events;
    bool m_stopEvents = false;

    CallbackGate m_gate;
    std::thread m_reader;
    std::thread m_dispatcher;
};

} // namespace kelmsdk
