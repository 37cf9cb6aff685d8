#include "PlayerPort.h"

#include "PresentationClock.h"
#include "StreamParser.h"
#include "VideoDecoder.h"
#include "X11Output.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

int64_t clockUs(clockid_t id)
{
    timespec ts;
    clock_gettime(id, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t monotonicUs()
{
    return clockUs(CLOCK_MONOTONIC);
}

constexpr int kDefaultRate = 25;
constexpr size_t kFileDecodeAhead = 3;   // pictures decoded ahead of the clock in file mode
constexpr size_t kMaxLatencySamples = 4096;
constexpr int64_t kDropLeftoversUs = 500000;
constexpr int64_t kLiveFlushUs = 5000;
// File mode: no data for this long, and none refused meanwhile (a refused sender retries), ends the data.
constexpr int64_t kFileEndOfDataUs = 600000;
// How soon the end of a drawing is looked for without other reason: after two of the stream's intervals
// (the next unit usually comes first, and its wake-up reads it), within these bounds.
constexpr int64_t kDrawCheckMinUs = 40000;
constexpr int64_t kDrawCheckMaxUs = 100000;

} // namespace

PlayerPort::~PlayerPort()
{
    closeStream();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

int32_t PlayerPort::setStreamOpenMode(uint32_t mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open || (mode != PLAY_STREAM_REALTIME && mode != PLAY_STREAM_FILE))
        return 0;
    m_mode = mode;
    return 1;
}

int32_t PlayerPort::openStream(uint32_t bufferSize)
{
    std::lock_guard<std::mutex> control(m_control);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open || bufferSize < kMinBuffer || bufferSize > kMaxBuffer)
        return 0;
    m_open = true;
    m_bufferSize = bufferSize;
    m_incoming.reserve(std::min<uint32_t>(bufferSize, 1u << 20));
    m_paused = false;
    m_step = PresentationClock::kNormalStep;
    m_fluency = PLAY_FLUENCY_DEFAULT;
    m_smooth = false;
    m_width = m_height = m_nominalRate = 0;
    m_framesShown = m_framesDropped = 0;
    m_firstShowUs = 0;
    m_lastRefusalUs = 0;
    m_lastResumeUs = 0;
    m_showTimes.clear();
    m_latencies.clear();
    return 1;
}

int32_t PlayerPort::closeStream()
{
    std::unique_lock<std::mutex> control(m_control);
    stopThread(control);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return 0;
    clearSource();
    clearQueue();
    m_incoming.shrink_to_fit();
    m_open = false;
    m_mode = PLAY_STREAM_REALTIME;
    return 1;
}

int32_t PlayerPort::play(PLAY_HWND window)
{
    std::unique_lock<std::mutex> control(m_control);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return 0;
    }
    stopThread(control);
    uint64_t session;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_wakeFd < 0)
            m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wakeFd < 0)
            return 0;
        m_quit = false;
        m_paused = false;
        session = m_generation;
    }
    m_thread = std::thread(&PlayerPort::run, this, window, session);
    return 1;
}

int32_t PlayerPort::stop()
{
    std::unique_lock<std::mutex> control(m_control);
    const bool wasPlaying = m_thread.joinable();
    stopThread(control);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return 0;
    clearSource();
    clearQueue();
    return wasPlaying ? 1 : 0;
}

void PlayerPort::stopThread(std::unique_lock<std::mutex>&)
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        wakeLocked();
    }
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = false;
}

void PlayerPort::wakeLocked()
{
    wake(m_wakeFd);
}

void PlayerPort::wake(int fd)
{
    if (fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(fd, &one, sizeof one);
    }
}

void PlayerPort::clearQueue()
{
    for (Picture& p : m_queue)
        av_frame_free(&p.frame);
    m_queue.clear();
}

void PlayerPort::clearSource()
{
    m_incoming.clear();
    m_incomingBlocks.clear();
    m_parserBytes = 0;
    m_assembling = 0;
    m_skipToKey = false;
    ++m_generation;
}

int32_t PlayerPort::inputData(const uint8_t* data, uint32_t size)
{
    int wakeFd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || !data || size == 0)
            return 0;
        if (m_mode == PLAY_STREAM_REALTIME) {
            if (!acceptLive(data, size))
                return 1; // dropped on the way to the next key frame
        } else {
            // The unit still being received does not count: it may be larger than the whole buffer.
            const uint64_t waiting = waitingBytes();
            if (waiting > 0 && waiting + size > m_bufferSize) {
                m_lastRefusalUs = monotonicUs();
                return 0;
            }
        }
        m_incoming.insert(m_incoming.end(), data, data + size);
        wakeFd = m_wakeFd;
    }
    // Woken once the lock is free, or it would wake only to wait for it.
    wake(wakeFd);
    return 1;
}

uint64_t PlayerPort::waitingBytes() const
{
    return m_incoming.size() + (m_parserBytes > m_assembling ? m_parserBytes - m_assembling : 0);
}

bool PlayerPort::acceptLive(const uint8_t* data, uint32_t size)
{
    const uint64_t waiting = waitingBytes();
    if (waiting > 0 && waiting + size > m_bufferSize) {
        // Behind by a whole buffer: what waits is dropped, and so is everything up to the next key frame.
        m_framesDropped += uint32_t(m_incomingBlocks.size());
        clearSource();
        m_skipToKey = true;
    }
    if (m_skipToKey) {
        if (!StreamParser::beginsKeyFrame(data, size)) {
            ++m_framesDropped;
            return false;
        }
        m_skipToKey = false;
    }
    m_incomingBlocks.push_back(size);
    return true;
}

int32_t PlayerPort::pause(uint32_t pause)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return 0;
        if (m_paused && pause == 0)
            m_lastResumeUs = monotonicUs(); // a sender held back by the pause has had no chance to send
        m_paused = pause != 0;
        wakeLocked();
    }
    return 1;
}

int32_t PlayerPort::fast()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_step >= PLAY_SPEED_MAX)
            return 0;
        ++m_step;
        wakeLocked();
    }
    return 1;
}

int32_t PlayerPort::slow()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_step <= PLAY_SPEED_MIN)
            return 0;
        --m_step;
        wakeLocked();
    }
    return 1;
}

int32_t PlayerPort::resetSourceBuffer()
{
    return resetBuffer(PLAY_BUF_VIDEO_SRC);
}

int32_t PlayerPort::resetBuffer(uint32_t kind)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return 0;
        if (kind == PLAY_BUF_VIDEO_SRC)
            clearSource();
        else if (kind == PLAY_BUF_VIDEO_RENDER)
            clearQueue();
        else if (kind != 2 && kind != 4) // audio buffers: there are none
            return 0;
        wakeLocked();
    }
    return 1;
}

uint32_t PlayerPort::sourceBufferRemain()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open ? uint32_t(std::min<uint64_t>(m_incoming.size() + m_parserBytes, UINT32_MAX)) : 0;
}

uint32_t PlayerPort::bufferValue(uint32_t kind)
{
    if (kind == PLAY_BUF_VIDEO_SRC)
        return sourceBufferRemain();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || kind != PLAY_BUF_VIDEO_RENDER)
        return 0;
    return uint32_t(m_queue.size()) + uint32_t(m_showing);
}

int32_t PlayerPort::adjustFluency(int32_t level)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || level < PLAY_FLUENCY_MIN || level > PLAY_FLUENCY_MAX)
        return 0;
    m_fluency = level;
    return 1;
}

int32_t PlayerPort::setPicQuality(int32_t quality)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return 0;
        m_smooth = quality != 0;
        m_refresh = true;
        wakeLocked();
    }
    return 1;
}

int32_t PlayerPort::pictureInfo(PLAY_PICTURE_INFO& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return 0;
    const int64_t now = monotonicUs();
    while (!m_showTimes.empty() && now - m_showTimes.front() > 1000000)
        m_showTimes.pop_front();
    info.width = m_width;
    info.height = m_height;
    info.nominalRate = m_nominalRate;
    const bool measured = m_firstShowUs != 0 && now - m_firstShowUs >= 1000000;
    info.frameRate = measured ? int32_t(m_showTimes.size()) : m_nominalRate;
    info.framesShown = m_framesShown;
    info.framesDropped = m_framesDropped;
    return 1;
}

int32_t PlayerPort::latencySamples(int32_t* samples, int32_t capacity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || !samples || capacity <= 0)
        return -1;
    const int32_t n = std::min<int32_t>(capacity, int32_t(m_latencies.size()));
    std::copy(m_latencies.begin(), m_latencies.begin() + n, samples);
    m_latencies.erase(m_latencies.begin(), m_latencies.begin() + n);
    return n;
}

int32_t PlayerPort::refresh()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return 0;
        m_refresh = true;
        wakeLocked();
    }
    return 1;
}

void PlayerPort::noteShown(int64_t nowUs, int64_t sendTimeUs)
{
    ++m_framesShown;
    if (m_firstShowUs == 0)
        m_firstShowUs = nowUs;
    m_showTimes.push_back(nowUs);
    while (!m_showTimes.empty() && nowUs - m_showTimes.front() > 1000000)
        m_showTimes.pop_front();
    if (sendTimeUs > 0 && m_latencies.size() < kMaxLatencySamples) {
        const int64_t latency = clockUs(CLOCK_REALTIME) - sendTimeUs;
        m_latencies.push_back(int32_t(std::clamp<int64_t>(latency, INT32_MIN, INT32_MAX)));
    }
}

bool PlayerPort::liveMode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mode == PLAY_STREAM_REALTIME;
}

// Live pictures larger than the core's L2 are converted band by band as they are decoded: once the decode
// ends, much of such a picture has left the cache again.
size_t PlayerPort::pictureBytesForBands()
{
    const long l2 = sysconf(_SC_LEVEL2_CACHE_SIZE);
    return (l2 > 0 ? size_t(l2) : size_t(1) << 20) + 1;
}

void PlayerPort::run(PLAY_HWND window, uint64_t session)
{
    char name[16];
    snprintf(name, sizeof name, "kelmplay-%d", m_number);
    pthread_setname_np(pthread_self(), name);
    X11Output output;
    output.open(window);
    VideoDecoder decoder;
    StreamParser parser;
    PresentationClock clock;
    uint64_t generation = session;
    int appliedStep = PresentationClock::kNormalStep;
    bool wasPaused = false;
    AVFrame* last = nullptr;
    int64_t lastShownTimestamp = 0;
    int64_t lastShowUs = 0;
    int64_t lastInputUs = monotonicUs();
    int64_t untimedTimestamp = 0;
    int64_t intervalUs = 1000000 / kDefaultRate;
    bool drained = true; // nothing fed since the decoder was last drained (which also waits for a key frame)
    std::vector<uint8_t> chunk;
    std::vector<uint32_t> blocks;
    std::vector<DecodedPicture> pictures;
    AccessUnit unit; // its buffer serves every unit
    bool justShown = false;
    bool smooth = false;
    if (liveMode())
        decoder.reportBands([&](const PictureBand& band) { output.band(band, smooth); }, pictureBytesForBands());

    for (;;) {
        bool live, paused, refresh;
        int step, fluency, wakeFd;
        int64_t lastRefusalUs;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_quit)
                break;
            if (m_generation != generation) {
                // The source buffer was emptied: start again with the next data fed.
                parser.reset();
                decoder.flush();
                clock.restart();
                generation = m_generation;
                untimedTimestamp = 0;
                drained = true;
            }
            chunk.swap(m_incoming);
            blocks.swap(m_incomingBlocks);
            m_parserBytes += chunk.size();
            live = m_mode == PLAY_STREAM_REALTIME;
            paused = m_paused;
            step = m_step;
            fluency = m_fluency;
            smooth = m_smooth;
            refresh = m_refresh;
            m_refresh = false;
            wakeFd = m_wakeFd;
            lastRefusalUs = std::max(m_lastRefusalUs, m_lastResumeUs);
        }
        const int64_t now = monotonicUs();
        if (!chunk.empty()) {
            if (blocks.empty()) {
                parser.append(chunk.data(), chunk.size());
            } else {
                size_t offset = 0;
                for (const uint32_t size : blocks) {
                    parser.append(chunk.data() + offset, size, true);
                    offset += size;
                }
            }
            chunk.clear();
            blocks.clear();
            lastInputUs = now;
            drained = false;
        }

        // Right after a picture was sent nothing is expected from the server yet: the connection is read
        // at the next wake-up, at most kDrawCheckMaxUs later.
        if ((!justShown && output.processEvents()) || refresh)
            output.redraw(last, smooth);
        justShown = false;

        // Decode: in live mode all that has come, in file mode a few pictures ahead of the clock.
        // An unframed unit ends where the next begins. Live sources deliver whole units per block, so a
        // short pause in the data ends one; file data come in arbitrary blocks, and only the end of the
        // data ends the last unit (and lets the decoder give up the pictures it holds for reordering).
        const int64_t idleUs = now - (live ? lastInputUs : std::max(lastInputUs, lastRefusalUs));
        const int64_t flushAfterUs = live ? kLiveFlushUs : kFileEndOfDataUs;
        const int64_t dropAfterUs = std::max(kDropLeftoversUs, flushAfterUs);
        const bool endOfData = idleUs >= flushAfterUs && !(paused && !live);
        bool stale = false;
        bool assembling = false;
        bool decodeBlocked = false;
        for (;;) {
            if (!live) {
                std::lock_guard<std::mutex> lock(m_mutex);
                decodeBlocked = m_queue.size() >= kFileDecodeAhead;
                if (decodeBlocked)
                    break;
            }
            const bool got = parser.next(unit) || (endOfData && parser.flush(unit));
            if (!got && !live && endOfData && !drained && parser.pendingBytes() == 0) {
                decoder.drain(pictures);
                drained = true;
            } else if (!got) {
                // Left-overs that no data have completed for a while can never be shown.
                if (parser.pendingBytes() > 0 && idleUs >= dropAfterUs)
                    parser.reset();
                assembling = true;
                break;
            } else {
                const int64_t timestamp = unit.framed ? unit.timestampUs : VideoDecoder::kNoTime;
                if (!decoder.decode(unit.data.data(), unit.data.size(), timestamp, unit.sendTimeUs, pictures)) {
                    // Before the first key frame (joined mid-GOP, or the data went on after their end):
                    // the unit's references are not there.
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_framesDropped;
                    continue;
                }
                if (unit.frameRate > 0 && unit.frameRate <= 240)
                    intervalUs = 1000000 / int64_t(unit.frameRate);
                else if (decoder.frameIntervalUs() > 0)
                    intervalUs = decoder.frameIntervalUs();
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_generation != generation) {
                for (DecodedPicture& picture : pictures)
                    av_frame_free(&picture.frame);
                pictures.clear();
                stale = true;
                break;
            }
            for (const DecodedPicture& picture : pictures) {
                Picture p;
                p.frame = picture.frame;
                p.timestampUs = picture.timed ? picture.timestampUs : untimedTimestamp;
                p.sendTimeUs = picture.sendTimeUs;
                untimedTimestamp += intervalUs;
                m_width = picture.frame->width;
                m_height = picture.frame->height;
                m_queue.push_back(p);
            }
            pictures.clear();
            m_nominalRate = int32_t((1000000 + intervalUs / 2) / intervalUs);
            if (live && m_queue.size() > size_t(fluency) + 1) {
                // Behind by more than the fluency level: go on with the newest picture.
                while (m_queue.size() > 1) {
                    av_frame_free(&m_queue.front().frame);
                    m_queue.pop_front();
                    ++m_framesDropped;
                }
            }
            m_parserBytes = parser.pendingBytes();
        }
        if (stale)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_generation == generation) {
                m_parserBytes = parser.pendingBytes();
                m_assembling = assembling ? m_parserBytes : 0;
            }
        }

        // Pace and show.
        if (step != appliedStep || (wasPaused && !paused)) {
            clock.setStep(step);
            appliedStep = step;
            if (last)
                clock.shown(lastShownTimestamp, now); // go on from the picture on screen
        }
        wasPaused = paused;
        int64_t waitUs = 200000;
        Picture next;
        if (!paused) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_queue.empty()) {
                const Picture& front = m_queue.front();
                int64_t due;
                if (live) // as it comes; a backlog is caught up at twice the stream's rate
                    due = m_queue.size() > 1 ? lastShowUs + intervalUs / 2 : now;
                else
                    due = clock.dueTime(front.timestampUs, now);
                if (due <= now) {
                    next = front;
                    m_queue.pop_front();
                    m_showing = 1;
                } else {
                    waitUs = std::min(waitUs, due - now);
                }
            }
        }
        if (next.frame) {
            output.show(next.frame, smooth);
            const int64_t shownAt = monotonicUs();
            if (!live)
                clock.shown(next.timestampUs, shownAt);
            lastShowUs = shownAt;
            lastShownTimestamp = next.timestampUs;
            av_frame_free(&last);
            last = next.frame;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_showing = 0;
            noteShown(shownAt, next.sendTimeUs);
            justShown = true;
            continue; // look at the queue again at once
        }
        // Wake up to end a unit or the data, or to drop left-overs, unless decoding waits for the clock.
        if (!decodeBlocked) {
            const bool pending = parser.pendingBytes() > 0;
            if ((pending || (!live && !drained)) && idleUs < flushAfterUs)
                waitUs = std::min(waitUs, std::max<int64_t>(1000, flushAfterUs - idleUs));
            else if (pending && idleUs < dropAfterUs)
                waitUs = std::min(waitUs, std::max<int64_t>(1000, dropAfterUs - idleUs));
        }

        // The server's report that a picture is drawn need not wake the thread by itself: it is read
        // with the next picture or after a while, together with anything else the server sent.
        pollfd fds[2];
        int nfds = 0;
        fds[nfds++] = pollfd{wakeFd, POLLIN, 0};
        if (output.drawPending())
            waitUs = std::min(waitUs, std::clamp(2 * intervalUs, kDrawCheckMinUs, kDrawCheckMaxUs));
        else if (output.connectionFd() >= 0)
            fds[nfds++] = pollfd{output.connectionFd(), POLLIN, 0};
        if (output.eventsQueued())
            waitUs = 0;
        poll(fds, nfds_t(nfds), int((waitUs + 999) / 1000));
        uint64_t counter;
        [[maybe_unused]] const ssize_t n = read(wakeFd, &counter, sizeof counter);
    }
    av_frame_free(&last);
    output.close();
}
