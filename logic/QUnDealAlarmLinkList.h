#pragma once

#include "QUnDealAlarmLink.h"

#include <QList>
#include <QMutex>
#include <QVector>

#include <functional>

// The pending alarm links, first in first out, under the pending-link mutex. The list never holds
// the same link twice for one kind. Times are seconds since 1970, given by the caller.
class QUnDealAlarmLinkList
{
public:
    // An entry taken on a device's login is at most this many seconds old.
    static constexpr quint32 MaxAgeOnLogin = 60;

    // Whether the device is logged in; called with the pending-link mutex held.
    using LoginTest = std::function<bool(quint32 devId)>;

    QUnDealAlarmLinkList() = default;
    QUnDealAlarmLinkList(const QUnDealAlarmLinkList&) = delete;
    QUnDealAlarmLinkList& operator=(const QUnDealAlarmLinkList&) = delete;

    // Replaces every entry of that kind holding the same link, in place, with link and now;
    // otherwise adds {link, kind, now} at the front or the back.
    void Add(int kind, const AlarmLinkInfo& link, bool front, quint32 now);
    // Takes the first entry of kind 3 (of that window unless window is -1) whose camera's device
    // is logged in; the entries passed over before it move to the end in their order. -1 when
    // there is none; the list is then unchanged.
    int TakeFirstUsable(QUnDealAlarmLink& entry, int window, const LoginTest& loggedIn);
    // Takes every entry of kind 3 for the camera device (and channel unless -1): appended to
    // entries when at most 60 seconds old by now, dropped otherwise (older, or stamped later
    // than now).
    void TakeRecentOfDevice(QVector<QUnDealAlarmLink>& entries, quint32 devId, int channel, quint32 now);
    // Removes every entry of that kind holding the same link; true when one was removed.
    bool RemoveSame(int kind, const AlarmLinkInfo& link);
    // Removes every entry whose camera or alarm comes from the device.
    void RemoveDevice(quint32 devId);

    QList<QUnDealAlarmLink> Entries() const;

private:
    mutable QMutex m_mutex; // the pending-link mutex
    QList<QUnDealAlarmLink> m_entries;
};
