/*
 * Maps login handles to device ids through an ordered set of pairs.
 */
#include "QLoginHandleIndex.h"

void QLoginHandleIndex::Move(quint32 deviceId, qint32 before, qint32 after)
{
    if (before == after)
        return;
    if (before != 0)
        m_entries.erase({before, deviceId});
    if (after != 0)
        m_entries.insert({after, deviceId});
}

quint32 QLoginHandleIndex::Find(qint32 handle) const
{
    if (handle == 0)
        return 0;
    // Id 0 sorts first, so this lands on the handle's lowest device id, if it has one.
    const auto it = m_entries.lower_bound({handle, 0u});
    return it != m_entries.end() && it->first == handle ? it->second : 0;
}

void QLoginHandleIndex::Clear()
{
    m_entries.clear();
}
