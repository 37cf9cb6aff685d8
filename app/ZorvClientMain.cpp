/*
 * Runs the client from process-wide setup to shutdown. Allocator and platform settings come before
 * QApplication, translations and style sheet before the main window, and the instance guard before
 * the logic is initialised. Both exits go through ExitInstance, which frees what theApp holds.
 */
#include "ZorvClientMain.h"

#include "QAllocatorArenas.h"
#include "QCommon.h"
#include "QProgramLook.h"
#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "Singleton.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

#include <csignal>

namespace {

// A write to a closed socket or pipe then fails with EPIPE instead of ending the process.
void IgnoreBrokenPipe()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

} // namespace

int ZorvClientMain(int argc, char** argv)
{
    QAllocatorArenas::Limit(); // before any thread
    // Video is drawn into native child windows, which only X11 offers.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // A pane's native window must not turn its siblings and ancestors native.
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    // From here relative file names resolve against the program's folder, wherever it was started.
    QDir::setCurrent(QCoreApplication::applicationDirPath());

    QProgramLook::UseProgramFont();

    QTranslator appTranslator;
    QTranslator qtTranslator;
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    if (appTranslator.load(skin.strAppLanFile, QString(), QString(), QString()))
        QCoreApplication::installTranslator(&appTranslator);
    if (qtTranslator.load(skin.strQtLanFile, QString(), QString(), QString()))
        QCoreApplication::installTranslator(&qtTranslator);

    QProgramLook::UseStyleSheet(skin.strStyleSheetFile);
    IgnoreBrokenPipe();

    // A false result also means this process now holds the segment, until ExitInstance detaches
    // it.
    if (theApp.IsRunning()) {
        QCommon::ShowMsgInfo(nullptr, QObject::tr("Application had runned!"), QCommon::MsgOk);
        theApp.ExitInstance();
        return 0;
    }
    if (theApp.InitInstance())
        QApplication::exec();
    theApp.ExitInstance();
    return 0;
}
