#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Loopback ports that accept every connection and never send a byte: the reachability test there
// succeeds and the login waits for the SDK's time-out. Counts the ports that have seen a connection.
class SilentListeners
{
public:
    explicit SilentListeners(int count);
    ~SilentListeners();
    SilentListeners(const SilentListeners&) = delete;
    SilentListeners& operator=(const SilentListeners&) = delete;

    // Empty when the ports could not be opened.
    const std::vector<int>& ports() const { return m_ports; }
    int triedCount();

private:
    void serve();

    std::vector<int> m_listenFds;
    std::vector<int> m_ports;
    int m_epollFd = -1;
    int m_wakeFd = -1;
    std::mutex m_mutex;
    std::set<int> m_tried; // listening fds that accepted a connection
    std::thread m_thread;
};
