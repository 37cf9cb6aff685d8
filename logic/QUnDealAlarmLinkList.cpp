/*
 * Holds the alarm links that wait to be shown, in order, with every operation under one mutex. Add
 * refreshes a matching entry instead of queuing it twice; TakeFirstUsable removes one link that
 * can be shown now, and TakeRecentOfDevice removes all those of a camera or device.
 */
#include "QUnDealAlarmLinkList.h"

#include <QMutexLocker>

void QUnDealAlarmLinkList::Add(int kind, const AlarmLinkInfo& link, bool front, quint32 now)
{
    QMutexLocker lock(&m_mutex);
    bool replaced = false;
    for (QUnDealAlarmLink& entry : m_entries) {
        if (entry.nKind == kind && entry.alarmLink.IsSameLink(link)) {
            // Replaced where it stands: the entry keeps its place, whatever front says, and its
            // age starts anew.
            entry.alarmLink = link;
            entry.nQueueTime = now;
            replaced = true;
        }
    }
    if (replaced)
        return;
    const QUnDealAlarmLink entry{link, kind, now};
    if (front)
        m_entries.prepend(entry);
    else
        m_entries.append(entry);
}

int QUnDealAlarmLinkList::TakeFirstUsable(QUnDealAlarmLink& entry, int window, const LoginTest& loggedIn)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_entries.size(); ++i) {
        const QUnDealAlarmLink& candidate = m_entries.at(i);
        if (candidate.nKind != QUnDealAlarmLink::KindMonitor)
            continue;
        if (window != -1 && candidate.alarmLink.nWindow != window)
            continue;
        // An empty loggedIn makes no entry usable. The test runs with the lock held, so a slow one
        // holds up other callers.
        if (!loggedIn || !loggedIn(quint32(candidate.alarmLink.nCameraDevId)))
            continue;
        // Taking C from A B C D leaves D A B, so entries not yet looked at come first next time.
        entry = m_entries.takeAt(i);
        // The entries passed over go to the end, in their order.
        for (int moved = 0; moved < i; ++moved)
            m_entries.append(m_entries.takeFirst());
        return 0;
    }
    return -1;
}

// Entries that are too old are removed as well, but not handed over. Unsigned subtraction keeps
// ages right when the clock wraps: stamped 4294967290 and read at 10, an entry is 16 old.
void QUnDealAlarmLinkList::TakeRecentOfDevice(QVector<QUnDealAlarmLink>& entries, quint32 devId, int channel,
                                              quint32 now)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const AlarmLinkInfo& link = it->alarmLink;
        const bool ofCamera = it->nKind == QUnDealAlarmLink::KindMonitor && quint32(link.nCameraDevId) == devId
            && (channel == -1 || link.nCameraChannel == channel);
        if (!ofCamera) {
            ++it;
            continue;
        }
        // Unsigned: an entry stamped after now counts as very old.
        if (quint32(now - it->nQueueTime) <= MaxAgeOnLogin)
            entries.append(*it);
        it = m_entries.erase(it);
    }
}

bool QUnDealAlarmLinkList::RemoveSame(int kind, const AlarmLinkInfo& link)
{
    QMutexLocker lock(&m_mutex);
    const qsizetype removed = m_entries.removeIf([&](const QUnDealAlarmLink& entry) {
        return entry.nKind == kind && entry.alarmLink.IsSameLink(link);
    });
    return removed > 0;
}

void QUnDealAlarmLinkList::RemoveDevice(quint32 devId)
{
    QMutexLocker lock(&m_mutex);
    m_entries.removeIf([devId](const QUnDealAlarmLink& entry) {
        // Either role is enough, the camera's device or the alarm's, and the kind does not matter.
        return quint32(entry.alarmLink.nCameraDevId) == devId || quint32(entry.alarmLink.nAlarmDevId) == devId;
    });
}

QList<QUnDealAlarmLink> QUnDealAlarmLinkList::Entries() const
{
    QMutexLocker lock(&m_mutex);
    // The caller gets a copy, which later changes to the list do not reach.
    return m_entries;
}
