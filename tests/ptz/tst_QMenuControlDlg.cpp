// The camera-menu dialog: each button's command for the selected pane, and command 55 once on
// Cancel, on the window's close and on Escape.
#include "PtzCommandPrint.h"
#include "PtzFixture.h"

#include "QMenuControlDlg.h"
#include "ui_QMenuControlDlg.h"


// Presses the dialog's controls and compares the commands recorded by the fixture with the
// expected list. init() opens pane 0 before it clears the record, so each data row starts with a
// live pane and no commands. Each test builds its dialog on the stack, on the fixture's panel, so
// the dialog is gone again before cleanup() tears the fixture down.
class tst_QMenuControlDlg : public QObject
{
    Q_OBJECT

    PtzFixture p;

    QVector<int> commands() const
    {
        // Folds a recorded command into one number: unchanged when p1, p2, p3 and stop are zero,
        // else negated. A 55 sent with p2 = 3 would come out as -55 and fail the comparison.
        // Command 0 would look the same either way, but the rows here expect 54 to 61.
        QVector<int> out;
        for (const QPtzCommand& c : PtzFixture::sent())
            out.append((c.p1 | c.p2 | c.p3 | c.stop) == 0 ? c.command : -c.command); // parameters all 0
        return out;
    }

private slots:
    void init()
    {
        p.setUp();
        p.openLive(0);
        p.clear();
    }
    void cleanup() { p.tearDown(); }

    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("command");
        QTest::newRow("up") << "btnUp" << "Up" << 58;
        QTest::newRow("down") << "btnDown" << "Down" << 59;
        QTest::newRow("left") << "btnLeft" << "Left" << 60;
        QTest::newRow("right") << "btnRight" << "Right" << 61;
        QTest::newRow("enter") << "btnEnter" << "Enter" << 56;
        QTest::newRow("open") << "btnOpen" << "Open Menu" << 54;
        QTest::newRow("close") << "btnClose" << "Close Menu" << 55;
        QTest::newRow("return") << "btnReturn" << "Return" << 57;
    }
    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, command);
        QMenuControlDlg dlg(p.panel());
        dlg.show();
        auto* button = dlg.findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        button->click();
        QVERIFY(dlg.isVisible()); // stays open
        // Read while the dialog is still open, so the 55 sent on closing is not in the list. In
        // the btnClose row the 55 therefore comes from the button itself.
        QCOMPARE(commands(), QVector<int>{command});
    }

    void form()
    {
        QMenuControlDlg dlg(p.panel());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("PTZ Menu Control"));
        QCOMPARE(dlg.minimumSize(), QSize(390, 188)); // whole menu-button texts, the buttons apart
        QCOMPARE(dlg.Form()->btnCancel->geometry(), QRect(300, 140, 80, 32));
        QCOMPARE(dlg.Form()->btnLeft->nextInFocusChain(), static_cast<QWidget*>(dlg.Form()->btnEnter));
    }

    void closingClosesTheCameraMenu_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("window close") << 1;
        QTest::newRow("Escape") << 2;
    }
    void closingClosesTheCameraMenu()
    {
        QFETCH(int, how);
        QMenuControlDlg dlg(p.panel());
        dlg.show();
        if (how == 0)
            dlg.Form()->btnCancel->click();
        else if (how == 1)
            dlg.close();
        else
            QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        // The whole list is compared, so a way of closing that sent the command twice would show
        // up as {55, 55}.
        QCOMPARE(commands(), QVector<int>{55});
    }
};

QTEST_MAIN(tst_QMenuControlDlg)
#include "tst_QMenuControlDlg.moc"
