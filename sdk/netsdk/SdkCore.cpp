/*
 * Hands out sessions by handle and holds the settings and callbacks they use. Sessions enter a
 * table through the add methods, are looked up as shared pointers, and leave through the take
 * methods or cleanup(), so one still in use elsewhere outlives its entry. m_mutex guards the
 * tables, callbacks and timings; m_retiredMutex guards the threads left for cleanup() to join.
 * Playback threads call back in here for timings and callbacks, so m_mutex must not be held while
 * one is being joined.
 */
#include "SdkCore.h"

#include "LiveStream.h"
#include "LoginSession.h"
#include "LoginWatch.h"
#include "PlaybackSession.h"

namespace kelmsdk {

namespace {
// Kept per thread, so a failure on one thread does not overwrite the code another is about to
// read; an error set on a session's own thread is not seen by the application's threads.
thread_local uint32_t t_lastError = KELM_NET_NOERROR;

// Returns a shared copy made under the lock, so the session stays valid for the caller even if its
// entry is removed right after. An unknown handle gives null.
template <class Map>
typename Map::mapped_type find(std::mutex& mutex, Map& map, int32_t handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = map.find(handle);
    return it == map.end() ? nullptr : it->second;
}

// Lookup and removal happen under one lock, so when two threads close the same handle only one
// gets the session and the other gets null.
template <class Map>
typename Map::mapped_type take(std::mutex& mutex, Map& map, int32_t handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = map.find(handle);
    if (it == map.end())
        return nullptr;
    auto value = it->second;
    map.erase(it);
    return value;
}
} // namespace

void setLastError(uint32_t code)
{
    t_lastError = code;
}

uint32_t lastError()
{
    return t_lastError;
}

SdkCore& SdkCore::instance()
{
    static SdkCore core;
    return core;
}

SdkCore::SdkCore() : m_loginWatch(std::make_unique<LoginWatch>()) {}

SdkCore::~SdkCore()
{
    // This can follow the stop() in cleanup(), so LoginWatch::stop() has to bear being called
    // twice.
    m_loginWatch->stop();
}

void SdkCore::init(fDisConnect onDisconnect, uintptr_t user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_disconnect = {onDisconnect, user};
}

void SdkCore::cleanup()
{
    m_loginWatch->stop(); // logins in progress given up without their callbacks
    std::map<int32_t, std::shared_ptr<LoginSession>> logins;
    std::map<int32_t, std::shared_ptr<LiveStream>> lives;
    std::map<int32_t, std::shared_ptr<PlaybackSession>> plays;
    {
        // The tables are emptied under the lock but the sessions are stopped after it is released.
        // Stopping a playback joins its thread, which may itself be waiting for m_mutex in
        // timings() or subDisconnectCallback(); holding the lock here would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        logins.swap(m_logins);
        lives.swap(m_lives);
        plays.swap(m_plays);
        m_disconnect = {};
        m_subDisconnect = {};
        m_message = {};
    }
    for (auto& entry : plays)
        entry.second->stop();
    for (auto& entry : lives)
        entry.second->stop();
    for (auto& entry : logins)
        entry.second->close();
    // Collected after the sessions are stopped, because stopping one from its own thread adds that
    // thread to m_retired.
    std::vector<std::thread> retired;
    {
        std::lock_guard<std::mutex> lock(m_retiredMutex);
        retired.swap(m_retired);
    }
    for (auto& thread : retired) {
        // When cleanup() is called from a callback on a retired thread, that thread cannot join
        // itself and is detached instead.
        if (thread.get_id() != std::this_thread::get_id())
            thread.join();
        else
            thread.detach();
    }
}

Timings SdkCore::timings()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timings;
}

void SdkCore::setTimings(const NET_TIMINGS& t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A value of zero or less selects the built-in default, not the value set before. Connection
    // attempts are capped at 10: 25 becomes 10, and 0 becomes 1.
    const Timings defaults;
    m_timings.waitMs = t.nWaitTime > 0 ? t.nWaitTime : defaults.waitMs;
    m_timings.connectMs = t.nTiming2 > 0 ? t.nTiming2 : defaults.connectMs;
    m_timings.connectAttempts = t.nTiming3 > 0 ? (t.nTiming3 > 10 ? 10 : t.nTiming3) : defaults.connectAttempts;
    m_timings.keepAliveMs = t.nTiming5 > 0 ? t.nTiming5 : defaults.keepAliveMs;
}

void SdkCore::setSubDisconnect(fSubDisConnect f, uintptr_t user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_subDisconnect = {f, user};
}

void SdkCore::setMessage(fMessCallBack f, uintptr_t user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_message = {f, user};
}

// The function and its user value are copied together under the lock, so a caller cannot pair a
// new function with an old value. The caller invokes the copy with m_mutex free.
Registered<fDisConnect> SdkCore::disconnectCallback()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_disconnect;
}

Registered<fSubDisConnect> SdkCore::subDisconnectCallback()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_subDisconnect;
}

Registered<fMessCallBack> SdkCore::messageCallback()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_message;
}

// The caller must hold m_mutex. The three tables share this counter, so a number belongs to one
// kind of session only. The first handle is 1; 0 means the numbers have run out, and the add
// methods then store nothing.
int32_t SdkCore::nextHandle()
{
    if (m_lastHandle == INT32_MAX)
        return 0;
    return ++m_lastHandle;
}

int32_t SdkCore::addLogin(std::shared_ptr<LoginSession> s)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int32_t h = nextHandle();
    if (h)
        m_logins[h] = std::move(s);
    return h;
}

int32_t SdkCore::addLive(std::shared_ptr<LiveStream> s)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int32_t h = nextHandle();
    if (h)
        m_lives[h] = std::move(s);
    return h;
}

int32_t SdkCore::addPlayback(std::shared_ptr<PlaybackSession> s)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int32_t h = nextHandle();
    if (h)
        m_plays[h] = std::move(s);
    return h;
}

std::shared_ptr<LoginSession> SdkCore::login(int32_t handle) { return find(m_mutex, m_logins, handle); }
std::shared_ptr<LiveStream> SdkCore::live(int32_t handle) { return find(m_mutex, m_lives, handle); }
std::shared_ptr<PlaybackSession> SdkCore::playback(int32_t handle) { return find(m_mutex, m_plays, handle); }
std::shared_ptr<LoginSession> SdkCore::takeLogin(int32_t handle) { return take(m_mutex, m_logins, handle); }
std::shared_ptr<LiveStream> SdkCore::takeLive(int32_t handle) { return take(m_mutex, m_lives, handle); }
std::shared_ptr<PlaybackSession> SdkCore::takePlayback(int32_t handle) { return take(m_mutex, m_plays, handle); }

// Only unlinks the sessions and appends them to the caller's vectors; stopping them is left to the
// caller, outside the lock. erase() returns the next entry, so the iterator advances by hand only
// when nothing is removed.
void SdkCore::takeChildren(int32_t loginHandle, std::vector<std::shared_ptr<LiveStream>>& lives,
                           std::vector<std::shared_ptr<PlaybackSession>>& plays)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_lives.begin(); it != m_lives.end();) {
        if (it->second->loginHandle() == loginHandle) {
            lives.push_back(it->second);
            it = m_lives.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_plays.begin(); it != m_plays.end();) {
        if (it->second->loginHandle() == loginHandle) {
            plays.push_back(it->second);
            it = m_plays.erase(it);
        } else {
            ++it;
        }
    }
}

void SdkCore::retire(std::thread& thread)
{
    if (!thread.joinable())
        return;
    // A thread that joins itself would fail with a deadlock error, so it is parked here. Moving it
    // out leaves the session's thread object empty, which can then be destroyed without
    // terminating the process.
    if (thread.get_id() == std::this_thread::get_id()) {
        std::lock_guard<std::mutex> lock(m_retiredMutex);
        m_retired.push_back(std::move(thread));
        return;
    }
    thread.join();
}

} // namespace kelmsdk
