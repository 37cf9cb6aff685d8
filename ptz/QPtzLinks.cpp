/*
 * Finds the main window for a PTZ widget and passes its commands and record queries to the logic
 * singleton. The wall, right bar and selected pane lookups go through MainWindow, so when it finds
 * none they give null, or -1 for the pane.
 */
#include "QPtzLinks.h"

#include "QPaneWall.h"
#include "QRightBar.h"
#include "QWndOpenInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

QZorvClientDlg* QPtzLinks::MainWindow(const QWidget* from)
{
    // The walk starts at the parent, so a main window passed as from does not match itself.
    for (QWidget* w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* main = qobject_cast<QZorvClientDlg*>(w))
            return main;
    }
    return theApp.GetMainDlg();
}

QPaneWall* QPtzLinks::LiveWall(const QWidget* from)
{
    QZorvClientDlg* main = MainWindow(from);
    return main ? main->GetRealPaneWall() : nullptr;
}

QWidget* QPtzLinks::RightBar(const QWidget* from)
{
    QZorvClientDlg* main = MainWindow(from);
    return main ? main->GetRightBar() : nullptr;
}

int QPtzLinks::SelectedPane(const QWidget* from)
{
    QPaneWall* wall = LiveWall(from);
    return wall ? wall->GetSelWndIndex() : -1;
}

bool QPtzLinks::PaneRecord(int pane, QWndOpenInfo& info)
{
    // The logic reports success as 0.
    return Singleton<QZorvLogic>::instance()->GetRealPlayWndOpenInfo(pane, info) == 0;
}

void QPtzLinks::Send(int pane, const QPtzCommand& c)
{
    Singleton<QZorvLogic>::instance()->RunWndRealPTZCommand(pane, c.command, c.p1, c.p2, c.p3, c.stop);
}
