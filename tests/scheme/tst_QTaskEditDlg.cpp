/*
 * Drives the task editor through its named child widgets and checks the table rows, the enabled
 * buttons, the messages and the working copy that result. Before a test runs, init builds a
 * fixture with one eight-channel device and opens the dialog on an empty name, which starts a new
 * task. Most camera tests go through addCamera, which drops a channel, fills in the fields and
 * clicks Add. The outcome is then read back from the table by rows, or from the dialog's working
 * copy by cameraAt. Tests that need a stored task put it into the fixture's logic first and call
 * InitDialog again.
 */
#include "NamedChild.h"
#include "LegibilityCheck.h"
#include "WindowLogicFixture.h"

#include "QTaskEditDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class tst_QTaskEditDlg : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;
    // Declared after the fixture, so it is also destroyed before it if cleanup has not already
    // reset it.
    std::unique_ptr<QTaskEditDlg> dlg;

    void click(const char* name) { child<QPushButton>(dlg.get(), name)->click(); }
    QLineEdit* field(const char* name) const { return child<QLineEdit>(dlg.get(), name); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(dlg.get(), name); }
    static QStringList items(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    QTableWidget* table() const { return child<QTableWidget>(dlg.get(), "tableCtrlMntItem"); }
    bool enabled(const char* name) const { return child<QPushButton>(dlg.get(), name)->isEnabled(); }
    // Drops channel `channel` of the Gate and adds it to window `window` (1-based).
    void addCamera(int channel, int window, const QString& stay = "10", const QString& preset = "N/A")
    {
        // A failed check returns from this helper only: the test is marked as failed, but its
        // remaining lines still run.
        QVERIFY(dlg->AcceptDroppedChannel(QString::number(QDevInfo::ChannelId(1001, channel))));
        // Callers count windows from 1 and the box counts from 0, so window 3 is index 2.
        combo("cmbWnd")->setCurrentIndex(window - 1);
        field("txtTime")->setText(stay);
        field("txtPreset")->setText(preset);
        click("btnAdd");
    }
    // Joins the window number in column 0 and the camera name in column 2 of each row, giving
    // texts such as "1:Gate cam 2" in table order.
    QStringList rows() const
    {
        QStringList all;
        for (int r = 0; r < table()->rowCount(); ++r)
            all << table()->item(r, 0)->text() + QLatin1Char(':') + table()->item(r, 2)->text();
        return all;
    }
    // Here the window counts from 0, unlike in addCamera: cameraAt(0, 1) is the second camera of
    // window 1. A position past the end gives "-", so a comparison fails instead of reading out of
    // range.
    QString cameraAt(int window, int position) const
    {
        const QVector<QTaskChannelInfo> cameras = dlg->WorkingCopy().channels.value(window);
        return position < cameras.size() ? QStringLiteral("ch%1").arg(cameras[position].channel) : QString("-");
    }

private slots:
    void init()
    {
        f.setUp();
        f.addDevice(1001, "Gate", 8, 0);
        dlg = std::make_unique<QTaskEditDlg>(nullptr);
        dlg->InitDialog(QString());
    }
    void cleanup()
    {
        // The dialog saves into the fixture's logic, so it goes before the fixture is torn down.
        dlg.reset();
        f.tearDown();
    }

    void formTextsFitTheirControls()
    {
        dlg->show();
        // Lets the pending show and layout events run, so that the controls are measured at their
        // real sizes.
        QApplication::processEvents();
        ZORV_VERIFY_TEXTS_WHOLE(dlg.get());
    }

    void newTaskStartsEmpty()
    {
        QCOMPARE(combo("cmbWndNum")->currentText(), QStringLiteral("4"));
        QCOMPARE(combo("cmbWnd")->count(), 4);
        QCOMPARE(field("txtTime")->text(), QStringLiteral("10"));
        QCOMPARE(field("txtPreset")->text(), QStringLiteral("N/A"));
        QCOMPARE(table()->rowCount(), 0);
        // With no channel dropped and no row in the table, there is nothing for these buttons to
        // act on.
        for (const char* button : {"btnAdd", "btnUpdate", "btnDel", "btnUp", "btnDown"})
            QVERIFY2(!enabled(button), button);
    }

    void dropsNameAKnownChannel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("channel 3") << QString::number(QDevInfo::ChannelId(1001, 3)) << true;
        // Eight channels are numbered 0 to 7, so 8 is the first one that must be refused.
        QTest::newRow("channel past the count") << QString::number(QDevInfo::ChannelId(1001, 8)) << false;
        QTest::newRow("unknown device") << QString::number(QDevInfo::ChannelId(4242, 0)) << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("not a number") << "abc" << false;
        QTest::newRow("empty") << "" << false;
    }
    void dropsNameAKnownChannel()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QCOMPARE(dlg->AcceptDroppedChannel(text), taken);
        QCOMPARE(enabled("btnAdd"), taken);
        // Names count from 1, so channel 3 reads "Gate cam 4". The expected name is fixed, so
        // another accepted row would need a column of its own for it.
        QCOMPARE(field("txtChnnlNa")->text(), taken ? QStringLiteral("Gate cam 4") : QString());
    }

    void fieldChecks_data()
    {
        QTest::addColumn<QString>("stay");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("message");
        // The preset expected in the working copy, with -1 for none. The 0 in the rows with a
        // message is not compared.
        QTest::addColumn<int>("storedPreset");
        const QString stayMessage = "The stay time should be between 5 seconds and 43200 seconds(12 hours)";
        const QString presetMessage = "The presetpoint should be between 1 and 128!";
        QTest::newRow("stay 4") << "4" << "" << stayMessage << 0;
        QTest::newRow("stay 5") << "5" << "" << "" << -1;
        QTest::newRow("stay 43200") << "43200" << "" << "" << -1;
        QTest::newRow("stay 43201") << "43201" << "" << stayMessage << 0;
        QTest::newRow("stay empty") << "" << "" << stayMessage << 0;
        QTest::newRow("preset N/A") << "10" << "N/A" << "" << -1;
        QTest::newRow("preset 0") << "10" << "0" << presetMessage << 0;
        QTest::newRow("preset 1") << "10" << "1" << "" << 1;
        QTest::newRow("preset 128") << "10" << "128" << "" << 128;
        QTest::newRow("preset 129") << "10" << "129" << presetMessage << 0;
    }
    void fieldChecks()
    {
        QFETCH(QString, stay);
        QFETCH(QString, preset);
        QFETCH(QString, message);
        QFETCH(int, storedPreset);
        addCamera(0, 1, stay, preset);
        QCOMPARE(f.messages, message.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(table()->rowCount(), message.isEmpty() ? 1 : 0);
        if (message.isEmpty()) {
            QCOMPARE(dlg->WorkingCopy().channels.value(0).value(0).preset, storedPreset);
            // A preset left empty is stored as -1 as well, so its cell reads "N/A" and not the
            // empty text that was typed.
            QCOMPARE(table()->item(0, 4)->text(), storedPreset < 0 ? QStringLiteral("N/A") : preset);
        }
    }

    void rowsFollowTheWindows()
    {
        addCamera(0, 3);
        addCamera(1, 1);
        addCamera(2, 3);
        addCamera(3, 2);
        // Rows are ordered by window and, within a window, by the order of adding: channels 0 and
        // 2 both went to window 3 and keep their order there.
        QCOMPARE(rows(), QStringList({"1:Gate cam 2", "2:Gate cam 4", "3:Gate cam 1", "3:Gate cam 3"}));
        addCamera(2, 4); // the same camera in another window
        QCOMPARE(f.messages, QStringList({"This camera has existed!"}));
        QVERIFY(!enabled("btnAdd"));
    }

    void deleteRenumbersAndUpDownStayInTheWindow()
    {
        addCamera(0, 1);
        addCamera(1, 1);
        addCamera(2, 1);
        addCamera(3, 2);
        table()->setCurrentCell(1, 0); // the middle camera of window 1
        click("btnDel");
        // The two cameras left in window 1 close up, so channel 2 moves from position 2 to
        // position 1.
        QCOMPARE(rows(), QStringList({"1:Gate cam 1", "1:Gate cam 3", "2:Gate cam 4"}));
        QCOMPARE(cameraAt(0, 1), QStringLiteral("ch2"));
        table()->setCurrentCell(1, 0);
        QVERIFY(enabled("btnUp"));
        QVERIFY(!enabled("btnDown")); // the next row is another window
        click("btnUp");
        QCOMPARE(rows(), QStringList({"1:Gate cam 3", "1:Gate cam 1", "2:Gate cam 4"}));
        QCOMPARE(cameraAt(0, 0), QStringLiteral("ch2"));
        // The selection moves along with the camera, from row 1 to row 0.
        QCOMPARE(table()->currentRow(), 0);

        // An update after the renumbering addresses the right entry.
        table()->setCurrentCell(1, 0);
        field("txtTime")->setText("77");
        click("btnUpdate");
        QCOMPARE(dlg->WorkingCopy().channels.value(0).value(1).stay, 77u);
        QCOMPARE(table()->currentRow(), 2); // moved on to the next row
    }

    void updateIntoAnotherWindowMovesTheEntry()
    {
        addCamera(0, 1);
        addCamera(1, 2);
        table()->setCurrentCell(0, 0);
        combo("cmbWnd")->setCurrentIndex(1);
        click("btnUpdate");
        // The moved camera goes behind the one already in window 2, although its channel number is
        // lower.
        QCOMPARE(rows(), QStringList({"2:Gate cam 2", "2:Gate cam 1"}));
        QVERIFY(dlg->WorkingCopy().channels.value(0).isEmpty());
    }

    void nameChecksOnOk_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // U+3000 is the ideographic space, which must count as blank just as the ASCII space does.
        QTest::newRow("spaces only") << QString::fromUtf8("  \u3000 ") << "Task name is empty!";
        QTest::newRow("existing") << "Doors" << "The task has existed!";
        QTest::newRow("kept with spaces") << " Lane " << "";
    }
    void nameChecksOnOk()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        QTaskInfo doors;
        doors.name = "Doors";
        doors.windowCount = 1;
        QCOMPARE(f.logic->m_schemeTask.AddTask("Doors", doors), 0);
        // Opens the dialog again now that "Doors" is stored, still as a new task, so that the name
        // clashes with another task's.
        dlg->InitDialog(QString());
        field("txtTaskNa")->setText(name);
        click("btnOk");
        QCOMPARE(f.messages, message.isEmpty() ? QStringList() : QStringList({message}));
        if (message.isEmpty())
            QVERIFY(f.logic->m_schemeTask.TaskIsExisted(name));
    }

    void nameIsCutToWholeCharactersWhileTyping()
    {
        const QString threeByte(30, QChar(0x4E2D)); // 90 bytes in UTF-8
        field("txtTaskNa")->setText(threeByte);
        // Twenty characters take 60 bytes. A twenty-first would make 63, more than the 62 a name
        // may have, so the last two bytes stay unused rather than hold part of a character.
        QCOMPARE(field("txtTaskNa")->text(), QString(20, QChar(0x4E2D)));
        QCOMPARE(field("txtTaskNa")->text().toUtf8().size(), 60);
    }

    void storedOddWindowCountIsKept()
    {
        QTaskInfo odd;
        odd.name = "Odd";
        odd.windowCount = 5;
        QCOMPARE(f.logic->m_schemeTask.AddTask("Odd", odd), 0);
        dlg->InitDialog("Odd");
        QCOMPARE(combo("cmbWndNum")->currentText(), QStringLiteral("5"));
        QCOMPARE(combo("cmbWnd")->count(), 5);
        // Saving without touching the box must write 5 back, although 5 is not among the regular
        // layouts.
        click("btnOk");
        QTaskInfo saved;
        QCOMPARE(f.logic->m_schemeTask.GetATaskInfo("Odd", saved), 0);
        QCOMPARE(saved.windowCount, 5);

        // The odd count is offered only while its task is shown.
        const QStringList layouts{"1", "4", "6", "7", "8", "9", "13", "16"};
        dlg->InitDialog(QString());
        QCOMPARE(items(combo("cmbWndNum")), layouts);
        QCOMPARE(combo("cmbWndNum")->currentText(), QStringLiteral("4"));
        QCOMPARE(combo("cmbWnd")->count(), 4);
        dlg->InitDialog("Odd");
        // The odd count is appended behind the regular layouts, and the same dialog object has to
        // add and remove it as tasks change.
        QCOMPARE(items(combo("cmbWndNum")), layouts + QStringList{"5"});
        QCOMPARE(combo("cmbWndNum")->currentText(), QStringLiteral("5"));
    }
};

// Creates a QApplication, which the widgets need.
QTEST_MAIN(tst_QTaskEditDlg)
#include "tst_QTaskEditDlg.moc"
