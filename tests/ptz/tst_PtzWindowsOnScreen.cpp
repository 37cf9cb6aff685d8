#include "OnScreenWindow.h"
#include "PtzFixture.h"

#include "QAuxControlDlg.h"
#include "QMenuControlDlg.h"
#include "QPixmapCmbox.h"

namespace {

// How far the ink of the box's current text stands below the middle of the box (above when
// negative), in pixels of a grab; NaN when the grab shows no text.
double TextBelowMiddle(QPixmapCmbox* combo)
{
    const QImage shown = combo->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area = combo->textRect(combo->size()) & shown.rect();
    int top = -1;
    int bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(shown.pixel(x, y)) > 128) { // the white text on the dark field
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    if (top < 0)
        return qQNaN();
    return (top + bottom) / 2.0 - (shown.height() - 1) / 2.0;
}

} // namespace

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
        ZORV_VERIFY_SPACED(&dlg);
        dlg.hide();
    }

    void auxShowsWholeTexts()
    {
        p.openLive(0);
        QAuxControlDlg dlg(nullptr);
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("aux")));
        ZORV_VERIFY_ON_SCREEN(&dlg);
        ZORV_VERIFY_SPACED(&dlg);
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

    // The numbers of the panels' combo boxes stand in the middle of their boxes.
    void rightBarCombosCentreTheirNumbers_data()
    {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("pad") << false;
        QTest::newRow("advanced") << true;
    }
    void rightBarCombosCentreTheirNumbers()
    {
        QFETCH(bool, advanced);
        p.openLive(0);
        QWidget* panel = advanced ? static_cast<QWidget*>(p.panel()) : p.pad();
        QVERIFY(showExpandedInRightBar(panel, advanced ? QStringLiteral("ptz-advanced-combos")
                                                       : QStringLiteral("ptz-pad-combos")));
        const QList<QPixmapCmbox*> combos = panel->findChildren<QPixmapCmbox*>();
        QCOMPARE(combos.size(), advanced ? 3 : 1);
        for (QPixmapCmbox* combo : combos) {
            QVERIFY(combo->paintsPicture());
            const double below = TextBelowMiddle(combo);
            QVERIFY2(qAbs(below) <= 1.0, qPrintable(QStringLiteral("\"%1\" in a box %2 px high stands %3 px below its middle")
                                                         .arg(combo->currentText()).arg(combo->height()).arg(below)));
        }
    }
};

QTEST_MAIN(tst_PtzWindowsOnScreen)
#include "tst_PtzWindowsOnScreen.moc"
