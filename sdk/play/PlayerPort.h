#pragma once

#include <kelmplay.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

struct AVFrame;

// One decoder port: a bounded input buffer, a decoding thread that also paces and draws, and the
// queue of decoded pictures between the two. Every public call is thread-safe and returns quickly;
// only play, stop and closeStream wait (for the thread to start or end).
class PlayerPort
{
public:
    PlayerPort() = default;
    void setNumber(int number) { m_number = number; }
    ~PlayerPort();
    PlayerPort(const PlayerPort&) = delete;
    PlayerPort& operator=(const PlayerPort&) = delete;

    int32_t setStreamOpenMode(uint32_t mode);
    int32_t openStream(uint32_t bufferSize);
    int32_t closeStream();
    int32_t play(PLAY_HWND window);
    int32_t stop();

    int32_t inputData(const uint8_t* data, uint32_t size);
    int32_t pause(uint32_t pause);
    int32_t fast();
    int32_t slow();
    int32_t resetSourceBuffer();
    int32_t resetBuffer(uint32_t kind);
    uint32_t sourceBufferRemain();
    uint32_t bufferValue(uint32_t kind);
    int32_t adjustFluency(int32_t level);
    int32_t setPicQuality(int32_t quality);
    int32_t pictureInfo(PLAY_PICTURE_INFO& info);
    int32_t latencySamples(int32_t* samples, int32_t capacity); // microseconds, since the last call
    int32_t refresh();

    static constexpr uint32_t kMinBuffer = 16 * 1024;
    static constexpr uint32_t kMaxBuffer = 64 * 1024 * 1024;

private:
    struct Picture
    {
        AVFrame* frame = nullptr;
        int64_t timestampUs = 0;
        int64_t sendTimeUs = 0;
    };

    void run(PLAY_HWND window, uint64_t session);
    bool liveMode();
    static size_t pictureBytesForBands();
    bool acceptLive(const uint8_t* data, uint32_t size); // under m_mutex
    uint64_t waitingBytes() const;                       // under m_mutex: what the buffer bound applies to
    void stopThread(std::unique_lock<std::mutex>& control);
    void clearQueue();      // under m_mutex
    void clearSource();     // under m_mutex
    void wakeLocked(); // under m_mutex
    static void wake(int fd);
    void noteShown(int64_t nowUs, int64_t sendTimeUs);

    std::mutex m_control; // serialises open, close, play and stop
    std::mutex m_mutex;   // everything below
    bool m_open = false;
    uint32_t m_mode = PLAY_STREAM_REALTIME;
    uint32_t m_bufferSize = 0;
    std::vector<uint8_t> m_incoming;
    std::vector<uint32_t> m_incomingBlocks; // live: the sizes of the blocks in m_incoming, one unit each
    uint64_t m_parserBytes = 0; // taken by the thread and not yet decoded into a queued picture
    uint64_t m_assembling = 0;  // of those, the unit still being received (it may exceed the buffer)
    int64_t m_lastRefusalUs = 0;
    int64_t m_lastResumeUs = 0;
    bool m_skipToKey = false;   // live: the buffer overflowed, data are dropped up to the next key frame
    uint64_t m_generation = 0;  // bumped when the source buffer is emptied
    std::deque<Picture> m_queue;
    int m_showing = 0;          // a picture taken from the queue and being drawn
    bool m_paused = false;
    int m_step = 3;
    int m_fluency = PLAY_FLUENCY_DEFAULT;
    bool m_smooth = false;
    bool m_refresh = false;
    bool m_quit = false;

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_nominalRate = 0;
    uint32_t m_framesShown = 0;
    uint32_t m_framesDropped = 0;
    int64_t m_firstShowUs = 0;
    std::deque<int64_t> m_showTimes; // last second
    std::vector<int32_t> m_latencies;

    std::thread m_thread;
    int m_wakeFd = -1; // made by the first play, kept until the port goes: written to after unlocking
    int m_number = 0;
};
