/*
 * Opens TCP connections with a time limit and carries whole messages over them. Received bytes go
 * into m_parser, and nextMessage() empties that before it touches the socket again; outgoing
 * messages are sent under m_writeMutex. Reading takes no lock, so one thread at a time may read
 * while others write. shutdown() ends both directions, but the descriptor stays open until the
 * destructor.
 */
#include "WireSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelmwire {

int64_t monotonicMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Takes over fd. TCP_NODELAY sends small messages at once instead of holding them back to be
// merged.
WireSocket::WireSocket(int fd, uint32_t maxPayload) : m_fd(fd), m_parser(maxPayload)
{
    const int one = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

WireSocket::~WireSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Asks the kernel only, so a message already waiting in m_parser does not show. Hang-up and error
// count as readable because a read would then return at once.
bool isReadable(int fd)
{
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

namespace {

WireSocket::ConnectResult failureOf(int error)
{
    return error == ECONNREFUSED ? WireSocket::ConnectResult::Refused
           : error == ETIMEDOUT  ? WireSocket::ConnectResult::TimedOut
                                 : WireSocket::ConnectResult::Failed;
}

int connectOnce(const sockaddr_in& address, int timeoutMs, WireSocket::ConnectResult* result)
{
    const int fd = WireSocket::beginConnect(address, result);
    if (fd < 0 || *result == WireSocket::ConnectResult::Connected)
        return fd;
    pollfd p{fd, POLLOUT, 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0)
        *result = WireSocket::ConnectResult::TimedOut;
    else
        *result = rc < 0 ? WireSocket::ConnectResult::Failed : WireSocket::connectOutcome(fd);
    if (*result != WireSocket::ConnectResult::Connected) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) & ~O_NONBLOCK);
    return fd;
}

} // namespace

bool WireSocket::resolve(const std::string& host, int port, sockaddr_in& out)
{
    // Checked before the cast to 16 bits, where 65536 would become port 0.
    if (port <= 0 || port > 65535)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list)
        return false;
    out = *reinterpret_cast<sockaddr_in*>(list->ai_addr);
    ::freeaddrinfo(list);
    out.sin_port = htons(static_cast<uint16_t>(port));
    return true;
}

// Does not wait. The caller owns a returned fd and, after InProgress, polls it for writing and
// then asks connectOutcome(). On failure errno is read before close(), which may change it.
int WireSocket::beginConnect(const sockaddr_in& address, ConnectResult* result)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *result = ConnectResult::Failed;
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        *result = ConnectResult::Connected;
        return fd;
    }
    if (errno == EINPROGRESS) {
        *result = ConnectResult::InProgress;
        return fd;
    }
    *result = failureOf(errno);
    ::close(fd);
    return -1;
}

// Call this once fd is writable: before that SO_ERROR can still be 0 and would pass as Connected.
// Reading the error also clears it, so a second call cannot repeat the answer.
WireSocket::ConnectResult WireSocket::connectOutcome(int fd)
{
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
        return ConnectResult::Failed;
    return error == 0 ? ConnectResult::Connected : failureOf(error);
}

// Each attempt gets the full timeoutMs, so 3 attempts of 2000 ms can wait 6 seconds; zero or fewer
// attempts still means one. result holds the outcome of the last.
int WireSocket::connectTo(const std::string& host, int port, int timeoutMs, int attempts, ConnectResult* result)
{
    *result = ConnectResult::Failed;
    sockaddr_in address{};
    if (!resolve(host, port, address))
        return -1;
    for (int attempt = 0; attempt < (attempts > 0 ? attempts : 1); ++attempt) {
        const int fd = connectOnce(address, timeoutMs, result);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

WireSocket::ReadResult WireSocket::readAvailable(Message& out)
{
    return nextMessage(out, true);
}

// The order of checks matters: buffered messages come out even after a shutdown. The result of
// feed() is not needed, because failed() is asked in the next round.
WireSocket::ReadResult WireSocket::nextMessage(Message& out, bool receive)
{
    uint8_t chunk[65536];
    for (;;) {
        // Messages that arrived before a malformed one are still delivered.
        if (m_parser.next(out))
            return ReadResult::Message;
        if (m_parser.failed())
            return ReadResult::Malformed;
        if (m_shutdown.load())
            return ReadResult::Closed;
        if (!receive)
            return ReadResult::Timeout;
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            m_drained = true;
            return ReadResult::Timeout;
        }
        if (n <= 0)
            return ReadResult::Closed;
        // A short read took all there was: the next wait starts with poll, not with a recv that fails.
        m_drained = static_cast<size_t>(n) < sizeof chunk;
        m_bytesRead.fetch_add(static_cast<uint64_t>(n));
        m_parser.feed(chunk, static_cast<size_t>(n));
    }
}

WireSocket::ReadResult WireSocket::read(Message& out, int timeoutMs)
{
    const int64_t deadline = timeoutMs < 0 ? -1 : monotonicMs() + timeoutMs;
    // If the last recv emptied the socket, the first round goes straight to poll. Even with
    // timeoutMs 0, one recv follows that poll before Timeout is returned.
    bool receive = !m_drained;
    for (;;) {
        const ReadResult now = nextMessage(out, receive);
        if (now != ReadResult::Timeout)
            return now;
        int wait = -1;
        if (deadline >= 0) {
            // A partial message does not restart the time: with 500 ms allowed and bytes arriving
            // after 300, the next poll waits 200.
            const int64_t left = deadline - monotonicMs();
            if (left <= 0 && receive)
                return ReadResult::Timeout;
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd p{m_fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, wait);
        if (rc < 0 && errno != EINTR)
            return ReadResult::Closed;
        receive = true;
    }
}

bool WireSocket::write(uint16_t type, uint32_t seq, const std::vector<uint8_t>& payload, int timeoutMs)
{
    return writeRaw(encodeMessage(type, seq, payload), timeoutMs);
}

// The lock keeps messages of different threads from mixing, since one message may need several
// sends. The deadline starts once the lock is held. After false, part of the message may already
// be out, so the peer could not make sense of another one.
bool WireSocket::writeRaw(const std::vector<uint8_t>& bytes, int timeoutMs)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    const int64_t deadline = timeoutMs < 0 ? -1 : monotonicMs() + timeoutMs;
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_shutdown.load())
            return false;
        const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        // Waits are cut to 200 ms so that m_shutdown is looked at again even without a deadline.
        int wait = 200;
        if (deadline >= 0) {
            const int64_t left = deadline - monotonicMs();
            if (left <= 0)
                return false;
            wait = static_cast<int>(left < 200 ? left : 200);
        }
        pollfd p{m_fd, POLLOUT, 0};
        ::poll(&p, 1, wait);
    }
    return true;
}

// The flag is set first, so a thread woken by the socket call sees it. Leaving fd open keeps its
// number from being reused while another thread still polls it.
void WireSocket::shutdown()
{
    m_shutdown.store(true);
    ::shutdown(m_fd, SHUT_RDWR);
}

} // namespace kelmwire
