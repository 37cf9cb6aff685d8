/*
 * Answers the recording calls from a script the test sets beforehand and logs what was asked, so
 * the logic runs without a device. The test queues answers and hooks through the namespace
 * functions; the extern "C" functions take them and append to the logs. A play start stores its
 * callbacks under the handle it returns, deliver() and position() find them there, and a stop
 * closes the entry. The state is one Script behind one mutex, released before a hook or callback
 * runs because those may call back in here. It lasts as long as the process, so tests must call
 * reset() between them.
 */
#include "ScriptedReplaySdk.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

namespace {

using namespace ScriptedReplaySdk;

// One started play. The entry stays in the map after a stop with open set to false, so late
// deliveries are refused while inFlight can still be counted down. The Script's mutex guards these
// fields.
struct Play
{
    fDownLoadPosCallBack onPosition = nullptr;
    fDataCallBack onData = nullptr;
    bool open = true;
    int inFlight = 0;
};

struct Script
{
    std::mutex mutex;
    // Shared by the plays, so a waiting stop checks the count of its own handle each time it is
    // woken.
    std::condition_variable idle;
    int32_t queryTimeFound = 0;
    int32_t queryTimeResult = 1;
    std::vector<QueryTimeCall> queryTimeCalls;
    std::deque<QueryFileAnswer> queryFileAnswers;
    std::vector<QueryFileCall> queryFileCalls;
    std::deque<int32_t> playResults;
    int32_t nextHandle = 2001;
    std::vector<PlayCall> playCalls;
    std::vector<SeekCall> seekCalls;
    std::vector<int32_t> stoppedPlays;
    std::map<int32_t, Play> plays;
    bool stopTimedOut = false;
    std::deque<int32_t> downloadResults;
    uint32_t lastError = 0;
    std::vector<DownloadCall> downloadCalls;
    std::vector<int32_t> stoppedDownloads;
    std::map<std::string, std::function<void(int32_t)>> hooks;
};

// Built on first use, and only once even if two threads get here together. The test's functions
// and the SDK functions work on this same object.
Script& script()
{
    static Script s;
    return s;
}

// Copies the hook under the lock and calls it after the lock is released. The mutex is not
// recursive, so a hook calling deliver(), isOpen() or another function here would otherwise
// deadlock. The copy also lets a hook replace itself through onCall() while it runs.
void runHook(const std::string& function, int32_t handle = 0)
{
    std::function<void(int32_t)> hook;
    {
        Script& s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto found = s.hooks.find(function);
        if (found != s.hooks.end())
            hook = found->second;
    }
    if (hook)
        hook(handle);
}

// A null time is logged as an all-zero one, so the logs cannot tell the two apart.
NET_TIME timeOrZero(const NET_TIME* time)
{
    return time ? *time : NET_TIME{};
}

// Shared by both kinds of play start. A queued result is used before a fresh handle and does not
// advance nextHandle: with 0 and 7 queued, three starts return 0, 7 and 2001.
int32_t startPlay(PlayCall call, fDownLoadPosCallBack onPosition, fDataCallBack onData)
{
    int32_t handle = 0;
    {
        Script& s = script();
        std::lock_guard<std::mutex> lock(s.mutex);
        if (!s.playResults.empty()) {
            handle = s.playResults.front();
            s.playResults.pop_front();
        } else {
            handle = s.nextHandle++;
        }
        call.handle = handle;
        s.playCalls.push_back(call);
        // A refused start is logged but gets no entry, so isOpen(0) stays false. A handle that is
        // queued again replaces its old entry and is open once more.
        if (handle != 0) {
            Play play;
            play.onPosition = onPosition;
            play.onData = onData;
            s.plays[handle] = play;
        }
    }
    // The play is registered by now, so the hook can already deliver data to it before the caller
    // has learned the handle.
    runHook(call.byTime ? "CLIENT_PlayBackByTimeEx" : "CLIENT_PlayBackByRecordFileEx", handle);
    return handle;
}

} // namespace

namespace ScriptedReplaySdk {

// Puts back the starting values, handle numbering included. Call it when no delivery is running:
// the plays are dropped without waiting for their callbacks.
void reset()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queryTimeFound = 0;
    s.queryTimeResult = 1;
    s.queryTimeCalls.clear();
    s.queryFileAnswers.clear();
    s.queryFileCalls.clear();
    s.playResults.clear();
    s.nextHandle = 2001;
    s.playCalls.clear();
    s.seekCalls.clear();
    s.stoppedPlays.clear();
    s.plays.clear();
    s.stopTimedOut = false;
    s.downloadResults.clear();
    s.lastError = 0;
    s.downloadCalls.clear();
    s.stoppedDownloads.clear();
    s.hooks.clear();
}

// This answer is not used up: it serves each later query until it is set again or reset.
void setQueryTime(int32_t found, int32_t result)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queryTimeFound = found;
    s.queryTimeResult = result;
}

std::vector<QueryTimeCall> queryTimeCalls()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.queryTimeCalls;
}

void queueQueryFile(const QueryFileAnswer& answer)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.queryFileAnswers.push_back(answer);
}

std::vector<QueryFileCall> queryFileCalls()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.queryFileCalls;
}

void queuePlayResults(const std::vector<int32_t>& handles)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.playResults.insert(s.playResults.end(), handles.begin(), handles.end());
}

std::vector<PlayCall> playCalls()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.playCalls;
}

std::vector<SeekCall> seekCalls()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.seekCalls;
}

std::vector<int32_t> stoppedPlays()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stoppedPlays;
}

bool isOpen(int32_t handle)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.plays.find(handle);
    return found != s.plays.end() && found->second.open;
}

// Stopped plays are still in the map, so its size would count too many.
int openPlayCount()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    int open = 0;
    for (const auto& entry : s.plays)
        open += entry.second.open ? 1 : 0;
    return open;
}

bool stopTimedOut()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stopTimedOut;
}

int inFlight(int32_t handle)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.plays.find(handle);
    return found != s.plays.end() ? found->second.inFlight : 0;
}

void queueDownloadResults(const std::vector<int32_t>& handles)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.downloadResults.insert(s.downloadResults.end(), handles.begin(), handles.end());
}

// The code stays until it is set again or reset. Failing calls do not change it, so a test sets it
// along with the refusal it queues.
void setLastError(uint32_t error)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lastError = error;
}

std::vector<DownloadCall> downloadCalls()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.downloadCalls;
}

std::vector<int32_t> stoppedDownloads()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.stoppedDownloads;
}

void onCall(const std::string& function, std::function<void(int32_t)> hook)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hooks[function] = std::move(hook);
}

// Counts the delivery in under the lock, runs the callback without it, then counts it out. A stop
// that comes in between sees the count and waits. A play started without a data callback gives -1,
// just like a closed one.
int deliver(int32_t handle, const uint8_t* data, uint32_t size)
{
    Script& s = script();
    fDataCallBack onData = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto found = s.plays.find(handle);
        if (found == s.plays.end() || !found->second.open || !found->second.onData)
            return -1;
        onData = found->second.onData;
        // Raised under the same lock as the check for open, so no stop can slip in between and
        // return while this callback is about to run.
        ++found->second.inFlight;
    }
    // The callback type takes a writable pointer, hence the cast. The user value given at the
    // start is not kept; the callback gets 0.
    const int32_t taken = onData(handle, KELM_DATA_STREAM, const_cast<uint8_t*>(data), size, 0);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        --s.plays[handle].inFlight;
    }
    s.idle.notify_all();
    return taken ? 1 : 0;
}

// The join comes before result is read, so the plain int needs no lock. Don't call it while
// holding a lock the callback needs, as the join would then never end.
int deliverFromThread(int32_t handle, const uint8_t* data, uint32_t size)
{
    int result = -1;
    std::thread sdkThread([&] { result = deliver(handle, data, size); });
    sdkThread.join();
    return result;
}

// Follows the same counting as deliver(), so a stop waits for a position report too. The
// callback's own outcome is not reported.
bool position(int32_t handle, uint32_t total, uint32_t done)
{
    Script& s = script();
    fDownLoadPosCallBack onPosition = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        auto found = s.plays.find(handle);
        if (found == s.plays.end() || !found->second.open || !found->second.onPosition)
            return false;
        onPosition = found->second.onPosition;
        ++found->second.inFlight;
    }
    onPosition(handle, total, done, 0);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        --s.plays[handle].inFlight;
    }
    s.idle.notify_all();
    return true;
}

} // namespace ScriptedReplaySdk

extern "C" {

int32_t CLIENT_QueryRecordTime(int32_t loginHandle, int32_t channel, int32_t recordType, const NET_TIME* start,
                               const NET_TIME* end, const char* condition, int32_t* found, int32_t waitMs)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The values fill the struct by position, so their order must match the fields of
    // QueryTimeCall.
    s.queryTimeCalls.push_back(
        {loginHandle, channel, recordType, timeOrZero(start), timeOrZero(end), condition == nullptr, waitMs});
    if (found)
        *found = s.queryTimeFound;
    return s.queryTimeResult;
}

int32_t CLIENT_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t queryType, const NET_TIME* start,
                               const NET_TIME* end, const char* condition, NET_RECORDFILE_INFO* records,
                               int32_t maxBytes, int32_t* count, int32_t waitMs, int32_t byTime)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    QueryFileCall call{loginHandle, channel, queryType, timeOrZero(start), timeOrZero(end), condition == nullptr,
                       std::string(), false, maxBytes, waitMs, byTime};
    if (condition) {
        // The search ends at 256 bytes, so a condition without a NUL is logged as its first 256
        // characters and marked as not terminated.
        const void* nul = std::memchr(condition, 0, 256);
        call.conditionTerminated = nul != nullptr;
        call.condition = std::string(condition, nul ? static_cast<const char*>(nul) - condition : 256);
    }
    s.queryFileCalls.push_back(call);

    QueryFileAnswer answer;
    // A default answer means success, so the result is set to 0 here for a search with nothing
    // queued.
    answer.result = 0;
    if (!s.queryFileAnswers.empty()) {
        answer = s.queryFileAnswers.front();
        s.queryFileAnswers.pop_front();
    }
    // Only whole records that fit are written. A negative maxBytes counts as no room; cast to
    // size_t it would become a huge one.
    const size_t room = maxBytes > 0 ? size_t(maxBytes) / sizeof(NET_RECORDFILE_INFO) : 0;
    const size_t written = std::min(room, answer.records.size());
    if (records && written)
        std::memcpy(records, answer.records.data(), written * sizeof(NET_RECORDFILE_INFO));
    // The count does not depend on the room: with three records queued and room for two, two are
    // written and 3 is reported, unless the answer names another count.
    if (count)
        *count = answer.reportedCount != QueryFileAnswer::AsGiven ? answer.reportedCount
                                                              : int32_t(answer.records.size());
    return answer.result;
}

int32_t CLIENT_PlayBackByRecordFileEx(int32_t loginHandle, const NET_RECORDFILE_INFO* record, KELM_HWND,
                                      fDownLoadPosCallBack onPosition, uintptr_t, fDataCallBack onData, uintptr_t)
{
    // Zeroed first, so the fields that belong to a play by time read as 0 in the log.
    PlayCall call{};
    call.byTime = false;
    call.login = loginHandle;
    if (record)
        call.record = *record;
    return startPlay(call, onPosition, onData);
}

int32_t CLIENT_PlayBackByTimeEx(int32_t loginHandle, int32_t channel, const NET_TIME* start, const NET_TIME* end,
                                KELM_HWND, fDownLoadPosCallBack onPosition, uintptr_t, fDataCallBack onData,
                                uintptr_t)
{
    PlayCall call{};
    call.byTime = true;
    call.login = loginHandle;
    call.channel = channel;
    call.start = timeOrZero(start);
    call.end = timeOrZero(end);
    return startPlay(call, onPosition, onData);
}

int32_t CLIENT_SeekPlayBack(int32_t playHandle, uint32_t timeOffset, uint32_t sizeOffsetKB)
{
    // Runs before the seek is logged and takes no handle, so the hook sees seekCalls() without
    // this call.
    runHook("CLIENT_SeekPlayBack");
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.seekCalls.push_back({playHandle, timeOffset, sizeOffsetKB});
    // The count is tested first because indexing an unknown handle would add an entry that is open
    // by default.
    return s.plays.count(playHandle) && s.plays[playHandle].open ? 1 : 0;
}

// The hook runs while the play is still open, so it can deliver a last block. An unknown or
// already stopped handle is logged as well but returns 0, so stoppedPlays() shows double stops.
int32_t CLIENT_StopPlayBack(int32_t playHandle)
{
    runHook("CLIENT_StopPlayBack");
    Script& s = script();
    std::unique_lock<std::mutex> lock(s.mutex);
    s.stoppedPlays.push_back(playHandle);
    auto found = s.plays.find(playHandle);
    if (found == s.plays.end() || !found->second.open)
        return 0;
    // Closed before the wait, so no new delivery can start and the count can only fall.
    found->second.open = false;
    // The wait releases the mutex, which the delivery needs to count itself out. A callback that
    // stops its own play waits the full five seconds, since its own delivery is still counted.
    const bool idle = s.idle.wait_for(lock, std::chrono::seconds(5),
                                      [&] { return s.plays[playHandle].inFlight == 0; });
    if (!idle)
        s.stopTimedOut = true;
    return 1;
}

int32_t CLIENT_DownloadByRecordFile(int32_t loginHandle, const NET_RECORDFILE_INFO* record, const char* savePath,
                                    fDownLoadPosCallBack, uintptr_t)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    DownloadCall call{};
    call.byTime = false;
    call.login = loginHandle;
    if (record)
        call.record = *record;
    call.savePath = savePath ? savePath : "";
    s.downloadCalls.push_back(call);
    // Unlike plays, downloads have no fresh handles to fall back on: without a queued result the
    // start is refused.
    if (s.downloadResults.empty())
        return 0;
    const int32_t handle = s.downloadResults.front();
    s.downloadResults.pop_front();
    return handle;
}

int32_t CLIENT_DownloadByTime(int32_t loginHandle, int32_t channel, int32_t recordType, const NET_TIME* start,
                              const NET_TIME* end, const char* savePath, fTimeDownLoadPosCallBack onPosition,
                              uintptr_t)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    DownloadCall call{};
    call.byTime = true;
    call.login = loginHandle;
    call.channel = channel;
    call.recordType = recordType;
    // The asked span goes into the record's time fields, so both kinds of download are checked in
    // the same place.
    call.record.startTime = timeOrZero(start);
    call.record.endTime = timeOrZero(end);
    call.savePath = savePath ? savePath : "";
    call.byTimeCallback = onPosition != nullptr;
    s.downloadCalls.push_back(call);
    if (s.downloadResults.empty())
        return 0;
    const int32_t handle = s.downloadResults.front();
    s.downloadResults.pop_front();
    return handle;
}

int32_t CLIENT_StopDownload(int32_t downloadHandle)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stoppedDownloads.push_back(downloadHandle);
    return 1;
}

uint32_t CLIENT_GetLastError(void)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastError;
}

} // extern "C"
