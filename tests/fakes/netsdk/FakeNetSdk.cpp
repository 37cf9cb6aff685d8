#include "FakeNetSdk.h"

#include "CallbackGate.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

using kelmsdk::CallbackGate;

namespace FakeNetSdk {

namespace {

enum class Kind { Login, Live, Play, Download };

struct Handle
{
    Kind kind;
    int32_t login = 0;
    std::shared_ptr<CallbackGate> gate = std::make_shared<CallbackGate>();
    fRealDataCallBack live = nullptr;
    uintptr_t liveUser = 0;
    fDataCallBack data = nullptr;
    uintptr_t dataUser = 0;
    fDownLoadPosCallBack position = nullptr;
    uintptr_t positionUser = 0;
};

struct State
{
    std::mutex mutex;
    std::vector<Call> calls;
    std::map<std::string, int64_t> results;
    std::map<std::string, std::deque<int64_t>> queues;
    std::map<std::string, std::function<void(const Call&)>> hooks;
    NET_LOGIN_REPLY loginReply{};
    int32_t loginError = 0;
    std::vector<std::string> names;
    int32_t nameCount = -1;
    std::map<int32_t, std::vector<uint8_t>> devStates;
    std::vector<NET_RECORDFILE_INFO> records;
    int32_t recordFound = 0;
    uint32_t lastError = 0;
    fDisConnect disconnect = nullptr;
    uintptr_t initUser = 0;
    fSubDisConnect subDisconnect = nullptr;
    uintptr_t subUser = 0;
    fMessCallBack message = nullptr;
    uintptr_t messageUser = 0;
    int32_t nextHandle = 1000;
    std::map<int32_t, Handle> handles;
};

State& state()
{
    static State s;
    return s;
}

// The scripted result of a call, or fallback.
int64_t scripted(State& s, const std::string& function, int64_t fallback)
{
    auto q = s.queues.find(function);
    if (q != s.queues.end() && !q->second.empty()) {
        const int64_t r = q->second.front();
        q->second.pop_front();
        return r;
    }
    auto r = s.results.find(function);
    return r != s.results.end() ? r->second : fallback;
}

std::vector<uint8_t> bytesOf(const void* p, size_t n)
{
    if (!p)
        return {};
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

// Records a call, works out its result (a new handle of that kind when `opens`) and runs its hook.
int64_t record(Call call, bool opens = false, Kind kind = Kind::Login, int32_t login = 0)
{
    State& s = state();
    std::function<void(const Call&)> hook;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        int64_t fallback = 1;
        if (opens) {
            fallback = s.nextHandle++;
        }
        call.result = scripted(s, call.function, fallback);
        if (opens && call.result != 0) {
            Handle h;
            h.kind = kind;
            h.login = login;
            s.handles[static_cast<int32_t>(call.result)] = h;
        }
        call.thread = std::this_thread::get_id();
        s.calls.push_back(call);
        auto it = s.hooks.find(call.function);
        if (it != s.hooks.end())
            hook = it->second;
    }
    if (hook)
        hook(call);
    return call.result;
}

// Stops a handle: refuses later deliveries and waits for one in progress.
bool stopHandle(int32_t handle, bool download)
{
    std::vector<std::shared_ptr<CallbackGate>> gates;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.handles.find(handle);
        if (it == s.handles.end() || (it->second.kind == Kind::Download) != download)
            return false;
        gates.push_back(it->second.gate);
        if (it->second.kind == Kind::Login) {
            for (auto c = s.handles.begin(); c != s.handles.end();) {
                if (c->second.login == handle && c->first != handle) {
                    gates.push_back(c->second.gate);
                    c = s.handles.erase(c);
                } else {
                    ++c;
                }
            }
        }
        s.handles.erase(handle);
    }
    for (auto& gate : gates)
        gate->close();
    return true;
}

bool withHandle(int32_t handle, const std::function<bool(Handle&)>& use)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.handles.find(handle);
    return it != s.handles.end() && use(it->second);
}

// Runs a callback through the handle's gate; false when the handle is unknown or stopped.
bool deliver(int32_t handle, const std::function<void(Handle&)>& callback)
{
    std::shared_ptr<CallbackGate> gate;
    Handle copy{Kind::Login};
    if (!withHandle(handle, [&](Handle& h) {
            gate = h.gate;
            copy = h;
            return true;
        }))
        return false;
    return gate->run([&] { callback(copy); });
}

Call makeCall(const char* function, std::vector<int64_t> args = {})
{
    Call c;
    c.function = function;
    c.args = std::move(args);
    return c;
}

int64_t flag(const void* p)
{
    return p ? 1 : 0;
}

} // namespace

void reset()
{
    State& s = state();
    std::vector<std::shared_ptr<CallbackGate>> gates;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto& h : s.handles)
            gates.push_back(h.second.gate);
        s.calls.clear();
        s.results.clear();
        s.queues.clear();
        s.hooks.clear();
        std::memset(&s.loginReply, 0, sizeof s.loginReply);
        s.loginError = 0;
        s.names.clear();
        s.nameCount = -1;
        s.devStates.clear();
        s.records.clear();
        s.recordFound = 0;
        s.lastError = 0;
        s.disconnect = nullptr;
        s.initUser = 0;
        s.subDisconnect = nullptr;
        s.subUser = 0;
        s.message = nullptr;
        s.messageUser = 0;
        s.handles.clear();
    }
    for (auto& gate : gates)
        gate->close();
}

std::vector<Call> calls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().calls;
}

std::vector<Call> calls(const std::string& function)
{
    std::vector<Call> out;
    for (const Call& c : calls())
        if (c.function == function)
            out.push_back(c);
    return out;
}

std::vector<std::string> functions()
{
    std::vector<std::string> out;
    for (const Call& c : calls())
        out.push_back(c.function);
    return out;
}

int count(const std::string& function)
{
    return static_cast<int>(calls(function).size());
}

void clearCalls()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().calls.clear();
}

void setResult(const std::string& function, int64_t result)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().results[function] = result;
}

void queueResults(const std::string& function, const std::vector<int64_t>& results)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    auto& q = state().queues[function];
    q.insert(q.end(), results.begin(), results.end());
}

void onCall(const std::string& function, std::function<void(const Call&)> hook)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().hooks[function] = std::move(hook);
}

void setLoginReply(const NET_LOGIN_REPLY& reply, int32_t errorOnFailure)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().loginReply = reply;
    state().loginError = errorOnFailure;
}

void setChannelNames(const std::vector<std::string>& names, int32_t count)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().names = names;
    state().nameCount = count;
}

void setDevState(int32_t kind, const std::vector<uint8_t>& answer)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().devStates[kind] = answer;
}

void setRecordFiles(const std::vector<NET_RECORDFILE_INFO>& records)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().records = records;
}

void setRecordTimeFound(int32_t found)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().recordFound = found;
}

void setLastError(uint32_t code)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().lastError = code;
}

fDisConnect disconnectCallback()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().disconnect;
}

fSubDisConnect subDisconnectCallback()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().subDisconnect;
}

fMessCallBack messageCallback()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().message;
}

uintptr_t initUser()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().initUser;
}

bool deliverDisconnect(int32_t login)
{
    fDisConnect f;
    uintptr_t user;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        f = state().disconnect;
        user = state().initUser;
    }
    if (!f)
        return false;
    return deliver(login, [&](Handle&) {
        char address[] = "127.0.0.1";
        f(login, address, 37777, user);
    });
}

bool deliverSubDisconnect(int32_t kind, int32_t handle, int32_t login)
{
    fSubDisConnect f;
    uintptr_t user;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        f = state().subDisconnect;
        user = state().subUser;
    }
    return f && deliver(handle, [&](Handle&) { f(kind, 0, handle, login, user); });
}

bool deliverMessage(int32_t command, int32_t login, const std::vector<uint8_t>& body, int32_t* result)
{
    fMessCallBack f;
    uintptr_t user;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        f = state().message;
        user = state().messageUser;
    }
    if (!f)
        return false;
    std::vector<uint8_t> copy = body;
    return deliver(login, [&](Handle&) {
        char address[] = "127.0.0.1";
        const int32_t r = f(command, login, reinterpret_cast<char*>(copy.data()), static_cast<uint32_t>(copy.size()),
                            address, 37777, user);
        if (result)
            *result = r;
    });
}

bool deliverLiveData(int32_t stream, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> copy = data;
    bool called = false;
    const bool ran = deliver(stream, [&](Handle& h) {
        if (h.live) {
            called = true;
            h.live(stream, KELM_DATA_STREAM, copy.data(), static_cast<uint32_t>(copy.size()), h.liveUser);
        }
    });
    return ran && called;
}

bool deliverPlayData(int32_t play, const std::vector<uint8_t>& data, int32_t* taken)
{
    std::vector<uint8_t> copy = data;
    bool called = false;
    const bool ran = deliver(play, [&](Handle& h) {
        if (h.data) {
            called = true;
            const int32_t r = h.data(play, KELM_DATA_STREAM, copy.data(), static_cast<uint32_t>(copy.size()), h.dataUser);
            if (taken)
                *taken = r;
        }
    });
    return ran && called;
}

bool deliverPosition(int32_t play, uint32_t total, uint32_t done)
{
    bool called = false;
    const bool ran = deliver(play, [&](Handle& h) {
        if (h.position) {
            called = true;
            h.position(play, total, done, h.positionUser);
        }
    });
    return ran && called;
}

bool isOpen(int32_t handle)
{
    return withHandle(handle, [](Handle&) { return true; });
}

void runOnSdkThread(const std::function<void()>& function)
{
    std::thread t(function);
    t.join();
}

} // namespace FakeNetSdk

using namespace FakeNetSdk;

extern "C" {

int32_t CLIENT_Init(fDisConnect onDisconnect, uintptr_t user)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().disconnect = onDisconnect;
        state().initUser = user;
    }
    return static_cast<int32_t>(record(makeCall("CLIENT_Init", {flag(reinterpret_cast<void*>(onDisconnect)),
                                                                static_cast<int64_t>(user)})));
}

void CLIENT_Cleanup(void)
{
    std::vector<int32_t> handles;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        for (auto& h : state().handles)
            handles.push_back(h.first);
    }
    for (int32_t h : handles) {
        if (!stopHandle(h, false))
            stopHandle(h, true);
    }
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().disconnect = nullptr;
        state().subDisconnect = nullptr;
        state().message = nullptr;
    }
    record(makeCall("CLIENT_Cleanup"));
}

void CLIENT_SetNetworkParam(const NET_TIMINGS* timings)
{
    Call c = makeCall("CLIENT_SetNetworkParam", {flag(timings)});
    c.data = bytesOf(timings, sizeof(NET_TIMINGS));
    record(c);
}

void CLIENT_SetSubconnCallBack(fSubDisConnect onSubDisconnect, uintptr_t user)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().subDisconnect = onSubDisconnect;
        state().subUser = user;
    }
    record(makeCall("CLIENT_SetSubconnCallBack", {flag(reinterpret_cast<void*>(onSubDisconnect)),
                                                  static_cast<int64_t>(user)}));
}

void CLIENT_SetDVRMessCallBack(fMessCallBack onMessage, uintptr_t user)
{
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().message = onMessage;
        state().messageUser = user;
    }
    record(makeCall("CLIENT_SetDVRMessCallBack", {flag(reinterpret_cast<void*>(onMessage)), static_cast<int64_t>(user)}));
}

uint32_t CLIENT_GetLastError(void)
{
    uint32_t code;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        code = state().lastError;
    }
    record(makeCall("CLIENT_GetLastError"));
    return code;
}

int32_t CLIENT_LoginEx(const char* address, int32_t port, const char* user, const char* password, int32_t mode,
                       void* reserved, NET_LOGIN_REPLY* reply, int32_t* error)
{
    Call c = makeCall("CLIENT_LoginEx", {port, mode, flag(reserved), flag(reply), flag(error)});
    c.texts = {address ? address : "", user ? user : "", password ? password : ""};
    const int32_t h = static_cast<int32_t>(record(c, true, Kind::Login));
    std::lock_guard<std::mutex> lock(state().mutex);
    if (h && reply)
        *reply = state().loginReply;
    if (error)
        *error = h ? 0 : state().loginError;
    return h;
}

int32_t CLIENT_Logout(int32_t loginHandle)
{
    stopHandle(loginHandle, false);
    return static_cast<int32_t>(record(makeCall("CLIENT_Logout", {loginHandle})));
}

int32_t CLIENT_QueryChannelName(int32_t loginHandle, char* names, int32_t length, int32_t* count, int32_t waitMs)
{
    const int32_t r = static_cast<int32_t>(record(makeCall("CLIENT_QueryChannelName", {loginHandle, length, waitMs})));
    if (r != 1 || !names || length < 0)
        return r;
    std::lock_guard<std::mutex> lock(state().mutex);
    std::memset(names, 0, static_cast<size_t>(length));
    const auto& list = state().names;
    for (size_t k = 0; k < list.size() && (k + 1) * 32 <= static_cast<size_t>(length); ++k)
        std::memcpy(names + k * 32, list[k].data(), std::min<size_t>(list[k].size(), 32));
    if (count)
        *count = state().nameCount >= 0 ? state().nameCount : static_cast<int32_t>(list.size());
    return r;
}

int32_t CLIENT_SetupChannelName(int32_t loginHandle, const char* names, int32_t length)
{
    Call c = makeCall("CLIENT_SetupChannelName", {loginHandle, length});
    c.data = bytesOf(names, length > 0 ? static_cast<size_t>(length) : 0);
    return static_cast<int32_t>(record(c));
}

int32_t CLIENT_QueryDevState(int32_t loginHandle, int32_t kind, char* buffer, int32_t length, int32_t* returned,
                             int32_t waitMs)
{
    const int32_t r = static_cast<int32_t>(record(makeCall("CLIENT_QueryDevState", {loginHandle, kind, length, waitMs})));
    if (!r || !buffer || length < 0)
        return r;
    std::lock_guard<std::mutex> lock(state().mutex);
    const auto& answer = state().devStates[kind];
    const size_t n = std::min(answer.size(), static_cast<size_t>(length));
    if (n > 0)
        std::memcpy(buffer, answer.data(), n);
    if (returned)
        *returned = static_cast<int32_t>(answer.size());
    return r;
}

int32_t CLIENT_ControlDevice(int32_t loginHandle, int32_t command, void* body, int32_t waitMs)
{
    Call c = makeCall("CLIENT_ControlDevice", {loginHandle, command, waitMs});
    c.data = bytesOf(body, command == KELM_CTRL_ALARMOUT ? sizeof(NET_ALARMOUT_CTRL) : 0);
    return static_cast<int32_t>(record(c));
}

int32_t CLIENT_KELMPTZControlEx(int32_t loginHandle, int32_t channel, uint32_t command, int32_t param1,
                                int32_t param2, int32_t param3, int32_t stop)
{
    return static_cast<int32_t>(record(makeCall("CLIENT_KELMPTZControlEx",
                                                {loginHandle, channel, command, param1, param2, param3, stop})));
}

int32_t CLIENT_StartListen(int32_t loginHandle)
{
    return static_cast<int32_t>(record(makeCall("CLIENT_StartListen", {loginHandle})));
}

int32_t CLIENT_StartListenEx(int32_t loginHandle)
{
    return static_cast<int32_t>(record(makeCall("CLIENT_StartListenEx", {loginHandle})));
}

int32_t CLIENT_RealPlayEx(int32_t loginHandle, int32_t channel, KELM_HWND window, int32_t playType)
{
    return static_cast<int32_t>(record(makeCall("CLIENT_RealPlayEx", {loginHandle, channel,
                                                                      static_cast<int64_t>(window), playType}),
                                       true, Kind::Live, loginHandle));
}

int32_t CLIENT_SetRealDataCallBack(int32_t streamHandle, fRealDataCallBack onData, uintptr_t user)
{
    withHandle(streamHandle, [&](Handle& h) {
        h.live = onData;
        h.liveUser = user;
        return true;
    });
    return static_cast<int32_t>(record(makeCall("CLIENT_SetRealDataCallBack",
                                                {streamHandle, flag(reinterpret_cast<void*>(onData)),
                                                 static_cast<int64_t>(user)})));
}

int32_t CLIENT_StopRealPlay(int32_t streamHandle)
{
    stopHandle(streamHandle, false);
    return static_cast<int32_t>(record(makeCall("CLIENT_StopRealPlay", {streamHandle})));
}

int32_t CLIENT_GetStatiscFlux(int32_t loginHandle, int32_t streamHandle)
{
    return static_cast<int32_t>(record(makeCall("CLIENT_GetStatiscFlux", {loginHandle, streamHandle})));
}

int32_t CLIENT_QueryRecordTime(int32_t loginHandle, int32_t channel, int32_t recordType, const NET_TIME* start,
                               const NET_TIME* end, const char* condition, int32_t* found, int32_t waitMs)
{
    Call c = makeCall("CLIENT_QueryRecordTime", {loginHandle, channel, recordType, flag(condition), waitMs});
    c.data = bytesOf(start, sizeof(NET_TIME));
    const auto e = bytesOf(end, sizeof(NET_TIME));
    c.data.insert(c.data.end(), e.begin(), e.end());
    const int32_t r = static_cast<int32_t>(record(c));
    std::lock_guard<std::mutex> lock(state().mutex);
    if (found)
        *found = state().recordFound;
    return r;
}

int32_t CLIENT_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t queryType, const NET_TIME* start,
                               const NET_TIME* end, const char* condition, NET_RECORDFILE_INFO* records,
                               int32_t maxBytes, int32_t* count, int32_t waitMs, int32_t byTime)
{
    Call c = makeCall("CLIENT_QueryRecordFile", {loginHandle, channel, queryType, maxBytes, waitMs, byTime,
                                                 flag(condition)});
    c.texts = {condition ? condition : ""};
    c.data = bytesOf(start, sizeof(NET_TIME));
    const auto e = bytesOf(end, sizeof(NET_TIME));
    c.data.insert(c.data.end(), e.begin(), e.end());
    const int32_t r = static_cast<int32_t>(record(c));
    if (r != 1 || !records || maxBytes < 0)
        return r;
    std::lock_guard<std::mutex> lock(state().mutex);
    // Like a device that ignores the buffer size, the fake fills what it was given, up to maxBytes.
    const size_t fit = static_cast<size_t>(maxBytes) / sizeof(NET_RECORDFILE_INFO);
    const size_t n = std::min(fit, state().records.size());
    if (n)
        std::memcpy(records, state().records.data(), n * sizeof(NET_RECORDFILE_INFO));
    if (count)
        *count = static_cast<int32_t>(state().records.size() > fit ? state().records.size() : n);
    return r;
}

static int32_t openPlay(Call c, Kind kind, int32_t login, fDownLoadPosCallBack position, uintptr_t positionUser,
                        fDataCallBack data, uintptr_t dataUser)
{
    const int32_t h = static_cast<int32_t>(record(c, true, kind, login));
    if (h)
        withHandle(h, [&](Handle& handle) {
            handle.position = position;
            handle.positionUser = positionUser;
            handle.data = data;
            handle.dataUser = dataUser;
            return true;
        });
    return h;
}

int32_t CLIENT_PlayBackByRecordFileEx(int32_t loginHandle, const NET_RECORDFILE_INFO* record, KELM_HWND window,
                                      fDownLoadPosCallBack onPosition, uintptr_t positionUser, fDataCallBack onData,
                                      uintptr_t dataUser)
{
    Call c = makeCall("CLIENT_PlayBackByRecordFileEx", {loginHandle, static_cast<int64_t>(window),
                                                        flag(reinterpret_cast<void*>(onPosition)),
                                                        flag(reinterpret_cast<void*>(onData))});
    c.data = bytesOf(record, sizeof(NET_RECORDFILE_INFO));
    return openPlay(c, Kind::Play, loginHandle, onPosition, positionUser, onData, dataUser);
}

int32_t CLIENT_PlayBackByTimeEx(int32_t loginHandle, int32_t channel, const NET_TIME* start, const NET_TIME* end,
                                KELM_HWND window, fDownLoadPosCallBack onPosition, uintptr_t positionUser,
                                fDataCallBack onData, uintptr_t dataUser)
{
    Call c = makeCall("CLIENT_PlayBackByTimeEx", {loginHandle, channel, static_cast<int64_t>(window),
                                                  flag(reinterpret_cast<void*>(onPosition)),
                                                  flag(reinterpret_cast<void*>(onData))});
    c.data = bytesOf(start, sizeof(NET_TIME));
    const auto e = bytesOf(end, sizeof(NET_TIME));
    c.data.insert(c.data.end(), e.begin(), e.end());
    return openPlay(c, Kind::Play, loginHandle, onPosition, positionUser, onData, dataUser);
}

int32_t CLIENT_SeekPlayBack(int32_t playHandle, uint32_t timeOffset, uint32_t sizeOffsetKB)
{
    return static_cast<int32_t>(record(makeCall("CLIENT_SeekPlayBack", {playHandle, timeOffset, sizeOffsetKB})));
}

int32_t CLIENT_StopPlayBack(int32_t playHandle)
{
    stopHandle(playHandle, false);
    return static_cast<int32_t>(record(makeCall("CLIENT_StopPlayBack", {playHandle})));
}

int32_t CLIENT_DownloadByRecordFile(int32_t loginHandle, const NET_RECORDFILE_INFO* record, const char* savePath,
                                    fDownLoadPosCallBack onPosition, uintptr_t user)
{
    Call c = makeCall("CLIENT_DownloadByRecordFile", {loginHandle, flag(reinterpret_cast<void*>(onPosition))});
    c.texts = {savePath ? savePath : ""};
    c.data = bytesOf(record, sizeof(NET_RECORDFILE_INFO));
    return openPlay(c, Kind::Download, loginHandle, onPosition, user, nullptr, 0);
}

int32_t CLIENT_DownloadByTime(int32_t loginHandle, int32_t channel, int32_t recordType, const NET_TIME* start,
                              const NET_TIME* end, const char* savePath, fTimeDownLoadPosCallBack onPosition,
                              uintptr_t user)
{
    (void)user;
    Call c = makeCall("CLIENT_DownloadByTime", {loginHandle, channel, recordType,
                                                flag(reinterpret_cast<void*>(onPosition))});
    c.texts = {savePath ? savePath : ""};
    c.data = bytesOf(start, sizeof(NET_TIME));
    const auto e = bytesOf(end, sizeof(NET_TIME));
    c.data.insert(c.data.end(), e.begin(), e.end());
    return openPlay(c, Kind::Download, loginHandle, nullptr, 0, nullptr, 0);
}

int32_t CLIENT_StopDownload(int32_t downloadHandle)
{
    stopHandle(downloadHandle, true);
    return static_cast<int32_t>(record(makeCall("CLIENT_StopDownload", {downloadHandle})));
}

} // extern "C"
