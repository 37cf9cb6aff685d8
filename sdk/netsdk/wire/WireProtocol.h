#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The Kelm device protocol: every message is a 12-byte header (magic, type, sequence, payload length,
// all little-endian) followed by the payload. sdk/README.md describes every message.
namespace kelmwire {

constexpr uint16_t kMagic = 0x4C4B;             // "KL"
constexpr uint8_t kVersion = 1;
constexpr size_t kHeaderSize = 12;
constexpr uint32_t kMaxPayload = 4u * 1024 * 1024;
constexpr uint16_t kReplyBit = 0x8000;
constexpr size_t kNonceSize = 16;
constexpr size_t kTokenSize = 16;
constexpr size_t kMacSize = 32;
constexpr size_t kMaxUserName = 32;
constexpr size_t kChannelNameSize = 32;
constexpr uint32_t kMaxChannels = 256;
constexpr uint32_t kMaxMessageBody = 64 * 1024;
constexpr uint32_t kMaxConditionText = 255;
constexpr uint32_t kRecordSize = 196;
constexpr uint32_t kMaxRecords = 4096;

enum MessageType : uint16_t {
    Hello = 0x0001,           // device -> client on every new connection
    Login = 0x0002,
    KeepAlive = 0x0003,
    QueryChannelNames = 0x0010,
    SetupChannelNames = 0x0011,
    QueryState = 0x0012,
    Control = 0x0013,
    Ptz = 0x0014,
    Listen = 0x0015,
    QueryRecordFiles = 0x0016,
    QueryRecordTime = 0x0017,
    DeviceMessage = 0x0020,   // device -> client, sequence 0
    OpenLive = 0x0030,
    LiveFrame = 0x0031,       // device -> client, sequence 0
    OpenPlayback = 0x0040,
    PlaybackNext = 0x0041,
    PlaybackSeek = 0x0042,
};

// Status word at the start of every reply.
enum Status : int32_t {
    StatusOk = 0,
    StatusRefused = 1,        // the device will not do it (bad output number, unknown command, ...)
    StatusBadRequest = 2,     // malformed or out-of-range request
    StatusNoChannel = 3,      // channel or stream the device does not have
    StatusNotLoggedIn = 4,    // unknown session token
    StatusNoConnection = 5,   // the device's connection limit is reached
    StatusNotFound = 6,       // no such record file
};

enum PlaybackMode : uint8_t { PlaybackByFile = 0, PlaybackByTime = 1 };
enum ListenForm : uint8_t { ListenCombined = 0, ListenPerKind = 1 };
enum FrameFlags : uint32_t { FrameKey = 1 };

struct Message
{
    uint16_t type = 0;
    uint32_t seq = 0;
    std::vector<uint8_t> payload;
};

// A complete message (header and payload) ready to send.
std::vector<uint8_t> encodeMessage(uint16_t type, uint32_t seq, const std::vector<uint8_t>& payload);

} // namespace kelmwire
