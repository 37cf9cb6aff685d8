/*
 * Checks the rules in QSchemeRunRules: how many panes the wall gets for a task, which task a timed
 * project runs at a given moment, when a tour moves on, and what the menu offers. The wall and
 * schedule checks run as tables filled by their _data slots; the others call the rules directly.
 * Times of day go in as seconds since midnight from Clock, while project items carry epoch seconds
 * from At, so the schedule checks also cover the conversion to local time.
 */
#include "QSchemeRunRules.h"

#include "QSysRuntimeInfo.h"

#include <QDateTime>
#include <QTest>

namespace {

// An item at a local time of day today.
QProjectItem At(int hour, int minute, quint32 taskId, quint32 runMinutes = 0)
{
    QProjectItem item;
    item.taskId = taskId;
    // The start lies 30 seconds into its minute, so a rule that compares full seconds gives a
    // different answer at 08:00:00 than one that compares minutes.
    item.beginTime = quint32(QDateTime(QDate(2026, 12, 19), QTime(hour, minute, 30)).toSecsSinceEpoch());
    item.runMinutes = runMinutes;
    return item;
}

int Clock(int hour, int minute, int second = 0)
{
    return hour * 3600 + minute * 60 + second;
}

QTaskInfo Task(const QString& name)
{
    QTaskInfo task;
    task.name = name;
    task.windowCount = 4;
    return task;
}

QProjectInfo Project(const QString& name)
{
    QProjectInfo project;
    project.name = name;
    return project;
}

} // namespace

class tst_QSchemeRunRules : public QObject
{
    Q_OBJECT

private slots:
    // In these rows a lone task never shrinks the wall, and it grows to 4, 9 or 16 panes: 6
    // windows on 4 panes give 9, while 9 windows on 16 leave 16.
    void wallForALoneTask_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("wall");
        QTest::newRow("2 on 1") << 1 << 2 << 4;
        QTest::newRow("6 on 4") << 4 << 6 << 9;
        QTest::newRow("9 on 4") << 4 << 9 << 9;
        QTest::newRow("9 on 16") << 16 << 9 << 16;
        QTest::newRow("10 on 9: 16") << 9 << 10 << 16;
        QTest::newRow("4 on 4") << 4 << 4 << 4;
        QTest::newRow("17 names no layout") << 4 << 17 << 4;
    }
    void wallForALoneTask()
    {
        QFETCH(int, shown);
        QFETCH(int, windows);
        QFETCH(int, wall);
        QCOMPARE(QSchemeRunRules::LoneTaskWallCount(shown, windows), wall);
    }

    // Unlike a lone task, a project task may shrink the wall and may get 6 panes. A playing pane
    // that would vanish prevents this: panes count from 0, so pane 10 holds the wall at 16, while
    // pane 5 is the last of six and does not.
    void wallForAProjectTask_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("playingPane");
        QTest::addColumn<int>("wall");
        QTest::newRow("6 on 4 grows to 6") << 4 << 6 << -1 << 6;
        QTest::newRow("6 on 16 shrinks to 6") << 16 << 6 << -1 << 6;
        QTest::newRow("a pane past 6 plays") << 16 << 6 << 10 << 16;
        QTest::newRow("pane 5 plays: still 6") << 16 << 6 << 5 << 6;
        QTest::newRow("2 on 16 gives 4") << 16 << 2 << -1 << 4;
    }
    void wallForAProjectTask()
    {
        QFETCH(int, shown);
        QFETCH(int, windows);
        QFETCH(int, playingPane);
        QFETCH(int, wall);
        // The row value -1 matches no pane, so nothing plays.
        QCOMPARE(QSchemeRunRules::ProjectTaskWallCount(shown, windows, [&](int pane) { return pane == playingPane; }),
                 wall);
    }

    void schedule_data()
    {
        QTest::addColumn<int>("now");
        QTest::addColumn<quint32>("task");
        // Before the first start of the day the last item still runs, as it does after midnight.
        QTest::newRow("07:59 the evening task") << Clock(7, 59) << 2u;
        // 08:00:00 is 28800 and the item begins at 28830, so a start counts from its full minute.
        QTest::newRow("08:00") << Clock(8, 0) << 1u;
        QTest::newRow("17:59") << Clock(17, 59) << 1u;
        QTest::newRow("18:00") << Clock(18, 0) << 2u;
        QTest::newRow("after midnight") << Clock(0, 10) << 2u;
    }
    void schedule()
    {
        QFETCH(int, now);
        QFETCH(quint32, task);
        QCOMPARE(QSchemeRunRules::ScheduledTaskId({At(8, 0, 1), At(18, 0, 2)}, now), task);
    }

    void scheduleEdgeCases()
    {
        // Two items of one minute: the later one in the list wins.
        QCOMPARE(QSchemeRunRules::ScheduledTaskId({At(8, 0, 1), At(8, 0, 3)}, Clock(9, 0)), 3u);
        // An item without task: the day's last item stands in.
        QCOMPARE(QSchemeRunRules::ScheduledTaskId({At(8, 0, 0), At(18, 0, 2)}, Clock(9, 0)), 2u);
        QCOMPARE(QSchemeRunRules::ScheduledTaskId({}, Clock(9, 0)), 0u);
        // The flag decides whether seconds count: 08:05:30 gives 29100 without them and 29130 with
        // them.
        QCOMPARE(QSchemeRunRules::SecondsOfDay(At(8, 5, 0).beginTime, false), Clock(8, 5));
        QCOMPARE(QSchemeRunRules::SecondsOfDay(At(8, 5, 0).beginTime, true), Clock(8, 5, 30));
    }

    void tourWalksItsItems()
    {
        const QVector<QProjectItem> items = {At(0, 0, 1, 10), At(0, 0, 2, 5)};
        // Index -1 means no item has started, so the first step comes at once.
        QSchemeRunRules::TourStep step = QSchemeRunRules::NextTourStep(items, -1, 0, Clock(9, 0));
        QVERIFY(step.step);
        QCOMPARE(step.nextIndex, 0);
        const int started = Clock(9, 0);
        // Item 0 runs 10 minutes: 599 seconds are too few, 600 are enough.
        step = QSchemeRunRules::NextTourStep(items, 0, started, Clock(9, 9, 59));
        QVERIFY(!step.step);
        step = QSchemeRunRules::NextTourStep(items, 0, started, Clock(9, 10));
        QVERIFY(step.step);
        QCOMPARE(step.nextIndex, 1);
        step = QSchemeRunRules::NextTourStep(items, 1, Clock(9, 10), Clock(9, 15));
        QCOMPARE(step.nextIndex, 0); // wraps to the first item
    }

    void tourAcrossMidnightAndOddIndexes()
    {
        const QVector<QProjectItem> items = {At(0, 0, 1, 10), At(0, 0, 2, 5)};
        // 23:55 is 86100 and 00:04:59 is 299; with a day of 86400 added, 599 seconds have passed,
        // one short of 10 minutes.
        QVERIFY(!QSchemeRunRules::NextTourStep(items, 0, Clock(23, 55), Clock(0, 4, 59)).step);
        QVERIFY(QSchemeRunRules::NextTourStep(items, 0, Clock(23, 55), Clock(0, 5)).step);
        // An index the project no longer has starts the tour again.
        const QSchemeRunRules::TourStep restart = QSchemeRunRules::NextTourStep(items, 7, Clock(9, 0), Clock(9, 1));
        QVERIFY(restart.step);
        QCOMPARE(restart.nextIndex, 0);
        // One item: the tour stays on it.
        QVERIFY(!QSchemeRunRules::NextTourStep({At(0, 0, 1, 1)}, 0, Clock(9, 0), Clock(9, 5)).step);
    }

    void menuEntries()
    {
        const QVector<QProjectInfo> projects = {Project("Day"), Project("Night")};
        const QVector<QTaskInfo> tasks = {Task("Doors"), Task("Yard")};
        auto entries = QSchemeRunRules::MenuEntries(QSysRuntimeInfo::Stopped, "", "", projects, tasks);
        // The pause entry comes first, then the two projects, then the two tasks, with a separator
        // before each group.
        QCOMPARE(entries.size(), 5);
        QCOMPARE(entries[0].text, QStringLiteral("Pause"));
        QVERIFY(!entries[0].enabled);
        QVERIFY(entries[1].separatorBefore && entries[3].separatorBefore && !entries[2].separatorBefore);
        // The low digits hold the index within the group, counted from 0, so the second project
        // gives 0x101 and the second task 0x201.
        QCOMPARE(entries[2].data, 0x101);
        QCOMPARE(entries[4].data, 0x201);

        // The second argument names the current task and the third the current project; without a
        // project the task itself is checked.
        entries = QSchemeRunRules::MenuEntries(QSysRuntimeInfo::Paused, "Yard", "", projects, tasks);
        QCOMPARE(entries[0].text, QStringLiteral("Resume"));
        QVERIFY(entries[0].enabled);
        QVERIFY(entries[4].checked && entries[4].checkable);

        // A running project is checked; its task is not.
        entries = QSchemeRunRules::MenuEntries(QSysRuntimeInfo::Running, "Yard", "Night", projects, tasks);
        QVERIFY(entries[2].checked);
        QVERIFY(!entries[4].checked);
        QCOMPARE(QSchemeRunRules::MenuKindOf(entries[2].data), int(QSchemeRunRules::ProjectEntry));
        QCOMPARE(QSchemeRunRules::MenuIndexOf(entries[2].data), 1);
    }

    void menuHoldsAtMost255OfEach()
    {
        QVector<QTaskInfo> tasks;
        // Each name tells its place in the list, so the last entry shows that the first 255 tasks
        // are kept, t000 to t254.
        for (int i = 0; i < 300; ++i)
            tasks << Task(QStringLiteral("t%1").arg(i, 3, 10, QLatin1Char('0')));
        const auto entries = QSchemeRunRules::MenuEntries(QSysRuntimeInfo::Stopped, "", "", {}, tasks);
        QCOMPARE(entries.size(), 1 + 255);
        QCOMPARE(entries.last().text, QStringLiteral("t254"));
    }
};

QTEST_GUILESS_MAIN(tst_QSchemeRunRules)
#include "tst_QSchemeRunRules.moc"
