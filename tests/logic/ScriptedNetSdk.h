#pragma once

// A scripted stand-in for the network SDK calls the logic core makes (logins, device queries,
// set-up and shut-down). Every call is recorded; answers come from the script; a hook can run
// inside a call, on the caller's thread, before it answers.

#include <kelmnetsdk.h>

#include <functional>
#include <string>
#include <vector>

namespace ScriptedNetSdk {

struct Call
{
    std::string function;      // e.g. "CLIENT_QueryDevState"
    int32_t handle = 0;        // login handle, where the call has one
    std::vector<int64_t> args; // the other numeric arguments, in order
    std::vector<std::string> texts; // text arguments, in order
};

struct LoginAnswer
{
    int32_t handle = 0;
    int32_t error = 0;
    NET_LOGIN_REPLY reply = {};
};

void reset();
std::vector<Call> calls();
std::vector<Call> calls(const std::string& function);
std::vector<std::string> functions(); // names only, in order
int count(const std::string& function);

// Answers of the next logins, in order; without one a login fails with error 0.
void queueLogin(const LoginAnswer& answer);
LoginAnswer loggedIn(int32_t handle, uint8_t typeCode, uint8_t channels, uint8_t alarmIns = 0,
                     uint8_t alarmOuts = 0);

// The channel-name query: its result, the names (entry k is channel k) and the count reported.
void setChannelNames(int32_t result, const std::vector<std::string>& names, int32_t count);
// A device state query of that kind: its result, the bytes written and the length reported.
void setDevState(int32_t kind, int32_t result, const std::vector<uint8_t>& bytes, int32_t returned);
std::vector<uint8_t> streamCaps(uint32_t mask);
std::vector<uint8_t> int32Bytes(int32_t value);

// Runs inside the next calls of function (every one) before they answer.
void onCall(const std::string& function, std::function<void()> hook);

// What set-up registered.
fDisConnect disconnectCallback();
uintptr_t disconnectUser();
fSubDisConnect subDisconnectCallback();
fMessCallBack messageCallback();
NET_TIMINGS lastTimings();

} // namespace ScriptedNetSdk
