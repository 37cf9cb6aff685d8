#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A stream of alarm messages at a fixed rate on a thread of its own: each step sends the state
// 1, then 0, then 1 ..., so every second message begins an alarm.
class AlarmFlood
{
public:
    using Send = std::function<void(int state)>;

    ~AlarmFlood() { stop(); }

    // Stops a flood still running, then sends perSecond messages a second for seconds.
    void start(int perSecond, int seconds, Send send);
    void stop();

private:
    void run(int perSecond, int seconds, Send send);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};
