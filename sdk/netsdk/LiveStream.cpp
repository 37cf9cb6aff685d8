/*
 * Asks the device for a channel's stream on a new connection, then passes its frames to the
 * application from one thread. The order is open, start, stop; setCallback may come before or
 * after start. readerLoop decodes each message, countBytes adds it to the traffic count behind
 * flux, and deliver passes the unit on or holds it. Callbacks run through m_gate, which stop
 * closes, while m_mutex guards only the callback pair and the buckets.
 */
#include "LiveStream.h"

#include "LoginSession.h"
#include "SdkCore.h"
#include "SessionLink.h"
#include "wire/WireMessages.h"

#include <cstring>

namespace kelmsdk {

using namespace kelmwire;

LiveStream::LiveStream(std::unique_ptr<WireSocket> socket, int32_t loginHandle)
    : m_socket(std::move(socket)), m_loginHandle(loginHandle)
{
}

LiveStream::~LiveStream()
{
    stop();
}

std::shared_ptr<LiveStream> LiveStream::open(const LoginSession& login, int32_t channel, int32_t playType)
{
    if (login.isLost()) {
        setLastError(KELM_NET_ERROR_NETWORK);
        return nullptr;
    }
    // Checked before the cast to unsigned, which would turn -1 into channel 4294967295.
    if (channel < 0) {
        setLastError(KELM_NET_ERROR_PARAMETER);
        return nullptr;
    }
    OpenLiveRequest request;
    std::memcpy(request.token, login.token(), kTokenSize);
    request.channel = static_cast<uint32_t>(channel);
    request.playType = static_cast<uint32_t>(playType);
    Message reply;
    auto socket = openStreamConnection(login.address(), login.port(), OpenLive, encode(request), reply);
    if (!socket)
        return nullptr;
    StatusReply status;
    if (!decode(reply.payload, status)) {
        setLastError(KELM_NET_ERROR_NETWORK);
        return nullptr;
    }
    if (status.status != StatusOk) {
        setLastError(status.status == StatusNoConnection ? KELM_NET_ERROR_CONNECTIONS : KELM_NET_ERROR_OPEN_CHANNEL);
        return nullptr;
    }
    return std::shared_ptr<LiveStream>(new LiveStream(std::move(socket), login.handle()));
}

void LiveStream::start(int32_t handle)
{
    m_handle = handle;
    // The thread's own reference keeps the object alive until readerLoop returns, so dropping the
    // last outside reference does not end a running stream; stop does.
    auto self = shared_from_this();
    m_reader = std::thread([self] { self->readerLoop(); });
}

void LiveStream::setCallback(fRealDataCallBack callback, uintptr_t user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_callback = callback;
    m_user = user;
}

void LiveStream::stop()
{
    if (m_stopping.exchange(true))
        return;
    // The gate closes first, so a unit the reader still has in hand can no longer reach the
    // application once it is shut.
    m_gate.close();
    m_socket->shutdown();
    SdkCore::instance().retire(m_reader);
}

void LiveStream::countBytes(size_t n)
{
    // Slots 1234 and 1244 share bucket 4; the later one finds another slot's number there and
    // starts again from zero.
    const int64_t slot = monotonicMs() / 100;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int i = static_cast<int>(slot % kBuckets);
    if (m_bucketSlot[i] != slot) {
        m_bucketSlot[i] = slot;
        m_bucketBytes[i] = 0;
    }
    m_bucketBytes[i] += static_cast<int64_t>(n);
}

int32_t LiveStream::flux()
{
    const int64_t slot = monotonicMs() / 100;
    std::lock_guard<std::mutex> lock(m_mutex);
    int64_t sum = 0;
    for (int i = 0; i < kBuckets; ++i) {
        // In slot 1244 this takes slots 1235 to 1244, so a bucket left from before a pause in the
        // stream is not counted.
        if (m_bucketSlot[i] > slot - kBuckets && m_bucketSlot[i] <= slot)
            sum += m_bucketBytes[i];
    }
    return sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum);
}

void LiveStream::deliver(const uint8_t* data, size_t size, bool key)
{
    constexpr size_t kMaxHeld = 4 * 1024 * 1024;
    fRealDataCallBack callback;
    uintptr_t user;
    {
        // Copied out so that the callback runs without the mutex and may itself call setCallback
        // or flux.
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
        user = m_user;
    }
    if (!callback) {
        // A key frame makes older units needless. Overflow also empties the queue, and since a
        // non-key unit is not put into an empty one, holding resumes with the next key frame.
        if (key || m_heldBytes + size > kMaxHeld) {
            m_held.clear();
            m_heldBytes = 0;
        }
        if (key || !m_held.empty()) {
            m_held.emplace_back(data, data + size);
            m_heldBytes += size;
        }
        return;
    }
    m_gate.run([&] {
        for (auto& unit : m_held)
            callback(m_handle, KELM_DATA_STREAM, unit.data(), static_cast<uint32_t>(unit.size()), user);
        callback(m_handle, KELM_DATA_STREAM, const_cast<uint8_t*>(data), static_cast<uint32_t>(size), user);
    });
    m_held.clear();
    m_heldBytes = 0;
}

void LiveStream::readerLoop()
{
    // A stream that stays connected but sends nothing for the wait time is as lost as a closed one.
    const int silenceLimitMs = SdkCore::instance().timings().waitMs;
    Message message; // its payload's room serves every unit
    for (;;) {
        if (m_socket->read(message, silenceLimitMs) != WireSocket::ReadResult::Message || message.type != LiveFrame)
            break;
        LiveFrameHeader header;
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (!decode(message.payload, header, &data, &size))
            break;
        countBytes(message.payload.size() + kHeaderSize);
        if (size == 0)
            continue;
        deliver(data, size, (header.flags & FrameKey) != 0);
    }
    // After a stop the end of the loop is expected and is not reported as a loss.
    if (m_stopping.load())
        return;
    m_socket->shutdown();
    m_gate.run([&] {
        const auto cb = SdkCore::instance().subDisconnectCallback();
        if (cb.function)
            cb.function(KELM_SUBCONN_REALPLAY, 0, m_handle, m_loginHandle, cb.user);
    });
}

} // namespace kelmsdk
