/*
 * Turns message structs into payload bytes and back, field by field, so struct padding and host
 * byte order do not reach the wire. Each encode() has a decode() that must read the same fields in
 * the same order. Decoders need no check after every field, because a failed ByteReader stays
 * failed and returns zeros; the closing atEnd() then refuses short payloads and leftover bytes
 * alike. After false the output struct may be partly filled. Encoders cut over-long names and
 * lists, where decoders refuse them.
 */
#include "WireMessages.h"

#include "ByteReader.h"
#include "ByteWriter.h"

#include <cstring>

namespace kelmwire {

namespace {

// Six 32-bit values, 24 bytes. getTime() reads them in the same order and does not check that they
// form a real date.
void putTime(ByteWriter& w, const NET_TIME& t)
{
    w.u32(t.year);
    w.u32(t.month);
    w.u32(t.day);
    w.u32(t.hour);
    w.u32(t.minute);
    w.u32(t.second);
}

NET_TIME getTime(ByteReader& r)
{
    NET_TIME t;
    t.year = r.u32();
    t.month = r.u32();
    t.day = r.u32();
    t.hour = r.u32();
    t.minute = r.u32();
    t.second = r.u32();
    return t;
}

// Must fill exactly kRecordSize bytes: numbers and times take 4 + 4 + 24 + 24 + 8 + 1 = 65, which
// leaves 131 for fileName and reserved together. The decoder of RecordFilesReply relies on that
// total.
void putRecord(ByteWriter& w, const NET_RECORDFILE_INFO& rec)
{
    w.u32(rec.channel);
    w.bytes(rec.fileName, sizeof rec.fileName);
    w.u32(rec.sizeKB);
    putTime(w, rec.startTime);
    putTime(w, rec.endTime);
    w.u32(rec.deviceData[0]);
    w.u32(rec.deviceData[1]);
    w.u8(rec.type);
    w.bytes(rec.reserved, sizeof rec.reserved);
}

NET_RECORDFILE_INFO getRecord(ByteReader& r)
{
    NET_RECORDFILE_INFO rec;
    std::memset(&rec, 0, sizeof rec);
    rec.channel = r.u32();
    r.bytes(rec.fileName, sizeof rec.fileName);
    // A sender may fill the whole field, so the last byte is forced to zero to end the string; a
    // name that used it loses that character.
    rec.fileName[sizeof rec.fileName - 1] = '\0';
    rec.sizeKB = r.u32();
    rec.startTime = getTime(r);
    rec.endTime = getTime(r);
    rec.deviceData[0] = r.u32();
    rec.deviceData[1] = r.u32();
    rec.type = r.u8();
    r.bytes(rec.reserved, sizeof rec.reserved);
    return rec;
}

// The reader keeps a pointer into p and copies nothing, so p must outlive it.
ByteReader reader(const Bytes& p)
{
    return ByteReader(p.data(), p.size());
}

} // namespace

Bytes encode(const HelloMsg& m)
{
    ByteWriter w;
    w.u8(m.version);
    w.bytes(m.nonce, sizeof m.nonce);
    return w.data();
}

// The payload is 1 + 16 = 17 bytes; 16 or 18 are refused. The version is only stored, and judging
// it is left to the caller.
bool decode(const Bytes& p, HelloMsg& m)
{
    ByteReader r = reader(p);
    m.version = r.u8();
    r.bytes(m.nonce, sizeof m.nonce);
    return r.atEnd();
}

Bytes encode(const LoginRequest& m)
{
    ByteWriter w;
    w.str8(m.user.substr(0, kMaxUserName));
    w.bytes(m.mac, sizeof m.mac);
    return w.data();
}

bool decode(const Bytes& p, LoginRequest& m)
{
    ByteReader r = reader(p);
    m.user = r.str8();
    r.bytes(m.mac, sizeof m.mac);
    // The encoder cuts a name to 32 bytes, but a received one of 33 or more is refused, not
    // shortened.
    return r.atEnd() && m.user.size() <= kMaxUserName;
}

Bytes encode(const LoginReply& m)
{
    ByteWriter w;
    w.i32(m.error);
    // A refused login ends after the 4-byte error. A granted one takes 26 bytes plus the serial,
    // so at most 73.
    if (m.error == 0) {
        w.bytes(m.token, sizeof m.token);
        w.str8(m.serial.substr(0, 47));
        w.u8(m.alarmInCount);
        w.u8(m.alarmOutCount);
        w.u8(m.diskCount);
        w.u8(m.deviceTypeCode);
        w.u8(m.channelCount);
    }
    return w.data();
}

bool decode(const Bytes& p, LoginReply& m)
{
    ByteReader r = reader(p);
    m.error = r.i32();
    if (r.ok() && m.error == 0) {
        r.bytes(m.token, sizeof m.token);
        m.serial = r.str8();
        m.alarmInCount = r.u8();
        m.alarmOutCount = r.u8();
        m.diskCount = r.u8();
        m.deviceTypeCode = r.u8();
        m.channelCount = r.u8();
    }
    return r.atEnd() && m.serial.size() <= 47;
}

Bytes encode(const StatusReply& m)
{
    ByteWriter w;
    w.i32(m.status);
    return w.data();
}

bool decode(const Bytes& p, StatusReply& m)
{
    ByteReader r = reader(p);
    m.status = r.i32();
    return r.atEnd();
}

// Caps the count as well as each name, so the list takes at most 4 + 256 * 33 = 8452 bytes.
static void putNames(ByteWriter& w, const std::vector<std::string>& names)
{
    const size_t count = names.size() > kMaxChannels ? kMaxChannels : names.size();
    w.u32(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i)
        w.str8(names[i].substr(0, kChannelNameSize));
}

// Checks the count before looping and stops once the reader fails, so a count of 256 with two
// names behind it does not add 254 empty ones. A refused count leaves names as it was; a refused
// name leaves a partial list. Bytes after the list are left for the caller's atEnd().
static bool getNames(ByteReader& r, std::vector<std::string>& names)
{
    const uint32_t count = r.u32();
    if (!r.ok() || count > kMaxChannels)
        return false;
    names.clear();
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
        names.push_back(r.str8());
        if (names.back().size() > kChannelNameSize)
            return false;
    }
    return r.ok();
}

Bytes encode(const ChannelNamesReply& m)
{
    ByteWriter w;
    w.i32(m.status);
    if (m.status == StatusOk)
        putNames(w, m.names);
    return w.data();
}

bool decode(const Bytes& p, ChannelNamesReply& m)
{
    ByteReader r = reader(p);
    m.status = r.i32();
    // A refusal carries no list and leaves names untouched, so a caller that reuses the struct
    // must look at status first.
    if (r.ok() && m.status == StatusOk && !getNames(r, m.names))
        return false;
    return r.atEnd();
}

Bytes encode(const SetupChannelNamesRequest& m)
{
    ByteWriter w;
    putNames(w, m.names);
    return w.data();
}

bool decode(const Bytes& p, SetupChannelNamesRequest& m)
{
    ByteReader r = reader(p);
    return getNames(r, m.names) && r.atEnd();
}

Bytes encode(const QueryStateRequest& m)
{
    ByteWriter w;
    w.u32(m.kind);
    return w.data();
}

bool decode(const Bytes& p, QueryStateRequest& m)
{
    ByteReader r = reader(p);
    m.kind = r.u32();
    return r.atEnd();
}

Bytes encode(const QueryStateReply& m)
{
    ByteWriter w;
    w.i32(m.status);
    if (m.status == StatusOk)
        w.blob(m.data.data(), m.data.size());
    return w.data();
}

bool decode(const Bytes& p, QueryStateReply& m)
{
    ByteReader r = reader(p);
    m.status = r.i32();
    // Cleared before status is looked at, so a refusal cannot leave an earlier answer in data.
    m.data.clear();
    if (r.ok() && m.status == StatusOk) {
        uint32_t size = 0;
        const uint8_t* data = r.blob(&size, kMaxStateReply);
        if (data)
            m.data.assign(data, data + size);
    }
    return r.atEnd();
}

Bytes encode(const ControlRequest& m)
{
    ByteWriter w;
    w.u32(m.command);
    w.blob(m.body.data(), m.body.size());
    return w.data();
}

bool decode(const Bytes& p, ControlRequest& m)
{
    ByteReader r = reader(p);
    m.command = r.u32();
    uint32_t size = 0;
    const uint8_t* data = r.blob(&size, kMaxControlBody);
    // When the blob fails, data is null and so are both ends of the range, which empties body
    // without adding size to a null pointer.
    m.body.assign(data, data ? data + size : data);
    return r.atEnd();
}

// Five 32-bit values and one byte, 21 in all. The params are signed: -1 travels as FF FF FF FF and
// comes back as -1.
Bytes encode(const PtzRequest& m)
{
    ByteWriter w;
    w.u32(m.channel);
    w.u32(m.command);
    w.i32(m.param1);
    w.i32(m.param2);
    w.i32(m.param3);
    w.u8(m.stop);
    return w.data();
}

bool decode(const Bytes& p, PtzRequest& m)
{
    ByteReader r = reader(p);
    m.channel = r.u32();
    m.command = r.u32();
    m.param1 = r.i32();
    m.param2 = r.i32();
    m.param3 = r.i32();
    m.stop = r.u8();
    return r.atEnd();
}

Bytes encode(const ListenRequest& m)
{
    ByteWriter w;
    w.u8(m.form);
    return w.data();
}

bool decode(const Bytes& p, ListenRequest& m)
{
    ByteReader r = reader(p);
    m.form = r.u8();
    // Only forms 0 and 1 pass, so after true the caller meets no other value.
    return r.atEnd() && m.form <= ListenPerKind;
}

Bytes encode(const RecordFilesQuery& m)
{
    ByteWriter w;
    w.u32(m.channel);
    w.u32(m.queryType);
    putTime(w, m.start);
    putTime(w, m.end);
    // Cut here because the limit of str16() itself, 65535, is far above what the decoder accepts.
    w.str16(m.condition.substr(0, kMaxConditionText));
    w.u32(m.maxCount);
    return w.data();
}

bool decode(const Bytes& p, RecordFilesQuery& m)
{
    ByteReader r = reader(p);
    m.channel = r.u32();
    m.queryType = r.u32();
    m.start = getTime(r);
    m.end = getTime(r);
    m.condition = r.str16();
    m.maxCount = r.u32();
    return r.atEnd() && m.condition.size() <= kMaxConditionText;
}

Bytes encode(const RecordFilesReply& m)
{
    ByteWriter w;
    w.i32(m.status);
    if (m.status == StatusOk) {
        const size_t count = m.records.size() > kMaxRecords ? kMaxRecords : m.records.size();
        w.u32(static_cast<uint32_t>(count));
        for (size_t i = 0; i < count; ++i)
            putRecord(w, m.records[i]);
    }
    return w.data();
}

bool decode(const Bytes& p, RecordFilesReply& m)
{
    ByteReader r = reader(p);
    m.status = r.i32();
    m.records.clear();
    if (r.ok() && m.status == StatusOk) {
        const uint32_t count = r.u32();
        // The bytes left must match the count exactly, 588 for 3 records, before anything is
        // reserved. A made-up count therefore costs no memory, and the loop cannot run out of
        // input.
        if (!r.ok() || count > kMaxRecords || r.remaining() != static_cast<size_t>(count) * kRecordSize)
            return false;
        m.records.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            m.records.push_back(getRecord(r));
    }
    return r.atEnd();
}

Bytes encode(const RecordTimeQuery& m)
{
    ByteWriter w;
    w.u32(m.channel);
    w.u32(m.recordType);
    putTime(w, m.start);
    putTime(w, m.end);
    return w.data();
}

bool decode(const Bytes& p, RecordTimeQuery& m)
{
    ByteReader r = reader(p);
    m.channel = r.u32();
    m.recordType = r.u32();
    m.start = getTime(r);
    m.end = getTime(r);
    return r.atEnd();
}

Bytes encode(const RecordTimeReply& m)
{
    ByteWriter w;
    w.i32(m.status);
    // Written for every status, unlike the record list above, so a refusal is 5 bytes long too.
    w.u8(m.found);
    return w.data();
}

bool decode(const Bytes& p, RecordTimeReply& m)
{
    ByteReader r = reader(p);
    m.status = r.i32();
    m.found = r.u8();
    return r.atEnd();
}

Bytes encode(const DeviceMessageMsg& m)
{
    ByteWriter w;
    w.u32(m.command);
    w.blob(m.body.data(), m.body.size());
    return w.data();
}

bool decode(const Bytes& p, DeviceMessageMsg& m)
{
    ByteReader r = reader(p);
    m.command = r.u32();
    uint32_t size = 0;
    const uint8_t* data = r.blob(&size, kMaxMessageBody);
    // As in ControlRequest, a failed blob leaves body empty; the limit here is 64 KiB.
    m.body.assign(data, data ? data + size : data);
    return r.atEnd();
}

Bytes encode(const OpenLiveRequest& m)
{
    ByteWriter w;
    w.bytes(m.token, sizeof m.token);
    w.u32(m.channel);
    w.u32(m.playType);
    return w.data();
}

bool decode(const Bytes& p, OpenLiveRequest& m)
{
    ByteReader r = reader(p);
    r.bytes(m.token, sizeof m.token);
    m.channel = r.u32();
    m.playType = r.u32();
    return r.atEnd();
}

Bytes encode(const LiveFrameHeader& h, const uint8_t* data, size_t size)
{
    ByteWriter w;
    w.data().reserve(kLiveFrameHeaderSize + size);
    w.u32(h.flags);
    w.u64(h.sendTimeUs);
    w.bytes(data, size);
    return w.data();
}

// Hands out a pointer into p instead of a copy, valid while p lives and is not changed. A frame
// without stream bytes gives size 0. Both outputs are set only when the 12-byte header was
// complete.
bool decode(const Bytes& p, LiveFrameHeader& h, const uint8_t** data, size_t* size)
{
    ByteReader r = reader(p);
    h.flags = r.u32();
    h.sendTimeUs = r.u64();
    if (!r.ok())
        return false;
    *size = r.remaining();
    *data = p.data() + kLiveFrameHeaderSize;
    return true;
}

Bytes encode(const OpenPlaybackRequest& m)
{
    ByteWriter w;
    w.bytes(m.token, sizeof m.token);
    w.u8(m.mode);
    // The mode byte selects what follows: a 196-byte record, 213 bytes in all, or a channel and
    // two times, 69 in all. Every mode but PlaybackByFile is encoded as by time, while the decoder
    // refuses 2 and above.
    if (m.mode == PlaybackByFile) {
        putRecord(w, m.record);
    } else {
        w.u32(m.channel);
        putTime(w, m.start);
        putTime(w, m.end);
    }
    return w.data();
}

bool decode(const Bytes& p, OpenPlaybackRequest& m)
{
    ByteReader r = reader(p);
    r.bytes(m.token, sizeof m.token);
    m.mode = r.u8();
    if (m.mode == PlaybackByFile) {
        m.record = getRecord(r);
    } else if (m.mode == PlaybackByTime) {
        m.channel = r.u32();
        m.start = getTime(r);
        m.end = getTime(r);
    } else {
        return false;
    }
    return r.atEnd();
}

Bytes encode(const OpenPlaybackReply& m)
{
    ByteWriter w;
    w.i32(m.status);
    w.u32(m.totalKB);
    w.u32(m.totalSeconds);
    return w.data();
}

bool decode(const Bytes& p, OpenPlaybackReply& m)
{
    ByteReader r = reader(p);
    m.status = r.i32();
    m.totalKB = r.u32();
    m.totalSeconds = r.u32();
    return r.atEnd();
}

Bytes encode(const PlaybackBlockHeader& h, const uint8_t* data, size_t size)
{
    ByteWriter w;
    w.data().reserve(kPlaybackBlockHeaderSize + size);
    w.i32(h.status);
    w.u8(h.end);
    w.u32(h.doneKB);
    w.u32(h.doneSeconds);
    w.bytes(data, size);
    return w.data();
}

// Points into p like the live frame decoder. Both outputs are already set when the last check
// fails, so the result must be tested before they are used. A block with StatusOk and no bytes
// passes; a single stream byte beside end = 1 makes the payload refused.
bool decode(const Bytes& p, PlaybackBlockHeader& h, const uint8_t** data, size_t* size)
{
    ByteReader r = reader(p);
    h.status = r.i32();
    h.end = r.u8();
    h.doneKB = r.u32();
    h.doneSeconds = r.u32();
    if (!r.ok() || h.end > 1)
        return false;
    *size = r.remaining();
    *data = p.data() + kPlaybackBlockHeaderSize;
    // The end and a refusal carry no stream bytes.
    return (h.status == StatusOk && !h.end) || *size == 0;
}

// Both offsets go out, 8 bytes in all, with no flag telling which one was set.
Bytes encode(const PlaybackSeekRequest& m)
{
    ByteWriter w;
    w.u32(m.timeOffset);
    w.u32(m.sizeOffsetKB);
    return w.data();
}

bool decode(const Bytes& p, PlaybackSeekRequest& m)
{
    ByteReader r = reader(p);
    m.timeOffset = r.u32();
    m.sizeOffsetKB = r.u32();
    return r.atEnd();
}

} // namespace kelmwire
