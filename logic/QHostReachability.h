#pragma once

#include <cstdint>
#include <vector>

// A plain TCP test that a host answers on a port, before a login is tried (one test, waited for; the
// login queue runs many at once through QReachabilityWatch).
class QHostReachability
{
public:
    static constexpr int DefaultWaitMs = 10000;

    explicit QHostReachability(int waitMs = DefaultWaitMs) : m_waitMs(waitMs) {}

    // Tries each IPv4 address of host in the resolver's order; on the first that answers,
    // writes its dotted text into addressText (16 bytes) and returns true. addressText is left
    // as it was when none answers.
    bool Test(const char* host, int port, char* addressText) const;
    // The same over addresses already resolved (network byte order).
    bool TestAddresses(const std::vector<uint32_t>& addresses, int port, char* addressText) const;

    // The IPv4 addresses of host in the resolver's order (network byte order); numericOnly takes a
    // dotted address only and never waits for a name server. False when host does not resolve.
    static bool Resolve(const char* host, bool numericOnly, std::vector<uint32_t>& addresses);

private:
    int m_waitMs; // per address
};
