/*
 * Shares one login connection between requests and unasked device messages. The reader thread
 * matches replies to waiting request calls by sequence number, queues device messages and sends
 * keep-alives; the dispatcher thread empties the queue and runs the application's callbacks. A
 * slow callback therefore holds up neither replies nor keep-alives, and a callback may call
 * request itself. m_pendingMutex guards the requests and m_lost, m_eventMutex the queue. Call
 * start after adopt; close or a lost connection ends both threads.
 */
#include "LoginSession.h"

#include "SdkCore.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace kelmsdk {

using namespace kelmwire;

namespace {
constexpr size_t kMaxQueuedEvents = 1024;
constexpr size_t kMaxAbandoned = 64;
}

LoginSession::LoginSession(std::unique_ptr<WireSocket> socket, std::string address, int port)
    : m_socket(std::move(socket)), m_address(std::move(address)), m_port(port)
{
}

LoginSession::~LoginSession()
{
    close();
}

std::shared_ptr<LoginSession> LoginSession::adopt(std::unique_ptr<WireSocket> socket, const std::string& address,
                                                  int port, const uint8_t (&token)[kTokenSize])
{
    std::shared_ptr<LoginSession> session(new LoginSession(std::move(socket), address, port));
    std::memcpy(session->m_token, token, sizeof session->m_token);
    return session;
}

void LoginSession::start(int32_t handle)
{
    m_handle = handle;
    auto self = shared_from_this();
    m_reader = std::thread([self] { self->readerLoop(); });
    m_dispatcher = std::thread([self] { self->dispatcherLoop(); });
}

void LoginSession::close()
{
    if (m_closing.exchange(true))
        return;
    m_gate.close();
    m_socket->shutdown();
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        m_stopEvents = true;
        m_events.clear();
    }
    m_eventReady.notify_all();
    {
        // Set under the mutex so that a request between testing m_lost and going to sleep cannot
        // miss the wake-up; waiting requests then fail with a network error.
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_lost = true;
    }
    m_pendingChanged.notify_all();
    SdkCore::instance().retire(m_reader);
    SdkCore::instance().retire(m_dispatcher);
}

bool LoginSession::request(uint16_t type, const Bytes& payload, Bytes& reply, int waitMs)
{
    // Numbers start at 2 because keep-alives use 1. A counter at 0xFFFFFFFE wraps to 0 here, which
    // becomes 2.
    uint32_t seq = m_seq.fetch_add(1) + 2;
    if (seq < 2)
        seq = 2; // after a wrap
    std::unique_lock<std::mutex> lock(m_pendingMutex);
    if (m_lost) {
        setLastError(KELM_NET_ERROR_NETWORK);
        return false;
    }
    Pending fresh;
    fresh.type = type;
    // Entered before the write, since the reply can arrive before write returns and the reader
    // would take one without an entry as foreign.
    m_pending[seq] = std::move(fresh);
    // The reader needs this mutex to hand over replies, so it is not held during the write.
    lock.unlock();
    const bool sent = m_socket->write(type, seq, payload, waitMs);
    lock.lock();
    if (sent)
        m_pendingChanged.wait_for(lock, std::chrono::milliseconds(waitMs), [&] {
        return m_lost || m_pending[seq].done;
    });
    Pending result = std::move(m_pending[seq]);
    m_pending.erase(seq);
    // takeReply looks here for late replies; without the note readerLoop would end the connection
    // over one. A request that was not sent leaves no note.
    if (!result.done && sent && !m_lost) {
        // Its reply may still come.
        m_abandoned.push_back(seq);
        if (m_abandoned.size() > kMaxAbandoned)
            m_abandoned.pop_front();
    }
    // The test is on done, not m_lost: a reply that came in just before the connection broke is
    // still returned.
    if (!result.done) {
        setLastError(!sent || m_lost ? KELM_NET_ERROR_NETWORK : KELM_NET_ERROR_TIMEOUT);
        return false;
    }
    reply = std::move(result.reply);
    return true;
}

void LoginSession::push(Event event)
{
    {
        std::lock_guard<std::mutex> lock(m_eventMutex);
        if (m_stopEvents)
            return;
        // A disconnect event goes in even at the limit and pushes nothing out, so a full queue
        // cannot hide the loss.
        if (!event.disconnect && m_events.size() >= kMaxQueuedEvents)
            m_events.erase(overflowVictim(event.command));
        m_events.push_back(std::move(event));
    }
    m_eventReady.notify_one();
}

// A message carries the device's whole state of its kind, so a full queue gives up a message that a
// newer one of its kind makes useless: the oldest of the incoming kind, else the oldest of a kind
// queued more than once. No kind's newest state is pushed out by a burst of another.
std::deque<LoginSession::Event>::iterator LoginSession::overflowVictim(uint32_t command)
{
    const auto sameKind = std::find_if(m_events.begin(), m_events.end(), [&](const Event& queued) {
        return !queued.disconnect && queued.command == command;
    });
    if (sameKind != m_events.end())
        return sameKind;
    std::unordered_map<uint32_t, int> queued;
    for (const Event& e : m_events)
        ++queued[e.command];
    // With A, B, B, C queued and D coming in, the first B goes. If no kind repeats, the front
    // event goes.
    const auto repeated = std::find_if(m_events.begin(), m_events.end(),
                                       [&](const Event& e) { return !e.disconnect && queued[e.command] > 1; });
    return repeated != m_events.end() ? repeated : m_events.begin();
}

void LoginSession::connectionLost()
{
    {
        // Marked before the event is queued, so a request made from the disconnect callback fails
        // at once instead of waiting for a timeout.
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        m_lost = true;
    }
    m_pendingChanged.notify_all();
    m_socket->shutdown();
    if (!m_closing.load()) {
        Event event;
        event.disconnect = true;
        push(std::move(event));
    }
}

bool LoginSession::takeReply(Message& message)
{
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    const auto it = m_pending.find(message.seq);
    // Number and type must both fit, and a request is answered once; a second reply to it is
    // refused.
    if (it != m_pending.end() && !it->second.done && message.type == (it->second.type | kReplyBit)) {
        it->second.done = true;
        it->second.reply = std::move(message.payload);
        return true;
    }
    // The late reply of a request that gave up waiting.
    const auto late = std::find(m_abandoned.begin(), m_abandoned.end(), message.seq);
    if (late == m_abandoned.end())
        return false;
    m_abandoned.erase(late);
    return true;
}

void LoginSession::readerLoop()
{
    const Timings t = SdkCore::instance().timings();
    const int keepAlive = t.keepAliveMs > 0 ? t.keepAliveMs : 2000;
    // With a keep-alive of 2000 ms and a wait of 3000 ms the limit is 9000 ms. It is tested only
    // when a read times out, so a silent connection ends at about the fifth timeout.
    const int64_t silenceLimit = 3LL * keepAlive + t.waitMs;
    int64_t lastHeard = monotonicMs();
    for (;;) {
        Message message;
        const WireSocket::ReadResult r = m_socket->read(message, keepAlive);
        if (r == WireSocket::ReadResult::Timeout) {
            if (monotonicMs() - lastHeard > silenceLimit)
                break;
            if (!m_socket->write(KeepAlive, 1, Bytes(), keepAlive))
                break;
            continue;
        }
        if (r != WireSocket::ReadResult::Message)
            break;
        lastHeard = monotonicMs();
        // Keep-alives have no entry in m_pending, so takeReply would refuse their replies and the
        // session would end.
        if (message.type == (KeepAlive | kReplyBit))
            continue;
        if (message.type & kReplyBit) {
            if (!takeReply(message))
                break; // a reply to nothing we asked: the stream is not ours
            // Waiting requests share this condition and each tests its own number; waking just one
            // might wake the wrong one.
            m_pendingChanged.notify_all();
            continue;
        }
        if (message.type != DeviceMessage)
            break; // nothing else may arrive unasked: the stream is not ours
        DeviceMessageMsg deviceMessage;
        if (!decode(message.payload, deviceMessage))
            break;
        Event event;
        event.command = deviceMessage.command;
        event.body = std::move(deviceMessage.body);
        push(std::move(event));
    }
    connectionLost();
}

void LoginSession::dispatcherLoop()
{
    for (;;) {
        Event event;
        {
            std::unique_lock<std::mutex> lock(m_eventMutex);
            m_eventReady.wait(lock, [&] { return m_stopEvents || !m_events.empty(); });
            if (m_stopEvents)
                return;
            // Moved out so the callback runs without m_eventMutex: the reader can go on queueing,
            // and the callback may call close.
            event = std::move(m_events.front());
            m_events.pop_front();
        }
        std::string address = m_address;
        m_gate.run([&] {
            if (event.disconnect) {
                const auto cb = SdkCore::instance().disconnectCallback();
                if (cb.function)
                    cb.function(m_handle, &address[0], m_port, cb.user);
            } else {
                const auto cb = SdkCore::instance().messageCallback();
                if (cb.function)
                    cb.function(static_cast<int32_t>(event.command), m_handle,
                                reinterpret_cast<char*>(event.body.data()),
                                static_cast<uint32_t>(event.body.size()), &address[0], m_port, cb.user);
            }
        });
        if (event.disconnect)
            return;
    }
}

} // namespace kelmsdk
