/*
 * Runs one task, or the tasks of one project in turn, on the live panes. A chosen menu entry sets
 * the run state and starts or stops a timer; each tick first lets the project pick its task and
 * then opens the cameras that are due, so a newly picked task is served in the same tick. The
 * names, the run state and the tour position live in the logic, while this class keeps only the
 * timer and the presets already sent. An empty project name marks a task running on its own.
 * Before another task is set up, the old one's channel run info is released and the sent presets
 * are forgotten.
 */
#include "QSchemeRunManage.h"

#include "QLogicClock.h"
#include "QPaneWall.h"
#include "QSysRuntimeInfo.h"
#include "QWndOpenInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

constexpr int PresetCommand = 10;
constexpr int NoPreset = -1;

// A handle of 0 means nothing is open in the slot, even if the ids match. The stream is not
// compared, so a camera already open on another stream counts as the same and is not reopened.
bool SameCamera(const QDecoderChannelInfo& slot, const QTaskChannelInfo& camera)
{
    return slot.lHandle != 0 && slot.nDevId == camera.deviceId && slot.nChannel == camera.channel;
}

} // namespace

QSchemeRunManage::QSchemeRunManage(QObject* parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &QSchemeRunManage::on_timer_schemeRun);
}

QSchemeRunManage::~QSchemeRunManage()
{
    // The logic may already be gone when this object is destroyed. A stopped run needs nothing
    // here, since stopping has released the channels already.
    QZorvLogic* logic = Logic();
    if (logic && logic->m_sysRuntimeInfo.nRunState != QSysRuntimeInfo::Stopped) {
        m_timer.stop();
        logic->UnInitSchChannelRunInfo();
    }
}

QZorvLogic* QSchemeRunManage::Logic()
{
    return QZorvLogic::Active();
}

QPaneWall* QSchemeRunManage::LiveWall()
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    return main ? main->GetRealPaneWall() : nullptr;
}

int QSchemeRunManage::GetCurrentSeconds()
{
    return QSchemeRunRules::SecondsOfDay(QLogicClock::Now(), true);
}

void QSchemeRunManage::StartTimer()
{
    // The first tick comes a full second after the start, so a chosen scheme opens no camera at
    // the click itself. Starting a timer that is already running begins its second anew.
    m_timer.start(1000);
}

// Without this, a camera that stays in its pane across a change of task could be taken as already
// sent, and its preset would not go out for the new task.
void QSchemeRunManage::ForgetPresets()
{
    for (QTaskChannelInfo& sent : m_presetSent)
        sent = QTaskChannelInfo();
}

QVector<QSchemeRunRules::MenuEntry> QSchemeRunManage::MenuEntries() const
{
    QZorvLogic* logic = Logic();
    if (!logic)
        return {};
    QVector<QProjectInfo> projects;
    QVector<QTaskInfo> tasks;
    logic->m_schemeTask.GetAllProjectsInfo(projects);
    logic->m_schemeTask.GetAllTasksInfo(tasks);
    const QSysRuntimeInfo& run = logic->m_sysRuntimeInfo;
    return QSchemeRunRules::MenuEntries(run.nRunState, run.strTaskName, run.strProjectName, projects, tasks);
}

QVector<QSchemeRunRules::MenuEntry> QSchemeRunManage::FillSchTaskMenu(QMenu& menu) const
{
    const QVector<QSchemeRunRules::MenuEntry> entries = MenuEntries();
    for (const QSchemeRunRules::MenuEntry& entry : entries) {
        if (entry.separatorBefore)
            menu.addSeparator();
        QAction* action = menu.addAction(entry.text);
        // The number stored here holds the entry's kind and index and is all that
        // CarryOutMenuEntry gets to know of the choice.
        action->setData(entry.data);
        action->setEnabled(entry.enabled);
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
    }
    return entries;
}

// Reads the mark from the entries as they were shown, not from the action: Qt flips a checkable
// action when it is clicked, so its own isChecked() would already give the opposite. A ticked
// entry chosen again means stop.
bool QSchemeRunManage::IsCheckedEntryChosen(const QVector<QSchemeRunRules::MenuEntry>& entries,
                                            const QAction* chosen)
{
    if (!chosen)
        return false;
    const int data = chosen->data().toInt();
    for (const QSchemeRunRules::MenuEntry& entry : entries) {
        if (entry.data == data)
            return entry.checked;
    }
    return false;
}

QAction* QSchemeRunManage::ShowSchTaskMenu(QMenu& menu, bool& stop)
{
    const QVector<QSchemeRunRules::MenuEntry> entries = FillSchTaskMenu(menu);
    // Blocks until the menu closes, and gives null if it is dismissed. Timer ticks go on
    // meanwhile, so the run may move on while the entries keep the state from when the menu
    // opened.
    QAction* chosen = menu.exec(QCursor::pos());
    stop = IsCheckedEntryChosen(entries, chosen);
    return chosen;
}

void QSchemeRunManage::RunScheme()
{
    // The menu owns its actions, so it has to outlive the use of chosen below.
    QMenu menu;
    bool stop = false;
    QAction* chosen = ShowSchTaskMenu(menu, stop);
    if (chosen)
        CarryOutMenuEntry(chosen->data().toInt(), stop);
}

void QSchemeRunManage::CarryOutMenuEntry(int data, bool stop)
{
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    // The index is a position in the store's list, which is read again here; if the list has
    // become shorter, an index past its end does nothing.
    const int index = QSchemeRunRules::MenuIndexOf(data);
    switch (QSchemeRunRules::MenuKindOf(data)) {
    case QSchemeRunRules::TaskEntry: {
        QVector<QTaskInfo> tasks;
        logic->m_schemeTask.GetAllTasksInfo(tasks);
        if (index < tasks.size())
            StartTask(tasks[index], stop);
        break;
    }
    case QSchemeRunRules::ProjectEntry: {
        QVector<QProjectInfo> projects;
        logic->m_schemeTask.GetAllProjectsInfo(projects);
        if (index < projects.size())
            StartProject(projects[index], stop);
        break;
    }
    case QSchemeRunRules::PauseEntry:
        ProjectSechemePause();
        break;
    default:
        break;
    }
}

void QSchemeRunManage::StartTask(const QTaskInfo& task, bool stop)
{
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    // The old run is ended before anything is decided, so stop, refusal and a new start all begin
    // from the same released state.
    m_timer.stop();
    logic->UnInitSchChannelRunInfo();
    ForgetPresets();
    QSysRuntimeInfo& run = logic->m_sysRuntimeInfo;
    // A task no wall layout holds is refused; what ran before is stopped all the same.
    const bool refused = task.windowCount < 1 || task.windowCount > QSchemeTask::MaxTaskWindows;
    if (stop || refused) {
        run.strTaskName.clear();
        run.strProjectName.clear();
        run.nRunState = QSysRuntimeInfo::Stopped;
        return;
    }
    if (QPaneWall* wall = LiveWall()) {
        const int shown = wall->GetShowWindowNum();
        const int wanted = QSchemeRunRules::LoneTaskWallCount(shown, task.windowCount);
        if (wanted != shown)
            wall->ChangeVideoWndNum(wanted);
    }
    logic->InitSchChannelRunInfo(task);
    run.strTaskName = task.name;
    // Needed so that the next tick does not let an earlier project replace this task.
    run.strProjectName.clear();
    run.nRunState = QSysRuntimeInfo::Running;
    StartTimer();
}

// Starts no task itself: the first tick picks one, and RunTaskOfProject then releases what ran
// before. Only a stop releases the channels here.
void QSchemeRunManage::StartProject(const QProjectInfo& project, bool stop)
{
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    m_timer.stop();
    QSysRuntimeInfo& run = logic->m_sysRuntimeInfo;
    if (stop) {
        run.strTaskName.clear();
        run.strProjectName.clear();
        run.nRunState = QSysRuntimeInfo::Stopped;
        logic->UnInitSchChannelRunInfo();
        ForgetPresets();
        return;
    }
    // With the name empty, the first task picked is not mistaken for one already running, so it is
    // set up in full even if it was on the wall just before.
    run.strTaskName.clear();
    run.strProjectName = project.name;
    run.nRunState = QSysRuntimeInfo::Running;
    // No item has been reached yet; the step's start time is settled on the first tick.
    logic->m_nTourIndex = -1;
    StartTimer();
}

// A pause only halts the timer. The names, tour position, channel run info and sent presets stay,
// so the run resumes with the same task.
void QSchemeRunManage::ProjectSechemePause()
{
    QZorvLogic* logic = Logic();
    if (!logic)
        return;
    QSysRuntimeInfo& run = logic->m_sysRuntimeInfo;
    if (run.nRunState == QSysRuntimeInfo::Running) {
        run.nRunState = QSysRuntimeInfo::Paused;
        m_timer.stop();
    } else {
        run.nRunState = QSysRuntimeInfo::Running;
        StartTimer();
    }
}

void QSchemeRunManage::on_timer_schemeRun()
{
    DoProjectNextStep();
    DoTaskDeal();
}

void QSchemeRunManage::DoProjectNextStep()
{
    QZorvLogic* logic = Logic();
    if (!logic || logic->m_sysRuntimeInfo.strProjectName.isEmpty())
        return;
    // A project missing from the store leaves this default one, with mode 0 and no items, and the
    // tick changes no task.
    QProjectInfo project;
    logic->m_schemeTask.GetAProjectInfo(logic->m_sysRuntimeInfo.strProjectName, project);
    if (project.mode != 0)
        RunSpecRunTimeModeProject(project.items);
    else
        RunSpecStartTimeModeProject(project.items);
}

void QSchemeRunManage::RunSpecStartTimeModeProject(const QVector<QProjectItem>& items)
{
    if (items.isEmpty())
        return;
    const int now = QSchemeRunRules::SecondsOfDay(QLogicClock::Now(), false);
    // The task is worked out from the time of day at every tick, with no memory of earlier ones.
    // The -1 says that this is no tour step, so the tour position is left alone.
    RunTaskOfProject(int(QSchemeRunRules::ScheduledTaskId(items, now)), -1);
}

void QSchemeRunManage::RunSpecRunTimeModeProject(const QVector<QProjectItem>& items)
{
    QZorvLogic* logic = Logic();
    const QSchemeRunRules::TourStep next =
        QSchemeRunRules::NextTourStep(items, logic->m_nTourIndex, logic->m_nTourStepStart, GetCurrentSeconds());
    // Stored even when no step is due. If one is due, RunTaskOfProject sets the start again once
    // the step is made; nextIndex is used only then.
    logic->m_nTourStepStart = next.stepStart;
    if (next.step)
        RunTaskOfProject(int(items[next.nextIndex].taskId), next.nextIndex);
}

// Makes taskId the running task. itemIndex is the item's place in a tour, or -1 for a schedule,
// which has no position to keep.
void QSchemeRunManage::RunTaskOfProject(int taskId, int itemIndex)
{
    QZorvLogic* logic = Logic();
    QSysRuntimeInfo& run = logic->m_sysRuntimeInfo;
    const bool tourStep = itemIndex != -1;
    QTaskInfo task;
    if (logic->m_schemeTask.GetATaskInfo(taskId, task) != 0
        || task.windowCount < 1 || task.windowCount > QSchemeTask::MaxTaskWindows) {
        logic->UnInitSchChannelRunInfo();
        ForgetPresets();
        run.strTaskName.clear();
        if (tourStep) {
            // The tour moves on past a task that is gone.
            logic->m_nTourStepStart = GetCurrentSeconds();
            logic->m_nTourIndex = itemIndex;
        }
        return;
    }
    // The task already runs, so its cameras stay open and only the tour moves on. Two items in a
    // row naming task "A" thus show it without a break, each for its own time. In a schedule this
    // is the usual way out, since the same task comes up tick after tick.
    if (task.name == run.strTaskName) {
        if (tourStep) {
            logic->m_nTourStepStart = GetCurrentSeconds();
            logic->m_nTourIndex = itemIndex;
        }
        return;
    }
    logic->UnInitSchChannelRunInfo();
    ForgetPresets();
    if (QPaneWall* wall = LiveWall()) {
        const int shown = wall->GetShowWindowNum();
        // Tells whether a pane is in use: one open slot is enough, and a pane that cannot be read
        // counts as free.
        const int wanted = QSchemeRunRules::ProjectTaskWallCount(shown, task.windowCount, [logic](int pane) {
            QWndOpenInfo info;
            if (logic->GetRealPlayWndOpenInfo(pane, info) != 0)
                return false;
            for (int slot = 0; slot < QWndOpenInfo::MaxChannels; ++slot) {
                if (info.channels[slot].lHandle != 0)
                    return true;
            }
            return false;
        });
        if (wanted != shown)
            wall->ChangeVideoWndNum(wanted);
    }
    // From here on, later ticks find the name equal and do not set the task up again.
    run.strTaskName = task.name;
    if (tourStep) {
        logic->m_nTourStepStart = GetCurrentSeconds();
        logic->m_nTourIndex = itemIndex;
    }
    logic->InitSchChannelRunInfo(task);
}

void QSchemeRunManage::DoTaskDeal()
{
    QZorvLogic* logic = Logic();
    QZorvClientDlg* main = theApp.GetMainDlg();
    if (!logic || !main)
        return;
    QVector<QTaskChannelInfo> due;
    logic->CheckSechChannel(due);
    // The position in the list is the pane number, so entries past the last pane are left out.
    for (int pane = 0; pane < due.size() && pane < QZorvLogic::m_nVideoWndMaxCount; ++pane) {
        const QTaskChannelInfo& camera = due[pane];
        // Device id 0 marks a pane with nothing to open in this tick.
        if (camera.deviceId == 0)
            continue;
        QWndOpenInfo info;
        const bool shown = logic->GetRealPlayWndOpenInfo(pane, info) == 0 && SameCamera(info.channels[0], camera);
        if (!shown) {
            main->OpenReal(pane, camera.deviceId, camera.channel, camera.stream, false, true, true);
            // The pane was just opened anew, so the record is cleared and the preset is sent again
            // below, even if it is the same camera.
            m_presetSent[pane] = QTaskChannelInfo();
        }
        // Sends a preset once per showing: a camera that stays due with preset 5 over three ticks
        // gets it on the first, and the stored record holds it back on the other two.
        if (camera.preset != NoPreset && m_presetSent[pane] != camera) {
            logic->RunWndRealPTZCommand(pane, PresetCommand, 0, camera.preset, 0, 0);
            m_presetSent[pane] = camera;
        }
    }
}
