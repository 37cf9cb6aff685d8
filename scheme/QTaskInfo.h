#pragma once

#include "QTaskChannelInfo.h"

#include <QMap>
#include <QString>
#include <QVector>

// One scheme task: per window index (from 0) the cameras of that pane in cycle order. A window
// below the window count may be missing from the map or empty; entries at or above it are kept
// but neither run nor written.
struct QTaskInfo
{
    QString name;
    qint32 id = 0;
    qint32 windowCount = 0; // one of the wall layouts 1, 4, 6, 7, 8, 9, 13, 16
    bool flag = false;      // never set; not stored
    QMap<int, QVector<QTaskChannelInfo>> channels;

    bool operator==(const QTaskInfo& other) const
    {
        return name == other.name && id == other.id && windowCount == other.windowCount
            && flag == other.flag && channels == other.channels;
    }
    bool operator!=(const QTaskInfo& other) const { return !(*this == other); }
};
