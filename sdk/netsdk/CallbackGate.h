#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kelmsdk {

// Runs the callbacks of one handle and lets a stop call wait for a callback in progress. After close()
// returns no callback of the handle starts again. A close() from inside one of the handle's callbacks
// does not wait for itself.
class CallbackGate
{
public:
    template <class F>
    bool run(F&& callback)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_closed)
                return false;
            m_running.push_back(std::this_thread::get_id());
        }
        callback();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running.erase(std::find(m_running.begin(), m_running.end(), std::this_thread::get_id()));
        }
        m_idle.notify_all();
        return true;
    }

    void close()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closed = true;
        m_idle.wait(lock, [&] { return onlySelfRunning(); });
    }

    // The same, waiting at most limit; false when a callback was still running then.
    bool close(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closed = true;
        return m_idle.wait_for(lock, limit, [&] { return onlySelfRunning(); });
    }

    // Callbacks in progress.
    int running()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_running.size());
    }

    bool isClosed()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_closed;
    }

private:
    bool onlySelfRunning() const
    {
        const auto self = std::this_thread::get_id();
        return std::all_of(m_running.begin(), m_running.end(), [&](std::thread::id id) { return id == self; });
    }

    std::mutex m_mutex;
    std::condition_variable m_idle;
    std::vector<std::thread::id> m_running;
    bool m_closed = false;
};

} // namespace kelmsdk
