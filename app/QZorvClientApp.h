#pragma once

#include <QString>

class QSharedMemory;
class QZorvClientDlg;

// The application object: the single-instance guard and the one way to the main window.
class QZorvClientApp
{
public:
    // The key of the single-instance segment; the environment variable ZORV_INSTANCE_KEY
    // replaces it (tests, so that parallel runs do not refuse each other).
    static QString InstanceKey();

    QZorvClientApp();
    QZorvClientApp(const QZorvClientApp&) = delete;
    QZorvClientApp& operator=(const QZorvClientApp&) = delete;

    // True when another instance holds the segment. A segment left by an instance that ended
    // without detaching is cleared by the attach and detach rounds first, and again when the
    // create finds one under a new key file's key.
    bool IsRunning();
    // Initialises the logic, creates the main window and shows it maximised; always true.
    bool InitInstance();
    // Deletes the main window, the logic and the settings, releases the icon cache and the
    // segment; always 0.
    int ExitInstance();

    QZorvClientDlg* GetMainDlg() const { return m_pMainDlg; }
    // Sets the main window built elsewhere (tests build it without InitInstance); the caller
    // keeps it and clears it again.
    void SetMainDlg(QZorvClientDlg* main) { m_pMainDlg = main; }

private:
    QZorvClientDlg* m_pMainDlg;
    QSharedMemory* m_pSharedMemory;
};

extern QZorvClientApp theApp;
