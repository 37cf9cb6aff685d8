#pragma once

#include "CallbackGate.h"
#include "kelmnetsdk.h"
#include "wire/WireSocket.h"

#include <atomic>
#include <deque>
#include <vector>
#include <memory>
#include <mutex>
#include <thread>

namespace kelmsdk {

class LoginSession;

// One live stream on a connection of its own, read by its own thread, which runs the data callback
// and, when the connection is lost, the sub-connection callback. Units that arrive before the data
// callback is set are kept (from the last key frame, bounded) and delivered first, so a stream's picture
// does not wait for the next key frame.
class LiveStream : public std::enable_shared_from_this<LiveStream>
{
public:
    static std::shared_ptr<LiveStream> open(const LoginSession& login, int32_t channel, int32_t playType);
    ~LiveStream();

    void start(int32_t handle);
    void setCallback(fRealDataCallBack callback, uintptr_t user);
    void stop();
    int32_t loginHandle() const { return m_loginHandle; }
    // Bytes received in the last second.
    int32_t flux();

private:
    explicit LiveStream(std::unique_ptr<kelmwire::WireSocket> socket, int32_t loginHandle);
    void readerLoop();
    void countBytes(size_t n);
    // Hands a unit to the callback; before one is set, units from the last key frame on are kept.
    void deliver(const uint8_t* data, size_t size, bool key);

    std::unique_ptr<kelmwire::WireSocket> m_socket;
    int32_t m_loginHandle;
    int32_t m_handle = 0;
    std::atomic<bool> m_stopping{false};
    CallbackGate m_gate;
    std::mutex m_mutex; // callback and traffic buckets
    fRealDataCallBack m_callback = nullptr;
    uintptr_t m_user = 0;
    std::deque<std::vector<uint8_t>> m_held; // reader thread only
    size_t m_heldBytes = 0;
    static constexpr int kBuckets = 10; // 100 ms each
    int64_t m_bucketSlot[kBuckets] = {};
    int64_t m_bucketBytes[kBuckets] = {};
    std::thread m_reader;
};

} // namespace kelmsdk
