#pragma once

#include <QString>

#include <optional>

// A thread of this process found by its name, with its CPU time from the scheduler's statistics
// (nanoseconds, user and system; /proc/<tid>/stat counts only 10 ms ticks).
class NamedThread
{
public:
    // Waits up to waitMs for a thread of that name to exist (a thread names itself once it runs).
    static std::optional<NamedThread> find(const QString& name, int waitMs = 1000);

    QString name() const;
    std::optional<double> cpuSeconds() const; // none once the thread has ended

private:
    explicit NamedThread(const QString& tid) : m_tid(tid) {}
    QString m_tid;
};
