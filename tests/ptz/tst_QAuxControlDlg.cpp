// The auxiliary dialog: its form, the value check and its message, and commands 52 and 53 for the
// selected pane.
#include "PtzCommandPrint.h"
#include "PtzFixture.h"

#include "QAuxControlDlg.h"
#include "ui_QAuxControlDlg.h"

// Runs the auxiliary dialog against the fake SDK. What its two command buttons do is read from the
// recorded PTZ calls in p.sent() and the recorded message boxes in p.f.boxes.
class tst_QAuxControlDlg : public QObject
{
    Q_OBJECT

    PtzFixture p;

private slots:
    // Qt Test calls init and cleanup around each test function and each data row, so every row
    // starts with a newly set up fixture.
    void init() { p.setUp(); }
    void cleanup() { p.tearDown(); }

    void form()
    {
        QAuxControlDlg dlg(p.panel());
        Ui_QAuxControlDlg* ui = dlg.Form();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Aux Control"));
        QCOMPARE(dlg.minimumSize(), QSize(316, 147));
        QCOMPARE(dlg.maximumSize(), QSize(316, 147));
        QCOMPARE(ui->label->text(), QStringLiteral("Aux Commond:"));
        QCOMPARE(ui->txtCmdValue->text(), QStringLiteral("1"));
        QCOMPARE(ui->txtCmdValue->maxLength(), 3);
        QCOMPARE(ui->btnOpenAux->geometry(), QRect(10, 110, 94, 32)); // narrowed for a gap to its neighbour
        QCOMPARE(ui->txtCmdValue->nextInFocusChain(), static_cast<QWidget*>(ui->btnOpenAux));
        // Removes the preset "1", which would otherwise take one of the three places.
        ui->txtCmdValue->clear();
        // The letter is refused without ending the input: 1, 2 and 3 get in, and 4 is over the
        // length limit.
        QTest::keyClicks(ui->txtCmdValue, "12a34");
        QCOMPARE(ui->txtCmdValue->text(), QStringLiteral("123")); // digits only, at most three
    }

    void values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("0") << "0" << false;
        QTest::newRow("128") << "128" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("5") << "5" << true;
        QTest::newRow("127") << "127" << true;
    }
    void values()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        // The commands go to the selected pane, so a live one has to be open and selected before
        // the buttons are clicked.
        p.openLive(0);
        // Drops calls recorded while opening the pane, leaving only what the buttons send.
        p.clear();
        QAuxControlDlg dlg(p.panel());
        // setText is not held to the digits-only rule for typing, so "-1" gets as far as the range
        // check.
        dlg.Form()->txtCmdValue->setText(text);
        dlg.Form()->btnOpenAux->click();
        dlg.Form()->btnCloseAux->click();
        if (valid) {
            const int v = text.toInt();
            // Open sends 52 and close sends 53, in click order, with the value as first parameter.
            QCOMPARE(p.sent(), (QVector<QPtzCommand>{{52, v, 0, 0, 0}, {53, v, 0, 0, 0}}));
            QVERIFY(p.f.boxes.isEmpty());
        } else {
            QVERIFY(p.sent().isEmpty());
            // Two boxes, one for each button: both check the value on their own.
            QCOMPARE(p.f.boxes, (QStringList(2, QStringLiteral("Auxiliary command value ranges from 1 to 127."))));
            QCOMPARE(dlg.Form()->txtCmdValue->text(), text); // left as typed
        }
    }

    void cancelCloses()
    {
        QAuxControlDlg dlg(p.panel());
        dlg.show();
        // Cancel must hide the dialog without sending a command, although the field holds the
        // valid preset "1".
        dlg.Form()->btnCancel->click();
        QVERIFY(!dlg.isVisible());
        QVERIFY(p.sent().isEmpty());
    }
};

QTEST_MAIN(tst_QAuxControlDlg)
#include "tst_QAuxControlDlg.moc"
