/*
 * Collects what the SDK's callbacks deliver into one list that tests can wait on. A callback
 * copies its arguments into an SdkEvent and passes it to add, which appends it and wakes the
 * waiting test. One mutex guards the list and the play answer, while the live delay is atomic.
 */
#include "SdkEvents.h"

#include <chrono>
#include <QThread>

SdkEvents& SdkEvents::instance()
{
    static SdkEvents events;
    return events;
}

void SdkEvents::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.clear();
    playAnswer = nullptr;
    liveDelayMs = 0;
}

void SdkEvents::setPlayAnswer(std::function<int32_t(int32_t)> answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    playAnswer = std::move(answer);
}

void SdkEvents::add(SdkEvent event)
{
    // Taken here, in the callback's own call, so the event names the thread that delivered it.
    event.thread = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.append(std::move(event));
    m_changed.notify_all();
}

QList<SdkEvent> SdkEvents::all()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

QList<SdkEvent> SdkEvents::of(SdkEvent::Kind kind, int32_t handle)
{
    QList<SdkEvent> out;
    for (const SdkEvent& e : all()) {
        // Handle 0 matches events of any handle.
        if (e.kind == kind && (handle == 0 || e.handle == handle))
            out.append(e);
    }
    return out;
}

bool SdkEvents::waitFor(const std::function<bool(const QList<SdkEvent>&)>& done, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate runs with the mutex held, so it must use the list it is given: calling all or
    // of from it would lock the same mutex twice.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_events); });
}

bool SdkEvents::waitForCount(SdkEvent::Kind kind, int32_t handle, int count, int timeoutMs)
{
    return waitFor([&](const QList<SdkEvent>& events) {
        int n = 0;
        for (const SdkEvent& e : events)
            n += e.kind == kind && (handle == 0 || e.handle == handle);
        return n >= count;
    }, timeoutMs);
}

static void onDisconnect(int32_t login, char*, int32_t, uintptr_t)
{
    SdkEvent e{SdkEvent::Disconnect};
    e.handle = login;
    SdkEvents::instance().add(e);
}

static void onSubDisconnect(int32_t kind, int32_t, int32_t handle, int32_t login, uintptr_t)
{
    SdkEvent e{SdkEvent::SubDisconnect};
    e.handle = handle;
    e.other = login;
    // The kind of sub-connection travels in total, as other already holds the login.
    e.total = static_cast<uint32_t>(kind);
    SdkEvents::instance().add(e);
}

int32_t SdkEvents::CALLBACK_message(int32_t command, int32_t login, char* body, uint32_t length, char*, int32_t,
                                   uintptr_t)
{
    SdkEvent e{SdkEvent::Message};
    e.handle = login;
    e.other = command;
    e.bytes = QByteArray(body, static_cast<int>(length));
    SdkEvents::instance().add(e);
    return 1;
}

void SdkEvents::registerGlobalCallbacks()
{
    CLIENT_Init(onDisconnect, 0);
    CLIENT_SetSubconnCallBack(onSubDisconnect, 0);
    CLIENT_SetDVRMessCallBack(CALLBACK_message, 0);
}

void SdkEvents::CALLBACK_live(int32_t stream, uint32_t, uint8_t* data, uint32_t size, uintptr_t)
{
    SdkEvent e{SdkEvent::LiveData};
    e.handle = stream;
    e.bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const int delay = instance().liveDelayMs.load();
    // The pause comes before add, so a test sees the event only once the pause is over.
    if (delay)
        QThread::msleep(static_cast<unsigned long>(delay));
    instance().add(e);
}

void SdkEvents::CALLBACK_position(int32_t play, uint32_t total, uint32_t done, uintptr_t)
{
    SdkEvent e{SdkEvent::Position};
    e.handle = play;
    e.total = total;
    e.done = done;
    instance().add(e);
}

int32_t SdkEvents::CALLBACK_play(int32_t play, uint32_t, uint8_t* data, uint32_t size, uintptr_t)
{
    SdkEvent e{SdkEvent::PlayData};
    e.handle = play;
    e.bytes = QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
    std::function<int32_t(int32_t)> answer;
    {
        std::lock_guard<std::mutex> lock(instance().m_mutex);
        // Copied under the lock and called outside it, so the answer function may itself use the
        // recorder.
        answer = instance().playAnswer;
    }
    // Without an answer function the data counts as taken, with 1. The answer given is recorded in
    // other.
    const int32_t taken = answer ? answer(play) : 1;
    e.other = taken;
    instance().add(e);
    return taken;
}
