#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Many reachability tests at once: a non-blocking connect per test, all watched by one poll. A test tries
// the addresses of its host one after another, each allowed the wait time; an address answers when its
// connect succeeds or ends with any error but a refusal or a time-out.
class QReachabilityWatch
{
public:
    struct Result
    {
        uint32_t key = 0;
        bool answered = false;
        char address[16] = {}; // the dotted address that answered
    };

    explicit QReachabilityWatch(int waitMs);
    ~QReachabilityWatch();
    QReachabilityWatch(const QReachabilityWatch&) = delete;
    QReachabilityWatch& operator=(const QReachabilityWatch&) = delete;

    // Starts the test of key (not under test) over addresses (network byte order). False, with nothing
    // started, when no socket can be had (out of descriptors): the test is to be started again later.
    bool Start(uint32_t key, const std::vector<uint32_t>& addresses, int port);
    // Waits until a test ends, wakeFd (when not -1) is readable or timeoutMs (-1: no limit) has passed,
    // and appends the tests that ended. Returns at once when a test ended already.
    void Wait(int timeoutMs, int wakeFd, std::vector<Result>& ended);
    // Abandons every test in progress.
    void Clear();
    int Count() const { return int(m_tests.size()); }

private:
    struct Test
    {
        std::vector<uint32_t> addresses;
        size_t next = 0;  // the address the connect in progress is for
        int port = 0;
        int fd = -1;
        int64_t deadline = 0; // steady milliseconds
    };
    enum class Step { Pending, Answered, NoneLeft, NoSocket };

    // Connects to the test's next address, going on past those that fail at once.
    Step Advance(Test& test);
    void Finish(uint32_t key, Test& test, bool answered);

    int m_waitMs;
    std::map<uint32_t, Test> m_tests;
    std::vector<Result> m_ended; // ended outside Wait
};
