#pragma once

#include "QHeldLocks.h"

#include <QMutex>

#include <shared_mutex>

// The logic's pane and alarm-configuration locks: a standard lock that tells QHeldLocks who holds it.
// Used through std::unique_lock / std::shared_lock (LockGuards.h) or QMutexLocker.
class QWatchedSharedMutex
{
public:
    explicit QWatchedSharedMutex(const char* name) : m_name(name) {}
    QWatchedSharedMutex(const QWatchedSharedMutex&) = delete;
    QWatchedSharedMutex& operator=(const QWatchedSharedMutex&) = delete;

    void lock()
    {
        m_lock.lock();
        QHeldLocks::Took(m_name);
    }
    bool try_lock()
    {
        if (!m_lock.try_lock())
            return false;
        QHeldLocks::Took(m_name);
        return true;
    }
    void unlock()
    {
        QHeldLocks::Gave(m_name);
        m_lock.unlock();
    }
    void lock_shared()
    {
        m_lock.lock_shared();
        QHeldLocks::Took(m_name);
    }
    bool try_lock_shared()
    {
        if (!m_lock.try_lock_shared())
            return false;
        QHeldLocks::Took(m_name);
        return true;
    }
    void unlock_shared()
    {
        QHeldLocks::Gave(m_name);
        m_lock.unlock_shared();
    }

private:
    std::shared_mutex m_lock;
    const char* m_name;
};

class QWatchedMutex
{
public:
    explicit QWatchedMutex(const char* name) : m_name(name) {}
    QWatchedMutex(const QWatchedMutex&) = delete;
    QWatchedMutex& operator=(const QWatchedMutex&) = delete;

    void lock()
    {
        m_lock.lock();
        QHeldLocks::Took(m_name);
    }
    bool try_lock()
    {
        if (!m_lock.try_lock())
            return false;
        QHeldLocks::Took(m_name);
        return true;
    }
    void unlock()
    {
        QHeldLocks::Gave(m_name);
        m_lock.unlock();
    }

private:
    QMutex m_lock;
    const char* m_name;
};
