#pragma once

#include "kelmnetsdk.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <thread>

// Records what the SDK's callbacks deliver, for tests that wait for them on the test thread.
struct SdkEvent
{
    enum Kind { Disconnect, SubDisconnect, Message, LiveData, PlayData, Position } kind;
    int32_t handle = 0;     // login, stream or play handle
    int32_t other = 0;      // login handle of a sub-connection; command of a message; subkind
    uint32_t total = 0, done = 0;
    QByteArray bytes{};
    std::thread::id thread{};
};

class SdkEvents
{
public:
    static SdkEvents& instance();

    void clear();
    void add(SdkEvent event);
    QList<SdkEvent> all();
    QList<SdkEvent> of(SdkEvent::Kind kind, int32_t handle = 0);
    // Waits until the predicate over all events holds.
    bool waitFor(const std::function<bool(const QList<SdkEvent>&)>& done, int timeoutMs = 10000);
    bool waitForCount(SdkEvent::Kind kind, int32_t handle, int count, int timeoutMs = 10000);

    // Registers the recording callbacks for the global SDK callbacks.
    static void registerGlobalCallbacks();
    static int32_t CALLBACK_message(int32_t command, int32_t login, char* body, uint32_t length, char* buffer,
                                    int32_t bufferLength, uintptr_t user);
    static void CALLBACK_live(int32_t stream, uint32_t type, uint8_t* data, uint32_t size, uintptr_t user);
    static void CALLBACK_position(int32_t play, uint32_t total, uint32_t done, uintptr_t user);
    // The data callback's answer and an optional pause inside it.
    static int32_t CALLBACK_play(int32_t play, uint32_t type, uint8_t* data, uint32_t size, uintptr_t user);
    void setPlayAnswer(std::function<int32_t(int32_t)> answer);
    std::atomic<int> liveDelayMs{0};

private:
    std::function<int32_t(int32_t)> playAnswer;
    // Standard primitives, so that a thread checker sees every wait.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QList<SdkEvent> m_events;
};
