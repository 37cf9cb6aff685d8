/*
 * Plays or downloads a recording over a connection of its own. open() gets the device's consent
 * and builds the session, start() launches the thread, and run() then loops on the socket: it asks
 * for a block, hands it over in pieces through deliver() and reports how far it has come. seek()
 * and stop() steer that loop through flags under m_mutex, which it reads at the top of each pass.
 * User callbacks go through m_gate, which stop() closes.
 */
#include "PlaybackSession.h"

#include "LoginSession.h"
#include "SdkCore.h"
#include "SessionLink.h"

#include <algorithm>
#include <cstring>

namespace kelmsdk {

using namespace kelmwire;

namespace {
constexpr size_t kMaxDelivery = 32 * 1024; // the player's smallest input buffer holds several
constexpr int kFirstBackoffMs = 10;
constexpr int kLastBackoffMs = 200;
// Passed to the position callbacks as the done amount once the recording has ended, in place of a
// KB or second count.
constexpr uint32_t kEnd = 0xFFFFFFFFu;
// A thread waiting on the device for its next block takes a seek only when the block has come.
constexpr int kSeekTakeWaitMs = 2000;
} // namespace

// Downloads count in KB even when opened by time, since only a play can set m_bySeconds.
PlaybackSession::PlaybackSession(std::unique_ptr<WireSocket> socket, int32_t loginHandle, Kind kind, Sinks sinks,
                                 bool byTime, uint32_t totalKB, uint32_t totalSeconds, std::FILE* file)
    : m_socket(std::move(socket)), m_loginHandle(loginHandle), m_kind(kind), m_sinks(std::move(sinks)),
      m_bySeconds(kind == Kind::Play && byTime),
      m_totalKB(totalKB), m_totalSeconds(totalSeconds), m_file(file)
{
}

// The thread's lambda holds a reference to the session, so by now run() has returned and no longer
// writes to the file. The last reference may be dropped on that very thread, a case retire()
// handles.
PlaybackSession::~PlaybackSession()
{
    stop();
    if (m_file)
        std::fclose(m_file);
}

std::shared_ptr<PlaybackSession> PlaybackSession::open(const LoginSession& login, const OpenPlaybackRequest& request,
                                                       Kind kind, Sinks sinks)
{
    if (login.isLost()) {
        setLastError(KELM_NET_ERROR_NETWORK);
        return nullptr;
    }
    OpenPlaybackRequest req = request;
    // Whatever token the caller's request held is replaced by the login's.
    std::memcpy(req.token, login.token(), kTokenSize);
    Message reply;
    auto socket = openStreamConnection(login.address(), login.port(), OpenPlayback, encode(req), reply);
    if (!socket)
        return nullptr;
    OpenPlaybackReply opened;
    if (!decode(reply.payload, opened)) {
        setLastError(KELM_NET_ERROR_NETWORK);
        return nullptr;
    }
    if (opened.status != StatusOk) {
        setLastError(opened.status == StatusNoConnection ? KELM_NET_ERROR_CONNECTIONS : KELM_NET_ERROR_OPEN_CHANNEL);
        return nullptr;
    }
    std::FILE* file = nullptr;
    if (kind != Kind::Play) {
        // Mode "wb" empties an existing file, so it is opened only after the device has accepted;
        // a refused download leaves an older file untouched.
        file = std::fopen(sinks.savePath.c_str(), "wb");
        if (!file) {
            setLastError(KELM_NET_ERROR_FILE);
            return nullptr;
        }
    }
    return std::shared_ptr<PlaybackSession>(new PlaybackSession(std::move(socket), login.handle(), kind,
                                                                std::move(sinks), req.mode == PlaybackByTime, opened.totalKB,
                                                                opened.totalSeconds, file));
}

void PlaybackSession::start(int32_t handle)
{
    // Set before the thread exists, because run() passes the handle to the callbacks.
    m_handle = handle;
    // This needs the session to be held by a shared_ptr already, as open() returns it. The copy in
    // the lambda keeps the session alive until run() returns.
    auto self = shared_from_this();
    m_thread = std::thread([self] { self->run(); });
}

void PlaybackSession::seek(uint32_t timeOffset, uint32_t sizeOffsetKB)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_seek.timeOffset = timeOffset;
    m_seek.sizeOffsetKB = sizeOffsetKB;
    m_seekPending = true;
    // run() sends only the newest target but marks all seeks asked so far as taken. If tickets 1
    // and 2 are both waiting, m_seeksTaken goes straight to 2 and releases both callers.
    const uint64_t ticket = ++m_seeksAsked;
    m_wake.notify_all();
    if (std::this_thread::get_id() == m_thread.get_id())
        return; // the thread is in its data callback and takes the seek when that returns
    m_seekTaken.wait_for(lock, std::chrono::milliseconds(kSeekTakeWaitMs),
                         [&] { return m_stopping || m_finished || m_seeksTaken >= ticket; });
}

void PlaybackSession::stop()
{
    if (m_stopped.exchange(true))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Changed under the mutex so that pause() cannot test its condition, miss the change and
        // then sleep through the notify.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_gate.close();
    m_socket->shutdown();
    SdkCore::instance().retire(m_thread);
}

bool PlaybackSession::pause(int ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stopping || m_seekPending; });
}

bool PlaybackSession::exchange(uint16_t type, const Bytes& payload, Message& reply)
{
    // m_seq starts at 1, the number used by the opening request, so the first request here carries
    // 2. With the default wait of 5000 ms the reply may take up to 20000 ms. A reply with another
    // type or number counts as a failure, and run() then gives up the connection.
    const uint32_t seq = ++m_seq;
    const int wait = SdkCore::instance().timings().waitMs;
    if (!m_socket->write(type, seq, payload, wait))
        return false;
    // No answer within a generous multiple of the wait time means the device is gone.
    return m_socket->read(reply, 4 * wait) == WireSocket::ReadResult::Message && reply.type == (type | kReplyBit)
           && reply.seq == seq;
}

void PlaybackSession::reportPosition(uint32_t done)
{
    m_gate.run([&] {
        if (m_kind == Kind::DownloadTime) {
            if (m_sinks.onTimePosition) {
                NET_RECORDFILE_INFO none;
                std::memset(&none, 0, sizeof none);
                m_sinks.onTimePosition(m_handle, m_totalKB, done, 0, none, m_sinks.positionUser);
            }
        } else if (m_sinks.onPosition) {
            // The total must be in the unit run() chose for done, so both go by m_bySeconds.
            m_sinks.onPosition(m_handle, m_bySeconds ? m_totalSeconds : m_totalKB, done, m_sinks.positionUser);
        }
    });
}

bool PlaybackSession::deliver(const uint8_t* data, size_t size)
{
    if (m_kind != Kind::Play)
        return std::fwrite(data, 1, size, m_file) == size;
    // Starts at 1 so that a play without a data sink counts its pieces as taken.
    int32_t taken = 1;
    const bool ran = m_gate.run([&] {
        if (m_sinks.onData)
            taken = m_sinks.onData(m_handle, KELM_DATA_STREAM, const_cast<uint8_t*>(data),
                                   static_cast<uint32_t>(size), m_sinks.dataUser);
    });
    // A gate that did not run the callback also counts as taken, so run() moves on to its next
    // check of m_stopping instead of pausing to retry.
    return !ran || taken != 0;
}

void PlaybackSession::run()
{
    Bytes block;
    size_t offset = 0; // of the part of block not yet taken
    PlaybackBlockHeader position;
    bool ended = false;
    bool lost = false;
    int backoff = kFirstBackoffMs;
    for (;;) {
        PlaybackSeekRequest seekTo;
        bool seeking = false;
        {
            // The lock covers only the flags and is released before any exchange or callback, so a
            // data callback can call seek() without deadlock.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                break;
            if (m_seekPending) {
                seekTo = m_seek;
                seeking = true;
                // Cleared before the exchange, so a seek asked while this one is on the wire is
                // sent on the next pass.
                m_seekPending = false;
                m_seeksTaken = m_seeksAsked;
                m_seekTaken.notify_all();
            }
        }
        if (seeking) {
            Message reply;
            StatusReply status;
            if (!exchange(PlaybackSeek, encode(seekTo), reply) || !decode(reply.payload, status)) {
                lost = true;
                break;
            }
            // Without this, leftover pieces of the old position would be delivered after the seek.
            // Clearing ended lets a play that reached its end start pulling blocks again.
            block.clear();
            offset = 0;
            ended = false;
            backoff = kFirstBackoffMs;
            continue;
        }
        // The thread stays after the end so that it can still take a seek, which cuts the pause
        // short.
        if (ended) {
            pause(1000);
            continue;
        }
        if (offset >= block.size()) {
            Message reply;
            const uint8_t* data = nullptr;
            size_t size = 0;
            if (!exchange(PlaybackNext, Bytes(), reply) || !decode(reply.payload, position, &data, &size)) {
                lost = true;
                break;
            }
            if (position.status != StatusOk || position.end) {
                ended = true;
                if (m_file)
                    std::fflush(m_file);
                reportPosition(kEnd);
                continue;
            }
            // Copied because reply lasts only for this pass, while handing over the block may take
            // many.
            block.assign(data, data + size);
            offset = 0;
            continue;
        }
        // A block of 80000 bytes goes out as 32768, 32768 and 14464 bytes. A refused piece leaves
        // offset where it is, so the same bytes come up again.
        const size_t piece = std::min(kMaxDelivery, block.size() - offset);
        if (!deliver(block.data() + offset, piece)) {
            if (m_kind != Kind::Play) {
                lost = true; // the file cannot be written
                break;
            }
            pause(backoff);
            backoff = std::min(backoff * 2, kLastBackoffMs);
            continue;
        }
        backoff = kFirstBackoffMs;
        offset += piece;
        if (offset >= block.size()) {
            reportPosition(m_bySeconds ? position.doneSeconds : position.doneKB);
        }
    }
    {
        // Each way out of the loop passes here, so a seek() waiting for its ticket, or one made
        // later, returns without sitting out its time limit.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_seekTaken.notify_all();
    // stop() sets m_stopped before it shuts the socket down, so an exchange that fails because of
    // that shutdown is not announced as a lost connection.
    if (!lost || m_stopped.load())
        return;
    m_socket->shutdown();
    m_gate.run([&] {
        const auto cb = SdkCore::instance().subDisconnectCallback();
        if (cb.function)
            cb.function(KELM_SUBCONN_PLAYBACK, 0, m_handle, m_loginHandle, cb.user);
    });
}

} // namespace kelmsdk
