#pragma once

#include <atomic>
#include <vector>

// Which of the logic's watched locks the calling thread holds. Noted only while watching is on: a test
// turns it on and asks, from inside an SDK, player or window call, whether the caller holds one.
class QHeldLocks
{
public:
    QHeldLocks() = delete;

    static void SetWatching(bool on);
    static bool Watching() { return s_watching.load(std::memory_order_relaxed); }
    // The names of the watched locks the calling thread holds, in the order taken.
    static std::vector<const char*> Held();

    // Called by the watched locks.
    static void Took(const char* name);
    static void Gave(const char* name);

private:
    static std::atomic<bool> s_watching;
};
