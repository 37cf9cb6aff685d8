#pragma once

#include "QHeldLocks.h"

#include <QMutex>

#include <shared_mutex>

// The logic's pane and alarm-configuration locks: a standard lock that tells QHeldLocks who holds it.
// Used through std::unique_lock / std::shared_lock (LockGuards.h) or QMutexLocker; the shared side
// exists for a lock that has one.
template <class Lock>
class QWatchedLock
{
public:
    explicit QWatchedLock(const char* name) : m_name(name) {}
    QWatchedLock(const QWatchedLock&) = delete;
    QWatchedLock& operator=(const QWatchedLock&) = delete;

    void lock()
    {
        m_lock.lock();
        QHeldLocks::Took(m_name);
    }
    bool try_lock() { return noted(m_lock.try_lock()); }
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
    bool try_lock_shared() { return noted(m_lock.try_lock_shared()); }
    void unlock_shared()
    {
        QHeldLocks::Gave(m_name);
        m_lock.unlock_shared();
    }

private:
    bool noted(bool taken)
    {
        if (taken)
            QHeldLocks::Took(m_name);
        return taken;
    }

    Lock m_lock;
    const char* m_name;
};

using QWatchedSharedMutex = QWatchedLock<std::shared_mutex>;
using QWatchedMutex = QWatchedLock<QMutex>;
