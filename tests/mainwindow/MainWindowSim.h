#pragma once

// The main window of the real program classes with the real SDK and player against devsim's hall
// recorder, on a real X server: what the window tests against devsim share.

#include "DevsimLogic.h"
#include "MainWindowFixtureBase.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class MainWindowSim : public MainWindowFixtureBase
{
public:
    DevsimProcess sim;
    quint32 devId = 0;

    // devsim with the hall recorder, a fresh skinned application folder, the logic with the hall
    // logged in, and the main window shown maximised; an empty text, or what failed.
    QString open()
    {
        if (!sim.start(QString::fromLatin1(DevsimLogic::kHallConfig)))
            return sim.error();
        setUpLogic(true);
        if (QTest::currentTestFailed())
            return QStringLiteral("the skin could not be put in the application folder");
        QString error;
        devId = DevsimLogic::addAndLogin(*logic, sim, QStringLiteral("hall"), QStringLiteral("Hall"), error).nDevId;
        if (devId == 0)
            return error;
        openWindow();
        dlg()->_ShowMaximized();
        if (!QTest::qWaitForWindowExposed(dlg()))
            return QStringLiteral("the main window was not shown");
        return QString();
    }

    void close()
    {
        tearDownWindow();
        sim.stop();
    }

    // The screen inside the pane's surface (the player draws into a child window of it, which a
    // grab of the widget alone would not show).
    QImage paneShot(int pane) const
    {
        QVideoWnd* w = surface(pane);
        const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
        return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }
};
