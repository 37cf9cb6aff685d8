#pragma once

#include <cstdint>
#include <vector>

// A plain TCP test that a host answers on a port, before a login is tried.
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

private:
    // A connect that succeeds, or ends with any error but a refusal or a time-out, answers.
    bool Answers(uint32_t address, int port) const;

    int m_waitMs; // per address
};
