#pragma once

// The real main window over the logic singleton, in a scratch application folder that borrows the
// build's settings file and skin: what the main-window tests over the fake SDK and those against
// devsim share. Every message posted is recorded; those to the main window are delivered only when
// the fixture asks, the others always.

#include "LogicFixtureBase.h"

#include <QLabel>
#include "QPaneWall.h"
#include "QVideoWnd.h"
#include "QWndOpenInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"

class MainWindowFixtureBase : public LogicFixtureBase
{
public:
    QZorvClientDlg* dlg() const { return m_dlg; }
    QPaneWall* grid() const { return m_dlg->GetRealPaneWall(); }

    // The surface and title of the live pane at that index.
    QVideoWnd* surface(int pane) const
    {
        for (QVideoWnd* w : m_dlg->findChildren<QVideoWnd*>()) {
            if (w->accessibleName() == QStringLiteral("Video pane %1").arg(pane + 1))
                return w;
        }
        return nullptr;
    }
    QString title(int pane) const
    {
        for (QLabel* l : m_dlg->findChildren<QLabel*>()) {
            if (l->accessibleName() == QStringLiteral("Pane title %1").arg(pane + 1))
                return l->text();
        }
        return QStringLiteral("<no pane>");
    }

    // The messages posted to the main window.
    QList<Posted> posted() const { return postsTo(m_dlg); }

    // The main window's shutdown: stops the panes, logs the devices off, writes the device list.
    void deleteWindow()
    {
        theApp.SetMainDlg(nullptr);
        delete m_dlg;
        m_dlg = nullptr;
    }

    QZorvLogic* logic = nullptr;

protected:
    // The folder, the logic singleton initialised from it; deliverToMainWindow: the window gets the
    // messages posted to it, else they are only recorded.
    void setUpLogic(bool deliverToMainWindow, QList<QPair<QString, QByteArray>> files = {})
    {
        Options options;
        options.workInAppDir = true;
        options.skinned = true;
        options.files = std::move(files);
        options.deliver = [this, deliverToMainWindow](const QObject* receiver) {
            return deliverToMainWindow || receiver != m_dlg;
        };
        setUpBase(options);
        logic = Singleton<QZorvLogic>::instance();
        logic->Init();
    }

    void openWindow()
    {
        m_dlg = new QZorvClientDlg(nullptr);
        theApp.SetMainDlg(m_dlg);
    }

    void tearDownWindow()
    {
        deleteWindow();
        Singleton<QZorvLogic>::unInstance();
        logic = nullptr;
        tearDownBase();
    }

private:
    QZorvClientDlg* m_dlg = nullptr;
};
