/*
 * Opens pairs of a listener and a filler connection on loopback, then reads the kernel's socket
 * table to see which ports somebody tries to reach. The descriptors stay open for the object's
 * lifetime, because the filler has to keep occupying the queue. A SYN_SENT entry vanishes when its
 * attempt ends, so triedCount gathers ports in m_tried and has to be called while attempts are
 * under way.
 */
#include "DroppingListeners.h"

#include "LoopbackPort.h"

#include <fstream>
#include <sstream>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kSynSent = "02";

} // namespace

DroppingListeners::DroppingListeners(int count)
{
    std::vector<int> ports;
    for (int i = 0; i < count; ++i) {
        const int listener = ListenOnLoopback(0);
        // A return here still leaves a constructed object: ports() is empty and the destructor
        // closes what m_fds holds.
        if (listener < 0)
            return;
        m_fds.push_back(listener);
        const int port = PortOf(listener);
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (filler < 0 || ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
        m_fds.push_back(filler);
        ports.push_back(port);
    }
    m_ports = ports;
    m_ourPorts.insert(ports.begin(), ports.end());
}

DroppingListeners::~DroppingListeners()
{
    for (int fd : m_fds)
        ::close(fd);
}

int DroppingListeners::triedCount()
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        if (!(fields >> slot >> local >> remote >> state) || state != kSynSent)
            continue;
        const size_t colon = remote.find(':');
        if (colon == std::string::npos)
            continue;
        // The column is address:port in hexadecimal, so 0100007F:1F90 gives port 8080.
        const int port = int(std::stoul(remote.substr(colon + 1), nullptr, 16));
        if (m_ourPorts.count(port))
            m_tried.insert(port);
    }
    return int(m_tried.size());
}
