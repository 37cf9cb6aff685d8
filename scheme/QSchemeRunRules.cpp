/*
 * Works out the scheme runner's next move from the values it is handed: wall size, due task or
 * tour item, and menu rows. No run state is kept here, so the caller holds the tour index and step
 * start and passes them in again. Times of day are seconds since local midnight, and both project
 * modes have to allow for the jump back to 0.
 */
#include "QSchemeRunRules.h"

#include "QSysRuntimeInfo.h"

#include <QDateTime>
#include <QMap>
#include <QObject>

#include <cmath>

// The ascending order matters: ProjectTaskWallCount takes the first layout that is large enough as
// the smallest one.
const QVector<int>& QSchemeRunRules::WallLayouts()
{
    static const QVector<int> layouts = {1, 4, 6, 7, 8, 9, 13, 16};
    return layouts;
}

int QSchemeRunRules::LoneTaskWallCount(int shown, int windows)
{
    if (shown >= windows)
        return shown;
    int wanted = 4;
    if (windows > 2) {
        // For 7 windows the root is 2, so 3 * 3 = 9 is wanted; for 17 it would be 25, which is no
        // layout, and shown is kept.
        const int root = int(std::sqrt(double(windows)));
        wanted = root * root == windows ? windows : (root + 1) * (root + 1);
    }
    return WallLayouts().contains(wanted) ? wanted : shown;
}

int QSchemeRunRules::ProjectTaskWallCount(int shown, int windows, const std::function<bool(int)>& panePlays)
{
    int wanted = shown;
    for (int layout : WallLayouts()) {
        if (layout >= windows) {
            wanted = layout;
            break;
        }
    }
    // Going from 16 panes to 6 asks about panes 6 to 15, and one that plays keeps all 16. When the
    // wall grows, the loop has nothing to visit.
    for (int pane = wanted; pane < shown; ++pane) {
        if (panePlays(pane))
            return shown;
    }
    return wanted;
}

int QSchemeRunRules::SecondsOfDay(quint32 time, bool withSeconds)
{
    const QTime t = QDateTime::fromSecsSinceEpoch(qint64(time)).time();
    return t.hour() * 3600 + t.minute() * 60 + (withSeconds ? t.second() : 0);
}

quint32 QSchemeRunRules::ScheduledTaskId(const QVector<QProjectItem>& items, int nowOfDay)
{
    if (items.isEmpty())
        return 0;
    QMap<int, quint32> byTime; // a later item of the same minute replaces an earlier one
    for (const QProjectItem& item : items)
        byTime[SecondsOfDay(item.beginTime, false)] = item.taskId;
    quint32 due = 0;
    bool found = false;
    // With items at 08:00 and 20:00, a time of 07:00 matches neither and falls through to the
    // 20:00 item, which runs on past midnight.
    for (auto it = byTime.cbegin(); it != byTime.cend() && it.key() <= nowOfDay; ++it) {
        due = it.value();
        found = true;
    }
    if (!found || due == 0)
        due = byTime.last();
    return due;
}

QSchemeRunRules::TourStep QSchemeRunRules::NextTourStep(const QVector<QProjectItem>& items, int tourIndex,
                                                        int tourStepStart, int nowOfDay)
{
    TourStep next;
    next.nextIndex = tourIndex;
    next.stepStart = tourStepStart;
    if (items.isEmpty())
        return next;
    if (tourIndex < 0 || tourIndex >= items.size()) {
        // The tour starts, or its item has gone: it begins again with the first item.
        next.stepStart = 0;
        next.nextIndex = 0;
    } else {
        // A step begun at 23:59 (86340) and checked at 00:02 (120) gives -86220; adding a day
        // makes it 180 seconds.
        int elapsed = nowOfDay - tourStepStart;
        if (tourStepStart > nowOfDay)
            elapsed += 86400;
        if (qint64(elapsed) < qint64(items[tourIndex].runMinutes) * 60)
            return next;
        next.nextIndex = (tourIndex + 1) % int(items.size());
    }
    // A tour of one item wraps from 0 to 0, so once begun it reports no further step.
    next.step = next.nextIndex != tourIndex;
    return next;
}

QVector<QSchemeRunRules::MenuEntry> QSchemeRunRules::MenuEntries(int runState, const QString& runningTask,
                                                                 const QString& runningProject,
                                                                 const QVector<QProjectInfo>& projects,
                                                                 const QVector<QTaskInfo>& tasks)
{
    QVector<MenuEntry> entries;
    MenuEntry pause;
    pause.text = runState == QSysRuntimeInfo::Paused ? QObject::tr("Resume") : QObject::tr("Pause");
    pause.data = PauseEntry << 8;
    pause.enabled = runState == QSysRuntimeInfo::Paused || runState == QSysRuntimeInfo::Running;
    entries.append(pause);

    for (int i = 0; i < projects.size() && i < MaxMenuEntries; ++i) {
        MenuEntry entry;
        entry.text = projects[i].name;
        // The project at index 2 gets 0x102. The limit of 255 entries keeps the index inside the
        // low byte that MenuIndexOf reads.
        entry.data = (ProjectEntry << 8) | i;
        entry.separatorBefore = i == 0;
        entry.checkable = entry.checked = projects[i].name == runningProject;
        entries.append(entry);
    }
    for (int i = 0; i < tasks.size() && i < MaxMenuEntries; ++i) {
        MenuEntry entry;
        entry.text = tasks[i].name;
        entry.data = (TaskEntry << 8) | i;
        entry.separatorBefore = i == 0;
        // While a project runs, only the project is checked, not the task it is showing.
        entry.checkable = entry.checked = runningProject.isEmpty() && tasks[i].name == runningTask;
        entries.append(entry);
    }
    return entries;
}
