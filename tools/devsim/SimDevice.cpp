/*
 * Plays the part of a recorder on a loopback TCP port, sending short pre-encoded H.264 loops as
 * live and recorded video. prepare() must succeed before listen(), because the streams read its
 * loops and catalogue. One thread accepts connections and gives each its own thread running
 * serve(), where the first message makes it a control session, a live stream or a playback; the
 * last two must present the token of an open control session. m_mutex guards the state these
 * threads share, and slow work such as encoding, stream writes and joins happens outside it. The
 * text commands at the end answer with "ok" or "error".
 */
#include "SimDevice.h"

#include "DevsimLog.h"
#include "wire/WireAuth.h"

#include <QDateTime>

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace kelmwire;

namespace {

// Time a new connection has to send its first message after the greeting; without one it is
// closed.
constexpr int kFirstMessageMs = 10000;
// Longest silence accepted on a control or playback connection, so a client with nothing to ask
// must send KeepAlive more often than once a minute.
constexpr int kIdleMs = 60000;
constexpr int kWriteMs = 2000;
// Pixels the picture moves for one PTZ direction command.
constexpr int kPtzStep = 16;

// Stamps frames with system time. Pacing in serveLive uses the steady clock instead, so a change
// of the system time does not disturb the frame rate.
uint64_t wallClockUs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// Maps a play type to an index into Channel::streams. The multi-picture types from MULTI4 to
// MULTI12 get the main stream, and -1 marks an unknown type, which serveLive answers with
// StatusNoChannel.
int streamIndexForPlayType(uint32_t playType)
{
    switch (playType) {
    case KELM_PLAY_MAIN: return 0;
    case KELM_PLAY_EXTRA1: return 1;
    case KELM_PLAY_EXTRA2: return 2;
    default: return playType >= KELM_PLAY_MULTI4 && playType <= KELM_PLAY_MULTI12 ? 0 : -1;
    }
}

// Position in a play: frame index over a loop repeated for the play's length.
struct PlayCursor
{
    std::shared_ptr<const StreamLoop> loop;
    // Length of the play; frame == totalFrames is the end position, at which servePlayback sends
    // end blocks.
    int64_t totalFrames = 0;
    int64_t frame = 0;

    // Size of the first i frames when the loop repeats without a gap. With 50 frames in a loop, i
    // = 120 gives two whole loops plus bytesBefore(20).
    int64_t bytesAt(int64_t i) const
    {
        const int n = loop->frameCount();
        return (i / n) * loop->loopBytes() + loop->bytesBefore(static_cast<int>(i % n));
    }
    // Inverse of bytesAt, returning the frame that holds the given byte. With loops of 50 frames
    // and 100000 bytes, byte 250000 lies in the third pass: i is 100 and the scan then looks for
    // the last frame starting at or before byte 50000 of the loop.
    int64_t frameAtBytes(int64_t bytes) const
    {
        const int n = loop->frameCount();
        int64_t i = (bytes / loop->loopBytes()) * n;
        const int64_t rest = bytes % loop->loopBytes();
        int k = 0;
        // The bound k + 1 < n keeps the result inside this pass, at its last frame at most.
        while (k + 1 < n && loop->bytesBefore(k + 1) <= rest)
            ++k;
        return i + k;
    }
    // Seeks to the key frame at or before frame i.
    void seekFrame(int64_t i)
    {
        if (i < 0)
            i = 0;
        const int n = loop->frameCount();
        // Finds the key frame within the current pass of the loop. For i = 130 and n = 50 the pass
        // starts at 100 and the position in it is 30; if the key frame before that is 25, play
        // resumes at 125.
        i = i - i % n + loop->keyFrameAtOrBefore(int(i % n));
        // Clamping comes after the step back to a key frame, so a seek past the end still plays
        // the tail if that key frame lies before totalFrames; otherwise it lands on the end
        // position.
        frame = i > totalFrames ? totalFrames : i;
    }
};

} // namespace

// m_alarms is built from m_config and not from the parameter, which has been moved from by then.
SimDevice::SimDevice(DeviceConfig config)
    : m_config(std::move(config)), m_alarms(m_config.channels, m_config.alarmInputs, m_config.disks)
{
    m_port = m_config.port;
    // A working copy that clients can rename; m_config keeps the configured names for restart() to
    // put back.
    m_names = m_config.channelNames;
    m_outputs.assign(static_cast<size_t>(m_config.alarmOutputs), 0);
    m_channels.resize(static_cast<size_t>(m_config.channels));
}

SimDevice::~SimDevice()
{
    shutdown();
}

// Text drawn into a stream's picture: the channel's name, or the device name with a number counted
// from 1, so an unnamed channel 2 of "dev" reads "dev CH3". It reads m_names, so once connections
// run the caller must hold m_mutex. stream must be 0 to 2.
QString SimDevice::label(int channel, int stream) const
{
    QString name = channel < m_names.size() ? m_names[channel] : QString();
    if (name.isEmpty())
        name = QStringLiteral("%1 CH%2").arg(m_config.name).arg(channel + 1);
    static const char* suffix[] = {"", " EXTRA1", " EXTRA2"};
    return name + QLatin1String(suffix[stream]);
}

H264Encoder::Options SimDevice::encoderOptions() const
{
    H264Encoder::Options options;
    options.fpsNum = m_config.fps;
    options.profile = m_config.profile;
    options.bFrames = m_config.bFrames;
    // Without a configured interval there is one key frame per second of video, which is also how
    // far a seek may have to step back.
    options.keyInterval = m_config.keyInterval > 0 ? m_config.keyInterval : m_config.fps;
    return options;
}

// Encodes the loops of each channel and then builds the catalogue. It runs before listen(), while
// no other thread uses these members, and so takes no lock. On failure it returns at once with
// *error set and no catalogue built.
bool SimDevice::prepare(QString* error)
{
    for (int ch = 0; ch < m_config.channels; ++ch) {
        Channel& c = m_channels[static_cast<size_t>(ch)];
        // The main stream is always made, since playback uses it too. An extra stream that is not
        // wanted stays null, which serveLive reports as StatusNoChannel.
        const bool wanted[3] = {true, m_config.extraStream1, m_config.extraStream2};
        for (int s = 0; s < 3; ++s) {
            if (!wanted[s])
                continue;
            c.streams[s] = StreamLoop::encode(s == 0 ? m_config.mainSize : m_config.extraSize, encoderOptions(),
                                              m_config.loopSeconds, label(ch, s), QPoint());
            if (!c.streams[s]) {
                *error = QStringLiteral("%1: the H.264 encoder cannot be opened").arg(m_config.name);
                return false;
            }
        }
    }
    // Sizes a recording with the same arithmetic servePlayback uses for its totals: an hour at 25
    // frames a second is 90000 frames of the repeated main loop. It must run after the loops above
    // exist.
    auto sizeOf = [this](int channel, int64_t seconds) {
        PlayCursor cursor;
        cursor.loop = m_channels[static_cast<size_t>(channel)].streams[0];
        return cursor.bytesAt(seconds * m_config.fps);
    };
    m_catalogue = std::make_unique<RecordCatalogue>(m_config.channels, sizeOf, m_config.recordDays,
                                                    RecordCatalogue::wallClock());
    return true;
}

// Binds to the loopback address and starts the accepting thread. Also used by restart(), so it has
// to undo what shutdown() left behind.
bool SimDevice::listen(QString* error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed socket() is caught here too, as the fd < 0 test comes first and skips bind and
    // listen.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) {
        *error = QStringLiteral("%1: cannot listen on port %2: %3").arg(m_config.name).arg(m_port)
                     .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    // With port 0 the system picks a free port. Storing the real number lets clients be told of it
    // and makes restart() come back on the same port.
    m_port = ntohs(address.sin_port);
    m_listenFd = fd;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // shutdown() leaves this flag set; if it stayed so, the new accept loop would end at its
        // first connection.
        m_stopping = false;
    }
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void SimDevice::acceptLoop()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // The lock is held until the connection is in m_conns with its thread member assigned, so
        // reap() and shutdown() cannot meet an entry whose thread is still being set.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Tested before fd, because shutdown() wakes accept4 either with an error or just after a
        // client got in; in the second case the new socket is closed here.
        if (m_stopping) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EMFILE)
                continue;
            return;
        }
        auto conn = std::make_shared<Conn>();
        conn->socket = std::make_unique<WireSocket>(fd);
        // The thread takes a plain pointer, as a shared one would make the Conn hold a reference
        // to itself through its own thread. The object outlives the thread because reap() and
        // shutdown() join before letting go of it.
        Conn* raw = conn.get();
        conn->thread = std::thread([this, raw] {
            serve(raw);
            raw->socket->shutdown();
            // Must stay the thread's last act: reap() takes it as the sign that a join will not
            // wait for long.
            raw->done = true;
        });
        m_conns.push_back(std::move(conn));
    }
}

// Joins connection threads that have finished. Each new connection calls this from its own thread,
// whose done flag is still false, so it never tries to join itself.
void SimDevice::reap()
{
    std::list<std::shared_ptr<Conn>> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_conns.begin(); it != m_conns.end();) {
            if ((*it)->done) {
                finished.push_back(*it);
                it = m_conns.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined after the lock is released, so that the other connections need not wait for these
    // threads to exit.
    for (auto& conn : finished)
        conn->thread.join();
}

// Shuts down the sockets and leaves the rest to the connection threads, which see the end of their
// stream and return. The entries stay in m_conns until a later reap() or shutdown().
void SimDevice::closeConnections(ConnKind kind, bool all)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& conn : m_conns) {
        if (all || conn->kind == kind)
            conn->socket->shutdown();
    }
}

// Order matters: the flood stops first because it sends through the connections, then the accept
// loop ends so that no connection is added, and only then are the existing ones closed. A second
// call finds no listening socket and empty lists, so restart() followed by the destructor works.
void SimDevice::shutdown()
{
    m_flood.stop();
    if (m_listenFd >= 0) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set before the listening socket is woken, so that the accept loop finds it on
            // return.
            m_stopping = true;
        }
        ::shutdown(m_listenFd, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    std::list<std::shared_ptr<Conn>> conns;
    std::vector<std::thread> encoders;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& conn : m_conns)
            conn->socket->shutdown();
        conns.swap(m_conns);
        encoders.swap(m_encoders);
    }
    // Joined without the lock, since connection and encoder threads need m_mutex on their way out
    // and would otherwise wait for this thread forever.
    for (auto& conn : conns)
        conn->thread.join();
    for (auto& t : encoders)
        t.join();
}

// Counts the connections that use up maxConnections: control, live and playback alike, but not
// those that have yet to log in or open a stream. The caller must hold m_mutex. With a limit of 3,
// one session and two streams fill the device.
int SimDevice::activeConnections()
{
    int n = 0;
    for (auto& conn : m_conns) {
        if (conn->kind != ConnKind::Pending && !conn->done)
            ++n;
    }
    return n;
}

// A token counts only while the control connection it was issued to is open, so closing the
// session bars new streams; streams already running are not checked again. The caller must hold
// m_mutex.
bool SimDevice::tokenValid(const uint8_t* token)
{
    for (auto& conn : m_conns) {
        if (conn->kind == ConnKind::Control && !conn->done && !conn->socket->isShutdown()
            && std::memcmp(conn->token, token, kTokenSize) == 0)
            return true;
    }
    return false;
}

// Runs on the connection's own thread. The device speaks first, with a fresh nonce the client
// needs for its login digest, and the type of the first message then settles the connection's role
// until it closes. Returning from here closes the connection.
void SimDevice::serve(Conn* conn)
{
    reap();
    HelloMsg hello;
    randomBytes(hello.nonce, sizeof hello.nonce);
    if (!conn->socket->write(Hello, 0, encode(hello), kWriteMs))
        return;
    Message first;
    if (conn->socket->read(first, kFirstMessageMs) != WireSocket::ReadResult::Message)
        return;
    switch (first.type) {
    case Login: {
        LoginRequest request;
        if (!decode(first.payload, request))
            return;
        LoginReply reply;
        int refuse = 0;
        {
            // Held from the count of connections to the change of kind, so that two logins at the
            // same moment cannot both take the last free place.
            std::lock_guard<std::mutex> lock(m_mutex);
            refuse = m_refuse;
            const QString user = QString::fromUtf8(request.user.data(), static_cast<int>(request.user.size()));
            int& failed = m_failedLogins[user];
            // The order decides which error a client sees: a forced refusal first, then a full
            // device, an unknown user, a locked one, and the password last.
            if (refuse > 0) {
                reply.error = refuse;
            } else if (activeConnections() >= m_config.maxConnections) {
                reply.error = KELM_LOGIN_ERROR_MAXCONNECT;
            } else if (!m_config.users.contains(user)) {
                // With lockAfter = 3, three wrong passwords each give the password error and the
                // fourth try gives the locked error even if its password is right. A good login
                // before that resets the count; after it only restart() does.
                reply.error = KELM_LOGIN_ERROR_USER;
            } else if (m_config.lockAfter > 0 && failed >= m_config.lockAfter) {
                reply.error = KELM_LOGIN_ERROR_LOCKED;
            } else {
                uint8_t expected[kMacSize];
                loginMac(m_config.users.value(user).toStdString(), hello.nonce, request.user, expected);
                if (!macEqual(expected, request.mac)) {
                    ++failed;
                    reply.error = KELM_LOGIN_ERROR_PASSWORD;
                } else {
                    failed = 0;
                    // Filled in before kind becomes Control, the state in which tokenValid()
                    // starts to compare it.
                    randomBytes(conn->token, sizeof conn->token);
                    conn->kind = ConnKind::Control;
                    std::memcpy(reply.token, conn->token, sizeof reply.token);
                }
            }
            DevsimLog::line(QStringLiteral("%1: login of user \"%2\": %3")
                                .arg(m_config.name, user,
                                     refuse < 0 ? QStringLiteral("not answered")
                                     : reply.error ? QStringLiteral("error %1").arg(reply.error)
                                                   : QStringLiteral("ok")));
        }
        // In silent mode the client gets no reply at all. Its messages are read and dropped until
        // it closes or stays quiet for a minute, so that it runs into its own timeout rather than
        // a closed connection.
        if (refuse < 0) {
            Message ignored;
            while (conn->socket->read(ignored, kIdleMs) == WireSocket::ReadResult::Message) {
            }
            return;
        }
        reply.serial = m_config.serial.toStdString();
        reply.alarmInCount = static_cast<uint8_t>(m_config.alarmInputs);
        reply.alarmOutCount = static_cast<uint8_t>(m_config.alarmOutputs);
        reply.diskCount = static_cast<uint8_t>(m_config.disks);
        reply.deviceTypeCode = static_cast<uint8_t>(m_config.typeCode);
        reply.channelCount = static_cast<uint8_t>(m_config.channels);
        // A refused login still gets its reply, with the error in it, before the connection
        // closes.
        if (!conn->socket->write(Login | kReplyBit, first.seq, encode(reply), kWriteMs) || reply.error)
            return;
        serveControl(conn, first);
        DevsimLog::line(QStringLiteral("%1: session of user \"%2\" ended")
                            .arg(m_config.name,
                                 QString::fromUtf8(request.user.data(), static_cast<int>(request.user.size()))));
        return;
    }
    case OpenLive: serveLive(conn, first); return;
    case OpenPlayback: servePlayback(conn, first); return;
    default: return;
    }
}

// Handles one request at a time until the client leaves, stays silent too long or sends something
// answer() rejects.
void SimDevice::serveControl(Conn* conn, const Message&)
{
    for (;;) {
        Message request;
        if (conn->socket->read(request, kIdleMs) != WireSocket::ReadResult::Message || !answer(conn, request))
            return;
    }
}

// Answers one request of a control session. False ends the session: for an unknown type, a payload
// that does not decode or a failed write. Requests that are well formed but cannot be met get a
// status instead, and the session goes on.
bool SimDevice::answer(Conn* conn, const Message& request)
{
    Bytes reply;
    switch (request.type) {
    // The reply is empty; the request has done its work by restarting the idle time in
    // serveControl.
    case KeepAlive: break;
    case QueryChannelNames: {
        ChannelNamesReply r;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Sends one name per channel, empty where none is set, cut to 32 bytes of UTF-8 rather
        // than 32 characters: 20 two-byte letters come back as 16.
        for (int ch = 0; ch < m_config.channels; ++ch)
            r.names.push_back(ch < m_names.size() ? m_names[ch].toUtf8().left(32).toStdString() : std::string());
        reply = encode(r);
        break;
    }
    case SetupChannelNames: {
        SetupChannelNamesRequest r;
        if (!decode(request.payload, r))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Names beyond the channel count are ignored, and channels the request does not reach keep
        // theirs. The pictures are not encoded anew here; a new name shows in the main stream
        // after the next PTZ move.
        for (size_t ch = 0; ch < r.names.size() && ch < static_cast<size_t>(m_config.channels); ++ch) {
            // m_names may be shorter than the channel count, so it is padded with empty names up
            // to this channel.
            while (m_names.size() <= static_cast<int>(ch))
                m_names.append(QString());
            m_names[static_cast<int>(ch)] = QString::fromUtf8(r.names[ch].data(), static_cast<int>(r.names[ch].size()));
        }
        DevsimLog::line(QStringLiteral("%1: channel names set: %2").arg(m_config.name, m_names.join(QLatin1Char(','))));
        reply = encode(StatusReply{StatusOk});
        break;
    }
    case QueryState: {
        QueryStateRequest r;
        if (!decode(request.payload, r))
            return false;
        QueryStateReply s;
        s.data = stateReply(r.kind, &s.status);
        reply = encode(s);
        break;
    }
    case Control: {
        ControlRequest r;
        if (!decode(request.payload, r))
            return false;
        reply = encode(StatusReply{control(r)});
        break;
    }
    case Ptz: {
        PtzRequest r;
        if (!decode(request.payload, r))
            return false;
        reply = encode(StatusReply{ptz(r)});
        break;
    }
    case Listen: {
        ListenRequest r;
        if (!decode(request.payload, r))
            return false;
        std::lock_guard<std::mutex> lock(m_mutex);
        // From here on broadcast() includes this connection, in the chosen form; a later Listen
        // replaces the form.
        conn->listenForm = r.form;
        DevsimLog::line(QStringLiteral("%1: device messages subscribed (%2)")
                            .arg(m_config.name, r.form == ListenCombined ? QStringLiteral("combined")
                                                                         : QStringLiteral("per kind")));
        reply = encode(StatusReply{StatusOk});
        break;
    }
    case QueryRecordFiles: {
        RecordFilesQuery q;
        if (!decode(request.payload, q))
            return false;
        RecordFilesReply r;
        const QDateTime from = RecordCatalogue::fromNetTime(q.start);
        const QDateTime to = RecordCatalogue::fromNetTime(q.end);
        // The channel is compared while still unsigned, so a huge value is rejected before the
        // cast to int could turn it negative.
        if (!from.isValid() || !to.isValid() || q.channel >= static_cast<uint32_t>(m_config.channels)) {
            r.status = StatusBadRequest;
        } else {
            const auto found = m_catalogue->query(static_cast<int>(q.channel), static_cast<int>(q.queryType), from, to,
                                                  QString::fromUtf8(q.condition.data(), static_cast<int>(q.condition.size())),
                                                  static_cast<int>(q.maxCount));
            r.records.assign(found.begin(), found.end());
        }
        reply = encode(r);
        break;
    }
    case QueryRecordTime: {
        RecordTimeQuery q;
        if (!decode(request.payload, q))
            return false;
        RecordTimeReply r;
        const QDateTime from = RecordCatalogue::fromNetTime(q.start);
        const QDateTime to = RecordCatalogue::fromNetTime(q.end);
        if (!from.isValid() || !to.isValid())
            r.status = StatusBadRequest;
        else
            r.found = m_catalogue->hasRecords(static_cast<int>(q.channel), static_cast<int>(q.recordType), from, to);
        reply = encode(r);
        break;
    }
    default: return false;
    }
    // The locks taken above have ended with their case blocks, so a slow client does not hold up
    // the device. The reply repeats the request's sequence number, which lets the client match the
    // two.
    return conn->socket->write(request.type | kReplyBit, request.seq, reply, kWriteMs);
}

// Builds the data for a QueryState request as the raw bytes of the SDK's structures, so both ends
// must agree on their layout. An unknown kind gives StatusRefused and no data.
Bytes SimDevice::stateReply(uint32_t kind, int32_t* status)
{
    *status = StatusOk;
    Bytes data;
    auto raw = [&](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        data.assign(b, b + n);
    };
    switch (kind) {
    case KELM_DEVSTATE_MESSAGE_VERSION: {
        const int32_t version = m_config.messageVersion;
        raw(&version, sizeof version);
        break;
    }
    case KELM_DEVSTATE_STREAM_CAPS: {
        NET_STREAM_CAPS caps;
        // Clears padding as well as fields, since the whole structure goes out byte for byte.
        std::memset(&caps, 0, sizeof caps);
        caps.structSize = sizeof caps;
        caps.channelCount = static_cast<uint32_t>(m_config.channels);
        caps.streamMask = KELM_STREAM_MAIN | (m_config.extraStream1 ? KELM_STREAM_EXTRA1 : 0)
                          | (m_config.extraStream2 ? KELM_STREAM_EXTRA2 : 0);
        raw(&caps, sizeof caps);
        break;
    }
    case KELM_DEVSTATE_ATM_TYPES: {
        // Kept on the heap because it is large: two lists of up to 1024 texts of 64 bytes come to
        // 128 KB.
        auto types = std::make_unique<NET_ATM_TYPES>();
        std::memset(types.get(), 0, sizeof *types);
        auto fill = [](const QStringList& list, char (*out)[64], int32_t* count) {
            *count = static_cast<int32_t>(std::min<int>(list.size(), 1024));
            for (int i = 0; i < *count; ++i) {
                // At most 63 bytes are copied, so the last of the 64 stays zero from the memset
                // and ends the text.
                const QByteArray text = list[i].toUtf8().left(63);
                std::memcpy(out[i], text.constData(), static_cast<size_t>(text.size()));
            }
        };
        fill(m_config.atmTradeTypes, types->tradeTypes, &types->tradeTypeCount);
        fill(m_config.atmAbnormalTypes, types->abnormalTypes, &types->abnormalCount);
        raw(types.get(), sizeof *types);
        break;
    }
    default: *status = StatusRefused; break;
    }
    return data;
}

int32_t SimDevice::control(const ControlRequest& request)
{
    // The exact size is required before the copy below, which then cannot read past the body.
    if (request.command != KELM_CTRL_ALARMOUT || request.body.size() != sizeof(NET_ALARMOUT_CTRL))
        return StatusRefused;
    NET_ALARMOUT_CTRL body;
    // Copied out rather than cast, as the bytes of a message need not be aligned for the
    // structure.
    std::memcpy(&body, request.body.data(), sizeof body);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (body.structSize != static_cast<int32_t>(sizeof body) || body.output < 0
        || body.output >= static_cast<int32_t>(m_outputs.size()) || (body.action != 0 && body.action != 1))
        return StatusRefused;
    m_outputs[static_cast<size_t>(body.output)] = body.action;
    DevsimLog::line(QStringLiteral("%1: alarm output %2 %3").arg(m_config.name).arg(body.output)
                        .arg(body.action ? QStringLiteral("on") : QStringLiteral("off")));
    return StatusOk;
}

// Imitates a moving camera by shifting the picture and encoding the main loop again in the
// background, so the reply does not wait for the encoder. Commands that move nothing, stop
// messages among them, are still logged and answered with StatusOk.
int32_t SimDevice::ptz(const PtzRequest& r)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (r.channel >= static_cast<uint32_t>(m_config.channels))
        return StatusNoChannel;
    const QString entry = QStringLiteral("ch=%1 cmd=%2 p1=%3 p2=%4 p3=%5 stop=%6")
                              .arg(r.channel).arg(r.command).arg(r.param1).arg(r.param2).arg(r.param3).arg(r.stop);
    m_ptzLog.append(entry);
    DevsimLog::line(QStringLiteral("%1: PTZ %2").arg(m_config.name, entry));
    Channel& c = m_channels[r.channel];
    const QPoint before = c.offset;
    if (!r.stop) {
        switch (r.command) {
        case KELM_PTZ_UP: c.offset.ry() -= kPtzStep; break;
        case KELM_PTZ_DOWN: c.offset.ry() += kPtzStep; break;
        case KELM_PTZ_LEFT: c.offset.rx() -= kPtzStep; break;
        case KELM_PTZ_RIGHT: c.offset.rx() += kPtzStep; break;
        case KELM_PTZ_LEFT_UP: c.offset += QPoint(-kPtzStep, -kPtzStep); break;
        case KELM_PTZ_RIGHT_UP: c.offset += QPoint(kPtzStep, -kPtzStep); break;
        case KELM_PTZ_LEFT_DOWN: c.offset += QPoint(-kPtzStep, kPtzStep); break;
        case KELM_PTZ_RIGHT_DOWN: c.offset += QPoint(kPtzStep, kPtzStep); break;
        case KELM_PTZ_SET_PRESET: c.presets[r.param2] = c.offset; break;
        // A preset that was never set leaves the picture where it is.
        case KELM_PTZ_GOTO_PRESET:
            if (c.presets.count(r.param2))
                c.offset = c.presets[r.param2];
            break;
        default: break;
        }
    }
    // The shift may reach half the picture each way: for 1280x720 that is 640 pixels across and
    // 360 down.
    const int limitX = m_config.mainSize.width() / 2, limitY = m_config.mainSize.height() / 2;
    c.offset.setX(std::max(-limitX, std::min(limitX, c.offset.x())));
    c.offset.setY(std::max(-limitY, std::min(limitY, c.offset.y())));
    // Compared after clamping, so pushing further against the limit starts no encoding.
    if (c.offset != before) {
        if (c.encoding) {
            // One encoder runs per channel. Moves made meanwhile only set this flag, so ten quick
            // steps during one encoding lead to a single further one, with the sum of their
            // offsets.
            c.encodeAgain = true;
        } else {
            c.encoding = true;
            const int channel = static_cast<int>(r.channel);
            m_encoders.emplace_back([this, channel] { reencode(channel); });
        }
    }
    return StatusOk;
}

// Encodes the main loop until no move has come in since the offset was last read. The extra
// streams keep the picture made by prepare().
void SimDevice::reencode(int channel)
{
    for (;;) {
        QPoint offset;
        QString text;
        {
            // Offset and text are copied under the lock and the slow encoding runs without it, so
            // streams and requests carry on meanwhile.
            std::lock_guard<std::mutex> lock(m_mutex);
            offset = m_channels[static_cast<size_t>(channel)].offset;
            text = label(channel, 0);
        }
        auto loop = StreamLoop::encode(m_config.mainSize, encoderOptions(), m_config.loopSeconds, text, offset);
        std::lock_guard<std::mutex> lock(m_mutex);
        Channel& c = m_channels[static_cast<size_t>(channel)];
        // If encoding fails, the old loop stays in use. Streams still playing the old one hold
        // their own reference to it.
        if (loop)
            c.streams[0] = loop;
        // Tested and cleared under the same lock that ptz() holds, so a move either sets
        // encodeAgain in time to be seen here or finds encoding false and starts a new thread.
        if (!c.encodeAgain || m_stopping) {
            c.encoding = false;
            return;
        }
        c.encodeAgain = false;
    }
}

// Sends frames at the configured rate until the socket closes or a write fails. Nothing is read
// from the client after the opening request.
void SimDevice::serveLive(Conn* conn, const Message& open)
{
    OpenLiveRequest request;
    if (!decode(open.payload, request))
        return;
    StatusReply status;
    const int stream = streamIndexForPlayType(request.playType);
    {
        // The checks and the change of kind share one lock, so two streams opened together cannot
        // both take the last place.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!tokenValid(request.token))
            status.status = StatusNotLoggedIn;
        else if (request.channel >= static_cast<uint32_t>(m_config.channels) || stream < 0
                 || !m_channels[request.channel].streams[stream])
            status.status = StatusNoChannel;
        else if (activeConnections() >= m_config.maxConnections)
            status.status = StatusNoConnection;
        else
            conn->kind = ConnKind::Live;
    }
    if (!conn->socket->write(OpenLive | kReplyBit, open.seq, encode(status), kWriteMs) || status.status != StatusOk)
        return;
    DevsimLog::line(QStringLiteral("%1: live stream of channel %2, play type %3")
                        .arg(m_config.name).arg(request.channel).arg(request.playType));
    using clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(1000000 / m_config.fps);
    // Each frame's due time is derived from the previous due time, not from now, so delays do not
    // add up: after a slow write the following sleeps return at once until the stream has caught
    // up.
    auto next = clock::now();
    std::shared_ptr<const StreamLoop> loop;
    int index = 0;
    int64_t sent = 0;
    while (!conn->socket->isShutdown()) {
        // A new loop is taken only when the present one has ended. A picture changed by PTZ
        // therefore starts at frame 0, and never in the middle of frames that refer to earlier
        // ones.
        if (!loop || index >= loop->frameCount()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            loop = m_channels[request.channel].streams[stream];
            index = 0;
        }
        const StreamLoop::Frame& frame = loop->frame(index);
        LiveFrameHeader header;
        header.flags = frame.key ? static_cast<uint32_t>(FrameKey) : 0u;
        header.sendTimeUs = wallClockUs();
        // Frames go out in coding order, which differs from display order with B-frames. sent -
        // index is the number of this pass's first frame: with sent = 57, index = 7 and
        // displayIndex = 9 the frame is shown as number 59, at 2360000 microseconds for 25 frames
        // a second.
        const int64_t shown = sent - index + frame.displayIndex; // the frame's place in display order
        ++index;
        const QByteArray unit = StreamLoop::framed(frame, m_config.fps, shown * 1000000 / m_config.fps,
                                                   static_cast<int64_t>(header.sendTimeUs));
        ++sent;
        if (!conn->socket->write(LiveFrame, 0,
                                 encode(header, reinterpret_cast<const uint8_t*>(unit.constData()),
                                        static_cast<size_t>(unit.size())),
                                 kWriteMs))
            return;
        next += interval;
        std::this_thread::sleep_until(next);
    }
}

// Plays a recording on request: the client asks for each block with PlaybackNext and so sets the
// pace itself, and it may seek in between. Both modes, by file and by time, play the channel's
// main loop repeated for the length asked for.
void SimDevice::servePlayback(Conn* conn, const Message& open)
{
    OpenPlaybackRequest request;
    if (!decode(open.payload, request))
        return;
    OpenPlaybackReply reply;
    PlayCursor cursor;
    int64_t seconds = 0;
    QString what;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stays null when playing by time or when no recording matches; the checks below tell the
        // two apart by the mode.
        const RecordCatalogue::File* file = request.mode == PlaybackByFile ? m_catalogue->find(request.record) : nullptr;
        const QDateTime from = RecordCatalogue::fromNetTime(request.start);
        const QDateTime to = RecordCatalogue::fromNetTime(request.end);
        const uint32_t channel = request.mode == PlaybackByFile ? request.record.channel : request.channel;
        if (!tokenValid(request.token)) {
            reply.status = StatusNotLoggedIn;
        } else if (channel >= static_cast<uint32_t>(m_config.channels)) {
            reply.status = StatusNoChannel;
        } else if (request.mode == PlaybackByFile && !file) {
            reply.status = StatusNotFound;
        } else if (request.mode == PlaybackByTime
                   && (!from.isValid() || !to.isValid() || from >= to || !m_catalogue->covers(static_cast<int>(channel), from, to))) {
            reply.status = StatusNotFound;
        } else if (activeConnections() >= m_config.maxConnections) {
            reply.status = StatusNoConnection;
        } else {
            conn->kind = ConnKind::Playback;
            // The cursor keeps this loop for the whole play, so sizes and positions stay
            // consistent even if a PTZ move replaces the channel's loop.
            cursor.loop = m_channels[channel].streams[0];
            // A play by time is cut to one day of 86400 seconds; a file keeps its own length.
            seconds = file ? file->start.secsTo(file->end) : std::min<int64_t>(from.secsTo(to), 86400);
            what = file ? QString::fromLatin1(file->info.fileName)
                        : QStringLiteral("channel %1 from %2 to %3").arg(channel).arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
        }
    }
    if (reply.status == StatusOk) {
        cursor.totalFrames = seconds * m_config.fps;
        // Reported as at least 1 KB, so even a tiny play does not have a total of zero.
        reply.totalKB = static_cast<uint32_t>(std::max<int64_t>(1, cursor.bytesAt(cursor.totalFrames) / 1024));
        reply.totalSeconds = static_cast<uint32_t>(seconds);
    }
    if (!conn->socket->write(OpenPlayback | kReplyBit, open.seq, encode(reply), kWriteMs) || reply.status != StatusOk)
        return;
    DevsimLog::line(QStringLiteral("%1: playback of %2").arg(m_config.name, what));
    for (;;) {
        Message message;
        if (conn->socket->read(message, kIdleMs) != WireSocket::ReadResult::Message)
            return;
        Bytes answer;
        if (message.type == PlaybackNext && message.payload.empty()) {
            PlaybackBlockHeader block;
            // The end can be asked for repeatedly and gives the same answer. The connection stays
            // open, so the client may still seek back and go on.
            if (cursor.frame >= cursor.totalFrames) {
                block.end = 1;
                block.doneKB = reply.totalKB;
                block.doneSeconds = reply.totalSeconds;
                answer = encode(block, nullptr, 0);
            } else {
                const int index = static_cast<int>(cursor.frame % cursor.loop->frameCount());
                const StreamLoop::Frame& frame = cursor.loop->frame(index);
                // Display position counted over the whole play, by the same reckoning as in
                // serveLive.
                const int64_t shown = cursor.frame - index + frame.displayIndex;
                const QByteArray unit = StreamLoop::framed(frame, m_config.fps, shown * 1000000 / m_config.fps,
                                                           static_cast<int64_t>(wallClockUs()));
                // Advanced first, so that the progress below includes the frame being sent: at 25
                // frames a second the 50th frame reports 2 seconds done.
                ++cursor.frame;
                block.doneKB = static_cast<uint32_t>(cursor.bytesAt(cursor.frame) / 1024);
                block.doneSeconds = static_cast<uint32_t>(cursor.frame / m_config.fps);
                answer = encode(block, reinterpret_cast<const uint8_t*>(unit.constData()),
                                static_cast<size_t>(unit.size()));
            }
        } else if (message.type == PlaybackSeek) {
            PlaybackSeekRequest seek;
            if (!decode(message.payload, seek))
                return;
            StatusReply status;
            // All bits set means the field is not used. Time wins over size if both are given;
            // with neither, the position stays and the client gets StatusBadRequest. A time of 90
            // seconds at 25 frames a second aims at frame 2250.
            if (seek.timeOffset != 0xFFFFFFFFu)
                cursor.seekFrame(static_cast<int64_t>(seek.timeOffset) * m_config.fps);
            else if (seek.sizeOffsetKB != 0xFFFFFFFFu)
                cursor.seekFrame(cursor.frameAtBytes(static_cast<int64_t>(seek.sizeOffsetKB) * 1024));
            else
                status.status = StatusBadRequest;
            DevsimLog::line(QStringLiteral("%1: playback seek to frame %2 of %3").arg(m_config.name)
                                .arg(cursor.frame).arg(cursor.totalFrames));
            answer = encode(status);
        } else {
            // Anything else, including a PlaybackNext that carries a payload, ends the play.
            return;
        }
        if (!conn->socket->write(message.type | kReplyBit, message.seq, answer, kWriteMs))
            return;
    }
}

// Sends a device message to the sessions that subscribed, each in the form it chose. A negative
// listenForm means not subscribed.
void SimDevice::broadcast(const DeviceMessageMsg& combined, const DeviceMessageMsg& perKind)
{
    std::vector<std::pair<std::shared_ptr<Conn>, int>> targets;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& conn : m_conns) {
            if (conn->kind == ConnKind::Control && conn->listenForm >= 0 && !conn->done)
                targets.emplace_back(conn, conn->listenForm);
        }
    }
    // Written from a copied list without the lock, as each write may take up to two seconds. The
    // shared pointers keep a connection's object alive if it is reaped meanwhile.
    for (auto& target : targets) {
        const DeviceMessageMsg& m = target.second == ListenCombined ? combined : perKind;
        target.first->socket->write(DeviceMessage, 0, encode(m), kWriteMs);
    }
}

// Changes an alarm source and tells the subscribers. The state must fit into a byte, and an
// unknown source changes nothing.
QString SimDevice::setAlarm(AlarmBoard::Kind kind, int index, int state)
{
    DeviceMessageMsg combined, perKind;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (state < 0 || state > 255 || !m_alarms.set(kind, index, static_cast<uint8_t>(state)))
            return QStringLiteral("error no such alarm source");
        // Both forms are made under the lock that covered the change, so they describe the same
        // state even if another alarm follows at once.
        combined = m_alarms.message(kind, ListenCombined);
        perKind = m_alarms.message(kind, ListenPerKind);
    }
    broadcast(combined, perKind);
    return QStringLiteral("ok");
}

// Sends any command and body as given, the same to both kinds of subscribers and without touching
// the alarm state.
QString SimDevice::sendMessage(uint32_t command, const QByteArray& body)
{
    DeviceMessageMsg m;
    m.command = command;
    m.body.assign(body.constData(), body.constData() + body.size());
    broadcast(m, m);
    return QStringLiteral("ok");
}

QString SimDevice::flood(AlarmBoard::Kind kind, int index, int perSecond, int seconds)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checks the source before starting, because the callback below drops the result of
        // setAlarm(). It also puts the source at 0, without a message.
        if (!m_alarms.set(kind, index, 0))
            return QStringLiteral("error no such alarm source");
    }
    // Started without the lock, which the callback needs in setAlarm().
    m_flood.start(perSecond, seconds, [this, kind, index](int state) { setAlarm(kind, index, state); });
    DevsimLog::line(QStringLiteral("%1: flood of %2 messages a second for %3 s").arg(m_config.name).arg(perSecond).arg(seconds));
    return QStringLiteral("ok");
}

QString SimDevice::stopFlood()
{
    m_flood.stop();
    return QStringLiteral("ok");
}

QString SimDevice::drop(const QString& what)
{
    static const std::map<QString, ConnKind> kinds = {{QStringLiteral("control"), ConnKind::Control},
                                                     {QStringLiteral("live"), ConnKind::Live},
                                                     {QStringLiteral("playback"), ConnKind::Playback}};
    const bool all = what.isEmpty() || what == QLatin1String("all");
    if (!all && !kinds.count(what))
        return QStringLiteral("error drop all|control|live|playback");
    // With all set, closeConnections() ignores the kind, so Pending is only a filler here.
    const ConnKind kind = all ? ConnKind::Pending : kinds.at(what);
    closeConnections(kind, all);
    DevsimLog::line(QStringLiteral("%1: dropped %2 connections").arg(m_config.name, all ? QStringLiteral("all") : what));
    return QStringLiteral("ok");
}

// Sets how later logins are met: a code from 1 to 255 is returned as the login error, "silent"
// leaves them unanswered and "off" ends both. Sessions already open are not affected.
QString SimDevice::refuse(const QString& mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    bool ok = false;
    const int code = mode.toInt(&ok);
    if (mode == QLatin1String("off"))
        m_refuse = 0;
    else if (mode == QLatin1String("silent"))
        m_refuse = -1;
    else if (ok && code > 0 && code < 256)
        m_refuse = code;
    else
        return QStringLiteral("error refuse CODE|silent|off");
    return QStringLiteral("ok");
}

// Imitates a reboot: connections drop, and alarms, outputs, failed logins, the refusal mode and
// channel names return to their starting values. Picture offsets, presets and the PTZ log are
// kept. If the port cannot be opened again, the device stays off the network and the error is
// returned.
QString SimDevice::restart()
{
    // Comes first, so that no connection thread is left to change the state while it is being
    // reset.
    shutdown();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_alarms.clear();
        m_outputs.assign(m_outputs.size(), 0);
        m_failedLogins.clear();
        m_refuse = 0;
        m_names = m_config.channelNames;
    }
    QString error;
    if (!listen(&error))
        return QStringLiteral("error ") + error;
    DevsimLog::line(QStringLiteral("%1: restarted").arg(m_config.name));
    return QStringLiteral("ok");
}

// Gives the outputs in order, so three outputs with the second on read "ok 0 1 0".
QString SimDevice::outputs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList states;
    for (int v : m_outputs)
        states.append(QString::number(v));
    return QStringLiteral("ok ") + states.join(QLatin1Char(' '));
}

// Returns the PTZ commands received for valid channels, oldest first, stop messages included;
// reading does not empty the log.
QString SimDevice::ptzLog()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return QStringLiteral("ok ") + m_ptzLog.join(QStringLiteral("; "));
}
