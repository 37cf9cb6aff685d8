#pragma once

// Scriptable in-process fake of the network SDK (kelmnetsdk.h), linked instead of libkelmnetsdk.
// Every CLIENT_ call is recorded with its arguments. Results come from a script: a queue of results per
// function (consumed first), then a result per function, then the default (a fresh handle for the calls
// that open something, 1 for the others). Calls may come from any thread.
//
// Callbacks are delivered by the test, from a thread of its own (deliver*), never by the fake inside an
// SDK call. Like the real SDK, a stop call (StopRealPlay, StopPlayBack, StopDownload, Logout) waits for a
// delivery of that handle in progress, and deliveries for a stopped handle are refused (they return false);
// CLIENT_Cleanup stops every handle and forgets the registered callbacks.

#include <kelmnetsdk.h>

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
// Runs inside the named SDK call, after it is recorded, on the caller's thread (e.g. to start a thread
// that delivers data at once).
void onCall(const std::string& function, std::function<void(const Call&)> hook);

// Answers of the queries.
void setLoginReply(const NET_LOGIN_REPLY& reply, int32_t errorOnFailure = 0);
void setChannelNames(const std::vector<std::string>& names, int32_t count = -1); // count -1: names.size()
void setDevState(int32_t kind, const std::vector<uint8_t>& answer);
void setRecordFiles(const std::vector<NET_RECORDFILE_INFO>& records);
void setRecordTimeFound(int32_t found);
void setLastError(uint32_t code);

// The callbacks the code under test registered (null when none).
fDisConnect disconnectCallback();
fSubDisConnect subDisconnectCallback();
fMessCallBack messageCallback();
uintptr_t initUser();

// Deliveries, on the calling thread; false when the handle is unknown or stopped, or no callback is set.
bool deliverDisconnect(int32_t login);
bool deliverSubDisconnect(int32_t kind, int32_t handle, int32_t login);
bool deliverMessage(int32_t command, int32_t login, const std::vector<uint8_t>& body, int32_t* result = nullptr);
bool deliverLiveData(int32_t stream, const std::vector<uint8_t>& data);
bool deliverPlayData(int32_t play, const std::vector<uint8_t>& data, int32_t* taken = nullptr);
bool deliverPosition(int32_t play, uint32_t total, uint32_t done);

// Handles the fake gave out and that are not stopped.
bool isOpen(int32_t handle);

// Runs a function on a new thread (an "SDK thread") and waits for it.
void runOnSdkThread(const std::function<void()>& function);

} // namespace FakeNetSdk
