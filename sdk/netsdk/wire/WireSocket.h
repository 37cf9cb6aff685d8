#pragma once

#include "FrameParser.h"
#include "WireProtocol.h"

#include <atomic>
#include <cstdint>
#include <netinet/in.h>
#include <mutex>
#include <string>
#include <vector>

namespace kelmwire {

// One TCP connection carrying protocol messages, with blocking reads and writes bounded in time.
// One thread reads; any thread may write (writes are serialised) or shut the connection down, which
// wakes a blocked reader. The descriptor is closed only by the destructor.
class WireSocket
{
public:
    enum class ReadResult { Message, Timeout, Closed, Malformed };
    enum class ConnectResult { Connected, InProgress, Refused, TimedOut, Failed };

    explicit WireSocket(int fd, uint32_t maxPayload = kMaxPayload);
    ~WireSocket();
    WireSocket(const WireSocket&) = delete;
    WireSocket& operator=(const WireSocket&) = delete;

    // Connects to an IPv4 address or host name; -1 on failure with the reason in *result.
    static int connectTo(const std::string& host, int port, int timeoutMs, int attempts, ConnectResult* result);
    // The first IPv4 address of host (a dotted address or a name, which may wait for the resolver) with
    // port; false when there is none or the port is out of range.
    static bool resolve(const std::string& host, int port, sockaddr_in& out);
    // Begins a connect without waiting: a non-blocking descriptor, Connected or InProgress in *result; -1
    // with Refused or Failed when it failed at once.
    static int beginConnect(const sockaddr_in& address, ConnectResult* result);
    // The outcome of a begun connect once its descriptor is writable: Connected, Refused, TimedOut or Failed.
    static ConnectResult connectOutcome(int fd);

    // Waits at most timeoutMs (-1 for ever) for the next whole message.
    ReadResult read(Message& out, int timeoutMs);
    // The next whole message among the bytes that have arrived, without waiting: Timeout when none has yet.
    ReadResult readAvailable(Message& out);
    bool write(uint16_t type, uint32_t seq, const std::vector<uint8_t>& payload, int timeoutMs);
    bool writeRaw(const std::vector<uint8_t>& bytes, int timeoutMs);
    void shutdown();
    bool isShutdown() const { return m_shutdown.load(); }
    int fd() const { return m_fd; }
    uint64_t bytesRead() const { return m_bytesRead.load(); }

private:
    // The next message among those received, receiving what has arrived first when receive is set.
    ReadResult nextMessage(Message& out, bool receive);

    int m_fd;
    FrameParser m_parser;
    std::mutex m_writeMutex;
    std::atomic<bool> m_shutdown{false};
    std::atomic<uint64_t> m_bytesRead{0};
    bool m_drained = false; // the reading thread's last recv took all there was
};

int64_t monotonicMs();
// Whether a descriptor is readable now (a raised cancel signal).
bool isReadable(int fd);

} // namespace kelmwire
