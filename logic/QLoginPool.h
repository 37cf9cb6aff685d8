#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A fixed number of threads running posted jobs, oldest first (urgent jobs before the others): at most
// Size() jobs run at once.
class QLoginPool
{
public:
    explicit QLoginPool(int size);
    ~QLoginPool();
    QLoginPool(const QLoginPool&) = delete;
    QLoginPool& operator=(const QLoginPool&) = delete;

    // Starts the threads (once).
    void Start();
    // Queues a job; after Stop it is dropped.
    void Post(std::function<void()> job, bool urgent = false);
    // Drops the jobs not started and returns once the running ones have ended.
    void Stop();
    int Size() const { return m_size; }

private:
    void Run();

    const int m_size;
    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::deque<std::function<void()>> m_urgentJobs;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopped = false;
    std::vector<std::thread> m_threads;
};
