#pragma once

#include <QtGlobal>

#include <set>
#include <utility>

// Which device records hold an SDK login handle, so that a device message or a lost connection
// finds its device without walking every record. Handle 0 ("not logged in") is never held. The
// owner keeps it under its own lock and calls Move whenever a record's handle may have changed.
class QLoginHandleIndex
{
public:
    // The record of deviceId went from handle before to handle after (either may be 0).
    void Move(quint32 deviceId, qint32 before, qint32 after);
    // The lowest device id whose record holds handle; 0 when none does.
    quint32 Find(qint32 handle) const;
    void Clear();

private:
    // (handle, device id): the devices of one handle in ascending id order.
    std::set<std::pair<qint32, quint32>> m_entries;
};
