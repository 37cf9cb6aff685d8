#pragma once

#include <set>
#include <vector>

// Loopback ports whose connection attempts are dropped: each listens with a backlog of none, filled
// by one connection of its own, so the kernel drops every further connection request unanswered and
// the reachability test waits for its whole time. An attempt is seen from outside, as a socket in
// SYN_SENT towards the port in /proc/net/tcp.
class DroppingListeners
{
public:
    explicit DroppingListeners(int count);
    ~DroppingListeners();
    DroppingListeners(const DroppingListeners&) = delete;
    DroppingListeners& operator=(const DroppingListeners&) = delete;

    // Empty when the ports could not be opened.
    const std::vector<int>& ports() const { return m_ports; }
    // Looks at the system's sockets once more; the ports tried so far.
    int triedCount();

private:
    std::vector<int> m_fds; // listeners and their fillers
    std::vector<int> m_ports;
    std::set<int> m_ourPorts;
    std::set<int> m_tried;
};
