// Feeds arbitrary bytes to the protocol's frame parser, in chunks whose size the first byte picks, and
// every message it yields to each payload decoder the SDK uses.
#include "FrameParser.h"
#include "WireMessages.h"

#include <cstddef>
#include <cstdint>

using namespace kelmwire;

static void decodeAll(const Message& m)
{
    const Bytes& p = m.payload;
    HelloMsg hello;
    decode(p, hello);
    LoginReply login;
    decode(p, login);
    StatusReply status;
    decode(p, status);
    ChannelNamesReply names;
    decode(p, names);
    QueryStateReply state;
    decode(p, state);
    RecordFilesReply records;
    decode(p, records);
    RecordTimeReply recordTime;
    decode(p, recordTime);
    DeviceMessageMsg message;
    decode(p, message);
    OpenPlaybackReply opened;
    decode(p, opened);
    const uint8_t* data = nullptr;
    size_t size = 0;
    LiveFrameHeader frame;
    if (decode(p, frame, &data, &size) && size) {
        volatile uint8_t touched = uint8_t(data[0] ^ data[size - 1]); // touch both ends of the range
        (void)touched;
    }
    PlaybackBlockHeader block;
    decode(p, block, &data, &size);
    // The device side's decoders too: the simulator parses what clients send.
    LoginRequest loginRequest;
    decode(p, loginRequest);
    SetupChannelNamesRequest setup;
    decode(p, setup);
    ControlRequest control;
    decode(p, control);
    RecordFilesQuery query;
    decode(p, query);
    OpenPlaybackRequest openPlayback;
    decode(p, openPlayback);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t chunk = 1 + data[0] % 64;
    FrameParser parser(1 << 20);
    for (size_t pos = 1; pos < size; pos += chunk) {
        const size_t n = pos + chunk > size ? size - pos : chunk;
        const bool ok = parser.feed(data + pos, n);
        Message m;
        while (parser.next(m))
            decodeAll(m);
        if (!ok)
            break;
    }
    return 0;
}
