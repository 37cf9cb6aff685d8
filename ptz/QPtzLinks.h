#pragma once

#include "QPtzCommand.h"

class QPaneWall;
class QWidget;
class QZorvClientDlg;
struct QWndOpenInfo;

// How the PTZ windows reach the main window, its live pane wall and the logic. The main window is
// the nearest ancestor that is one (the right bar's parent), else theApp's; any link may be missing.
class QPtzLinks
{
public:
    QPtzLinks() = delete;

    static QZorvClientDlg* MainWindow(const QWidget* from);
    static QPaneWall* LiveWall(const QWidget* from);
    static QWidget* RightBar(const QWidget* from);
    // The selected live pane; -1 when none or when there is no wall.
    static int SelectedPane(const QWidget* from);

    // A copy of the live pane's record; false for a pane outside the wall.
    static bool PaneRecord(int pane, QWndOpenInfo& info);
    // QZorvLogic::RunWndRealPTZCommand with the command's values.
    static void Send(int pane, const QPtzCommand& command);
};
