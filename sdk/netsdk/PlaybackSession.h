#pragma once

#include "CallbackGate.h"
#include "kelmnetsdk.h"
#include "wire/WireMessages.h"
#include "wire/WireSocket.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kelmsdk {

class LoginSession;

// A playback or a download on a connection of its own. Its thread pulls one block at a time from the
// device, so a refused block (data callback 0) holds the device back; the block is offered again after
// a growing pause (10 ms doubling up to 200 ms) until it is taken, the play seeks or stops.
class PlaybackSession : public std::enable_shared_from_this<PlaybackSession>
{
public:
    enum class Kind { Play, DownloadFile, DownloadTime };

    struct Sinks
    {
        fDownLoadPosCallBack onPosition = nullptr;
        uintptr_t positionUser = 0;
        fDataCallBack onData = nullptr;
        uintptr_t dataUser = 0;
        fTimeDownLoadPosCallBack onTimePosition = nullptr;
        std::string savePath;
    };

    static std::shared_ptr<PlaybackSession> open(const LoginSession& login, const kelmwire::OpenPlaybackRequest& request,
                                                 Kind kind, Sinks sinks);
    ~PlaybackSession();

    void start(int32_t handle);
    // Returns once the play's thread has taken the seek (or after two seconds at most, or at once when asked
    // from inside the play's own data callback): no block of the old position is handed over after it.
    void seek(uint32_t timeOffset, uint32_t sizeOffsetKB);
    void stop();
    int32_t loginHandle() const { return m_loginHandle; }
    Kind kind() const { return m_kind; }

private:
    PlaybackSession(std::unique_ptr<kelmwire::WireSocket> socket, int32_t loginHandle, Kind kind, Sinks sinks,
                    bool byTime, uint32_t totalKB, uint32_t totalSeconds, std::FILE* file);
    void run();
    bool exchange(uint16_t type, const kelmwire::Bytes& payload, kelmwire::Message& reply);
    // Waits up to ms for a stop or a seek; true when one is pending.
    bool pause(int ms);
    void reportPosition(uint32_t done);
    // Hands one piece to the data sink: true when taken.
    bool deliver(const uint8_t* data, size_t size);

    std::unique_ptr<kelmwire::WireSocket> m_socket;
    int32_t m_loginHandle;
    Kind m_kind;
    Sinks m_sinks;
    bool m_bySeconds; // a play by time counts its position in seconds
    uint32_t m_totalKB;
    uint32_t m_totalSeconds;
    std::FILE* m_file;
    int32_t m_handle = 0;
    uint32_t m_seq = 1;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    bool m_seekPending = false;
    bool m_finished = false; // the thread takes no more seeks
    uint64_t m_seeksAsked = 0;
    uint64_t m_seeksTaken = 0;
    std::condition_variable m_seekTaken;
    kelmwire::PlaybackSeekRequest m_seek;
    std::atomic<bool> m_stopped{false};

    CallbackGate m_gate;
    std::thread m_thread;
};

} // namespace kelmsdk
