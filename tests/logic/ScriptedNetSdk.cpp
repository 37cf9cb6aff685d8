/*
 * Answers the SDK's start-up, login, query and listen calls from one shared Script and logs each
 * call with its arguments. Tests set the answers beforehand through the ScriptedNetSdk functions
 * and read the log afterwards, or fetch the callbacks the logic registered in order to fire them
 * themselves. Each CLIENT_ function goes through record(), which logs the call and then runs the
 * test's hook for it. The query and login functions look up their answer only after that, so a
 * hook can still change the answer to the call it runs in.
 */
#include "ScriptedNetSdk.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace {

// What CLIENT_QueryDevState gives for one kind. The byte count it reports is set apart from the
// bytes, so a test can make the two disagree.
struct DevStateAnswer
{
    int32_t result = 0;
    std::vector<uint8_t> bytes;
    int32_t returned = 0;
};

struct Script
{
    std::recursive_mutex mutex;
    std::vector<ScriptedNetSdk::Call> calls;
    // Used up from the front, one per login, unlike the name and state answers, which stay until
    // replaced or reset.
    std::deque<ScriptedNetSdk::LoginAnswer> logins;
    int32_t namesResult = 0;
    std::vector<std::string> names;
    int32_t namesCount = 0;
    std::map<int32_t, DevStateAnswer> devStates;
    std::map<std::string, std::function<void()>> hooks;
    fDisConnect disconnect = nullptr;
    uintptr_t disconnectUser = 0;
    fSubDisConnect subDisconnect = nullptr;
    fMessCallBack message = nullptr;
    NET_TIMINGS timings = {};
};

Script& script()
{
    static Script s;
    return s;
}

// Logs the call, then runs a copy of its hook with the lock released, so the hook may wait for
// another thread that also uses the script. The call is already in calls() when the hook runs.
void record(const char* function, int32_t handle, std::vector<int64_t> args = {},
            std::vector<std::string> texts = {})
{
    std::function<void()> hook;
    {
        Script& s = script();
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        s.calls.push_back({function, handle, std::move(args), std::move(texts)});
        auto found = s.hooks.find(function);
        if (found != s.hooks.end())
            hook = found->second;
    }
    if (hook)
        hook();
}

// Building a std::string from a null pointer is undefined, so null is logged as "(null)".
std::string text(const char* value)
{
    return value ? std::string(value) : std::string("(null)");
}

} // namespace

namespace ScriptedNetSdk {

// Clears the log, answers and hooks; the registered callbacks and the last timings stay as they
// are.
void reset()
{
    Script& s = script();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.calls.clear();
    s.logins.clear();
    s.namesResult = 0;
    s.names.clear();
    s.namesCount = 0;
    s.devStates.clear();
    s.hooks.clear();
}

std::vector<Call> calls()
{
    Script& s = script();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    return s.calls;
}

// Filters a snapshot, so calls made meanwhile by other threads do not disturb the loop.
std::vector<Call> calls(const std::string& function)
{
    std::vector<Call> matching;
    for (const Call& call : calls()) {
        if (call.function == function)
            matching.push_back(call);
    }
    return matching;
}

std::vector<std::string> functions()
{
    std::vector<std::string> names;
    for (const Call& call : calls())
        names.push_back(call.function);
    return names;
}

int count(const std::string& function)
{
    return int(calls(function).size());
}

void queueLogin(const LoginAnswer& answer)
{
    Script& s = script();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.logins.push_back(answer);
}

// Builds the answer without queueing it; pass it to queueLogin(). The handle must not be 0,
// because CLIENT_LoginEx takes 0 as a refusal and then leaves the reply unfilled.
LoginAnswer loggedIn(int32_t handle, uint8_t typeCode, uint8_t channels, uint8_t alarmIns,
                     uint8_t alarmOuts)
{
    LoginAnswer answer;
    answer.handle = handle;
    answer.reply.deviceTypeCode = typeCode;
    answer.reply.channelCount = channels;
    answer.reply.alarmInCount = alarmIns;
    answer.reply.alarmOutCount = alarmOuts;
    return answer;
}

// The count is what the call reports, whatever the number of names given. With result 0 neither
// the names nor the count reach the caller.
void setChannelNames(int32_t result, const std::vector<std::string>& names, int32_t count)
{
    Script& s = script();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.namesResult = result;
    s.names = names;
    s.namesCount = count;
}

// Replaces an earlier answer for the same kind. The answer applies to every login handle.
void setDevState(int32_t kind, int32_t result, const std::vector<uint8_t>& bytes, int32_t returned)
{
    Script& s = script();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.devStates[kind] = DevStateAnswer{result, bytes, returned};
}

// Lays the struct out as raw bytes for setDevState(), with its size field filled in.
std::vector<uint8_t> streamCaps(uint32_t mask)
{
    NET_STREAM_CAPS caps = {};
    caps.structSize = sizeof caps;
    caps.streamMask = mask;
    std::vector<uint8_t> bytes(sizeof caps);
    std::memcpy(bytes.data(), &caps, sizeof caps);
    return bytes;
}

// The value in the machine's own byte order, as a caller that reads the buffer back as an int32_t
// expects.
std::vector<uint8_t> int32Bytes(int32_t value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Keeps one hook per function: a second one replaces the first, and an empty one turns it off.
void onCall(const std::string& function, std::function<void()> hook)
{
    Script& s = script();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.hooks[function] = std::move(hook);
}

fDisConnect disconnectCallback()
{
    std::lock_guard<std::recursive_mutex> lock(script().mutex);
    return script().disconnect;
}

uintptr_t disconnectUser()
{
    std::lock_guard<std::recursive_mutex> lock(script().mutex);
    return script().disconnectUser;
}

fSubDisConnect subDisconnectCallback()
{
    std::lock_guard<std::recursive_mutex> lock(script().mutex);
    return script().subDisconnect;
}

fMessCallBack messageCallback()
{
    std::lock_guard<std::recursive_mutex> lock(script().mutex);
    return script().message;
}

NET_TIMINGS lastTimings()
{
    std::lock_guard<std::recursive_mutex> lock(script().mutex);
    return script().timings;
}

} // namespace ScriptedNetSdk

extern "C" {

int32_t CLIENT_Init(fDisConnect onDisconnect, uintptr_t user)
{
    {
        std::lock_guard<std::recursive_mutex> lock(script().mutex);
        // Stored before record() runs, so a hook on CLIENT_Init already gets the new callback from
        // disconnectCallback().
        script().disconnect = onDisconnect;
        script().disconnectUser = user;
    }
    record("CLIENT_Init", 0, {int64_t(user)});
    return 1;
}

void CLIENT_Cleanup(void)
{
    record("CLIENT_Cleanup", 0);
}

void CLIENT_SetNetworkParam(const NET_TIMINGS* timings)
{
    {
        std::lock_guard<std::recursive_mutex> lock(script().mutex);
        // Copied, so the caller's struct need not outlive the call; null is kept as all zeros.
        script().timings = timings ? *timings : NET_TIMINGS{};
    }
    record("CLIENT_SetNetworkParam", 0);
}

void CLIENT_SetSubconnCallBack(fSubDisConnect onSubDisconnect, uintptr_t user)
{
    {
        std::lock_guard<std::recursive_mutex> lock(script().mutex);
        script().subDisconnect = onSubDisconnect;
    }
    // Only whether a callback was given goes into the log, as 1 or 0; the user value is found here
    // and not in the script.
    record("CLIENT_SetSubconnCallBack", 0, {onSubDisconnect ? 1 : 0, int64_t(user)});
}

void CLIENT_SetDVRMessCallBack(fMessCallBack onMessage, uintptr_t user)
{
    {
        std::lock_guard<std::recursive_mutex> lock(script().mutex);
        script().message = onMessage;
    }
    record("CLIENT_SetDVRMessCallBack", 0, {onMessage ? 1 : 0, int64_t(user)});
}

int32_t CLIENT_LoginEx(const char* address, int32_t port, const char* user, const char* password,
                       int32_t mode, void* reserved, NET_LOGIN_REPLY* reply, int32_t* error)
{
    // Logged before an answer is taken, so refused logins appear too, and always with handle 0
    // because none has been given out yet.
    record("CLIENT_LoginEx", 0, {port, mode, reserved ? 1 : 0},
           {text(address), text(user), text(password)});
    // Stays a default answer when no login is queued.
    ScriptedNetSdk::LoginAnswer answer;
    {
        Script& s = script();
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        if (!s.logins.empty()) {
            answer = s.logins.front();
            s.logins.pop_front();
        }
    }
    // Success fills only the reply and refusal only the error; the other output keeps what the
    // caller had in it.
    if (answer.handle != 0) {
        if (reply)
            *reply = answer.reply;
    } else if (error) {
        *error = answer.error;
    }
    return answer.handle;
}

int32_t CLIENT_Logout(int32_t loginHandle)
{
    record("CLIENT_Logout", loginHandle);
    return 1;
}

int32_t CLIENT_QueryChannelName(int32_t loginHandle, char* names, int32_t length, int32_t* count,
                                int32_t waitMs)
{
    record("CLIENT_QueryChannelName", loginHandle, {length, waitMs});
    Script& s = script();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.namesResult != 0) {
        // Each name has a 32-byte slot, and only slots that fit whole are written: a length of 100
        // takes three names, since a fourth needs 128. Longer names are cut to 32 bytes with no
        // terminator, and shorter ones leave the rest of the slot untouched, so the caller has to
        // clear the buffer first.
        for (size_t k = 0; k < s.names.size() && int32_t((k + 1) * 32) <= length; ++k)
            std::memcpy(names + k * 32, s.names[k].data(), std::min<size_t>(32, s.names[k].size()));
        if (count)
            *count = s.namesCount;
    }
    return s.namesResult;
}

int32_t CLIENT_QueryDevState(int32_t loginHandle, int32_t kind, char* buffer, int32_t length,
                             int32_t* returned, int32_t waitMs)
{
    record("CLIENT_QueryDevState", loginHandle, {kind, length, waitMs});
    Script& s = script();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    auto found = s.devStates.find(kind);
    // An unscripted kind fails and leaves the buffer and the returned count untouched.
    if (found == s.devStates.end())
        return 0;
    const DevStateAnswer& answer = found->second;
    // Copies no more than the caller's buffer holds. The bytes and the count are handed over even
    // when the scripted result is 0.
    if (!answer.bytes.empty() && buffer && length > 0)
        std::memcpy(buffer, answer.bytes.data(), std::min<size_t>(answer.bytes.size(), size_t(length)));
    if (returned)
        *returned = answer.returned;
    return answer.result;
}

int32_t CLIENT_StartListen(int32_t loginHandle)
{
    record("CLIENT_StartListen", loginHandle);
    return 1;
}

int32_t CLIENT_StartListenEx(int32_t loginHandle)
{
    record("CLIENT_StartListenEx", loginHandle);
    return 1;
}

} // extern "C"
