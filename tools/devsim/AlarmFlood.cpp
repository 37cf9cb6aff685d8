/*
 * Calls send on a worker thread at a steady rate until perSecond * seconds calls are made or
 * stop() cuts in. The mutex guards m_stopping, and the condition variable lets stop() end a wait
 * early.
 */
#include "AlarmFlood.h"

#include <chrono>

void AlarmFlood::start(int perSecond, int seconds, Send send)
{
    // Has to come before the lock, because stop() takes the same non-recursive mutex. It also
    // joins the old thread, since assigning to a joinable std::thread terminates the program.
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
    m_thread = std::thread(&AlarmFlood::run, this, perSecond, seconds, std::move(send));
}

void AlarmFlood::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void AlarmFlood::run(int perSecond, int seconds, Send send)
{
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    const long long total = static_cast<long long>(perSecond) * seconds;
    for (long long sent = 0; sent < total; ++sent) {
        // Paced from the start, so that a late step is made up by the next ones.
        const auto due = begin + std::chrono::nanoseconds(sent * 1000000000LL / perSecond);
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_until(lock, due, [this] { return m_stopping; }))
                return;
        }
        send(sent % 2 == 0 ? 1 : 0);
    }
}
