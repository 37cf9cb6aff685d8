#include "OnScreenWindow.h"
#include "PtzFixture.h"

#include "QAuxControlDlg.h"
#include "QMenuControlDlg.h"

// The aux and camera-menu dialogs on screen with the program's font and style sheet.
class tst_PtzWindowsOnScreen : public QObject
{
    Q_OBJECT

private:
    PtzFixture p;

private slots:
    void init()
    {
        p.setUp();
        LegibilityCheck::UseProgramLook();
        p.openLive(0);
    }
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        p.tearDown();
    }

    void cameraMenuShowsWholeTexts()
    {
        QMenuControlDlg dlg(nullptr);
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("camera-menu")));
        ZORV_VERIFY_ON_SCREEN(&dlg);
        dlg.hide();
    }

    void auxShowsWholeTexts()
    {
        QAuxControlDlg dlg(nullptr);
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("aux")));
        ZORV_VERIFY_ON_SCREEN(&dlg);
    }
};

QTEST_MAIN(tst_PtzWindowsOnScreen)
#include "tst_PtzWindowsOnScreen.moc"
