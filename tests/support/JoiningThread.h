#pragma once

#include <functional>
#include <thread>
#include <utility>

// A thread for a test body, joined when it goes out of scope: `stop` (if given) runs first to tell
// it to end. A check that fails and returns early then neither leaves the thread running nor ends
// the program in std::terminate.
class JoiningThread
{
public:
    JoiningThread() = default;
    template <typename Body>
    explicit JoiningThread(Body&& body, std::function<void()> stop = {})
        : m_stop(std::move(stop))
        , m_thread(std::forward<Body>(body))
    {
    }
    JoiningThread(JoiningThread&&) = default;
    JoiningThread& operator=(JoiningThread&& other)
    {
        join();
        m_stop = std::move(other.m_stop);
        m_thread = std::move(other.m_thread);
        return *this;
    }
    ~JoiningThread() { join(); }

    void join()
    {
        if (!m_thread.joinable())
            return;
        if (m_stop)
            m_stop();
        m_thread.join();
    }

private:
    std::function<void()> m_stop;
    std::thread m_thread;
};
