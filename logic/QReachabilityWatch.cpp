/*
 * Opens non-blocking TCP connections to learn which hosts answer. Start makes a test's first
 * attempt; Wait polls the pending sockets, judges those that connected, failed or ran out of time,
 * and moves failed tests on to their next address. Both use Advance to open sockets and Finish to
 * turn a test into a Result in m_ended, which Wait hands over. Between calls each entry of m_tests
 * has an open socket and a deadline. There is no lock, so calls must not overlap.
 */
#include "QReachabilityWatch.h"

#include "QCommon.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The steady clock keeps a change of the system time from stretching or cutting short a deadline.
int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Shortages on this side, not faults of the address: Advance stops on them instead of using up the
// addresses left.
bool OutOfDescriptors(int error)
{
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// A pending error that still means the host is there.
bool Answers(int pendingError)
{
    return pendingError != ETIMEDOUT && pendingError != ECONNREFUSED;
}

} // namespace

QReachabilityWatch::QReachabilityWatch(int waitMs)
    : m_waitMs(waitMs)
{
}

QReachabilityWatch::~QReachabilityWatch()
{
    Clear();
}

void QReachabilityWatch::Clear()
{
    for (auto& entry : m_tests) {
        if (entry.second.fd >= 0)
            ::close(entry.second.fd);
    }
    m_tests.clear();
    m_ended.clear();
}

bool QReachabilityWatch::Start(uint32_t key, const std::vector<uint32_t>& addresses, int port)
{
    Test test;
    test.addresses = addresses;
    test.port = port;
    const Step step = (port < 0 || port > 65535) ? Step::NoneLeft : Advance(test);
    if (step == Step::NoSocket)
        return false;
    // Stored even when already over, since Finish erases by key. A port out of range or an empty
    // address list ends here as unanswered, still returns true, and is reported by the next Wait.
    Test& stored = m_tests[key] = test;
    if (step != Step::Pending)
        Finish(key, stored, step == Step::Answered);
    return true;
}

QReachabilityWatch::Step QReachabilityWatch::Advance(Test& test)
{
    // next stays on the address that is pending or answered; Finish reads it to fill in the
    // result.
    for (; test.next < test.addresses.size(); ++test.next) {
        // A fresh socket per address: a socket whose non-blocking connect failed cannot be reused.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            if (OutOfDescriptors(errno))
                return Step::NoSocket;
            continue;
        }
        sockaddr_in target = {};
        target.sin_family = AF_INET;
        target.sin_port = htons(uint16_t(test.port));
        target.sin_addr.s_addr = test.addresses[test.next];
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
            ::close(fd);
            return Step::Answered;
        }
        if (errno == EINPROGRESS) {
            test.fd = fd;
            test.deadline = NowMs() + m_waitMs;
            return Step::Pending;
        }
        ::close(fd);
    }
    return Step::NoneLeft;
}

// test refers into m_tests, so it is gone after the erase at the end, and callers must not touch
// it again.
void QReachabilityWatch::Finish(uint32_t key, Test& test, bool answered)
{
    Result result;
    result.key = key;
    result.answered = answered;
    if (answered)
        QCommon::ConvertToIPStr(test.addresses[test.next], result.address);
    if (test.fd >= 0)
        ::close(test.fd);
    m_ended.push_back(result);
    m_tests.erase(key);
}

void QReachabilityWatch::Wait(int timeoutMs, int wakeFd, std::vector<Result>& ended)
{
    // watched[k] belongs to keys[k], so wakeFd goes in last. The keys are copied because Finish
    // erases from the map during the later loop.
    std::vector<pollfd> watched;
    std::vector<uint32_t> keys;
    watched.reserve(m_tests.size() + 1);
    keys.reserve(m_tests.size());
    int64_t nearest = -1;
    for (const auto& entry : m_tests) {
        watched.push_back(pollfd{entry.second.fd, POLLOUT, 0});
        keys.push_back(entry.first);
        if (nearest < 0 || entry.second.deadline < nearest)
            nearest = entry.second.deadline;
    }
    if (wakeFd >= 0)
        watched.push_back(pollfd{wakeFd, POLLIN, 0});

    int wait = timeoutMs;
    // With timeoutMs 5000 or -1 and the nearest deadline 1200 ms away, the wait is 1200. A
    // deadline already past gives 0, as a negative wait would block without limit.
    if (nearest >= 0) {
        const int untilDeadline = int(std::max<int64_t>(0, nearest - NowMs()));
        wait = wait < 0 ? untilDeadline : std::min(wait, untilDeadline);
    }
    if (!m_ended.empty())
        wait = 0;
    int ready;
    do {
        ready = ::poll(watched.data(), nfds_t(watched.size()), wait);
    } while (ready < 0 && errno == EINTR);

    const int64_t now = NowMs();
    for (size_t k = 0; k < keys.size(); ++k) {
        Test& test = m_tests[keys[k]];
        bool failed = false;
        if (ready > 0 && watched[k].revents != 0) {
            int pending = 0;
            socklen_t length = sizeof pending;
            if (::getsockopt(test.fd, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 && Answers(pending)) {
                Finish(keys[k], test, true);
                continue;
            }
            failed = true;
        }
        if (!failed && test.deadline > now)
            continue;
        ::close(test.fd);
        test.fd = -1;
        // Advance begins at next, so the failed address must be stepped over first. The new
        // connect gets a full wait time and is polled from the next Wait on.
        ++test.next;
        const Step step = Advance(test);
        if (step == Step::Pending)
            continue;
        // Out of descriptors midway counts as no answer from the addresses left.
        Finish(keys[k], test, step == Step::Answered);
    }
    ended.insert(ended.end(), m_ended.begin(), m_ended.end());
    m_ended.clear();
}
