/*
 * Records every PLAY_ call with its port and arguments and answers it from a script, without
 * decoding or drawing anything. Each extern "C" function packs its arguments into a Call and
 * passes it to record(), which runs the entry check, stores the call and picks the result. Tests
 * script results and read the calls back through the FakePlay functions. Both sides share one
 * Script guarded by its mutex, so calls may come from several threads. No port state is kept:
 * PLAY_Play on a valid port gives 1 by default even when no stream was opened.
 */
#include "FakePlay.h"

#include <cstring>
#include <functional>
#include <deque>
#include <map>
#include <mutex>

namespace {

// The mutex guards all the other members. Results are looked up from the most specific to the
// least: queued, perPort, perFunction.
struct Script
{
    std::mutex mutex;
    std::vector<FakePlay::Call> calls;
    std::map<std::string, std::deque<int64_t>> queued;
    std::map<std::pair<std::string, int32_t>, int64_t> perPort;
    std::map<std::string, int64_t> perFunction;
    PLAY_PICTURE_INFO picture{};
    std::function<void(const std::string&)> entryCheck;
};

Script& script()
{
    // Built on first use, which the language makes thread-safe, and kept until the process exits.
    static Script s;
    return s;
}

// These two return an amount rather than success, so unscripted they answer 0, an empty buffer,
// where the other functions answer 1.
bool isQuery(const std::string& function)
{
    return function == "PLAY_GetSourceBufferRemain" || function == "PLAY_GetBufferValue";
}

// Records a call and returns its scripted result.
int64_t record(FakePlay::Call call)
{
    Script& s = script();
    std::function<void(const std::string&)> check;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The check is copied under the lock but run without it. The mutex is not recursive, so a
        // check that called calls() or setResult() with the lock held would deadlock. While it
        // runs, the current call is not in the list yet.
        check = s.entryCheck;
    }
    if (check)
        check(call.function);
    std::lock_guard<std::mutex> lock(s.mutex);
    // Name and port are copied out first because the call is moved into the list on the way to the
    // lookups.
    const std::string function = call.function;
    const int32_t port = call.port;
    s.calls.push_back(std::move(call));
    auto q = s.queued.find(function);
    // A used-up queue stays in the map, empty, so finding the name is not enough. With {0, 5}
    // queued, two calls return 0 and 5 and the third falls through to the fixed results.
    if (q != s.queued.end() && !q->second.empty()) {
        const int64_t r = q->second.front();
        q->second.pop_front();
        return r;
    }
    auto p = s.perPort.find({function, port});
    if (p != s.perPort.end())
        return p->second;
    auto f = s.perFunction.find(function);
    if (f != s.perFunction.end())
        return f->second;
    // Ports run from 0 to PLAY_MAX_PORTS - 1; others fail by default. A scripted result has
    // already returned above, so it applies even to a port outside the range.
    if (port < 0 || port >= PLAY_MAX_PORTS)
        return 0;
    return isQuery(function) ? 0 : 1;
}

int64_t record(const char* function, int32_t port, std::vector<int64_t> args = {})
{
    FakePlay::Call call;
    call.function = function;
    call.port = port;
    call.args = std::move(args);
    return record(std::move(call));
}

// Keeps the pointer's value as a number, so a test can compare it with its own buffer or window;
// null becomes 0 on common platforms.
int64_t address(const void* p)
{
    return int64_t(reinterpret_cast<uintptr_t>(p));
}

} // namespace

namespace FakePlay {

// Drops calls, scripted results and the picture. The entry check stays armed until setEntryCheck
// replaces it or gets an empty function.
void reset()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
    s.queued.clear();
    s.perPort.clear();
    s.perFunction.clear();
    s.picture = PLAY_PICTURE_INFO{};
}

// Returns a copy made under the lock, so the filters below can walk it while other threads keep
// recording.
std::vector<Call> calls()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.calls;
}

std::vector<Call> calls(const std::string& function)
{
    std::vector<Call> out;
    for (const Call& c : calls())
        if (c.function == function)
            out.push_back(c);
    return out;
}

std::vector<Call> callsOnPort(int32_t port)
{
    std::vector<Call> out;
    for (const Call& c : calls())
        if (c.port == port)
            out.push_back(c);
    return out;
}

std::vector<std::string> functionsOnPort(int32_t port)
{
    std::vector<std::string> out;
    for (const Call& c : callsOnPort(port))
        out.push_back(c.function);
    return out;
}

int count(const std::string& function)
{
    return int(calls(function).size());
}

void clearCalls()
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.clear();
}

void setResult(const std::string& function, int64_t result)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.perFunction[function] = result;
}

void setResult(const std::string& function, int32_t port, int64_t result)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.perPort[{function, port}] = result;
}

void queueResults(const std::string& function, const std::vector<int64_t>& results)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Appends to what is still waiting: queueing {0} and then {1, 1} gives 0, 1, 1.
    auto& q = s.queued[function];
    q.insert(q.end(), results.begin(), results.end());
}

// An empty function disarms the check. A call on another thread that has already copied the old
// one may still run it after this returns.
void setEntryCheck(std::function<void(const std::string& function)> check)
{
    std::lock_guard<std::mutex> lock(script().mutex);
    script().entryCheck = std::move(check);
}

void setPictureInfo(const PLAY_PICTURE_INFO& info)
{
    Script& s = script();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.picture = info;
}

} // namespace FakePlay

extern "C" {

int32_t PLAY_SetStreamOpenMode(int32_t port, uint32_t mode)
{
    return int32_t(record("PLAY_SetStreamOpenMode", port, {mode}));
}

int32_t PLAY_OpenStream(int32_t port, const uint8_t* fileHeader, uint32_t headerSize, uint32_t bufferSize)
{
    return int32_t(record("PLAY_OpenStream", port, {address(fileHeader), headerSize, bufferSize}));
}

int32_t PLAY_CloseStream(int32_t port)
{
    return int32_t(record("PLAY_CloseStream", port));
}

int32_t PLAY_Play(int32_t port, PLAY_HWND window)
{
    return int32_t(record("PLAY_Play", port, {int64_t(window)}));
}

int32_t PLAY_Stop(int32_t port)
{
    return int32_t(record("PLAY_Stop", port));
}

int32_t PLAY_InputData(int32_t port, const uint8_t* data, uint32_t size)
{
    // Filled in by hand because the bytes are copied too: the caller may reuse its buffer after
    // the call. With null data the size is still recorded and data stays empty.
    FakePlay::Call call;
    call.function = "PLAY_InputData";
    call.port = port;
    call.args = {size};
    if (data)
        call.data.assign(data, data + size);
    return int32_t(record(std::move(call)));
}

int32_t PLAY_Pause(int32_t port, uint32_t pause)
{
    return int32_t(record("PLAY_Pause", port, {pause}));
}

int32_t PLAY_Fast(int32_t port)
{
    return int32_t(record("PLAY_Fast", port));
}

int32_t PLAY_Slow(int32_t port)
{
    return int32_t(record("PLAY_Slow", port));
}

int32_t PLAY_SetDisplayRegion(int32_t port, uint32_t regionNum, const PLAY_RECT* srcRect, PLAY_HWND destWindow,
                              int32_t enable)
{
    // The list has seven entries whether or not a rectangle is given, so the window is at index 5
    // and enable at index 6. A null rectangle is recorded as four zeros.
    std::vector<int64_t> args{regionNum};
    if (srcRect)
        args.insert(args.end(), {srcRect->left, srcRect->top, srcRect->right, srcRect->bottom});
    else
        args.insert(args.end(), {0, 0, 0, 0});
    args.push_back(int64_t(destWindow));
    args.push_back(enable);
    return int32_t(record("PLAY_SetDisplayRegion", port, args));
}

int32_t PLAY_ResetSourceBuffer(int32_t port)
{
    return int32_t(record("PLAY_ResetSourceBuffer", port));
}

int32_t PLAY_ResetBuffer(int32_t port, uint32_t bufferKind)
{
    return int32_t(record("PLAY_ResetBuffer", port, {bufferKind}));
}

uint32_t PLAY_GetSourceBufferRemain(int32_t port)
{
    // The result is cut to 32 unsigned bits, so a scripted -1 reaches the caller as 4294967295.
    return uint32_t(record("PLAY_GetSourceBufferRemain", port));
}

uint32_t PLAY_GetBufferValue(int32_t port, uint32_t bufferKind)
{
    return uint32_t(record("PLAY_GetBufferValue", port, {bufferKind}));
}

int32_t PLAY_AdjustFluency(int32_t port, int32_t level)
{
    return int32_t(record("PLAY_AdjustFluency", port, {level}));
}

int32_t PLAY_SetPicQuality(int32_t port, int32_t highQuality)
{
    return int32_t(record("PLAY_SetPicQuality", port, {highQuality}));
}

int32_t PLAY_QueryInfo(int32_t port, int32_t cmdType, char* buffer, int32_t bufferLength, int32_t* returnLength)
{
    const int32_t ok = int32_t(record("PLAY_QueryInfo", port, {cmdType, address(buffer), bufferLength}));
    // The picture is written only on a nonzero result, for this query type and into a buffer large
    // enough. Otherwise buffer and returnLength stay untouched, though the scripted result is
    // still returned.
    if (ok && cmdType == PLAY_QUERY_PICTURE && buffer && bufferLength >= int32_t(sizeof(PLAY_PICTURE_INFO))) {
        PLAY_PICTURE_INFO info;
        {
            Script& s = script();
            std::lock_guard<std::mutex> lock(s.mutex);
            // Copied in a lock of its own, since record() released the mutex on returning; the
            // caller's buffer is then filled outside it.
            info = s.picture;
        }
        std::memcpy(buffer, &info, sizeof info);
        if (returnLength)
            *returnLength = int32_t(sizeof info);
    }
    return ok;
}

int32_t PLAY_RefreshPlay(int32_t port)
{
    return int32_t(record("PLAY_RefreshPlay", port));
}

} // extern "C"
