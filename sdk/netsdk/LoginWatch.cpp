/*
 * Carries logins from connect to accepted session as a small state machine driven by one poll
 * loop. start and cancel change the table of attempts under the mutex and wake the loop; run moves
 * each attempt through connect, hello and reply until it is marked finished. Finished attempts
 * leave the table and go to deliver, which makes the session and calls the done function with the
 * mutex released. An attempt that still owns its socket when it finishes was accepted; fail drops
 * the socket, and deliver tells the two apart by that.
 */
#include "LoginWatch.h"

#include "LoginSession.h"
#include "SdkCore.h"
#include "SessionLink.h"
#include "wire/WireAuth.h"
#include "wire/WireMessages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace kelmsdk {

using namespace kelmwire;

LoginWatch::~LoginWatch()
{
    stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

int32_t LoginWatch::start(Target target, Done done)
{
    const Timings t = SdkCore::instance().timings();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Made on the first start and kept across stop, so a later start uses the same descriptor; the
    // destructor closes it.
    if (m_wakeFd < 0)
        m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0)
        return 0;
    if (!m_thread.joinable()) {
        m_stopping = false;
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            return 0;
        }
    }
    // Numbers are not used twice, so a late cancel cannot hit another login, and the count ends at
    // INT32_MAX instead of overflowing. 0 stays free to mean no request, here and in m_delivering.
    if (m_lastRequest == INT32_MAX)
        return 0;
    const int32_t request = ++m_lastRequest;
    Attempt& login = m_logins[request];
    login.target = std::move(target);
    login.done = std::move(done);
    // The timings are copied, so a later change of them leaves this login alone. A connectAttempts
    // of 3 means three connects in all; 0 or less counts as 1.
    login.attemptsLeft = t.connectAttempts > 0 ? t.connectAttempts : 1;
    login.connectMs = t.connectMs;
    login.waitMs = t.waitMs;
    wake();
    return request;
}

bool LoginWatch::cancel(int32_t request)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto found = m_logins.find(request);
    if (found != m_logins.end()) {
        if (found->second.cancelled)
            return false;
        found->second.cancelled = true; // the thread closes it
        wake();
        return true;
    }
    // The loop takes a login out of the table and sets m_delivering under one hold of the mutex,
    // so a number found in neither place has ended or was never given out.
    if (m_delivering != request)
        return false;
    // The session may be in the making with the mutex released; deliver sees the flag when it
    // locks again and closes the session instead of calling done.
    if (!m_inDone) {
        m_deliveringCancelled = true;
        return true;
    }
    // A wait on the watch's own thread would never end, because m_delivering is cleared after the
    // done returns.
    if (std::this_thread::get_id() != m_thread.get_id())
        m_delivered.wait(lock, [&] { return m_delivering != request; });
    return false;
}

void LoginWatch::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    wake();
    // Moved out under the mutex, so a second stop finds nothing to join. The join must follow the
    // unlock, because run needs the mutex to leave its loop.
    std::thread thread = std::move(m_thread);
    lock.unlock();
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach(); // from a login's done: the loop ends once it returns
    else
        thread.join();
}

void LoginWatch::wake()
{
    const uint64_t one = 1;
    // The result can be ignored: the write fails with EAGAIN when the counter is full, and then
    // the descriptor is readable anyway and the poll wakes.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void LoginWatch::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    std::vector<pollfd> watched;
    std::vector<int32_t> ids;
    std::vector<int32_t> finished;
    while (!m_stopping) {
        const int64_t now = monotonicMs();
        finished.clear();
        for (auto it = m_logins.begin(); it != m_logins.end();) {
            Attempt& login = it->second;
            if (login.cancelled) {
                close(login);
                it = m_logins.erase(it);
                continue;
            }
            if (login.stage == Stage::Start)
                beginConnect(login, now);
            // Tested after beginConnect, which can finish an attempt at once, for example for a
            // host that did not resolve.
            if (login.finished)
                finished.push_back(it->first);
            ++it;
        }
        if (!finished.empty()) {
            // deliver releases the mutex, so logins can be added or cancelled between two
            // deliveries; each number is looked up again instead of keeping iterators.
            for (int32_t request : finished) {
                const auto found = m_logins.find(request);
                if (found == m_logins.end() || found->second.cancelled || m_stopping)
                    continue;
                Attempt login = std::move(found->second);
                m_logins.erase(found);
                deliver(request, std::move(login), lock);
            }
            continue;
        }

        watched.clear();
        ids.clear();
        int64_t nearest = -1;
        for (const auto& entry : m_logins) {
            const Attempt& login = entry.second;
            const short events = login.stage == Stage::Connecting ? POLLOUT : POLLIN;
            watched.push_back(pollfd{pollDescriptor(login), events, 0});
            ids.push_back(entry.first);
            if (nearest < 0 || login.deadline < nearest)
                nearest = login.deadline;
        }
        watched.push_back(pollfd{m_wakeFd, POLLIN, 0});
        // Sleeps until the nearest deadline: with deadlines at 5000 and 7000 and now at 4200 that
        // is 800 ms. A deadline already past gives 0, and an empty table gives -1, which waits for
        // a wake.
        const int wait = nearest < 0 ? -1 : static_cast<int>(std::max<int64_t>(0, nearest - now));
        lock.unlock();
        int ready;
        do {
            ready = ::poll(watched.data(), static_cast<nfds_t>(watched.size()), wait);
        } while (ready < 0 && errno == EINTR);
        lock.lock();
        // One read resets the eventfd's counter, however many wakes it holds; with none pending
        // the non-blocking read just fails.
        uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t drained = ::read(m_wakeFd, &wakes, sizeof wakes);

        const int64_t after = monotonicMs();
        // Advances the logins that were polled. One started during the poll is still in Start and
        // gets its connect on the next pass.
        for (size_t k = 0; k < ids.size(); ++k) {
            const auto found = m_logins.find(ids[k]);
            if (found == m_logins.end() || found->second.cancelled)
                continue;
            advance(found->second, ready > 0 ? watched[k].revents : 0, after);
        }
    }
    for (auto& entry : m_logins)
        close(entry.second);
    m_logins.clear();
}

int LoginWatch::pollDescriptor(const Attempt& login) const
{
    return login.stage == Stage::Connecting ? login.connectingFd : login.socket ? login.socket->fd() : -1;
}

void LoginWatch::advance(Attempt& login, short events, int64_t now)
{
    if (login.stage == Stage::Connecting) {
        // Errors and hang-ups count as events too; connectOutcome says what the connect came to.
        if (events != 0)
            connectEnded(login, WireSocket::connectOutcome(login.connectingFd), now);
        else if (now >= login.deadline)
            connectEnded(login, WireSocket::ConnectResult::TimedOut, now);
        return;
    }
    // Read before the deadline is tested, so a reply that is already here when time runs out still
    // counts.
    if (events != 0)
        readMessages(login);
    if (!login.finished && now >= login.deadline)
        fail(login, KELM_LOGIN_ERROR_TIMEOUT, KELM_NET_ERROR_TIMEOUT);
}

// Calls connectEnded when the connect is decided at once, and connectEnded calls back here for the
// next attempt; attemptsLeft bounds the recursion. Each attempt gets the full connectMs: three
// attempts of 1500 ms at a silent host fail after about 4500 ms.
void LoginWatch::beginConnect(Attempt& login, int64_t now)
{
    if (!login.target.resolved) {
        fail(login, KELM_LOGIN_ERROR_OTHER, KELM_NET_ERROR_NETWORK);
        return;
    }
    WireSocket::ConnectResult result;
    const int fd = WireSocket::beginConnect(login.target.address, &result);
    if (fd < 0) {
        connectEnded(login, result, now);
        return;
    }
    login.connectingFd = fd;
    login.stage = Stage::Connecting;
    login.deadline = now + login.connectMs;
    if (result == WireSocket::ConnectResult::Connected)
        connectEnded(login, result, now);
}

void LoginWatch::connectEnded(Attempt& login, WireSocket::ConnectResult result, int64_t now)
{
    if (result == WireSocket::ConnectResult::Connected) {
        login.socket = std::make_unique<WireSocket>(login.connectingFd);
        // The WireSocket has the descriptor now; resetting this one keeps close from closing it as
        // well.
        login.connectingFd = -1;
        login.stage = Stage::Hello;
        login.deadline = now + login.waitMs; // over the hello and the reply
        return;
    }
    if (login.connectingFd >= 0)
        ::close(login.connectingFd);
    login.connectingFd = -1;
    if (--login.attemptsLeft > 0) {
        beginConnect(login, now);
        return;
    }
    const bool timedOut = result == WireSocket::ConnectResult::TimedOut;
    fail(login, timedOut ? KELM_LOGIN_ERROR_TIMEOUT : KELM_LOGIN_ERROR_OTHER,
         timedOut ? KELM_NET_ERROR_TIMEOUT : KELM_NET_ERROR_NETWORK);
}

void LoginWatch::readMessages(Attempt& login)
{
    // takeHello and takeReply may call fail, which drops the socket, so finished is tested before
    // each read. The loop also ends at an accepted reply, leaving what follows on the connection
    // to the session.
    while (!login.finished) {
        Message message;
        const WireSocket::ReadResult read = login.socket->readAvailable(message);
        if (read == WireSocket::ReadResult::Timeout)
            return;
        if (read != WireSocket::ReadResult::Message) {
            fail(login, KELM_LOGIN_ERROR_OTHER, KELM_NET_ERROR_NETWORK);
            return;
        }
        if (login.stage == Stage::Hello)
            takeHello(login, message);
        else
            takeReply(login, message);
    }
}

void LoginWatch::takeHello(Attempt& login, const Message& message)
{
    HelloMsg hello;
    if (message.type != Hello || message.seq != 0 || !decode(message.payload, hello) || hello.version != kVersion) {
        fail(login, KELM_LOGIN_ERROR_OTHER, KELM_NET_ERROR_NETWORK);
        return;
    }
    LoginRequest request;
    // Cut before the MAC is made, so that the MAC covers the very name that is sent.
    request.user = login.target.user.substr(0, kMaxUserName);
    loginMac(login.target.password, hello.nonce, request.user, request.mac);
    std::fill(login.target.password.begin(), login.target.password.end(), '\0');
    // A first message of a fresh connection fits its send buffer: no wait.
    if (!login.socket->write(kelmwire::Login, kOpeningSeq, encode(request), 0)) {
        fail(login, KELM_LOGIN_ERROR_OTHER, KELM_NET_ERROR_NETWORK);
        return;
    }
    login.stage = Stage::Reply;
}

void LoginWatch::takeReply(Attempt& login, const Message& message)
{
    LoginReply answer;
    if (message.type != (kelmwire::Login | kReplyBit) || message.seq != kOpeningSeq || !decode(message.payload, answer)) {
        fail(login, KELM_LOGIN_ERROR_OTHER, KELM_NET_ERROR_NETWORK);
        return;
    }
    if (answer.error != 0) {
        fail(login, answer.error, KELM_NET_ERROR_REFUSED);
        return;
    }
    NET_LOGIN_REPLY& reply = login.outcome.reply;
    std::memset(&reply, 0, sizeof reply);
    std::memcpy(reply.serialNumber, answer.serial.data(),
                std::min(answer.serial.size(), sizeof reply.serialNumber));
    reply.alarmInCount = answer.alarmInCount;
    reply.alarmOutCount = answer.alarmOutCount;
    reply.diskCount = answer.diskCount;
    reply.deviceTypeCode = answer.deviceTypeCode;
    reply.channelCount = answer.channelCount;
    std::memcpy(login.token, answer.token, sizeof login.token);
    login.outcome.error = 0;
    login.outcome.netError = KELM_NET_NOERROR;
    login.finished = true;
}

void LoginWatch::fail(Attempt& login, int32_t error, uint32_t netError)
{
    login.outcome = LoginOutcome();
    login.outcome.error = error;
    login.outcome.netError = netError;
    login.finished = true;
    close(login);
}

// May run twice on one attempt, as after fail, so it leaves nothing that a second call would close
// again.
void LoginWatch::close(Attempt& login)
{
    if (login.connectingFd >= 0)
        ::close(login.connectingFd);
    login.connectingFd = -1;
    login.socket.reset();
    std::fill(login.target.password.begin(), login.target.password.end(), '\0');
}

void LoginWatch::deliver(int32_t request, Attempt login, std::unique_lock<std::mutex>& lock)
{
    m_delivering = request;
    m_deliveringCancelled = false;
    lock.unlock();
    LoginOutcome outcome = login.outcome;
    if (login.socket) { // the device accepted the login
        auto session = LoginSession::adopt(std::move(login.socket), login.target.addressText, login.target.port,
                                           login.token);
        // A session that gets no handle is not started, and the caller sees a failed login.
        outcome.handle = SdkCore::instance().addLogin(session);
        if (outcome.handle) {
            session->start(outcome.handle);
        } else {
            outcome = LoginOutcome();
            outcome.netError = KELM_NET_ERROR_SYSTEM;
        }
    }
    lock.lock();
    // This test and the setting of m_inDone share one hold of the mutex: a cancel either comes
    // before and prevents the done, or comes after and waits for it.
    if (m_deliveringCancelled) {
        lock.unlock();
        if (auto session = outcome.handle ? SdkCore::instance().takeLogin(outcome.handle) : nullptr)
            session->close();
        lock.lock();
    } else {
        m_inDone = true;
        lock.unlock();
        login.done(request, outcome);
        lock.lock();
        m_inDone = false;
    }
    m_delivering = 0;
    m_delivered.notify_all();
}

} // namespace kelmsdk
