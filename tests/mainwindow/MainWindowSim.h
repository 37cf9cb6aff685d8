#pragma once

// The main window of the real program classes with the real SDK and player against devsim's hall
// recorder, on a real X server: what the window tests against devsim share.

#include "DevsimLogic.h"

#include "QCommon.h"
#include "QVideoWnd.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "Singleton.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

class MainWindowSim
{
public:
    DevsimProcess sim;
    QZorvClientDlg* dlg = nullptr;
    quint32 devId = 0;

    // devsim with the hall recorder, a fresh skinned application folder, the logic with the hall
    // logged in, and the main window shown maximised; an empty text, or what failed.
    QString open()
    {
        if (!sim.start(QString::fromLatin1(DevsimLogic::kHallConfig)))
            return sim.error();
        const QString appDir = DevsimLogic::useFreshAppDir();
        if (!QFile::copy(TestSupport::appDir() + "/Zorv_Config.ini", appDir + "/Zorv_Config.ini")
            || !QFile::link(TestSupport::appDir() + "/Skin", appDir + "/Skin"))
            return QStringLiteral("the skin could not be put in the application folder");
        QCommon::SetShowMsgInfoHook([](QWidget*, const QString& text, int) {
            qWarning("message box: %s", qPrintable(text));
            return QCommon::MsgOk;
        });
        QZorvLogic* logic = Singleton<QZorvLogic>::instance();
        logic->Init();
        QString error;
        devId = DevsimLogic::addAndLogin(*logic, sim, QStringLiteral("hall"), QStringLiteral("Hall"), error).nDevId;
        if (devId == 0)
            return error;
        dlg = new QZorvClientDlg(nullptr);
        theApp.SetMainDlg(dlg);
        dlg->_ShowMaximized();
        if (!QTest::qWaitForWindowExposed(dlg))
            return QStringLiteral("the main window was not shown");
        return QString();
    }

    void close()
    {
        theApp.SetMainDlg(nullptr);
        delete dlg;
        dlg = nullptr;
        Singleton<QZorvLogic>::unInstance();
        QCommon::SetShowMsgInfoHook({});
        sim.stop();
    }

    QVideoWnd* surface(int pane) const
    {
        for (QVideoWnd* w : dlg->findChildren<QVideoWnd*>())
            if (w->accessibleName() == QStringLiteral("Video pane %1").arg(pane + 1))
                return w;
        return nullptr;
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
