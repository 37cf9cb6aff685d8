#pragma once

// A scripted stand-in for the network SDK's live-stream and PTZ calls. Streams get handles from
// 1001 upwards unless a result is queued; data blocks are delivered from the test's own threads
// through deliver(), which behaves like the SDK's stream threads: CLIENT_StopRealPlay waits for a
// delivery in progress on its handle, and no delivery reaches a stopped stream.

#include <kelmnetsdk.h>

#include <functional>
#include <string>
#include <vector>

namespace ScriptedLiveSdk {

struct RealPlayCall
{
    int32_t loginHandle;
    int32_t channel;
    int32_t playType;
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

void reset();

// Results of the next CLIENT_RealPlayEx calls, in order (0 refuses); after them, fresh handles.
void queueRealPlayResults(const std::vector<int32_t>& handles);
std::vector<RealPlayCall> realPlays();
std::vector<int32_t> stoppedStreams();
bool isOpen(int32_t handle);
int openStreamCount();

void setFlux(int32_t handle, int32_t bytesPerSecond);
int fluxQueries(int32_t handle);

std::vector<PtzCall> ptzCalls();
// The PTZ sender's pauses go here: a test installs notePause as the sender's pause function.
void notePause(int milliseconds);
// PTZ commands and pauses in the order they came: "cmd p1 p2 p3 stop" and "pause ms".
std::vector<std::string> ptzLog();

// Runs inside every later call of function ("CLIENT_RealPlayEx", "CLIENT_StopRealPlay",
// "CLIENT_KELMPTZControlEx") on the caller's thread.
void onCall(const std::string& function, std::function<void()> hook);

// Hands one block to the stream's data callback; false when the stream is not open or has none.
bool deliver(int32_t handle, const uint8_t* data, uint32_t size);

} // namespace ScriptedLiveSdk
