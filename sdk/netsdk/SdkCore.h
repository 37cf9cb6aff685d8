#pragma once

#include "kelmnetsdk.h"

#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kelmsdk {

class LoginSession;
class LoginWatch;
class LiveStream;
class PlaybackSession;

struct Timings
{
    int waitMs = 5000;
    int connectMs = 3000;
    int connectAttempts = 1;
    int keepAliveMs = 2000;
};

template <class F>
struct Registered
{
    F function = nullptr;
    uintptr_t user = 0;
};

// The SDK's process-wide state: timings, registered callbacks and the handle tables. Handles are never
// reused within a process, so a stale handle can never reach another session.
class SdkCore
{
public:
    static SdkCore& instance();
    ~SdkCore();

    void init(fDisConnect onDisconnect, uintptr_t user);
    void cleanup();

    Timings timings();
    void setTimings(const NET_TIMINGS& timings);
    int waitFor(int32_t waitMs) { return waitMs > 0 ? waitMs : timings().waitMs; }

    void setSubDisconnect(fSubDisConnect f, uintptr_t user);
    void setMessage(fMessCallBack f, uintptr_t user);
    Registered<fDisConnect> disconnectCallback();
    Registered<fSubDisConnect> subDisconnectCallback();
    Registered<fMessCallBack> messageCallback();

    int32_t addLogin(std::shared_ptr<LoginSession> s);
    int32_t addLive(std::shared_ptr<LiveStream> s);
    int32_t addPlayback(std::shared_ptr<PlaybackSession> s);
    std::shared_ptr<LoginSession> login(int32_t handle);
    std::shared_ptr<LiveStream> live(int32_t handle);
    std::shared_ptr<PlaybackSession> playback(int32_t handle);
    std::shared_ptr<LoginSession> takeLogin(int32_t handle);
    std::shared_ptr<LiveStream> takeLive(int32_t handle);
    std::shared_ptr<PlaybackSession> takePlayback(int32_t handle);
    // Removes and returns the streams and playbacks opened through a login.
    void takeChildren(int32_t loginHandle, std::vector<std::shared_ptr<LiveStream>>& lives,
                      std::vector<std::shared_ptr<PlaybackSession>>& plays);

    // Joins a finished session's thread, or keeps it for CLIENT_Cleanup when called on that thread.
    void retire(std::thread& thread);

    // The logins in progress.
    LoginWatch& loginWatch() { return *m_loginWatch; }

private:
    SdkCore();
    int32_t nextHandle();

    std::mutex m_mutex;
    Timings m_timings;
    Registered<fDisConnect> m_disconnect;
    Registered<fSubDisConnect> m_subDisconnect;
    Registered<fMessCallBack> m_message;
    int32_t m_lastHandle = 0;
    std::map<int32_t, std::shared_ptr<LoginSession>> m_logins;
    std::map<int32_t, std::shared_ptr<LiveStream>> m_lives;
    std::map<int32_t, std::shared_ptr<PlaybackSession>> m_plays;
    std::mutex m_retiredMutex;
    std::vector<std::thread> m_retired;
    std::unique_ptr<LoginWatch> m_loginWatch; // last: its thread ends before the rest goes
};

void setLastError(uint32_t code);
uint32_t lastError();

} // namespace kelmsdk
