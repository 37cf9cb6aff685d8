#pragma once

// Scriptable in-process fake of the network SDK (kelmnetsdk.h), linked instead of libkelmnetsdk by
// every unit test of the logic and of the windows. Every CLIENT_ call is recorded with its arguments.
// Results come from a script: a queue of results per function (consumed first), then a result per
// function, then the default: a fresh handle for the calls that open something, for a call on a
// handle whether that handle is open (1 or 0), 1 for the others. Calls may come from any thread.
//
// Callbacks are delivered by the test, from a thread of its own (deliver*), never by the fake inside an
// SDK call. Like the real SDK, a stop call (StopRealPlay, StopPlayBack, StopDownload, Logout) waits for a
// delivery of that handle in progress (giving up after a few seconds and noting it: stopTimedOut()),
// and deliveries for a stopped handle are refused (they return false); CLIENT_Cleanup stops every handle
// and forgets the registered callbacks.

#include <kelmnetsdk.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace FakeNetSdk {

struct Call
{
    std::string function;       // e.g. "CLIENT_RealPlayEx"
    std::vector<int64_t> args;  // integer arguments in order; pointers as 0 (null) or 1; callbacks likewise
    std::vector<std::string> texts; // text arguments in order (address, user, password, condition, path)
    std::vector<uint8_t> data;  // bytes passed in: channel names, control body, record, start and end times
    int64_t result = 0;
    std::thread::id thread;
};

void reset();                                   // forgets calls, script, handles and callbacks
std::vector<Call> calls();
std::vector<Call> calls(const std::string& function);
std::vector<std::string> functions();           // names only, in order
int count(const std::string& function);
void clearCalls();

void setResult(const std::string& function, int64_t result);
void queueResults(const std::string& function, const std::vector<int64_t>& results);
// Runs inside every later call of the function, after it is recorded and its result is known, before it
// acts (a stop has not stopped yet), on the caller's thread.
void onCall(const std::string& function, std::function<void(const Call&)> hook);
void onCall(const std::string& function, std::function<void()> hook);
// Runs at the entry of every SDK call (and of notePause, as "pause") on the caller's thread, with the
// function's name (a test arms a checker of what the caller holds there); an empty function disarms it.
void setEntryCheck(std::function<void(const std::string& function)> check);

// Logins: answers queued for the next CLIENT_LoginEx or CLIENT_LoginExWithCancel calls (a handle of 0
// refuses with that error); without one the login gets a fresh handle and the reply set by setLoginReply.
// CLIENT_LoginExWithCancel (args: port, mode, reserved, cancelFd) with its cancel descriptor readable at
// entry takes no answer and gives 0; readable once its hook has run, it closes the login it got and gives 0.
struct LoginAnswer
{
    int32_t handle = 0;
    int32_t error = 0;
    NET_LOGIN_REPLY reply = {};
};
void queueLogin(const LoginAnswer& answer);
// CLIENT_StartLoginEx (args: port, mode, reserved, callback, user; recorded with the login's handle as its
// result) takes its answer as CLIENT_LoginEx does, in the call, and delivers it from a thread of the fake's
// own at once, unless logins are held: then the test delivers each with deliverLogin (on its own thread).
// CLIENT_CancelLogin of a login not yet delivered closes its handle and gives 1; of one being delivered it
// waits for the delivery and gives 0.
void holdLogins(bool hold);
std::vector<int32_t> heldLogins(); // requests not yet delivered, oldest first
bool deliverLogin(int32_t request);
LoginAnswer loggedIn(int32_t handle, uint8_t typeCode, uint8_t channels, uint8_t alarmIns = 0,
                     uint8_t alarmOuts = 0);
void setLoginReply(const NET_LOGIN_REPLY& reply, int32_t errorOnFailure = 0);

// Answers of the queries.
void setChannelNames(const std::vector<std::string>& names, int32_t count = -1); // count -1: names.size()
// A device-state query of that kind: the bytes written and, in the second form, its result and the
// length reported (the first reports the answer's size; the result is the function's scripted one).
void setDevState(int32_t kind, const std::vector<uint8_t>& answer);
void setDevState(int32_t kind, int32_t result, const std::vector<uint8_t>& bytes, int32_t returned);
std::vector<uint8_t> streamCaps(uint32_t mask);
std::vector<uint8_t> int32Bytes(int32_t value);
void setLastError(uint32_t code);
// The traffic CLIENT_GetStatiscFlux reports for a stream (0 when not set), and how often it was asked.
void setFlux(int32_t stream, int32_t bytesPerSecond);
int fluxQueries(int32_t stream);

// Recordings. setRecordFiles: the records every file search answers with. A queued answer is used
// (once) first: its result, its records and the count reported.
struct QueryFileAnswer
{
    int32_t result = 1;
    std::vector<NET_RECORDFILE_INFO> records;   // written up to maxBytes
    static constexpr int32_t AsGiven = INT32_MIN;
    int32_t reportedCount = AsGiven;            // the count reported; AsGiven: the number of records
};
void setRecordFiles(const std::vector<NET_RECORDFILE_INFO>& records);
void queueRecordFiles(const QueryFileAnswer& answer);
void setRecordTimeFound(int32_t found);
// Results of the next play starts (by file or by time) and download starts, in order (0 refuses),
// before a fresh handle.
void queuePlayResults(const std::vector<int32_t>& handles);
void queueDownloadResults(const std::vector<int32_t>& handles);

// The callbacks the code under test registered (null when none).
fDisConnect disconnectCallback();
fSubDisConnect subDisconnectCallback();
fMessCallBack messageCallback();
uintptr_t initUser();
// The timings of the last CLIENT_SetNetworkParam (zeros when none).
NET_TIMINGS lastTimings();

// Deliveries, on the calling thread; false when the handle is unknown or stopped, or no callback is set.
bool deliverDisconnect(int32_t login);
bool deliverSubDisconnect(int32_t kind, int32_t handle, int32_t login);
bool deliverMessage(int32_t command, int32_t login, const std::vector<uint8_t>& body, int32_t* result = nullptr);
bool deliverLiveData(int32_t stream, const std::vector<uint8_t>& data);
bool deliverLiveData(int32_t stream, const uint8_t* data, uint32_t size);
bool deliverPlayData(int32_t play, const std::vector<uint8_t>& data, int32_t* taken = nullptr);
bool deliverPlayData(int32_t play, const uint8_t* data, uint32_t size, int32_t* taken = nullptr);
bool deliverPosition(int32_t play, uint32_t total, uint32_t done);
// One block of a play from a fresh SDK thread, waited for: 1 taken, 0 refused, -1 not delivered.
int offerPlayData(int32_t play, const uint8_t* data, uint32_t size);

// Handles the fake gave out and that are not stopped.
bool isOpen(int32_t handle);
int openStreamCount();                          // live streams
int openPlayCount();                            // plays (not downloads)
// Deliveries in progress on the handle.
int inFlight(int32_t handle);
// Whether a stop gave up waiting for a delivery in progress (its caller held what the callback needed).
bool stopTimedOut();

// Runs a function on a new thread (an "SDK thread") and waits for it.
void runOnSdkThread(const std::function<void()>& function);

// The PTZ sender's pauses: a test installs notePause as the sender's pause function; ptzLog gives the
// commands ("cmd p1 p2 p3 stop") and pauses ("pause ms") in the order they came.
void notePause(int milliseconds);
std::vector<std::string> ptzLog();

// Typed views of the recorded calls.
struct RealPlayCall
{
    int32_t loginHandle;
    int32_t channel;
    int32_t playType;
    int32_t handle;     // the answer
};
struct PtzCall
{
    int32_t loginHandle;
    int32_t channel;
    uint32_t command;
    int32_t param1;
    int32_t param2;
    int32_t param3;
    int32_t stop;
};
struct QueryTimeCall
{
    int32_t login;
    int32_t channel;
    int32_t recordType;
    NET_TIME start;
    NET_TIME end;
    bool conditionNull;
    int32_t waitMs;
};
struct QueryFileCall
{
    int32_t login;
    int32_t channel;
    int32_t queryType;
    NET_TIME start;
    NET_TIME end;
    bool conditionNull;
    std::string condition;    // up to the first NUL of the 256-byte buffer
    bool conditionTerminated; // a NUL within the first 256 bytes
    int32_t maxBytes;
    int32_t waitMs;
    int32_t byTime;
};
struct PlayCall
{
    bool byTime;
    int32_t login;
    NET_RECORDFILE_INFO record; // by file
    int32_t channel;            // by time
    NET_TIME start;             // by time
    NET_TIME end;               // by time
    int32_t handle;             // the answer
};
struct SeekCall
{
    int32_t handle;
    uint32_t timeOffset;
    uint32_t sizeOffsetKB;
};
struct DownloadCall
{
    bool byTime;
    int32_t login;
    int32_t channel;
    int32_t recordType;
    NET_RECORDFILE_INFO record; // by time: the start and end times
    std::string savePath;
    bool byTimeCallback;        // the by-time progress callback was given
    int32_t handle;             // the answer
};
std::vector<RealPlayCall> realPlays();
std::vector<int32_t> stoppedStreams();
std::vector<PtzCall> ptzCalls();
std::vector<QueryTimeCall> queryTimeCalls();
std::vector<QueryFileCall> queryFileCalls();
std::vector<PlayCall> playCalls();
std::vector<SeekCall> seekCalls();
std::vector<int32_t> stoppedPlays();
std::vector<DownloadCall> downloadCalls();
std::vector<int32_t> stoppedDownloads();

} // namespace FakeNetSdk
