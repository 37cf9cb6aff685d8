#pragma once

#include "CallbackGate.h"
#include "kelmnetsdk.h"
#include "wire/WireSocket.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace kelmsdk {

class LoginSession;

// One live stream on a connection of its own, read by its own thread, which runs the data callback
// and, when the connection is lost, the sub-connection callback.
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

    std::unique_ptr<kelmwire::WireSocket> m_socket;
    int32_t m_loginHandle;
    int32_t m_handle = 0;
    std::atomic<bool> m_stopping{false};
    CallbackGate m_gate;
    std::mutex m_mutex; // callback and traffic buckets
    fRealDataCallBack m_callback = nullptr;
    uintptr_t m_user = 0;
    static constexpr int kBuckets = 10; // 100 ms each
    int64_t m_bucketSlot[kBuckets] = {};
    int64_t m_bucketBytes[kBuckets] = {};
    std::thread m_reader;
};

} // namespace kelmsdk
