/*
 * Clears theApp's pointer before the delete, so that a lookup during destruction finds null; the
 * singletons outlive the window.
 */
#include "BenchMainWindow.h"

#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

void CloseMainWindow()
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    theApp.SetMainDlg(nullptr);
    delete main;
    Singleton<QZorvLogic>::unInstance();
    Singleton<QSystemInfo>::unInstance();
}
