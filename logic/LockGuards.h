#pragma once

#include "QWatchedLocks.h"

#include <QReadWriteLock>

#include <mutex>
#include <shared_mutex>

// Scoped read and write locks over either kind of read-write lock the logic holds:
//     const auto locker = ReadLocked(m_lock);
inline QReadLocker ReadLocked(QReadWriteLock& lock)
{
    return QReadLocker(&lock);
}

inline QWriteLocker WriteLocked(QReadWriteLock& lock)
{
    return QWriteLocker(&lock);
}

inline std::shared_lock<std::shared_mutex> ReadLocked(std::shared_mutex& lock)
{
    return std::shared_lock<std::shared_mutex>(lock);
}

inline std::unique_lock<std::shared_mutex> WriteLocked(std::shared_mutex& lock)
{
    return std::unique_lock<std::shared_mutex>(lock);
}

inline std::shared_lock<QWatchedSharedMutex> ReadLocked(QWatchedSharedMutex& lock)
{
    return std::shared_lock<QWatchedSharedMutex>(lock);
}

inline std::unique_lock<QWatchedSharedMutex> WriteLocked(QWatchedSharedMutex& lock)
{
    return std::unique_lock<QWatchedSharedMutex>(lock);
}
