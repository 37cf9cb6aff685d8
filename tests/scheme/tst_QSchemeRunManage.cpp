/*
 * Runs the scheme runner against a fake device library and a clock that the test sets, so that
 * hours of a schedule pass without waiting. A test stores its tasks, starts one through
 * StartTask() or a menu entry, and calls tick() to do the timer's work at once. Starting claims
 * the panes; the streams open at the tick. Results are read from the run record, the panes and the
 * calls that FakeNetSdk counted. The test clock is installed before the runner is built and
 * removed after it is gone.
 */
#include "MainWindowFixture.h"

#include "QLogicClock.h"
#include "QSchemeRunManage.h"
#include "QSysRuntimeInfo.h"

#include <QAction>
#include <QDateTime>
#include <QMenu>

namespace {

// Channels count from 0. The defaults mean no preset (-1) and the main stream (0); stream 1 asks
// for the extra one.
QTaskChannelInfo Camera(quint32 device, int channel, int preset = -1, quint32 stay = 10, int stream = 0)
{
    QTaskChannelInfo camera;
    camera.deviceId = device;
    camera.channel = channel;
    camera.preset = preset;
    camera.stay = stay;
    camera.stream = stream;
    return camera;
}

// A moment on one fixed day in local time, not on the real current date. It has to be used
// together with the test clock, which starts on the same day.
quint32 Today(int hour, int minute)
{
    return quint32(QDateTime(QDate(2026, 12, 19), QTime(hour, minute)).toSecsSinceEpoch());
}

} // namespace

class tst_QSchemeRunManage : public QObject
{
    Q_OBJECT

private:
    MainWindowFixture f;
    std::unique_ptr<QSchemeRunManage> runner;
    // The clock function reads this member at each call, so a test moves time by assigning to it.
    quint32 now = 0;
    QLogicClock::NowFunction oldClock;

    // Returns a reference to the live record, so each call sees what the runner has changed since.
    QSysRuntimeInfo& run() { return f.logic->m_sysRuntimeInfo; }
    // Calls the slot by name and directly, as both sides are in one thread, so its work is done on
    // return. It works whether or not the timer is running. A renamed slot would show up only at
    // run time.
    void tick() { QMetaObject::invokeMethod(runner.get(), "on_timer_schemeRun"); }
    int presets()
    {
        int n = 0;
        // Counts the recorded calls with command 10. A camera with a preset causes one when it
        // opens; a camera without a preset adds none.
        for (const FakeNetSdk::PtzCall& call : FakeNetSdk::ptzCalls())
            n += call.command == 10 ? 1 : 0;
        return n;
    }
    // A task stored under name with one camera per window (windows from 0).
    QTaskInfo storeTask(const QString& name, const QVector<QTaskChannelInfo>& cameras, int windows)
    {
        QTaskInfo task;
        task.name = name;
        task.windowCount = windows;
        // Camera w goes to window w. The window count is given separately, so it may differ from
        // the number of cameras.
        for (int w = 0; w < cameras.size(); ++w)
            task.channels[w] = {cameras[w]};
        f.logic->m_schemeTask.AddTask(name, task);
        // Reads the task back so that the caller gets it as stored, with the id that project items
        // refer to.
        f.logic->m_schemeTask.GetATaskInfo(name, task);
        return task;
    }

private slots:
    void init()
    {
        f.setUp();
        // Nine o'clock lies between the 8:00 and 18:00 items of the schedule test, so the earlier
        // one is due at the start.
        now = Today(9, 0);
        oldClock = QLogicClock::SetNowFunction([this] { return now; });
        f.logic->m_ptz.SetPauseFunction(FakeNetSdk::notePause);
        runner = std::make_unique<QSchemeRunManage>();
        // Starts from a single pane, so that a wall of four later on is the runner's doing.
        f.grid()->ChangeVideoWndNum(1);
    }
    void cleanup()
    {
        runner.reset();
        f.tearDown();
        QLogicClock::SetNowFunction(oldClock);
    }

    void loneTaskClaimsItsPanesAndOpensAtTheTick()
    {
        const QTaskInfo task = storeTask("Doors", {Camera(f.kGate, 0, 3), Camera(f.kGate, 1)}, 2);
        runner->StartTask(task, false);
        // Two windows do not fit on one pane, so the wall grows from one to four.
        QCOMPARE(f.grid()->GetShowWindowNum(), 4);
        QCOMPARE(run().nRunState, int(QSysRuntimeInfo::Running));
        QCOMPARE(run().strTaskName, QStringLiteral("Doors"));
        QVERIFY(runner->IsTimerRunning());
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), 0);

        tick();
        QVERIFY(f.paneStream(0) != 0 && f.paneStream(1) != 0);
        // Just the first of the two cameras has a preset.
        QCOMPARE(presets(), 1);
        tick(); // nothing due: no reopen and no second preset
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), 2);
        QCOMPARE(presets(), 1);

        // The scheme's panes refuse the operator's own video.
        f.dlg()->OpenReal(0, f.kGate, 3, 0, true, false, false);
        QCOMPARE(f.boxes, QStringList({"Task or Project is in process now!"}));
    }

    void choosingTheCheckedTaskStopsIt()
    {
        storeTask("Doors", {Camera(f.kGate, 0)}, 1);
        // Entry data 0x200 stands for the first stored task and 0x100 for the first project, while
        // 0 pauses or resumes.
        runner->CarryOutMenuEntry(0x200, false);
        tick();
        QVERIFY(f.paneStream(0) != 0);
        const auto entries = runner->MenuEntries();
        QVERIFY(entries.last().checked);
        // The entry's checked state is passed along with its data; true turns the choice into a
        // stop instead of a fresh start.
        runner->CarryOutMenuEntry(entries.last().data, true);
        QCOMPARE(f.paneStream(0), 0);
        QCOMPARE(run().nRunState, int(QSysRuntimeInfo::Stopped));
        QVERIFY(run().strTaskName.isEmpty());
        QVERIFY(!runner->IsTimerRunning());
        // The first entry is the one for pause and resume, which has nothing to act on once the
        // run has ended.
        QVERIFY(!runner->MenuEntries().first().enabled);
    }

    void taskNoWallHoldsStopsWhatRan_data()
    {
        QTest::addColumn<int>("windows");
        QTest::newRow("no window") << 0;
        QTest::newRow("17 windows") << 17;
    }
    void taskNoWallHoldsStopsWhatRan()
    {
        QFETCH(int, windows);
        const QTaskInfo running = storeTask("Doors", {Camera(f.kGate, 0)}, 1);
        runner->StartTask(running, false);
        tick();
        QVERIFY(f.paneStream(0) != 0);

        // A copy that differs only in name and window count, so the count alone explains why it
        // cannot be shown.
        QTaskInfo odd = running;
        odd.name = QStringLiteral("Odd");
        odd.windowCount = windows;
        runner->StartTask(odd, false);
        // The task that ran before is closed too; the runner does not fall back to it.
        QCOMPARE(f.paneStream(0), 0);
        QCOMPARE(run().nRunState, int(QSysRuntimeInfo::Stopped));
        QVERIFY(run().strTaskName.isEmpty());
        QVERIFY(!runner->IsTimerRunning());
        for (const auto& entry : runner->MenuEntries())
            QVERIFY2(!entry.checked, qPrintable(entry.text));
    }

    void theMenusCheckedEntryChosenStops()
    {
        storeTask("Doors", {Camera(f.kGate, 0)}, 1);
        storeTask("Yard", {Camera(f.kGate, 1)}, 1);
        runner->CarryOutMenuEntry(0x200, false);
        QMenu menu;
        const auto entries = runner->FillSchTaskMenu(menu);
        QAction* doors = nullptr;
        QAction* yard = nullptr;
        for (QAction* action : menu.actions()) {
            if (action->text() == QLatin1String("Doors"))
                doors = action;
            if (action->text() == QLatin1String("Yard"))
                yard = action;
        }
        QVERIFY(doors && yard);
        QVERIFY(doors->isChecked());
        // The menu triggers the action it closes on, which toggles a checkable one.
        doors->trigger();
        // trigger() has just unchecked Doors, so the action's own state is misleading by now. The
        // answer must come from the entries taken when the menu was filled, where Doors was
        // checked. Yard is the reverse case: checked by the trigger, unchecked in the entries.
        QVERIFY(runner->IsCheckedEntryChosen(entries, doors));
        yard->trigger();
        QVERIFY(!runner->IsCheckedEntryChosen(entries, yard));
        // A null action is what a menu returns when it closes without a choice.
        QVERIFY(!runner->IsCheckedEntryChosen(entries, nullptr));
    }

    void pauseKeepsThePanesAndResumeGoesOn()
    {
        storeTask("Doors", {Camera(f.kGate, 0)}, 1);
        runner->CarryOutMenuEntry(0x200, false);
        tick();
        runner->CarryOutMenuEntry(0, false);
        QCOMPARE(run().nRunState, int(QSysRuntimeInfo::Paused));
        QVERIFY(!runner->IsTimerRunning());
        // Pausing stops the timer but leaves the stream open, so the picture stays on the wall.
        QVERIFY(f.paneStream(0) != 0);
        QCOMPARE(runner->MenuEntries().first().text, QStringLiteral("Resume"));
        runner->CarryOutMenuEntry(0, false);
        QCOMPARE(run().nRunState, int(QSysRuntimeInfo::Running));
        QVERIFY(runner->IsTimerRunning());
    }

    void paneShowingTheCameraIsNotReopened()
    {
        // The task asks for the extra stream; the device has none, so the pane shows the main one.
        storeTask("Doors", {Camera(f.kGate, 2, -1, 10, 1)}, 1);
        runner->CarryOutMenuEntry(0x200, false);
        tick();
        QVERIFY(f.paneStream(0) != 0);
        tick();
        tick();
        // Comparing the requested stream with the shown one alone would find a difference at each
        // tick and reopen the pane, giving three calls here instead of one.
        QCOMPARE(FakeNetSdk::count("CLIENT_RealPlayEx"), 1);
    }

    void scheduleAndTourPutTheirTaskOnTheWall()
    {
        const QTaskInfo morning = storeTask("Morning", {Camera(f.kGate, 0)}, 1);
        const QTaskInfo evening = storeTask("Evening", {Camera(f.kGate, 1), Camera(f.kGate, 2)}, 2);
        QProjectInfo day;
        day.name = "Day";
        // Mode 0 picks the item by time of day; mode 1 in the next test gives each item its run
        // minutes in turn.
        day.mode = 0;
        day.items = {QProjectItem{quint32(morning.id), Today(8, 0), 0}, QProjectItem{quint32(evening.id), Today(18, 0), 0}};
        f.logic->m_schemeTask.AddProject("Day", day);
        runner->CarryOutMenuEntry(0x100, false);
        tick();
        QCOMPARE(run().strTaskName, QStringLiteral("Morning"));
        QCOMPARE(run().strProjectName, QStringLiteral("Day"));
        // Exactly the begin time of the second item, so an item is due from its first second on.
        now = Today(18, 0);
        tick();
        QCOMPARE(run().strTaskName, QStringLiteral("Evening"));
        QCOMPARE(f.grid()->GetShowWindowNum(), 4);
    }

    void tourMovesPastAMissingTask()
    {
        const QTaskInfo first = storeTask("First", {Camera(f.kGate, 0)}, 1);
        QProjectInfo tour;
        tour.name = "Tour";
        tour.mode = 1;
        // Id 9999 belongs to no stored task. Both items run for one minute.
        tour.items = {QProjectItem{9999u, Today(0, 0), 1}, QProjectItem{quint32(first.id), Today(0, 0), 1}};
        f.logic->m_schemeTask.AddProject("Tour", tour);
        runner->CarryOutMenuEntry(0x100, false);
        tick(); // item 0 names no task: nothing shows, the tour still counts its minute
        QVERIFY(run().strTaskName.isEmpty());
        // Sixty seconds use up the one minute of item 0, so the next tick moves on to First.
        now += 60;
        tick();
        QCOMPARE(run().strTaskName, QStringLiteral("First"));
    }
};

QTEST_MAIN(tst_QSchemeRunManage)
#include "tst_QSchemeRunManage.moc"
