/*
 * Answers the SDK's C functions from a script set by the test, and logs each call with its
 * arguments, result and thread. State holds script, log, callbacks and open handles under one
 * mutex; recordWith picks the result, registers a new handle and then runs the test's hook with
 * the lock released. The deliver functions run a stored callback through the handle's
 * CallbackGate, and stopHandle closes that gate, so a stop refuses later deliveries and waits for
 * running ones. Logins started without waiting live in StartedLogins with a lock and threads of
 * their own. reset() empties both between tests.
 */
#include "FakeNetSdk.h"

#include "CallbackGate.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include <poll.h>

namespace FakeNetSdk {

namespace {

using kelmsdk::CallbackGate;

// How long a stop waits for a delivery in progress before it notes that it gave up.
constexpr std::chrono::milliseconds kStopWait{5000};

// openIn and stopHandle tell only downloads from the rest: a call on a login, stream or playback
// handle does not find a download, and CLIENT_StopDownload finds nothing else. openCount compares
// the exact kind.
enum class Kind { Login, Live, Play, Download };

// An open handle and the callbacks that go with it. deliver works on a copy, and the copy shares
// the gate through the shared_ptr, so the gate outlives the entry in State::handles when a stop
// erases it.
struct Handle
{
    Kind kind = Kind::Login;
    // The login this handle was opened under, by which stopHandle finds what to close along with a
    // login. It stays 0 for a login itself.
    int32_t login = 0;
    std::shared_ptr<CallbackGate> gate = std::make_shared<CallbackGate>();
    fRealDataCallBack live = nullptr;
    uintptr_t liveUser = 0;
    fDataCallBack data = nullptr;
    uintptr_t dataUser = 0;
    fDownLoadPosCallBack position = nullptr;
    uintptr_t positionUser = 0;
};

// What CLIENT_QueryDevState gives for one kind. result counts only when scriptedResult is set,
// otherwise the query succeeds with 1. returned is kept apart from the size of bytes, so a test
// can have the two disagree.
struct DevStateAnswer
{
    bool scriptedResult = false;
    int32_t result = 1;
    std::vector<uint8_t> bytes;
    int32_t returned = 0;
};

// Guarded by mutex, which is not recursive. Hooks, entry checks and SDK callbacks therefore run
// after it is released, so they may call the fake again. A new field also needs a line in reset().
struct State
{
    std::mutex mutex;
    std::vector<Call> calls;
    // A standing result per function, used for each call until it is replaced or reset() clears
    // it. The queues below give one result per call and come first.
    std::map<std::string, int64_t> results;
    std::map<std::string, std::deque<int64_t>> queues;
    std::map<std::string, std::function<void(const Call&)>> hooks;
    std::function<void(const std::string&)> entryCheck;
    std::deque<LoginAnswer> logins;
    NET_LOGIN_REPLY loginReply{};
    int32_t loginError = 0;
    std::vector<std::string> names;
    // Below 0 the number of names is reported; from 0 up this number is reported instead, whatever
    // names holds.
    int32_t nameCount = -1;
    std::map<int32_t, DevStateAnswer> devStates;
    std::map<int32_t, int32_t> flux;
    std::vector<NET_RECORDFILE_INFO> records;
    std::deque<QueryFileAnswer> recordAnswers;
    // Handles for the next playbacks and downloads in order, used by openPlay; a 0 scripts an open
    // that fails.
    std::deque<int32_t> playResults;
    std::deque<int32_t> downloadResults;
    int32_t recordFound = 0;
    uint32_t lastError = 0;
    bool stopTimedOut = false;
    fDisConnect disconnect = nullptr;
    uintptr_t initUser = 0;
    fSubDisConnect subDisconnect = nullptr;
    uintptr_t subUser = 0;
    fMessCallBack message = nullptr;
    uintptr_t messageUser = 0;
    // One counter for handles of all kinds, so two fresh handles never share a number, whatever
    // they stand for.
    int32_t nextHandle = 1000;
    std::map<int32_t, Handle> handles;
};

// Created at first use, so a call made while other static objects are still being set up finds it
// ready.
State& state()
{
    static State s;
    return s;
}

// Logins begun without waiting, apart from State: their callbacks run without its lock.
struct StartedLogin
{
    int32_t handle = 0;
    int32_t error = 0;
    NET_LOGIN_REPLY reply = {};
    fLoginResultCallBack callback = nullptr;
    uintptr_t user = 0;
};
// A request stays in pending until deliverLogin or CLIENT_CancelLogin takes it out under the
// mutex; whichever comes first decides whether the callback runs. delivering and deliveringThread
// tell a cancel that the callback has already begun, and on which thread.
struct StartedLogins
{
    std::mutex mutex;
    std::condition_variable delivered;
    std::map<int32_t, StartedLogin> pending;
    int32_t delivering = 0;
    std::thread::id deliveringThread;
    // While set, CLIENT_StartLoginEx starts no thread, and the login waits until the test calls
    // deliverLogin itself.
    bool hold = false;
    int32_t nextRequest = 1;
    std::vector<std::thread> deliverers;

    ~StartedLogins()
    {
        // Destroying a std::thread that is still joinable ends the program, so the threads not
        // collected by reset() are joined here.
        for (std::thread& deliverer : deliverers)
            deliverer.join();
    }
};

StartedLogins& startedLogins()
{
    static StartedLogins s;
    return s;
}

// The scripted result of a call, or the fallback's.
template <class Fallback>
int64_t scripted(State& s, const std::string& function, Fallback fallback)
{
    // A queued result is used up first, then the standing one, then the fallback. With 0 queued
    // and 1 set, the first call gives 0 and later ones 1. The fallback does not run for a scripted
    // call, so no handle number and no queued playback handle is used up by it.
    auto q = s.queues.find(function);
    if (q != s.queues.end() && !q->second.empty()) {
        const int64_t r = q->second.front();
        q->second.pop_front();
        return r;
    }
    auto r = s.results.find(function);
    return r != s.results.end() ? r->second : fallback();
}

std::vector<uint8_t> bytesOf(const void* p, size_t n)
{
    // A null pointer gives an empty vector whatever n says, so callers can pass optional arguments
    // straight on.
    if (!p)
        return {};
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
}

void runEntryCheck(const std::string& function)
{
    // Copied under the lock and called without it, so the check may itself use the fake.
    std::function<void(const std::string&)> check;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        check = state().entryCheck;
    }
    if (check)
        check(function);
}

// Records a call with the result the script or fallback gives (fallback and opened run under the
// fake's lock; opened sees the result), then runs its hook.
template <class Fallback, class Opened>
int64_t recordWith(Call call, Fallback fallback, Opened opened)
{
    // Runs before the call is logged, so the check sees the log as it was on entry.
    runEntryCheck(call.function);
    State& s = state();
    std::function<void(const Call&)> hook;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Result, registration and log entry come under one lock, so another thread cannot see the
        // call without the handle it opened. fallback and opened must work on the State they are
        // given: a public function would lock the mutex a second time.
        call.result = scripted(s, call.function, [&] { return fallback(s); });
        opened(s, call.result);
        call.thread = std::this_thread::get_id();
        s.calls.push_back(call);
        auto it = s.hooks.find(call.function);
        if (it != s.hooks.end())
            hook = it->second;
    }
    // The caller has not got its result yet, but the handle is already registered. A hook can thus
    // deliver data to it, as an SDK thread might before the opening call returns.
    if (hook)
        hook(call);
    return call.result;
}

// The fallback of 1 means success for the SDK calls logged this way.
int64_t record(Call call, int64_t fallback = 1)
{
    return recordWith(std::move(call), [fallback](State&) { return fallback; }, [](State&, int64_t) {});
}

// A call that opens a handle of that kind: a fresh one unless scripted; 0 opens nothing.
int64_t recordOpen(Call call, Kind kind, int32_t login)
{
    return recordWith(std::move(call), [](State& s) -> int64_t { return s.nextHandle++; },
                      [kind, login](State& s, int64_t result) {
                          if (result == 0)
                              return;
                          Handle h;
                          h.kind = kind;
                          h.login = login;
                          // A scripted result that is not 0 is registered too, so a test can
                          // choose the handle's number. If that number is already open, the new
                          // entry with its new gate replaces the old one.
                          s.handles[static_cast<int32_t>(result)] = h;
                      });
}

// The caller must hold the lock; it is used from inside recordWith.
bool openIn(State& s, int32_t handle, bool download = false)
{
    auto it = s.handles.find(handle);
    return it != s.handles.end() && (it->second.kind == Kind::Download) == download;
}

// A call on a handle: 1 while the handle is open, else 0, unless scripted.
int64_t recordOn(Call call, int32_t handle, bool download = false)
{
    return recordWith(std::move(call), [handle, download](State& s) -> int64_t { return openIn(s, handle, download); },
                      [](State&, int64_t) {});
}

// Stops a handle: refuses later deliveries and waits for one in progress.
void stopHandle(int32_t handle, bool download)
{
    // Gates are collected under the lock but closed after it is released. A callback in progress
    // may be calling the fake and need that lock; closing inside it would leave both waiting until
    // kStopWait runs out.
    std::vector<std::shared_ptr<CallbackGate>> gates;
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        auto it = s.handles.find(handle);
        if (it == s.handles.end() || (it->second.kind == Kind::Download) != download)
            return;
        gates.push_back(it->second.gate);
        // Stopping a login takes its streams, playbacks and downloads with it. With login 1000,
        // stream 1001 and download 1002, stopping 1000 erases three entries and closes three
        // gates.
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
    bool idle = true;
    // close() stands to the left of &&, so each gate is closed even after an earlier one has timed
    // out.
    for (auto& gate : gates)
        idle = gate->close(kStopWait) && idle;
    if (!idle) {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().stopTimedOut = true;
    }
}

// use runs under the lock, so it must be short and must not call the public functions. Returns
// false for an unknown handle, without calling use.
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
    // Gate and callbacks are copied out so that the callback runs without the lock; it can then
    // stop or open handles. A stop between the copy and run() is still noticed, since it closes
    // the same gate.
    std::shared_ptr<CallbackGate> gate;
    Handle copy;
    if (!withHandle(handle, [&](Handle& h) {
            gate = h.gate;
            copy = h;
            return true;
        }))
        return false;
    return gate->run([&] { callback(copy); });
}

// Result and thread are filled in later by recordWith. The positions in args matter: realPlays,
// ptzCalls, queryFileCalls and the others read them by index, so a change to a CLIENT_ function's
// list must be made there as well.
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

// Gives exactly two NET_TIME slots, with zeros for a null pointer, so that the end time is found
// at offset sizeof(NET_TIME) even when no start was given.
std::vector<uint8_t> timesOf(const NET_TIME* start, const NET_TIME* end)
{
    std::vector<uint8_t> bytes = bytesOf(start, sizeof(NET_TIME));
    bytes.resize(sizeof(NET_TIME));
    const auto e = bytesOf(end, sizeof(NET_TIME));
    bytes.insert(bytes.end(), e.begin(), e.end());
    bytes.resize(2 * sizeof(NET_TIME));
    return bytes;
}

// Returns a zeroed T when the bytes are too few, as when the call was given a null pointer. The
// copy also avoids reading a T from an address that is not aligned for it.
template <class T>
T fromBytes(const std::vector<uint8_t>& bytes, size_t offset = 0)
{
    T value{};
    if (bytes.size() >= offset + sizeof(T))
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

int32_t i32(int64_t v)
{
    return static_cast<int32_t>(v);
}

// Suits the stop functions, which log their handle as the first argument. Calls that failed are
// listed as well.
std::vector<int32_t> firstArgs(const std::string& function)
{
    std::vector<int32_t> out;
    for (const Call& c : calls(function))
        out.push_back(i32(c.args.at(0)));
    return out;
}

} // namespace

// Ends started logins first, then clears the script and closes the gates. When it returns, the
// login threads have finished and handles from before are unknown.
void reset()
{
    std::vector<std::thread> deliverers;
    {
        StartedLogins& started = startedLogins();
        std::lock_guard<std::mutex> lock(started.mutex);
        // Login threads that have not yet taken their request find it gone and leave without a
        // callback. nextRequest is not set back, so an old request number does not come up again.
        started.pending.clear();
        started.hold = false;
        deliverers.swap(started.deliverers);
    }
    // Joined after the lock is released: deliverLogin needs that lock, once to take its request
    // and again after the callback. A callback already running is waited for.
    for (std::thread& deliverer : deliverers)
        deliverer.join();
    State& s = state();
    // Kept aside because clearing the handles drops State's hold on the gates, while closing them
    // must wait until State's lock is free.
    std::vector<std::shared_ptr<CallbackGate>> gates;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        for (auto& h : s.handles)
            gates.push_back(h.second.gate);
        s.calls.clear();
        s.results.clear();
        s.queues.clear();
        s.hooks.clear();
        s.entryCheck = nullptr;
        s.logins.clear();
        std::memset(&s.loginReply, 0, sizeof s.loginReply);
        s.loginError = 0;
        s.names.clear();
        s.nameCount = -1;
        s.devStates.clear();
        s.flux.clear();
        s.records.clear();
        s.recordAnswers.clear();
        s.playResults.clear();
        s.downloadResults.clear();
        s.recordFound = 0;
        s.lastError = 0;
        s.stopTimedOut = false;
        s.disconnect = nullptr;
        s.initUser = 0;
        s.subDisconnect = nullptr;
        s.subUser = 0;
        s.message = nullptr;
        s.messageUser = 0;
        // The first fresh handle after a reset is 1000 again, so tests can rely on the numbers.
        s.nextHandle = 1000;
        s.handles.clear();
    }
    for (auto& gate : gates)
        gate->close(kStopWait);
}

// Affects only logins started from now on. Turning it off does not deliver those already held;
// they still wait for deliverLogin.
void holdLogins(bool hold)
{
    std::lock_guard<std::mutex> lock(startedLogins().mutex);
    startedLogins().hold = hold;
}

// Request numbers in the order the logins were started. Without holdLogins the list may also show
// requests whose thread has not reached them yet.
std::vector<int32_t> heldLogins()
{
    std::lock_guard<std::mutex> lock(startedLogins().mutex);
    std::vector<int32_t> requests;
    for (const auto& entry : startedLogins().pending)
        requests.push_back(entry.first);
    return requests;
}

// Runs the login's callback on the calling thread: a thread of the fake's own, or the test's when
// logins are held. False when the request is unknown, cancelled or already delivered.
bool deliverLogin(int32_t request)
{
    StartedLogins& started = startedLogins();
    StartedLogin login;
    {
        std::lock_guard<std::mutex> lock(started.mutex);
        const auto found = started.pending.find(request);
        if (found == started.pending.end())
            return false;
        login = found->second;
        // Taken out before the callback runs, so a request is delivered once at most, and a cancel
        // from now on sees that it came too late.
        started.pending.erase(found);
        started.delivering = request;
        started.deliveringThread = std::this_thread::get_id();
    }
    // Called without the lock, so the callback may cancel or start logins. A login with handle 0
    // is reported as refused, with its error and no reply. The reply points into this function's
    // copy and is valid only during the callback.
    login.callback(request, login.handle, login.handle ? 0 : login.error,
                   login.handle ? KELM_NET_NOERROR : KELM_NET_ERROR_REFUSED, login.handle ? &login.reply : nullptr,
                   login.user);
    {
        std::lock_guard<std::mutex> lock(started.mutex);
        started.delivering = 0;
    }
    // Wakes a CLIENT_CancelLogin that is waiting for this callback to end.
    started.delivered.notify_all();
    return true;
}

// Returns a copy, so a test can walk through it while other threads go on logging.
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

// One hook per function name; a later one replaces the earlier. It runs on the calling thread
// after the call is logged, and sees the result.
void onCall(const std::string& function, std::function<void(const Call&)> hook)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().hooks[function] = std::move(hook);
}

void onCall(const std::string& function, std::function<void()> hook)
{
    onCall(function, std::function<void(const Call&)>([hook](const Call&) { hook(); }));
}

void setEntryCheck(std::function<void(const std::string& function)> check)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().entryCheck = std::move(check);
}

// Used up by the next login, whichever of the three login functions makes it. A result scripted
// for that function still decides the handle, and the answer is used up all the same.
void queueLogin(const LoginAnswer& answer)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().logins.push_back(answer);
}

LoginAnswer loggedIn(int32_t handle, uint8_t typeCode, uint8_t channels, uint8_t alarmIns, uint8_t alarmOuts)
{
    LoginAnswer answer;
    answer.handle = handle;
    answer.reply.deviceTypeCode = typeCode;
    answer.reply.channelCount = channels;
    answer.reply.alarmInCount = alarmIns;
    answer.reply.alarmOutCount = alarmOuts;
    return answer;
}

// Serves logins for which no answer is queued. The error shows only when the login is scripted to
// return 0, because otherwise such a login gets a fresh handle and succeeds.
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

// The plain form: the query succeeds and reports as many bytes as were given. The other form sets
// result and reported length separately, to imitate a device that fails or gives a wrong length.
void setDevState(int32_t kind, const std::vector<uint8_t>& answer)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().devStates[kind] = DevStateAnswer{false, 1, answer, static_cast<int32_t>(answer.size())};
}

void setDevState(int32_t kind, int32_t result, const std::vector<uint8_t>& bytes, int32_t returned)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().devStates[kind] = DevStateAnswer{true, result, bytes, returned};
}

// The bytes of a filled NET_STREAM_CAPS, ready to be passed to setDevState as an answer.
std::vector<uint8_t> streamCaps(uint32_t mask)
{
    NET_STREAM_CAPS caps = {};
    caps.structSize = sizeof caps;
    caps.streamMask = mask;
    return bytesOf(&caps, sizeof caps);
}

std::vector<uint8_t> int32Bytes(int32_t value)
{
    return bytesOf(&value, sizeof value);
}

void setLastError(uint32_t code)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().lastError = code;
}

void setFlux(int32_t stream, int32_t bytesPerSecond)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().flux[stream] = bytesPerSecond;
}

// Picks out the calls by their second argument, the stream; the first is the login.
int fluxQueries(int32_t stream)
{
    int n = 0;
    for (const Call& c : calls("CLIENT_GetStatiscFlux"))
        n += c.args.at(1) == stream ? 1 : 0;
    return n;
}

void setRecordFiles(const std::vector<NET_RECORDFILE_INFO>& records)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().records = records;
}

// One answer per query, used ahead of the standing list from setRecordFiles.
void queueRecordFiles(const QueryFileAnswer& answer)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().recordAnswers.push_back(answer);
}

void queuePlayResults(const std::vector<int32_t>& handles)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().playResults.insert(state().playResults.end(), handles.begin(), handles.end());
}

void queueDownloadResults(const std::vector<int32_t>& handles)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().downloadResults.insert(state().downloadResults.end(), handles.begin(), handles.end());
}

void setRecordTimeFound(int32_t found)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().recordFound = found;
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

// Zeroed timings mean that none were set, or that the last call passed a null pointer.
NET_TIMINGS lastTimings()
{
    const auto set = calls("CLIENT_SetNetworkParam");
    return set.empty() ? NET_TIMINGS{} : fromBytes<NET_TIMINGS>(set.back().data);
}

// Plays a lost connection: runs the callback from CLIENT_Init through the login's gate. False when
// no callback is set, or the login is unknown or stopped.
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
        // A local array because the callback takes a writable char*. The address and port are the
        // same for any login, so a receiver must tell devices apart by the handle.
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
    // Goes through the gate of the stream or playback, not the login's, so closing that handle is
    // what holds it off.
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
    // The callback takes a writable pointer, so it gets a copy and the caller's body stays as it
    // was. result is written only if the callback ran.
    std::vector<uint8_t> copy = body;
    return deliver(login, [&](Handle&) {
        char address[] = "127.0.0.1";
        const int32_t r = f(command, login, reinterpret_cast<char*>(copy.data()), static_cast<uint32_t>(copy.size()),
                            address, 37777, user);
        if (result)
            *result = r;
    });
}

bool deliverLiveData(int32_t stream, const uint8_t* data, uint32_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    // Tells a stream without a callback from one that got the data: the gate runs in both cases,
    // but only the second returns true.
    bool called = false;
    const bool ran = deliver(stream, [&](Handle& h) {
        if (h.live) {
            called = true;
            h.live(stream, KELM_DATA_STREAM, copy.data(), static_cast<uint32_t>(copy.size()), h.liveUser);
        }
    });
    return ran && called;
}

bool deliverLiveData(int32_t stream, const std::vector<uint8_t>& data)
{
    return deliverLiveData(stream, data.data(), static_cast<uint32_t>(data.size()));
}

// taken receives the callback's return value, and stays untouched when there was no delivery.
bool deliverPlayData(int32_t play, const uint8_t* data, uint32_t size, int32_t* taken)
{
    std::vector<uint8_t> copy(data, data + size);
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

bool deliverPlayData(int32_t play, const std::vector<uint8_t>& data, int32_t* taken)
{
    return deliverPlayData(play, data.data(), static_cast<uint32_t>(data.size()), taken);
}

// Works for playbacks and for downloads by record file. A download by time is opened without a
// stored position callback, so it gives false here.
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

// Offers the data from another thread, as the SDK would: 1 when the callback took it, 0 when it
// declined, -1 when it was not delivered.
int offerPlayData(int32_t play, const uint8_t* data, uint32_t size)
{
    int result = -1;
    runOnSdkThread([&] {
        int32_t taken = 0;
        if (deliverPlayData(play, data, size, &taken))
            result = taken ? 1 : 0;
    });
    return result;
}

bool isOpen(int32_t handle)
{
    return withHandle(handle, [](Handle&) { return true; });
}

static int openCount(Kind kind)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    int n = 0;
    for (const auto& h : state().handles)
        n += h.second.kind == kind ? 1 : 0;
    return n;
}

int openStreamCount()
{
    return openCount(Kind::Live);
}

int openPlayCount()
{
    return openCount(Kind::Play);
}

// Number of callbacks now running on the handle. A stop erases the handle before it waits, so from
// then on this gives 0 even while the last callback is still finishing.
int inFlight(int32_t handle)
{
    std::shared_ptr<CallbackGate> gate;
    withHandle(handle, [&](Handle& h) {
        gate = h.gate;
        return true;
    });
    return gate ? gate->running() : 0;
}

bool stopTimedOut()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().stopTimedOut;
}

// Waits for the thread to end, so the function may use the caller's local variables. It must not
// wait for something the caller does afterwards.
void runOnSdkThread(const std::function<void()>& function)
{
    std::thread t(function);
    t.join();
}

// Puts a pause into the log in its place among the SDK calls, without sleeping. Scripted results
// and hooks do not apply to it; the entry check does.
void notePause(int milliseconds)
{
    runEntryCheck("pause");
    std::lock_guard<std::mutex> lock(state().mutex);
    Call c = makeCall("pause", {milliseconds});
    c.thread = std::this_thread::get_id();
    state().calls.push_back(c);
}

// Pauses and PTZ commands in the order they came. Login and channel are left out: a call with
// arguments 1000, 0, 5, 1, 2, 3, 0 becomes "5 1 2 3 0".
std::vector<std::string> ptzLog()
{
    std::vector<std::string> log;
    for (const Call& c : calls()) {
        if (c.function == "pause") {
            log.push_back("pause " + std::to_string(c.args.at(0)));
        } else if (c.function == "CLIENT_KELMPTZControlEx") {
            std::string line;
            for (size_t k = 2; k < c.args.size(); ++k)
                line += (k > 2 ? " " : "") + std::to_string(c.args[k]);
            log.push_back(line);
        }
    }
    return log;
}

std::vector<RealPlayCall> realPlays()
{
    std::vector<RealPlayCall> out;
    // The argument with index 2 is the window, which is left out here.
    for (const Call& c : calls("CLIENT_RealPlayEx"))
        out.push_back({i32(c.args[0]), i32(c.args[1]), i32(c.args[3]), i32(c.result)});
    return out;
}

std::vector<int32_t> stoppedStreams()
{
    return firstArgs("CLIENT_StopRealPlay");
}

std::vector<PtzCall> ptzCalls()
{
    std::vector<PtzCall> out;
    for (const Call& c : calls("CLIENT_KELMPTZControlEx"))
        out.push_back({i32(c.args[0]), i32(c.args[1]), static_cast<uint32_t>(c.args[2]), i32(c.args[3]),
                       i32(c.args[4]), i32(c.args[5]), i32(c.args[6])});
    return out;
}

std::vector<QueryTimeCall> queryTimeCalls()
{
    std::vector<QueryTimeCall> out;
    // Start and end lie one after the other in data, as timesOf packs them. The fourth argument is
    // the flag for the condition, so 0 there means none was given.
    for (const Call& c : calls("CLIENT_QueryRecordTime"))
        out.push_back({i32(c.args[0]), i32(c.args[1]), i32(c.args[2]), fromBytes<NET_TIME>(c.data),
                       fromBytes<NET_TIME>(c.data, sizeof(NET_TIME)), c.args[3] == 0, i32(c.args[4])});
    return out;
}

std::vector<QueryFileCall> queryFileCalls()
{
    std::vector<QueryFileCall> out;
    // Arguments 6 and 7 both describe the condition: whether one was given, and whether it ended
    // within its 256 bytes.
    for (const Call& c : calls("CLIENT_QueryRecordFile"))
        out.push_back({i32(c.args[0]), i32(c.args[1]), i32(c.args[2]), fromBytes<NET_TIME>(c.data),
                       fromBytes<NET_TIME>(c.data, sizeof(NET_TIME)), c.args[6] == 0, c.texts.at(0), c.args[7] != 0,
                       i32(c.args[3]), i32(c.args[4]), i32(c.args[5])});
    return out;
}

// Playbacks by file and by time in one list, in the order they were made. The fields that belong
// to the other way stay zero.
std::vector<PlayCall> playCalls()
{
    std::vector<PlayCall> out;
    for (const Call& c : calls()) {
        PlayCall p{};
        if (c.function == "CLIENT_PlayBackByRecordFileEx") {
            p.byTime = false;
            p.record = fromBytes<NET_RECORDFILE_INFO>(c.data);
        } else if (c.function == "CLIENT_PlayBackByTimeEx") {
            p.byTime = true;
            p.channel = i32(c.args[1]);
            p.start = fromBytes<NET_TIME>(c.data);
            p.end = fromBytes<NET_TIME>(c.data, sizeof(NET_TIME));
        } else {
            continue;
        }
        p.login = i32(c.args[0]);
        p.handle = i32(c.result);
        out.push_back(p);
    }
    return out;
}

std::vector<SeekCall> seekCalls()
{
    std::vector<SeekCall> out;
    for (const Call& c : calls("CLIENT_SeekPlayBack"))
        out.push_back({i32(c.args[0]), static_cast<uint32_t>(c.args[1]), static_cast<uint32_t>(c.args[2])});
    return out;
}

std::vector<int32_t> stoppedPlays()
{
    return firstArgs("CLIENT_StopPlayBack");
}

// Downloads by file and by time in one list. A download by time has no record of its own, so its
// start and end are put into the times of an otherwise zeroed one.
std::vector<DownloadCall> downloadCalls()
{
    std::vector<DownloadCall> out;
    for (const Call& c : calls()) {
        DownloadCall d{};
        if (c.function == "CLIENT_DownloadByRecordFile") {
            d.byTime = false;
            d.record = fromBytes<NET_RECORDFILE_INFO>(c.data);
        } else if (c.function == "CLIENT_DownloadByTime") {
            d.byTime = true;
            d.channel = i32(c.args[1]);
            d.recordType = i32(c.args[2]);
            d.byTimeCallback = c.args[3] != 0;
            d.record.startTime = fromBytes<NET_TIME>(c.data);
            d.record.endTime = fromBytes<NET_TIME>(c.data, sizeof(NET_TIME));
        } else {
            continue;
        }
        d.login = i32(c.args[0]);
        d.savePath = c.texts.at(0);
        d.handle = i32(c.result);
        out.push_back(d);
    }
    return out;
}

std::vector<int32_t> stoppedDownloads()
{
    return firstArgs("CLIENT_StopDownload");
}

} // namespace FakeNetSdk

using namespace FakeNetSdk;

namespace {

// Looks without waiting, and does not read from the descriptor, so a cancel once raised is seen by
// later checks too. A negative descriptor means there is nothing to cancel with; an error or
// hang-up counts as raised.
bool cancelRaised(int fd)
{
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// The common part of the three login functions: logs the texts, takes the next queued answer or
// opens a fresh handle, and fills reply and error.
int32_t loginCall(Call c, const char* address, const char* user, const char* password, NET_LOGIN_REPLY* reply,
              int32_t* error)
{
    c.texts = {address ? address : "", user ? user : "", password ? password : ""};
    bool answered = false;
    LoginAnswer answer;
    {
        // Locked only to take the answer; recordWith below locks the same mutex itself.
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().logins.empty()) {
            answered = true;
            answer = state().logins.front();
            state().logins.pop_front();
        }
    }
    int32_t h = 0;
    if (answered) {
        h = static_cast<int32_t>(recordWith(c, [&](State&) -> int64_t { return answer.handle; },
                                            [&](State& s, int64_t result) {
                                                // A default Handle is a login, which is the kind
                                                // wanted here. Handle 0 is a failed login and
                                                // registers nothing.
                                                if (result)
                                                    s.handles[static_cast<int32_t>(result)] = Handle();
                                            }));
    } else {
        h = static_cast<int32_t>(recordOpen(c, Kind::Login, 0));
        std::lock_guard<std::mutex> lock(state().mutex);
        // Read after the call's hook has run, so a hook can still change the reply for this very
        // login.
        answer.reply = state().loginReply;
        answer.error = state().loginError;
    }
    // The reply is written only on success; on failure the caller's struct stays as it was. The
    // error is written either way, as 0 on success.
    if (h && reply)
        *reply = answer.reply;
    if (error)
        *error = h ? 0 : answer.error;
    return h;
}

} // namespace

extern "C" {

int32_t CLIENT_Init(fDisConnect onDisconnect, uintptr_t user)
{
    {
        // Stored before the call is logged, so that a hook on this call can already deliver
        // through the new callback. The two callback setters below do the same.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().disconnect = onDisconnect;
        state().initUser = user;
    }
    return static_cast<int32_t>(record(makeCall("CLIENT_Init", {flag(reinterpret_cast<void*>(onDisconnect)),
                                                                static_cast<int64_t>(user)})));
}

void CLIENT_Cleanup(void)
{
    record(makeCall("CLIENT_Cleanup"));
    // A copy of the list, because stopHandle takes the lock and erases entries. Stopping a login
    // may already have closed some handles on it; for those stopHandle finds nothing and returns.
    std::vector<std::pair<int32_t, bool>> handles;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        for (auto& h : state().handles)
            handles.emplace_back(h.first, h.second.kind == Kind::Download);
    }
    for (const auto& h : handles)
        stopHandle(h.first, h.second);
    // Cleared only after the handles are stopped, so deliveries end before their callbacks go.
    std::lock_guard<std::mutex> lock(state().mutex);
    state().disconnect = nullptr;
    state().subDisconnect = nullptr;
    state().message = nullptr;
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
    // Logged first, so a hook on this call can still set the code that is returned.
    record(makeCall("CLIENT_GetLastError"));
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().lastError;
}

int32_t CLIENT_LoginEx(const char* address, int32_t port, const char* user, const char* password, int32_t mode,
                       void* reserved, NET_LOGIN_REPLY* reply, int32_t* error)
{
    return loginCall(makeCall("CLIENT_LoginEx", {port, mode, flag(reserved)}), address, user, password, reply, error);
}

int32_t CLIENT_LoginExWithCancel(const char* address, int32_t port, const char* user, const char* password,
                                 int32_t mode, void* reserved, NET_LOGIN_REPLY* reply, int32_t* error,
                                 int32_t cancelFd)
{
    Call c = makeCall("CLIENT_LoginExWithCancel", {port, mode, flag(reserved), cancelFd});
    int32_t h = 0;
    // Cancelled before it began: the call is logged with 0 and no queued answer is used up. The
    // check below then sets the error.
    if (cancelRaised(cancelFd)) {
        c.texts = {address ? address : "", user ? user : "", password ? password : ""};
        record(std::move(c), 0);
    } else {
        h = loginCall(std::move(c), address, user, password, reply, error);
    }
    // Looked at again because the cancel may be raised while the login runs, for instance by a
    // hook. A login that has just succeeded is then closed again, and the caller gets 0.
    if (cancelRaised(cancelFd)) {
        if (h)
            stopHandle(h, false);
        h = 0;
        if (error)
            *error = KELM_LOGIN_ERROR_OTHER;
        std::lock_guard<std::mutex> lock(state().mutex);
        state().lastError = KELM_NET_ERROR_CANCELLED;
    }
    return h;
}

// The outcome is decided at once; only its delivery comes later. The return value is a request
// number for CLIENT_CancelLogin, not a login handle, and a login that failed gets one too.
int32_t CLIENT_StartLoginEx(const char* address, int32_t port, const char* user, const char* password,
                            int32_t mode, void* reserved, fLoginResultCallBack onResult, uintptr_t callbackUser)
{
    StartedLogin login;
    login.callback = onResult;
    login.user = callbackUser;
    login.handle = loginCall(makeCall("CLIENT_StartLoginEx", {port, mode, flag(reserved),
                                                             flag(reinterpret_cast<void*>(onResult)),
                                                             static_cast<int64_t>(callbackUser)}),
                             address, user, password, &login.reply, &login.error);
    // Without a callback nobody would learn the handle, so the login is closed and no request is
    // made.
    if (!onResult) {
        if (login.handle)
            stopHandle(login.handle, false);
        return 0;
    }
    StartedLogins& started = startedLogins();
    // Held until the return, so the new thread cannot take the request before it is entered and
    // the thread stored. The callback may still run before the caller has looked at the returned
    // number.
    std::lock_guard<std::mutex> lock(started.mutex);
    const int32_t request = started.nextRequest++;
    started.pending[request] = login;
    if (!started.hold)
        started.deliverers.emplace_back([request] { deliverLogin(request); });
    return request;
}

// Returns 1 when the login was still pending: its callback will not come and its handle is closed.
// Returns 0 when the request is unknown, or when its callback has begun.
int32_t CLIENT_CancelLogin(int32_t loginRequest)
{
    StartedLogins& started = startedLogins();
    int32_t cancelled = 0;
    int32_t handle = 0;
    {
        std::unique_lock<std::mutex> lock(started.mutex);
        const auto found = started.pending.find(loginRequest);
        if (found != started.pending.end()) {
            cancelled = 1;
            handle = found->second.handle;
            started.pending.erase(found);
        } else if (started.delivering == loginRequest && started.deliveringThread != std::this_thread::get_id()) {
            // Waits for the callback to end, so the caller can then drop what it uses. wait() lets
            // go of the lock, which deliverLogin needs to report the end. A cancel from inside the
            // callback skips this, as it would wait for itself.
            started.delivered.wait(lock, [&] { return started.delivering != loginRequest; });
        }
    }
    if (handle)
        stopHandle(handle, false);
    return static_cast<int32_t>(recordWith(makeCall("CLIENT_CancelLogin", {loginRequest}),
                                           [cancelled](State&) -> int64_t { return cancelled; },
                                           [](State&, int64_t) {}));
}

int32_t CLIENT_Logout(int32_t loginHandle)
{
    // Logged while the handle is still open, so the first logout gives 1 and a second 0. A hook on
    // this call also runs before the gate closes. The handle is stopped whatever result was
    // scripted.
    const auto r = recordOn(makeCall("CLIENT_Logout", {loginHandle}), loginHandle);
    stopHandle(loginHandle, false);
    return static_cast<int32_t>(r);
}

int32_t CLIENT_QueryChannelName(int32_t loginHandle, char* names, int32_t length, int32_t* count, int32_t waitMs)
{
    const int32_t r = static_cast<int32_t>(record(makeCall("CLIENT_QueryChannelName", {loginHandle, length, waitMs})));
    // Only a result of 1 fills the buffer; otherwise names and count stay untouched.
    if (r != 1 || !names || length < 0)
        return r;
    std::lock_guard<std::mutex> lock(state().mutex);
    // Each name has a slot of 32 bytes, and the rest of the slot stays zero. A name of 32 bytes or
    // more fills its slot with no terminator. With a length of 64 and three names, two are copied,
    // yet the count still says 3 unless setChannelNames gave another.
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
    // A length of 0 or less logs no bytes, so a negative one never becomes a huge size.
    c.data = bytesOf(names, length > 0 ? static_cast<size_t>(length) : 0);
    return static_cast<int32_t>(record(c));
}

int32_t CLIENT_QueryDevState(int32_t loginHandle, int32_t kind, char* buffer, int32_t length, int32_t* returned,
                             int32_t waitMs)
{
    const int32_t r = static_cast<int32_t>(recordWith(
        makeCall("CLIENT_QueryDevState", {loginHandle, kind, length, waitMs}),
        [kind](State& s) -> int64_t {
            auto it = s.devStates.find(kind);
            return it != s.devStates.end() && it->second.scriptedResult ? it->second.result : 1;
        },
        [](State&, int64_t) {}));
    if (!r || !buffer || length < 0)
        return r;
    std::lock_guard<std::mutex> lock(state().mutex);
    // A kind with no answer set gets an empty one here: nothing is copied and the returned length
    // is 0, while the query itself succeeds.
    const DevStateAnswer& answer = state().devStates[kind];
    // The copy stops at the caller's buffer, but the returned length is reported as it was set,
    // even when it is larger.
    const size_t n = std::min(answer.bytes.size(), static_cast<size_t>(length));
    if (n > 0)
        std::memcpy(buffer, answer.bytes.data(), n);
    if (returned)
        *returned = answer.returned;
    return r;
}

int32_t CLIENT_ControlDevice(int32_t loginHandle, int32_t command, void* body, int32_t waitMs)
{
    Call c = makeCall("CLIENT_ControlDevice", {loginHandle, command, waitMs});
    // The body comes without a size. Only for the alarm output command is its struct known here;
    // for other commands no bytes are read.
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
    return static_cast<int32_t>(recordOpen(makeCall("CLIENT_RealPlayEx", {loginHandle, channel,
                                                                          static_cast<int64_t>(window), playType}),
                                           Kind::Live, loginHandle));
}

int32_t CLIENT_SetRealDataCallBack(int32_t streamHandle, fRealDataCallBack onData, uintptr_t user)
{
    const auto r = recordOn(makeCall("CLIENT_SetRealDataCallBack",
                                     {streamHandle, flag(reinterpret_cast<void*>(onData)), static_cast<int64_t>(user)}),
                            streamHandle);
    // The callback is attached only if the call succeeded, and after its hook has run. A null
    // callback takes the old one away, and deliverLiveData then returns false.
    if (r)
        withHandle(streamHandle, [&](Handle& h) {
            h.live = onData;
            h.liveUser = user;
            return true;
        });
    return static_cast<int32_t>(r);
}

int32_t CLIENT_StopRealPlay(int32_t streamHandle)
{
    // Same order as in CLIENT_Logout: the result is taken while the stream is open, then the gate
    // is closed and a running callback waited for.
    const auto r = recordOn(makeCall("CLIENT_StopRealPlay", {streamHandle}), streamHandle);
    stopHandle(streamHandle, false);
    return static_cast<int32_t>(r);
}

int32_t CLIENT_GetStatiscFlux(int32_t loginHandle, int32_t streamHandle)
{
    return static_cast<int32_t>(recordWith(makeCall("CLIENT_GetStatiscFlux", {loginHandle, streamHandle}),
                                           [streamHandle](State& s) -> int64_t {
                                               auto it = s.flux.find(streamHandle);
                                               // A stream with no rate set reports 0.
                                               return it != s.flux.end() ? it->second : 0;
                                           },
                                           [](State&, int64_t) {}));
}

int32_t CLIENT_QueryRecordTime(int32_t loginHandle, int32_t channel, int32_t recordType, const NET_TIME* start,
                               const NET_TIME* end, const char* condition, int32_t* found, int32_t waitMs)
{
    Call c = makeCall("CLIENT_QueryRecordTime", {loginHandle, channel, recordType, flag(condition), waitMs});
    c.data = timesOf(start, end);
    const int32_t r = static_cast<int32_t>(record(c));
    std::lock_guard<std::mutex> lock(state().mutex);
    // Written whatever the result is, so a failed query also sets it.
    if (found)
        *found = state().recordFound;
    return r;
}

int32_t CLIENT_QueryRecordFile(int32_t loginHandle, int32_t channel, int32_t queryType, const NET_TIME* start,
                               const NET_TIME* end, const char* condition, NET_RECORDFILE_INFO* records,
                               int32_t maxBytes, int32_t* count, int32_t waitMs, int32_t byTime)
{
    // The condition is a 256-byte buffer; read no further, and note whether it ends within it.
    const void* nul = condition ? std::memchr(condition, 0, 256) : nullptr;
    Call c = makeCall("CLIENT_QueryRecordFile", {loginHandle, channel, queryType, maxBytes, waitMs, byTime,
                                                 flag(condition), flag(nul)});
    c.texts = {condition ? std::string(condition, nul ? static_cast<const char*>(nul) - condition : 256) : ""};
    c.data = timesOf(start, end);
    bool queued = false;
    QueryFileAnswer answer;
    {
        // A queued answer carries its own result and is used up by this query; without one the
        // standing list is used and stays for the next.
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().recordAnswers.empty()) {
            queued = true;
            answer = state().recordAnswers.front();
            state().recordAnswers.pop_front();
        } else {
            answer.records = state().records;
        }
    }
    const int32_t r = static_cast<int32_t>(
        recordWith(c, [&](State&) -> int64_t { return answer.result; }, [](State&, int64_t) {}));
    // A failed query leaves records and count alone, unless its answer was queued. A queued one is
    // written out even then, so a test can combine a failure with data.
    if (!queued && (r != 1 || !records || maxBytes < 0))
        return r;
    // Like a device that ignores the buffer size, the fake fills what it was given, up to maxBytes.
    const size_t fit = maxBytes > 0 ? static_cast<size_t>(maxBytes) / sizeof(NET_RECORDFILE_INFO) : 0;
    // Only whole records that fit are copied.
    const size_t n = std::min(fit, answer.records.size());
    if (records && n)
        std::memcpy(records, answer.records.data(), n * sizeof(NET_RECORDFILE_INFO));
    if (count) {
        // Unless the answer sets a count of its own, the full number of records is reported, also
        // when fewer fitted: room for 2 and an answer of 5 copies 2 and reports 5.
        if (answer.reportedCount != QueryFileAnswer::AsGiven)
            *count = answer.reportedCount;
        else
            *count = static_cast<int32_t>(queued || answer.records.size() > fit ? answer.records.size() : n);
    }
    return r;
}

static int32_t openPlay(Call c, Kind kind, int32_t login, fDownLoadPosCallBack position, uintptr_t positionUser,
                        fDataCallBack data, uintptr_t dataUser)
{
    // The callbacks are in place before the call's hook runs: the SDK may deliver before it returns.
    return static_cast<int32_t>(recordWith(
        std::move(c),
        [kind](State& s) -> int64_t {
            // Comes into play only when the call has no scripted result. With 0 and 7 queued, the
            // first open fails and registers nothing, the second gets handle 7, and later ones
            // draw from the counter.
            std::deque<int32_t>& queued = kind == Kind::Download ? s.downloadResults : s.playResults;
            if (queued.empty())
                return s.nextHandle++;
            const int32_t handle = queued.front();
            queued.pop_front();
            return handle;
        },
        [&](State& s, int64_t result) {
            if (result == 0)
                return;
            Handle h;
            h.kind = kind;
            h.login = login;
            h.position = position;
            h.positionUser = positionUser;
            h.data = data;
            h.dataUser = dataUser;
            s.handles[static_cast<int32_t>(result)] = h;
        }));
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
    c.data = timesOf(start, end);
    return openPlay(c, Kind::Play, loginHandle, onPosition, positionUser, onData, dataUser);
}

int32_t CLIENT_SeekPlayBack(int32_t playHandle, uint32_t timeOffset, uint32_t sizeOffsetKB)
{
    // A download handle is not found here, so seeking on one gives 0.
    return static_cast<int32_t>(recordOn(makeCall("CLIENT_SeekPlayBack", {playHandle, timeOffset, sizeOffsetKB}),
                                         playHandle));
}

int32_t CLIENT_StopPlayBack(int32_t playHandle)
{
    const auto r = recordOn(makeCall("CLIENT_StopPlayBack", {playHandle}), playHandle);
    stopHandle(playHandle, false);
    return static_cast<int32_t>(r);
}

int32_t CLIENT_DownloadByRecordFile(int32_t loginHandle, const NET_RECORDFILE_INFO* record, const char* savePath,
                                    fDownLoadPosCallBack onPosition, uintptr_t user)
{
    Call c = makeCall("CLIENT_DownloadByRecordFile", {loginHandle, flag(reinterpret_cast<void*>(onPosition))});
    c.texts = {savePath ? savePath : ""};
    c.data = bytesOf(record, sizeof(NET_RECORDFILE_INFO));
    // Downloads have no data callback, so deliverPlayData on one gives false; progress comes
    // through the position callback.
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
    c.data = timesOf(start, end);
    // The callback for downloads by time has another type than the one a Handle stores. It is only
    // noted in the log as given or not, and the handle is opened without callbacks.
    return openPlay(c, Kind::Download, loginHandle, nullptr, 0, nullptr, 0);
}

int32_t CLIENT_StopDownload(int32_t downloadHandle)
{
    // The true makes both lines look for downloads only: for a stream or playback handle this
    // gives 0 and leaves it open.
    const auto r = recordOn(makeCall("CLIENT_StopDownload", {downloadHandle}), downloadHandle, true);
    stopHandle(downloadHandle, true);
    return static_cast<int32_t>(r);
}

} // extern "C"
