#pragma once

#include "kelmnetsdk.h"
#include "wire/WireSocket.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kelmsdk {

// How a login ended: a handle (0 on failure), the login error code (KELM_LOGIN_ERROR_*), the last error the
// caller is to see (KELM_NET_ERROR_*) and, on success, the device's reply.
struct LoginOutcome
{
    int32_t handle = 0;
    int32_t error = KELM_LOGIN_ERROR_OTHER;
    uint32_t netError = KELM_NET_ERROR_NETWORK;
    NET_LOGIN_REPLY reply = {};
};

// Every login in progress, carried out by one thread that holds no thread per login: the connects, the
// devices' hellos and the login replies of all of them are watched by one poll, each login within its own
// deadlines (the connect time-out per attempt, then the wait time from the connection over the hello and
// the reply). A login that succeeds becomes a LoginSession registered with SdkCore; its outcome goes to
// the login's done function on this thread.
class LoginWatch
{
public:
    using Done = std::function<void(int32_t request, const LoginOutcome& outcome)>;
    struct Target
    {
        bool resolved = false; // false: the login fails at once (no such host)
        sockaddr_in address = {};
        std::string addressText; // as given: the disconnect callback reports it
        int port = 0;
        std::string user;
        std::string password;
    };

    LoginWatch() = default;
    ~LoginWatch();
    LoginWatch(const LoginWatch&) = delete;
    LoginWatch& operator=(const LoginWatch&) = delete;

    // Begins a login: its request number (> 0), or 0 when the watch's thread cannot be started. done runs
    // once, on the watch's thread, never inside this call.
    int32_t start(Target target, Done done);
    // Gives up a login: true when it was still in progress (no done follows; a connection the device
    // accepted meanwhile is closed again). False when its done has run or is running: it has ended when
    // this returns, unless called from inside it.
    bool cancel(int32_t request);
    // Gives up every login in progress without its done and ends the thread.
    void stop();

private:
    enum class Stage { Start, Connecting, Hello, Reply };
    struct Attempt
    {
        Target target;
        Done done;
        Stage stage = Stage::Start;
        int attemptsLeft = 1;
        int connectMs = 0;
        int waitMs = 0;
        int connectingFd = -1;
        std::unique_ptr<kelmwire::WireSocket> socket;
        int64_t deadline = 0;
        bool cancelled = false;
        bool finished = false;
        LoginOutcome outcome;
        uint8_t token[kelmwire::kTokenSize] = {};
    };

    void run();
    void wake();
    // Under m_mutex: one step of a login, with the poll's events of its descriptor.
    void advance(Attempt& login, short events, int64_t now);
    void beginConnect(Attempt& login, int64_t now);
    void connectEnded(Attempt& login, kelmwire::WireSocket::ConnectResult result, int64_t now);
    void readMessages(Attempt& login);
    void takeHello(Attempt& login, const kelmwire::Message& message);
    void takeReply(Attempt& login, const kelmwire::Message& message);
    void fail(Attempt& login, int32_t error, uint32_t netError);
    int pollDescriptor(const Attempt& login) const;
    // Called with m_mutex held by lock; releases it while the session is made and done runs.
    void deliver(int32_t request, Attempt login, std::unique_lock<std::mutex>& lock);
    static void close(Attempt& login);

    std::mutex m_mutex;
    std::condition_variable m_delivered;
    std::map<int32_t, Attempt> m_logins;
    int32_t m_lastRequest = 0;
    int32_t m_delivering = 0;          // the login whose outcome is being handed over
    bool m_deliveringCancelled = false;
    bool m_inDone = false;             // its done is running
    bool m_stopping = false;
    int m_wakeFd = -1;
    std::thread m_thread;
};

} // namespace kelmsdk
