#pragma once

#include "QProjectItem.h"

#include <QString>
#include <QVector>

// One scheme project: tasks by time of day (mode 0) or in a tour (mode 1).
struct QProjectInfo
{
    QString name;
    quint16 mode = 0;
    QVector<QProjectItem> items;

    bool operator==(const QProjectInfo& other) const
    {
        return name == other.name && mode == other.mode && items == other.items;
    }
    bool operator!=(const QProjectInfo& other) const { return !(*this == other); }
};
