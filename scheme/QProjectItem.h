#pragma once

#include <QDateTime>
#include <QtGlobal>

// One step of a scheme project.
struct QProjectItem
{
    quint32 taskId = 0;
    quint32 beginTime = static_cast<quint32>(QDateTime::currentSecsSinceEpoch()); // schedule mode uses its local hh:mm
    quint32 runMinutes = 0; // tour mode

    bool operator==(const QProjectItem& other) const
    {
        return taskId == other.taskId && beginTime == other.beginTime && runMinutes == other.runMinutes;
    }
    bool operator!=(const QProjectItem& other) const { return !(*this == other); }
};
