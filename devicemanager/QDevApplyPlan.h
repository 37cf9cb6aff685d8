#pragma once

#include "QDevInfo.h"
#include "QDeviceManager.h"

#include <QSet>
#include <QVector>

// What applying the edited device list does to the logic's devices, worked out from copies before
// anything changes: each edited device matched with a live device (by login type, address and
// port) keeps the live id; live devices without a match go; the others are new and get the lowest
// ids that no kept, remaining or earlier new device holds.
class QDevApplyPlan
{
public:
    struct Kept
    {
        QDevInfo edited;  // renumbered to the live id
        bool logoffFirst; // the live device is logged in and its user or password changed
    };

    QVector<Kept> kept;        // in the order of the edited list
    QVector<QDevInfo> removed; // live devices without a match, in the order of the live list
    QVector<QDevInfo> added;   // new devices, renumbered, in the order of the edited list
    QVector<QDevInfo> unplaced; // new devices for which no id was free
    bool deletionsHeld = false; // the removed devices stay in the logic

    // edited and live: the listings of the working copy and of the logic; unlistedIds: ids the
    // logic holds that its listing leaves out (no name, or a name another device also has); ids
    // run from 1001 to 1000 + maxCount.
    static QDevApplyPlan Make(const QVector<QDevInfo>& edited, const QVector<QDevInfo>& live,
                              const QSet<quint32>& unlistedIds, quint32 maxCount, bool holdDeletions);

    // Whether the working copy may stand for the device list: a file that did not read, or read
    // empty while the logic lists devices, would make every live device look removed.
    static bool MustHoldDeletions(bool readFailed, int readCount, int liveCount);

    // Gives dev the id and renumbers its channel, alarm-input and alarm-output ids up to their counts.
    static void ResetDeviceId(QDevInfo& dev, quint32 id);
};
