/*
 * Compares two device listings and sorts the devices into kept, removed, added and unplaced,
 * working on copies only. Matching runs to its end before any new id is given out, because a new
 * device must avoid the ids of all kept ones, including those matched late.
 */
#include "QDevApplyPlan.h"

#include "QDevMatch.h"

QDevApplyPlan QDevApplyPlan::Make(const QVector<QDevInfo>& edited, const QVector<QDevInfo>& live,
                                  const QSet<quint32>& unlistedIds, quint32 maxCount, bool holdDeletions)
{
    QDevApplyPlan plan;
    plan.deletionsHeld = holdDeletions;
    QVector<QDevInfo> unmatched = live;
    QVector<QDevInfo> fresh;
    QSet<quint32> taken = unlistedIds;

    for (const QDevInfo& e : edited) {
        auto match = unmatched.begin();
        while (match != unmatched.end() && !QDevMatch::IsSameDevice(*match, e))
            ++match;
        if (match == unmatched.end()) {
            fresh.append(e);
            continue;
        }
        Kept k{e, QDevMatch::IsDeviceNeedReLogin(*match, e)};
        if (k.edited.nDevId != match->nDevId)
            ResetDeviceId(k.edited, match->nDevId);
        taken.insert(match->nDevId);
        plan.kept.append(k);
        // A live device can be matched once; a second edited entry for the same device finds no
        // partner and is treated as new. Erasing invalidates match, so it comes last.
        unmatched.erase(match);
    }

    if (!unmatched.isEmpty()) {
        plan.removed = unmatched;
        // Held devices keep their ids. With 1001 kept and 1002 removed, a new device gets 1002,
        // but 1003 when deletions are held.
        if (holdDeletions) {
            for (const QDevInfo& l : unmatched)
                taken.insert(l.nDevId);
        }
    }

    quint32 next = QDeviceManager::FirstDeviceId;
    // A maxCount of 0 puts last below next, so every new device ends up unplaced.
    const quint32 last = QDeviceManager::FirstDeviceId + maxCount - 1;
    for (QDevInfo n : fresh) {
        while (next <= last && taken.contains(next))
            ++next;
        if (next > last) {
            plan.unplaced.append(n);
            continue;
        }
        ResetDeviceId(n, next);
        taken.insert(next);
        plan.added.append(n);
    }
    return plan;
}

bool QDevApplyPlan::MustHoldDeletions(bool readFailed, int readCount, int liveCount)
{
    return readFailed || (readCount == 0 && liveCount > 0);
}

void QDevApplyPlan::ResetDeviceId(QDevInfo& dev, quint32 id)
{
    dev.nDevId = id;
    // qBound keeps a negative or oversized count from running outside the array.
    for (int k = 0; k < qBound(0, dev.nChannelNum, QDevInfo::MaxChannels); ++k)
        dev.channelInfo[k].nChannelId = QDevInfo::ChannelId(id, k);
    for (int k = 0; k < qBound(0, dev.nAlarmInNum, QDevInfo::MaxAlarmInputs); ++k)
        dev.alarmInInfo[k].nAlarmChnId = QDevInfo::AlarmInId(id, k);
    for (int k = 0; k < qBound(0, dev.nAlarmOutNum, QDevInfo::MaxAlarmOutputs); ++k)
        dev.alarmOutInfo[k].nAlarmChnId = QDevInfo::AlarmOutId(id, k);
}
