/*
 * Gives each payload a struct and overloads encode() and decode() on it, so the argument's type
 * picks the layout. The bytes are only what follows the 12-byte header: encodeMessage() adds that
 * header, and the type in a received Message tells the caller which struct to decode into. A
 * payload does not name its own type, so decoding into the wrong struct can succeed when the sizes
 * agree: StatusReply and QueryStateRequest are both 4 bytes.
 */
#pragma once

#include "WireProtocol.h"
#include "kelmnetsdk.h"

#include <cstdint>
#include <string>
#include <vector>

// Payloads of the protocol's messages, with an encoder and a checking decoder for each. A decoder
// returns false for any payload that is not exactly one well-formed message of its kind.
namespace kelmwire {

using Bytes = std::vector<uint8_t>;

struct HelloMsg { uint8_t version = kVersion; uint8_t nonce[kNonceSize] = {}; };
Bytes encode(const HelloMsg& m);
bool decode(const Bytes& p, HelloMsg& m);

// mac is made by loginMac() from the connection's nonce, so the HelloMsg has to be received before
// this can be filled in.
struct LoginRequest { std::string user; uint8_t mac[kMacSize] = {}; };
Bytes encode(const LoginRequest& m);
bool decode(const Bytes& p, LoginRequest& m);

// With a nonzero error the other fields are not sent. The serial is limited to 47 bytes.
struct LoginReply
{
    int32_t error = 0; // 0 or a KELM_LOGIN_ERROR_* code
    // OpenLiveRequest and OpenPlaybackRequest begin with a token of this size, which refers to the
    // session.
    uint8_t token[kTokenSize] = {};
    std::string serial;
    uint8_t alarmInCount = 0, alarmOutCount = 0, diskCount = 0, deviceTypeCode = 0, channelCount = 0;
};
Bytes encode(const LoginReply& m);
bool decode(const Bytes& p, LoginReply& m);

// A reply carrying only its status.
struct StatusReply { int32_t status = StatusOk; };
Bytes encode(const StatusReply& m);
bool decode(const Bytes& p, StatusReply& m);

// names is sent only with StatusOk, at most 256 entries of up to 32 bytes.
struct ChannelNamesReply { int32_t status = StatusOk; std::vector<std::string> names; };
Bytes encode(const ChannelNamesReply& m);
bool decode(const Bytes& p, ChannelNamesReply& m);

struct SetupChannelNamesRequest { std::vector<std::string> names; };
Bytes encode(const SetupChannelNamesRequest& m);
bool decode(const Bytes& p, SetupChannelNamesRequest& m);

struct QueryStateRequest { uint32_t kind = 0; };
Bytes encode(const QueryStateRequest& m);
bool decode(const Bytes& p, QueryStateRequest& m);

struct QueryStateReply { int32_t status = StatusOk; Bytes data; };
// Applied when decoding: one byte of data more and the whole reply is refused.
constexpr uint32_t kMaxStateReply = 131080;
Bytes encode(const QueryStateReply& m);
bool decode(const Bytes& p, QueryStateReply& m);

struct ControlRequest { uint32_t command = 0; Bytes body; };
constexpr uint32_t kMaxControlBody = 1024;
Bytes encode(const ControlRequest& m);
bool decode(const Bytes& p, ControlRequest& m);

struct PtzRequest
{
    uint32_t channel = 0, command = 0;
    int32_t param1 = 0, param2 = 0, param3 = 0;
    uint8_t stop = 0;
};
Bytes encode(const PtzRequest& m);
bool decode(const Bytes& p, PtzRequest& m);

struct ListenRequest { uint8_t form = ListenCombined; };
Bytes encode(const ListenRequest& m);
bool decode(const Bytes& p, ListenRequest& m);

struct RecordFilesQuery
{
    uint32_t channel = 0, queryType = 0;
    NET_TIME start{}, end{};
    std::string condition;
    uint32_t maxCount = 0;
};
Bytes encode(const RecordFilesQuery& m);
bool decode(const Bytes& p, RecordFilesQuery& m);

// At most kMaxRecords entries are sent, so a list of exactly 4096 may have been cut short.
struct RecordFilesReply { int32_t status = StatusOk; std::vector<NET_RECORDFILE_INFO> records; };
Bytes encode(const RecordFilesReply& m);
bool decode(const Bytes& p, RecordFilesReply& m);

struct RecordTimeQuery { uint32_t channel = 0, recordType = 0; NET_TIME start{}, end{}; };
Bytes encode(const RecordTimeQuery& m);
bool decode(const Bytes& p, RecordTimeQuery& m);

struct RecordTimeReply { int32_t status = StatusOk; uint8_t found = 0; };
Bytes encode(const RecordTimeReply& m);
bool decode(const Bytes& p, RecordTimeReply& m);

struct DeviceMessageMsg { uint32_t command = 0; Bytes body; };
Bytes encode(const DeviceMessageMsg& m);
bool decode(const Bytes& p, DeviceMessageMsg& m);

struct OpenLiveRequest { uint8_t token[kTokenSize] = {}; uint32_t channel = 0, playType = 0; };
Bytes encode(const OpenLiveRequest& m);
bool decode(const Bytes& p, OpenLiveRequest& m);

// Header of a live frame; the frame's stream bytes follow it up to the end of the payload.
struct LiveFrameHeader { uint32_t flags = 0; uint64_t sendTimeUs = 0; };
// 4 bytes of flags and 8 of time as encoded; sizeof may be larger because of padding.
constexpr size_t kLiveFrameHeaderSize = 12;
Bytes encode(const LiveFrameHeader& h, const uint8_t* data, size_t size);
bool decode(const Bytes& p, LiveFrameHeader& h, const uint8_t** data, size_t* size);

// mode decides which group of fields is sent; decode() leaves the other group as it was.
struct OpenPlaybackRequest
{
    uint8_t token[kTokenSize] = {};
    uint8_t mode = PlaybackByFile;
    NET_RECORDFILE_INFO record{}; // by file
    uint32_t channel = 0;         // by time
    NET_TIME start{}, end{};      // by time
};
Bytes encode(const OpenPlaybackRequest& m);
bool decode(const Bytes& p, OpenPlaybackRequest& m);

struct OpenPlaybackReply { int32_t status = StatusOk; uint32_t totalKB = 0, totalSeconds = 0; };
Bytes encode(const OpenPlaybackReply& m);
bool decode(const Bytes& p, OpenPlaybackReply& m);

// Reply to PlaybackNext: one block (an access unit) and the position after it, or the end.
struct PlaybackBlockHeader
{
    int32_t status = StatusOk;
    uint8_t end = 0;
    uint32_t doneKB = 0, doneSeconds = 0;
};
// 4 + 1 + 4 + 4 as encoded. It must change together with the encoder, because decode() finds the
// stream bytes with it.
constexpr size_t kPlaybackBlockHeaderSize = 13;
Bytes encode(const PlaybackBlockHeader& h, const uint8_t* data, size_t size);
bool decode(const Bytes& p, PlaybackBlockHeader& h, const uint8_t** data, size_t* size);

// Both start at the largest 32-bit value, so an explicit offset of 0 differs from an unset one.
// The encoder and decoder treat no value specially.
struct PlaybackSeekRequest { uint32_t timeOffset = 0xFFFFFFFFu, sizeOffsetKB = 0xFFFFFFFFu; };
Bytes encode(const PlaybackSeekRequest& m);
bool decode(const Bytes& p, PlaybackSeekRequest& m);

} // namespace kelmwire
