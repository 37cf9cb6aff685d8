/*
 * Plays the SDK's live-stream and PTZ side from one shared State, which the test scripts and reads
 * through the namespace functions while the logic calls the CLIENT_ functions. A stream is entered
 * by CLIENT_RealPlayEx, gets its callback from CLIENT_SetRealDataCallBack, is fed by deliver() and
 * is closed, but kept in the map, by CLIENT_StopRealPlay. One mutex guards all of the state, and
 * hooks and data callbacks run with it released so that they can call back in here. Call reset()
 * between tests, because the state lives as long as the process.
 */
#include "ScriptedLiveSdk.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace ScriptedLiveSdk {

namespace {

struct Stream
{
    fRealDataCallBack callback = nullptr;
    uintptr_t user = 0;
    // Cleared by CLIENT_StopRealPlay and not set again; the entry stays, so a late deliver() finds
    // it closed.
    bool open = true;
    int deliveries = 0; // callbacks in progress
};

struct State
{
    std::mutex mutex;
    // Shared by all streams and signalled after each delivery, so a waiter has to check its own
    // stream's count again.
    std::condition_variable idle;
    std::deque<int32_t> queuedHandles;
    int32_t nextHandle = 1001;
    std::map<int32_t, Stream> streams;
    std::vector<RealPlayCall> realPlays;
    std::vector<int32_t> stopped;
    std::map<int32_t, int32_t> flux;
    std::map<int32_t, int> fluxQueries;
    std::vector<PtzCall> ptz;
    // Holds commands and pauses together, since ptz alone cannot show where a pause fell between
    // two commands.
    std::vector<std::string> ptzLog;
    std::map<std::string, std::function<void()>> hooks;
};

State& state()
{
    static State instance;
    return instance;
}

// Copies the hook under the lock and runs the copy after releasing it. The mutex is not recursive,
// so a hook that called realPlays() or deliver() with the lock held would deadlock.
void runHook(const std::string& function)
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        auto found = state().hooks.find(function);
        if (found != state().hooks.end())
            hook = found->second;
    }
    if (hook)
        hook();
}

} // namespace

// Call it only when no delivery is in progress: deliver() goes back to its stream's entry after
// the callback to count itself out.
void reset()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queuedHandles.clear();
    s.nextHandle = 1001;
    s.streams.clear();
    s.realPlays.clear();
    s.stopped.clear();
    s.flux.clear();
    s.fluxQueries.clear();
    s.ptz.clear();
    s.ptzLog.clear();
    s.hooks.clear();
}

// Appends to results still waiting. Queueing {0, 55} refuses the next call, gives 55 to the one
// after, and leaves the numbering from 1001 untouched.
void queueRealPlayResults(const std::vector<int32_t>& handles)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().queuedHandles.insert(state().queuedHandles.end(), handles.begin(), handles.end());
}

std::vector<RealPlayCall> realPlays()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().realPlays;
}

std::vector<int32_t> stoppedStreams()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().stopped;
}

bool isOpen(int32_t handle)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    auto found = state().streams.find(handle);
    return found != state().streams.end() && found->second.open;
}

int openStreamCount()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    int open = 0;
    for (const auto& stream : state().streams)
        open += stream.second.open ? 1 : 0;
    return open;
}

void setFlux(int32_t handle, int32_t bytesPerSecond)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().flux[handle] = bytesPerSecond;
}

// Counts queries for handles that were never opened as well.
int fluxQueries(int32_t handle)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    auto found = state().fluxQueries.find(handle);
    return found == state().fluxQueries.end() ? 0 : found->second;
}

std::vector<PtzCall> ptzCalls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().ptz;
}

void notePause(int milliseconds)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().ptzLog.push_back("pause " + std::to_string(milliseconds));
}

std::vector<std::string> ptzLog()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().ptzLog;
}

void onCall(const std::string& function, std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().hooks[function] = std::move(hook);
}

// The callback runs on the calling thread, and deliver() returns only once it has finished.
bool deliver(int32_t handle, const uint8_t* data, uint32_t size)
{
    State& s = state();
    fRealDataCallBack callback = nullptr;
    uintptr_t user = 0;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto found = s.streams.find(handle);
        if (found == s.streams.end() || !found->second.open || !found->second.callback)
            return false;
        callback = found->second.callback;
        user = found->second.user;
        // Counted under the same lock as the open check, so a stop either comes first and prevents
        // the delivery or sees it and waits.
        ++found->second.deliveries;
    }
    callback(handle, KELM_DATA_STREAM, const_cast<uint8_t*>(data), size, user);
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.streams[handle].deliveries;
    s.idle.notify_all();
    return true;
}

} // namespace ScriptedLiveSdk

using namespace ScriptedLiveSdk;

extern "C" {

int32_t CLIENT_RealPlayEx(int32_t loginHandle, int32_t channel, KELM_HWND, int32_t playType)
{
    // The hook runs before the call is recorded and its result chosen, so a result queued by the
    // hook can still serve this very call.
    runHook("CLIENT_RealPlayEx");
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.realPlays.push_back({loginHandle, channel, playType});
    int32_t handle = 0;
    if (!s.queuedHandles.empty()) {
        handle = s.queuedHandles.front();
        s.queuedHandles.pop_front();
    } else {
        handle = s.nextHandle++;
    }
    // A refused call is recorded in realPlays but gets no stream. A queued handle that was used
    // before starts again with a fresh, open stream.
    if (handle != 0)
        s.streams[handle] = Stream();
    return handle;
}

int32_t CLIENT_SetRealDataCallBack(int32_t streamHandle, fRealDataCallBack onData, uintptr_t user)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    auto found = state().streams.find(streamHandle);
    if (found == state().streams.end() || !found->second.open)
        return 0;
    found->second.callback = onData;
    found->second.user = user;
    return 1;
}

// Must not be called from the data callback of the same stream, because it would wait for the
// delivery it is running in.
int32_t CLIENT_StopRealPlay(int32_t streamHandle)
{
    runHook("CLIENT_StopRealPlay");
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    // Recorded even for an unknown handle, so the list shows each stop asked for, repeats
    // included.
    s.stopped.push_back(streamHandle);
    auto found = s.streams.find(streamHandle);
    if (found == s.streams.end())
        return 0;
    // Closed before the wait, so no new delivery can start while the running ones finish. The wait
    // releases the mutex, which deliver() needs to count down.
    found->second.open = false;
    s.idle.wait(lock, [&] { return s.streams[streamHandle].deliveries == 0; });
    return 1;
}

int32_t CLIENT_GetStatiscFlux(int32_t, int32_t streamHandle)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    ++state().fluxQueries[streamHandle];
    auto found = state().flux.find(streamHandle);
    return found == state().flux.end() ? 0 : found->second;
}

int32_t CLIENT_KELMPTZControlEx(int32_t loginHandle, int32_t channel, uint32_t command, int32_t param1,
                                int32_t param2, int32_t param3, int32_t stop)
{
    runHook("CLIENT_KELMPTZControlEx");
    std::lock_guard<std::mutex> lock(state().mutex);
    state().ptz.push_back({loginHandle, channel, command, param1, param2, param3, stop});
    // Command 4 with parameters 0, 5, 0 and stop 1 is logged as "4 0 5 0 1".
    state().ptzLog.push_back(std::to_string(command) + " " + std::to_string(param1) + " " + std::to_string(param2)
                             + " " + std::to_string(param3) + " " + std::to_string(stop));
    return 1;
}

} // extern "C"
