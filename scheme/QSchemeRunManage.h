#pragma once

#include "QProjectInfo.h"
#include "QSchemeRunRules.h"
#include "QTaskChannelInfo.h"
#include "QTaskInfo.h"

#include <QObject>
#include <QTimer>

class QAction;
class QMenu;
class QPaneWall;
class QZorvLogic;

// Plays one monitoring scheme on the live wall: a lone task, or a project that switches tasks by
// time of day or in a tour. Once a second it asks the logic which camera each scheme pane is due
// to show and opens it through the main window. The run state lives in the logic.
class QSchemeRunManage : public QObject
{
    Q_OBJECT

public:
    explicit QSchemeRunManage(QObject* parent = nullptr);
    ~QSchemeRunManage() override;

    // Shows the scheme menu at the mouse position and carries out the choice.
    void RunScheme();
    // Fills and executes the menu: the chosen action (null when dismissed); stop tells whether it was
    // the checked entry.
    QAction* ShowSchTaskMenu(QMenu& menu, bool& stop);
    // Fills the menu with the entries, which it returns as built.
    QVector<QSchemeRunRules::MenuEntry> FillSchTaskMenu(QMenu& menu) const;
    // Whether the chosen action is the entry that was checked when the menu was built: triggering a
    // checkable action toggles it before the menu returns, so its own state no longer tells.
    static bool IsCheckedEntryChosen(const QVector<QSchemeRunRules::MenuEntry>& entries, const QAction* chosen);
    // The menu's entries, and what choosing one does (entry data and whether it was checked).
    QVector<QSchemeRunRules::MenuEntry> MenuEntries() const;
    void CarryOutMenuEntry(int data, bool stop);

    void StartTask(const QTaskInfo& task, bool stop);
    void StartProject(const QProjectInfo& project, bool stop);
    // Pause and resume toggle.
    void ProjectSechemePause();

    void DoProjectNextStep();
    void RunSpecStartTimeModeProject(const QVector<QProjectItem>& items);
    void RunSpecRunTimeModeProject(const QVector<QProjectItem>& items);
    void RunTaskOfProject(int taskId, int itemIndex);
    void DoTaskDeal();

    // Local time of day in seconds, with the seconds, from the logic's clock.
    static int GetCurrentSeconds();

    bool IsTimerRunning() const { return m_timer.isActive(); }

private slots:
    void on_timer_schemeRun();

private:
    static QZorvLogic* Logic();
    static QPaneWall* LiveWall();
    void StartTimer();
    void StopRunningTask();
    // Panes whose camera has been turned to its preset since it was opened or the task changed.
    void ForgetPresets();

    QTimer m_timer;
    QTaskChannelInfo m_presetSent[16];
};
