#include "QHeldLocks.h"

#include <algorithm>

std::atomic<bool> QHeldLocks::s_watching{false};

namespace {

std::vector<const char*>& HeldHere()
{
    thread_local std::vector<const char*> held;
    return held;
}

} // namespace

void QHeldLocks::SetWatching(bool on)
{
    s_watching.store(on);
}

std::vector<const char*> QHeldLocks::Held()
{
    return HeldHere();
}

void QHeldLocks::Took(const char* name)
{
    if (Watching())
        HeldHere().push_back(name);
}

void QHeldLocks::Gave(const char* name)
{
    // A lock taken before watching began was never noted: nothing to take back then.
    std::vector<const char*>& held = HeldHere();
    const auto last = std::find(held.rbegin(), held.rend(), name);
    if (last != held.rend())
        held.erase(std::next(last).base());
}
