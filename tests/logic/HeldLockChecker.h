#pragma once

// While armed, Check (called by the fakes' entry checks, see FakeHeldLockChecks.h, and by the stand-in
// windows) finds whether the calling thread holds any of the logic's pane and alarm-configuration
// locks; what it finds is kept for the test to look at.

#include "QHeldLocks.h"

#include <QMutex>
#include <QStringList>

#include <atomic>

class HeldLockChecker
{
public:
    HeldLockChecker() = default;
    HeldLockChecker(const HeldLockChecker&) = delete;
    HeldLockChecker& operator=(const HeldLockChecker&) = delete;
    ~HeldLockChecker() { disarm(); }

    void arm()
    {
        clear();
        s_armed.store(this);
        QHeldLocks::SetWatching(true);
    }

    void disarm()
    {
        HeldLockChecker* self = this;
        if (s_armed.compare_exchange_strong(self, nullptr))
            QHeldLocks::SetWatching(false);
    }

    // "CLIENT_RealPlayEx under alarm panes", one per call made with a watched lock held.
    QStringList violations()
    {
        QMutexLocker locker(&m_mutex);
        return m_violations;
    }

    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_violations.clear();
    }

    // The check itself, for a call made by the code under test; nothing when no checker is armed.
    static void Check(const char* where)
    {
        HeldLockChecker* checker = s_armed.load();
        if (!checker)
            return;
        const std::vector<const char*> held = QHeldLocks::Held();
        if (held.empty())
            return;
        QStringList names;
        for (const char* name : held)
            names << QString::fromLatin1(name);
        QMutexLocker locker(&checker->m_mutex);
        checker->m_violations << QStringLiteral("%1 under %2").arg(QString::fromLatin1(where), names.join(", "));
    }

private:
    static inline std::atomic<HeldLockChecker*> s_armed{nullptr};
    QMutex m_mutex;
    QStringList m_violations;
};
