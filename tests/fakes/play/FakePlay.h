#pragma once

// Scriptable in-process fake of the player library (kelmplay.h). Every PLAY_ call is recorded with
// its arguments; results come from a script: a queue of results per function (consumed first), then
// a result per function and port, then one per function, then the default (1 for actions, 0 for the
// buffer queries). Calls may come from any thread. Ports outside 0-499 are recorded and refused
// like the real library does.

#include <kelmplay.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace FakePlay {

struct Call
{
    std::string function;       // e.g. "PLAY_InputData"
    int32_t port = -1;
    std::vector<int64_t> args;  // the other arguments, in order; pointers as their address,
                                // a rectangle as its four fields, data as its size
    std::vector<uint8_t> data;  // bytes given to PLAY_InputData
};

void reset();                                   // forgets calls and script
std::vector<Call> calls();                      // every call so far, in order
std::vector<Call> calls(const std::string& function);
std::vector<Call> callsOnPort(int32_t port);
std::vector<std::string> functionsOnPort(int32_t port); // names only, in order
int count(const std::string& function);
void clearCalls();

void setResult(const std::string& function, int64_t result);
void setResult(const std::string& function, int32_t port, int64_t result);
void queueResults(const std::string& function, const std::vector<int64_t>& results);

// Runs at the entry of every PLAY_ call on the caller's thread, with the function's name; an empty
// function disarms it. reset() keeps it.
void setEntryCheck(std::function<void(const std::string& function)> check);

// Answer of PLAY_QueryInfo kind 3 (default: zeros; length 24).
void setPictureInfo(const PLAY_PICTURE_INFO& info);

} // namespace FakePlay
