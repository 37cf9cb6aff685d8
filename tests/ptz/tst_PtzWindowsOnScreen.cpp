#include "OnScreenWindow.h"
#include "PtzFixture.h"

#include "QAuxControlDlg.h"
#include "QMenuControlDlg.h"

// The aux and camera-menu dialogs, and the pad and advanced panel in the right bar of the shown
// main window, on screen with the program's font and style sheet.
class tst_PtzWindowsOnScreen : public QObject
{
    Q_OBJECT

private:
    PtzFixture p;

    // Expands the panel in the right bar of the main window shown at full size, and keeps the
    // panel's picture as <name>.png in the scratch folder.
    bool showExpandedInRightBar(QWidget* panel, const QString& name)
    {
        QWidget* main = p.f.dlg();
        main->resize(1920, 1080);
        main->show();
        if (!QTest::qWaitForWindowExposed(main))
            return false;
        int expanded = -1;
        for (const QToolInfor& tool : p.f.dlg()->GetRightBar()->Panels())
            expanded = tool.pWidget == panel ? tool.szMax.height() : expanded;
        QMetaObject::invokeMethod(panel, "on_expand");
        if (!QTest::qWaitFor([&] { return panel->height() == expanded; }))
            return false;
        QCoreApplication::processEvents(); // fits that wait for the next turn of the event loop
        return OnScreenWindow::KeepPicture(panel, name);
    }

private slots:
    void init()
    {
        p.setUp();
        LegibilityCheck::UseProgramLook();
    }
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        p.tearDown();
    }

    void cameraMenuShowsWholeTexts()
    {
        p.openLive(0);
        QMenuControlDlg dlg(nullptr);
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("camera-menu")));
        ZORV_VERIFY_ON_SCREEN(&dlg);
        dlg.hide();
    }

    void auxShowsWholeTexts()
    {
        p.openLive(0);
        QAuxControlDlg dlg(nullptr);
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("aux")));
        ZORV_VERIFY_ON_SCREEN(&dlg);
    }

    // Both panels with their controls on (a live pane selected) and off (no pane playing).
    void rightBarPanelsShowWholeTexts_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::addColumn<bool>("live");
        QTest::newRow("pad, live") << false << true;
        QTest::newRow("pad, no live pane") << false << false;
        QTest::newRow("advanced, live") << true << true;
        QTest::newRow("advanced, no live pane") << true << false;
    }
    void rightBarPanelsShowWholeTexts()
    {
        QFETCH(bool, advanced);
        QFETCH(bool, live);
        if (live)
            p.openLive(0);
        QWidget* panel = advanced ? static_cast<QWidget*>(p.panel()) : p.pad();
        QVERIFY(showExpandedInRightBar(panel, QStringLiteral("%1-%2").arg(advanced ? "ptz-advanced" : "ptz-pad",
                                                                           live ? "live" : "off")));
        QCOMPARE(panel->findChildren<QPushButton*>().last()->isEnabled(), live);
        ZORV_VERIFY_ON_SCREEN(panel);
    }
};

QTEST_MAIN(tst_PtzWindowsOnScreen)
#include "tst_PtzWindowsOnScreen.moc"
