/*
 * Finds out whether a host answers on a port, blocking the caller until that is known. The name is
 * first resolved to IPv4 addresses, which then go to a QReachabilityWatch as a single test, and
 * the address that answered is handed back as text.
 */
#include "QHostReachability.h"

#include "QReachabilityWatch.h"

#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool QHostReachability::TestAddresses(const std::vector<uint32_t>& addresses, int port,
                                      char* addressText) const
{
    QReachabilityWatch watch(m_waitMs);
    if (!watch.Start(0, addresses, port))
        return false;
    std::vector<QReachabilityWatch::Result> ended;
    while (ended.empty())
        watch.Wait(-1, -1, ended);
    if (!ended.front().answered)
        return false;
    // The whole array is copied, not just the text, so the caller's buffer must be at least that
    // large. On failure it is left untouched.
    std::memcpy(addressText, ended.front().address, sizeof ended.front().address);
    return true;
}

// With numericOnly, AI_NUMERICHOST accepts only a literal address and avoids a name lookup. The
// results stay in network byte order.
bool QHostReachability::Resolve(const char* host, bool numericOnly, std::vector<uint32_t>& addresses)
{
    addresses.clear();
    if (!host)
        return false;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = numericOnly ? AI_NUMERICHOST : 0;
    addrinfo* resolved = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &resolved) != 0)
        return false;
    for (const addrinfo* entry = resolved; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in))
            addresses.push_back(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr);
    }
    ::freeaddrinfo(resolved);
    return true;
}

bool QHostReachability::Test(const char* host, int port, char* addressText) const
{
    std::vector<uint32_t> addresses;
    if (!Resolve(host, false, addresses))
        return false;
    return TestAddresses(addresses, port, addressText);
}
