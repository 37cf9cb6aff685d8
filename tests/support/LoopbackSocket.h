#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

// A TCP socket bound to a free loopback port; listening when backlog >= 0.
class LoopbackSocket
{
public:
    explicit LoopbackSocket(int backlog, const char* host = "127.0.0.1", int port = 0)
        : m_host(host)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int reuse = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        ::inet_pton(AF_INET, host, &address.sin_addr);
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        socklen_t length = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (backlog >= 0)
            ::listen(m_fd, backlog);
    }
    ~LoopbackSocket()
    {
        for (int fd : m_clients)
            ::close(fd);
        ::close(m_fd);
    }

    int port() const { return m_port; }
    int fd() const { return m_fd; }
    // False when the port asked for was taken (by another process on the machine, say).
    bool bound() const { return m_bound; }

    // Opens connections that the listener never accepts, until its queue is full.
    // The listener then drops every further connection attempt (no answer, no refusal).
    void fillQueue()
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, m_host, &address.sin_addr);
        address.sin_port = htons(uint16_t(m_port));
        const int queued = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_clients.push_back(queued);
        const int dropped = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(dropped, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_clients.push_back(dropped);
    }

private:
    const char* m_host;
    int m_fd = -1;
    int m_port = 0;
    bool m_bound = false;
    std::vector<int> m_clients;
};

