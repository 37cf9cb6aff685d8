/*
 * Runs queued jobs on a fixed set of threads. Post adds a job and wakes one thread; Run takes it
 * under the lock and executes it unlocked, so jobs can overlap and can post more.
 */
#include "QLoginPool.h"

#include <utility>

QLoginPool::QLoginPool(int size)
    : m_size(size < 1 ? 1 : size)
{
}

QLoginPool::~QLoginPool()
{
    Stop();
}

void QLoginPool::Start()
{
    std::lock_guard<std::mutex> locker(m_mutex);
    // A stopped pool cannot be started again.
    if (m_stopped || !m_threads.empty())
        return;
    for (int k = 0; k < m_size; ++k)
        m_threads.emplace_back([this] { Run(); });
}

void QLoginPool::Post(std::function<void()> job, bool urgent)
{
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        if (m_stopped)
            return;
        (urgent ? m_urgentJobs : m_jobs).push_back(std::move(job));
    }
    m_jobReady.notify_one();
}

// Must not be called from a job, since the thread would then join itself.
void QLoginPool::Stop()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> locker(m_mutex);
        m_stopped = true;
        m_urgentJobs.clear();
        m_jobs.clear();
        // Taking the threads out lets them be joined without the lock, which they need in order to
        // see m_stopped and leave.
        threads.swap(m_threads);
    }
    m_jobReady.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void QLoginPool::Run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> locker(m_mutex);
            m_jobReady.wait(locker, [this] { return m_stopped || !m_urgentJobs.empty() || !m_jobs.empty(); });
            if (m_stopped)
                return;
            std::deque<std::function<void()>>& jobs = m_urgentJobs.empty() ? m_jobs : m_urgentJobs;
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        job();
    }
}
