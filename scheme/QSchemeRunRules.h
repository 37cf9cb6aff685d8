#pragma once

#include "QProjectItem.h"
#include "QProjectInfo.h"
#include "QTaskInfo.h"

#include <QString>
#include <QVector>

#include <functional>

// The scheme runner's decisions over plain values: how many panes the live wall gets for a task,
// which task of a project is due by time of day or in its tour, and the entries of the scheme menu.
class QSchemeRunRules
{
public:
    QSchemeRunRules() = delete;

    // The wall layouts, in the order they are searched.
    static const QVector<int>& WallLayouts();

    // A task started alone grows the wall to hold its windows and never shrinks it: 4 for one or two
    // windows, else the next square; a count that is no layout leaves the wall as it is.
    static int LoneTaskWallCount(int shown, int windows);
    // A project's task gets the first layout that holds its windows, unless a pane beyond it that the
    // wall shows now is playing.
    static int ProjectTaskWallCount(int shown, int windows, const std::function<bool(int pane)>& panePlays);

    // Seconds since local midnight of a time (seconds since 1970), with or without the seconds.
    static int SecondsOfDay(quint32 time, bool withSeconds);

    // Schedule mode: the task id due at nowOfDay (seconds since midnight, without the seconds); the day's
    // last item runs until the first item's time comes. 0 for no items.
    static quint32 ScheduledTaskId(const QVector<QProjectItem>& items, int nowOfDay);

    // Tour mode: the item that is to run now. step is false when the current item goes on.
    struct TourStep
    {
        bool step = false;
        int nextIndex = 0;
        int stepStart = 0; // the current item's start (kept when the tour has not started yet: 0)
    };
    static TourStep NextTourStep(const QVector<QProjectItem>& items, int tourIndex, int tourStepStart, int nowOfDay);

    // The scheme menu: Pause / Resume, then up to 255 projects and 255 tasks in name order.
    enum MenuKind { PauseEntry = 0, ProjectEntry = 1, TaskEntry = 2 };
    static constexpr int MaxMenuEntries = 255;
    struct MenuEntry
    {
        QString text;
        int data = 0;          // kind << 8 | index
        bool separatorBefore = false;
        bool checkable = false;
        bool checked = false;
        bool enabled = true;
    };
    static QVector<MenuEntry> MenuEntries(int runState, const QString& runningTask, const QString& runningProject,
                                          const QVector<QProjectInfo>& projects, const QVector<QTaskInfo>& tasks);
    static int MenuKindOf(int data) { return (data >> 8) & 0xFF; }
    static int MenuIndexOf(int data) { return data & 0xFF; }
};
