/*
 * Runs one thread that waits in epoll on a wake-up eventfd, the listening sockets and the
 * connections they accept. The constructor opens and registers everything before it starts the
 * thread, and the destructor wakes and joins the thread before closing those descriptors. Only the
 * set of tried listeners is shared while the thread runs, under a mutex; the accepted connections
 * are known to the thread alone.
 */
#include "SilentListeners.h"

#include "LoopbackPort.h"

#include <algorithm>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

SilentListeners::SilentListeners(int count)
{
    m_epollFd = ::epoll_create1(EPOLL_CLOEXEC);
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC);
    // On an early return no thread runs and the port list stays empty; the destructor still closes
    // what was opened.
    if (m_epollFd < 0 || m_wakeFd < 0)
        return;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = m_wakeFd;
    ::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, m_wakeFd, &wake);
    for (int i = 0; i < count; ++i) {
        const int fd = ListenOnLoopback(128);
        if (fd < 0)
            return;
        m_listenFds.push_back(fd);
        epoll_event event{};
        event.events = EPOLLIN;
        // Bit 32 marks a listener: descriptor 7 is stored as 0x100000007 here, but as plain 7 for
        // an accepted connection.
        event.data.u64 = (uint64_t(1) << 32) | uint32_t(fd); // a listener, not an accepted connection
        ::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, fd, &event);
    }
    for (int fd : m_listenFds)
        m_ports.push_back(PortOf(fd));
    m_thread = std::thread(&SilentListeners::serve, this);
}

SilentListeners::~SilentListeners()
{
    if (m_thread.joinable()) {
        // An eventfd takes writes of eight bytes; a nonzero count makes it readable and ends the
        // endless wait in serve().
        const uint64_t one = 1;
        (void)::write(m_wakeFd, &one, sizeof one);
        m_thread.join();
    }
    for (int fd : m_listenFds)
        ::close(fd);
    if (m_epollFd >= 0)
        ::close(m_epollFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

// Descriptors are kept in a set, so several connections to one port count once.
int SilentListeners::triedCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_tried.size());
}

// Accepts and holds every connection (never reading what a login sends) until its peer closes it.
void SilentListeners::serve()
{
    std::vector<int> accepted;
    epoll_event events[64];
    for (;;) {
        const int n = ::epoll_wait(m_epollFd, events, 64, -1);
        for (int i = 0; i < n; ++i) {
            if (events[i].data.fd == m_wakeFd && (events[i].data.u64 >> 32) == 0) {
                for (int fd : accepted)
                    ::close(fd);
                return;
            }
            const int fd = int(uint32_t(events[i].data.u64));
            if ((events[i].data.u64 >> 32) == 0) {
                // The peer went away (or sent its login, which stays unanswered).
                if (events[i].events & (EPOLLHUP | EPOLLRDHUP | EPOLLERR)) {
                    ::epoll_ctl(m_epollFd, EPOLL_CTL_DEL, fd, nullptr);
                    ::close(fd);
                    accepted.erase(std::remove(accepted.begin(), accepted.end(), fd), accepted.end());
                }
                continue;
            }
            const int connection = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_tried.insert(fd);
            }
            accepted.push_back(connection);
            epoll_event event{};
            // Without EPOLLIN, bytes that arrive do not wake the thread; hang-ups and errors are
            // reported unasked.
            event.events = EPOLLRDHUP;
            event.data.u64 = uint32_t(connection);
            ::epoll_ctl(m_epollFd, EPOLL_CTL_ADD, connection, &event);
        }
    }
}
