#include "QHostReachability.h"

#include "QCommon.h"

#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class SocketCloser
{
public:
    explicit SocketCloser(int fd) : m_fd(fd) {}
    ~SocketCloser() { ::close(m_fd); }
    SocketCloser(const SocketCloser&) = delete;
    SocketCloser& operator=(const SocketCloser&) = delete;

private:
    int m_fd;
};

} // namespace

bool QHostReachability::Answers(uint32_t address, int port) const
{
    // A fresh socket per address: a socket whose non-blocking connect failed cannot be reused.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    SocketCloser closer(fd);

    sockaddr_in target = {};
    target.sin_family = AF_INET;
    target.sin_port = htons(uint16_t(port));
    target.sin_addr.s_addr = address;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0)
        return true;
    if (errno != EINPROGRESS)
        return false;

    pollfd waitFor = {fd, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&waitFor, 1, m_waitMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;

    int pending = 0;
    socklen_t length = sizeof pending;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) != 0)
        return false;
    return pending != ETIMEDOUT && pending != ECONNREFUSED;
}

bool QHostReachability::TestAddresses(const std::vector<uint32_t>& addresses, int port,
                                      char* addressText) const
{
    if (port < 0 || port > 65535)
        return false;
    for (uint32_t address : addresses) {
        if (Answers(address, port)) {
            const unsigned int raw = address;
            QCommon::ConvertToIPStr(raw, addressText);
            return true;
        }
    }
    return false;
}

bool QHostReachability::Test(const char* host, int port, char* addressText) const
{
    if (!host)
        return false;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* resolved = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &resolved) != 0)
        return false;

    std::vector<uint32_t> addresses;
    for (const addrinfo* entry = resolved; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in))
            addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    }
    ::freeaddrinfo(resolved);
    return TestAddresses(addresses, port, addressText);
}
