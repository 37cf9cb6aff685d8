/*
 * Counts the uses of each logic so that its destruction can wait for them. The constructor takes
 * the published pointer and raises its count under one lock, and the destructor lowers it.
 * Withdraw first stops new uses, then sleeps until the old ones are gone.
 */
#include "QLogicUse.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace {

struct Published
{
    std::mutex mutex;
    std::condition_variable released;
    QZorvLogic* logic = nullptr;
    std::map<const QZorvLogic*, int> held; // uses per logic, while any
};

Published& State()
{
    static Published state;
    return state;
}

} // namespace

QLogicUse::QLogicUse()
{
    Published& state = State();
    std::lock_guard<std::mutex> locker(state.mutex);
    m_logic = state.logic;
    if (m_logic)
        ++state.held[m_logic];
}

QLogicUse::~QLogicUse()
{
    if (!m_logic)
        return;
    Published& state = State();
    std::lock_guard<std::mutex> locker(state.mutex);
    const auto uses = state.held.find(m_logic);
    if (--uses->second == 0) {
        // Withdraw waits for the entry to disappear, so a count of 0 must be erased, not kept.
        state.held.erase(uses);
        state.released.notify_all();
    }
}

void QLogicUse::Publish(QZorvLogic* logic)
{
    Published& state = State();
    std::lock_guard<std::mutex> locker(state.mutex);
    state.logic = logic;
}

void QLogicUse::Withdraw(QZorvLogic* logic)
{
    Published& state = State();
    std::unique_lock<std::mutex> locker(state.mutex);
    // A different logic published since then stays available.
    if (state.logic == logic)
        state.logic = nullptr;
    // The wait releases the mutex, which lets the remaining uses end. A thread must not withdraw a
    // logic it still holds.
    state.released.wait(locker, [&state, logic] { return state.held.count(logic) == 0; });
}

int QLogicUse::HeldCount()
{
    Published& state = State();
    std::lock_guard<std::mutex> locker(state.mutex);
    int count = 0;
    for (const auto& uses : state.held)
        count += uses.second;
    return count;
}
