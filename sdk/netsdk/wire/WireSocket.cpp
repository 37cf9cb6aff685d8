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

bool isReadable(int fd)
{
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

static int connectOnce(const sockaddr_in& address, int timeoutMs, WireSocket::ConnectResult* result, int cancelFd)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *result = WireSocket::ConnectResult::Failed;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p[2] = {{fd, POLLOUT, 0}, {cancelFd, POLLIN, 0}};
        do {
            rc = ::poll(p, cancelFd >= 0 ? 2 : 1, timeoutMs);
        } while (rc < 0 && errno == EINTR);
        if (rc > 0 && p[1].revents != 0) {
            ::close(fd);
            *result = WireSocket::ConnectResult::Cancelled;
            return -1;
        }
        if (rc == 0) {
            ::close(fd);
            *result = WireSocket::ConnectResult::TimedOut;
            return -1;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (rc < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = EIO;
        rc = error == 0 ? 0 : -1;
        errno = error;
    }
    if (rc != 0) {
        const int error = errno;
        ::close(fd);
        *result = error == ECONNREFUSED ? WireSocket::ConnectResult::Refused
                  : error == ETIMEDOUT  ? WireSocket::ConnectResult::TimedOut
                                        : WireSocket::ConnectResult::Failed;
        return -1;
    }
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    *result = WireSocket::ConnectResult::Connected;
    return fd;
}

int WireSocket::connectTo(const std::string& host, int port, int timeoutMs, int attempts, ConnectResult* result,
                          int cancelFd)
{
    *result = ConnectResult::Failed;
    if (port <= 0 || port > 65535)
        return -1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list)
        return -1;
    sockaddr_in address = *reinterpret_cast<sockaddr_in*>(list->ai_addr);
    ::freeaddrinfo(list);
    address.sin_port = htons(static_cast<uint16_t>(port));
    for (int attempt = 0; attempt < (attempts > 0 ? attempts : 1); ++attempt) {
        const int fd = connectOnce(address, timeoutMs, result, cancelFd);
        if (fd >= 0 || *result == ConnectResult::Cancelled)
            return fd;
    }
    return -1;
}

WireSocket::ReadResult WireSocket::read(Message& out, int timeoutMs, int cancelFd)
{
    const int64_t deadline = timeoutMs < 0 ? -1 : monotonicMs() + timeoutMs;
    uint8_t chunk[65536];
    for (;;) {
        // Messages that arrived before a malformed one are still delivered.
        if (m_parser.next(out))
            return ReadResult::Message;
        if (m_parser.failed())
            return ReadResult::Malformed;
        if (m_shutdown.load())
            return ReadResult::Closed;
        int wait = -1;
        if (deadline >= 0) {
            const int64_t left = deadline - monotonicMs();
            if (left <= 0)
                return ReadResult::Timeout;
            wait = static_cast<int>(left);
        }
        pollfd p[2] = {{m_fd, POLLIN, 0}, {cancelFd, POLLIN, 0}};
        const int rc = ::poll(p, cancelFd >= 0 ? 2 : 1, wait);
        if (rc < 0 && errno == EINTR)
            continue;
        if (rc < 0)
            return ReadResult::Closed;
        if (rc == 0)
            continue;
        if (p[1].revents != 0)
            return ReadResult::Cancelled;
        const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return ReadResult::Closed;
        m_bytesRead.fetch_add(static_cast<uint64_t>(n));
        m_parser.feed(chunk, static_cast<size_t>(n));
    }
}

bool WireSocket::write(uint16_t type, uint32_t seq, const std::vector<uint8_t>& payload, int timeoutMs)
{
    return writeRaw(encodeMessage(type, seq, payload), timeoutMs);
}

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

void WireSocket::shutdown()
{
    m_shutdown.store(true);
    ::shutdown(m_fd, SHUT_RDWR);
}

} // namespace kelmwire
