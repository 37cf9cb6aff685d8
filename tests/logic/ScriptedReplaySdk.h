#pragma once

// A scripted stand-in for the network SDK's recording calls: record-time queries, record-file
// searches, plays by file and by time, seeks, stops and downloads. Every call is recorded. Plays
// get handles from 2001 upwards unless a result is queued. Data and positions reach a play's
// callbacks from the test's own threads through deliver() and position(), which behave like the
// SDK's playback threads: CLIENT_StopPlayBack waits for a delivery in progress on its handle
// (giving up after a few seconds and noting it), and nothing reaches a stopped play.

#include <kelmnetsdk.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ScriptedReplaySdk {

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
    std::string condition; // up to the first NUL of the 256-byte buffer
    bool conditionTerminated; // a NUL within the first 256 bytes
    int32_t maxBytes;
    int32_t waitMs;
    int32_t byTime;
};

struct QueryFileAnswer
{
    int32_t result = 1;
    std::vector<NET_RECORDFILE_INFO> records; // written up to maxBytes
    static constexpr int32_t AsGiven = INT32_MIN;
    int32_t reportedCount = AsGiven;          // the count reported; AsGiven: the number of records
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
    NET_RECORDFILE_INFO record;
    std::string savePath;
    bool byTimeCallback; // the by-time progress callback was given
};

void reset();

// Record-time queries: the found flag written and the result.
void setQueryTime(int32_t found, int32_t result = 1);
std::vector<QueryTimeCall> queryTimeCalls();

// Record-file searches answer in the order queued; after them they fail (0, no records).
void queueQueryFile(const QueryFileAnswer& answer);
std::vector<QueryFileCall> queryFileCalls();

// Results of the next play starts, in order (0 refuses); after them, fresh handles.
void queuePlayResults(const std::vector<int32_t>& handles);
std::vector<PlayCall> playCalls();
std::vector<SeekCall> seekCalls();
std::vector<int32_t> stoppedPlays();
bool isOpen(int32_t handle);
int openPlayCount();
// Whether a stop gave up waiting for a delivery in progress (the caller held what the callback needed).
bool stopTimedOut();
// Deliveries and position reports in progress on the play.
int inFlight(int32_t handle);

// Downloads: results of the next starts (0 refuses), and the error code then reported.
void queueDownloadResults(const std::vector<int32_t>& handles);
void setLastError(uint32_t error);
std::vector<DownloadCall> downloadCalls();
std::vector<int32_t> stoppedDownloads();

// Runs inside every later call of function on the caller's thread, before it answers; for the
// play starts, after the handle is known (given as the argument; 0 for the other calls).
void onCall(const std::string& function, std::function<void(int32_t)> hook);

// Hands one block to the play's data callback: 1 taken, 0 refused, -1 the play is not open.
int deliver(int32_t handle, const uint8_t* data, uint32_t size);
// The same from a fresh thread, waited for (the way the SDK delivers, never on the caller's thread).
int deliverFromThread(int32_t handle, const uint8_t* data, uint32_t size);
// Reports progress to the play's position callback; false when the play is not open.
bool position(int32_t handle, uint32_t total, uint32_t done);

} // namespace ScriptedReplaySdk
