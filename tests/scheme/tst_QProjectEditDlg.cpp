/*
 * Drives the project dialog through its named child widgets, as a user would, and checks the table
 * rows, the messages and the project that ends up in the scheme store. Before each test init()
 * stores the tasks A and B and then fills the dialog for a new project. Tests enter values with
 * enterSchedule() or enterTour(), press buttons with click() and compare rows(). Message texts
 * gather in f.messages over a whole test, so their order and number are checked too.
 */
#include "NamedChild.h"
#include "LegibilityCheck.h"
#include "WindowLogicFixture.h"

#include "QProjectEditDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

class tst_QProjectEditDlg : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;
    std::unique_ptr<QProjectEditDlg> dlg;
    // The ids the store gave the two tasks, compared later with the ids inside a saved project.
    int taskA = 0;
    int taskB = 0;

    void click(const char* name) { child<QPushButton>(dlg.get(), name)->click(); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(dlg.get(), name); }
    QTableWidget* table() const { return child<QTableWidget>(dlg.get(), "tableProjectItem"); }
    // The id is read after AddTask(), since the store assigns it during that call.
    int addTask(const QString& name)
    {
        QTaskInfo task;
        task.name = name;
        task.windowCount = 1;
        f.logic->m_schemeTask.AddTask(name, task);
        return task.id;
    }
    // findText() matches the whole name and its case. An unknown name gives -1, which leaves the
    // box without a selection.
    void enterSchedule(const QString& task, int hour, int minute)
    {
        combo("cmbTaskName")->setCurrentIndex(combo("cmbTaskName")->findText(task));
        child<QTimeEdit>(dlg.get(), "timeEdit")->setTime(QTime(hour, minute));
    }
    // The minutes are passed as text so that tests can also enter an empty or out-of-range value.
    void enterTour(const QString& task, const QString& minutes)
    {
        combo("cmbTaskName")->setCurrentIndex(combo("cmbTaskName")->findText(task));
        child<QLineEdit>(dlg.get(), "txtInterval")->setText(minutes);
    }
    QStringList rows() const
    {
        QStringList all;
        // Joins the first two columns, giving "A 08:00:00" in schedule mode and "A 5" in tour
        // mode. Both cells must hold an item, as neither pointer is checked.
        for (int r = 0; r < table()->rowCount(); ++r)
            all << table()->item(r, 0)->text() + QLatin1Char(' ') + table()->item(r, 1)->text();
        return all;
    }

private slots:
    void init()
    {
        f.setUp();
        taskA = addTask("A");
        taskB = addTask("B");
        dlg = std::make_unique<QProjectEditDlg>(nullptr);
        // An empty name starts a new project; the name of a stored project opens that one for
        // editing.
        dlg->InitDialog(QString());
    }
    void cleanup()
    {
        // The dialog works on the fixture's logic, so it has to go before the fixture is torn
        // down.
        dlg.reset();
        f.tearDown();
    }

    void formTextsFitTheirControls()
    {
        dlg->show();
        // Lets the pending show and layout events run, so that the controls have their real sizes
        // when the texts are measured.
        QApplication::processEvents();
        ZORV_VERIFY_TEXTS_WHOLE(dlg.get());
    }

    void scheduleTimesAreUnique()
    {
        enterSchedule("A", 8, 0);
        click("btnAdd");
        // The same task at the same time gives the first message; another task at that time gives
        // the second. Neither adds a row.
        click("btnAdd");
        enterSchedule("B", 8, 0);
        click("btnAdd");
        QCOMPARE(f.messages, QStringList({"The task has existed!", "The task has existed at this time!"}));
        QCOMPARE(rows(), QStringList({"A 08:00:00"}));
        table()->setCurrentCell(0, 0);
        enterSchedule("B", 8, 0);
        click("btnUpdate"); // the row itself is left out of the comparison
        QCOMPARE(rows(), QStringList({"B 08:00:00"}));
    }

    void tourIntervalBounds_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("message");
        // The rows sit on both sides of each limit: 0 and 721 are refused, 1 and 720 accepted. An
        // empty message column stands for acceptance.
        QTest::newRow("empty") << "" << "Please input the interval time!";
        QTest::newRow("0") << "0" << "Please input an integer ranges from 1 to 720!";
        QTest::newRow("721") << "721" << "Please input an integer ranges from 1 to 720!";
        QTest::newRow("1") << "1" << "";
        QTest::newRow("720") << "720" << "";
    }
    void tourIntervalBounds()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, message);
        // The table is still empty, so the mode changes without a question and f.messages holds
        // just what btnAdd reports.
        combo("cmbMode")->setCurrentIndex(QProjectEditDlg::TourMode);
        enterTour("A", minutes);
        click("btnAdd");
        QCOMPARE(f.messages, message.isEmpty() ? QStringList() : QStringList({message}));
        QCOMPARE(table()->rowCount(), message.isEmpty() ? 1 : 0);
    }

    void insertAndUpdateWalk()
    {
        combo("cmbMode")->setCurrentIndex(QProjectEditDlg::TourMode);
        table()->setCurrentCell(-1, -1);
        enterTour("A", "5");
        click("btnInsert"); // no current row: at the top
        enterTour("B", "6");
        click("btnAdd");
        // The table now reads "A 5", "B 6". With row 0 current, the insert lands at row 1, between
        // the two.
        table()->setCurrentCell(0, 0);
        enterTour("A", "7");
        click("btnInsert"); // below the current row
        QCOMPARE(rows(), QStringList({"A 5", "A 7", "B 6"}));
        table()->setCurrentCell(0, 0);
        enterTour("B", "1");
        click("btnUpdate");
        // The update of row 0 moves the selection to row 1, so the next two updates reach rows 1
        // and 2 without selecting them.
        QCOMPARE(table()->currentRow(), 1); // walks down
        enterTour("B", "2");
        click("btnUpdate");
        enterTour("B", "3");
        click("btnUpdate");
        QCOMPARE(table()->currentRow(), 2); // the last row stays selected
        QCOMPARE(rows(), QStringList({"B 1", "B 2", "B 3"}));
    }

    void modeQuestionKeepsOrDropsTheRows()
    {
        // The mode question needs a row that could be lost.
        enterSchedule("A", 9, 0);
        click("btnAdd");
        f.messages.clear();
        // Cancel: the rows stay and the mode box goes back.
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            f.messages << text;
            return QCommon::MsgCancel;
        });
        combo("cmbMode")->setCurrentIndex(QProjectEditDlg::TourMode);
        // A count of one also shows that setting the box back to the schedule does not ask a
        // second time.
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(combo("cmbMode")->currentIndex(), int(QProjectEditDlg::ScheduleMode));
        QCOMPARE(table()->rowCount(), 1);
        QCommon::SetShowMsgInfoHook([](QWidget*, const QString&, int) { return QCommon::MsgOk; });
        combo("cmbMode")->setCurrentIndex(QProjectEditDlg::TourMode);
        QCOMPARE(table()->rowCount(), 0);
    }

    void projectBuiltInBothModes()
    {
        child<QLineEdit>(dlg.get(), "txtProjectNa")->setText("Day");
        enterSchedule("B", 18, 30);
        click("btnAdd");
        click("btnOk");
        QProjectInfo day;
        QCOMPARE(f.logic->m_schemeTask.GetAProjectInfo("Day", day), 0);
        QCOMPARE(day.mode, quint16(0));
        QCOMPARE(day.items.size(), 1);
        QCOMPARE(int(day.items[0].taskId), taskB);
        // The begin time is a full moment in seconds since the epoch: the entered time on the
        // current local date.
        QCOMPARE(QDateTime::fromSecsSinceEpoch(day.items[0].beginTime).time(), QTime(18, 30));
        QCOMPARE(QDateTime::fromSecsSinceEpoch(day.items[0].beginTime).date(), QDate::currentDate());

        // The dialog is used again, so InitDialog() must clear the old row; otherwise the mode
        // change below would ask, and the message list compared further down would not match.
        dlg->InitDialog(QString());
        child<QLineEdit>(dlg.get(), "txtProjectNa")->setText("Tour");
        combo("cmbMode")->setCurrentIndex(QProjectEditDlg::TourMode);
        enterTour("A", "15");
        click("btnAdd");
        enterTour("A", "5");
        click("btnAdd"); // a task may follow itself
        click("btnOk");
        QProjectInfo tour;
        QCOMPARE(f.logic->m_schemeTask.GetAProjectInfo("Tour", tour), 0);
        QCOMPARE(tour.mode, quint16(1));
        QCOMPARE(tour.items.size(), 2);
        QCOMPARE(tour.items[0].runMinutes, 15u);
        QCOMPARE(int(tour.items[1].taskId), taskA);

        dlg->InitDialog(QString());
        child<QLineEdit>(dlg.get(), "txtProjectNa")->setText("Tour");
        click("btnOk");
        QCOMPARE(f.messages, QStringList({"Project has existed!"}));
        dlg->InitDialog("Tour"); // an existing project: name and mode fixed, replaced on OK
        QCOMPARE(table()->rowCount(), 2);
        click("btnOk");
        // Still the one message from before: saving an opened project under its own name does not
        // count as a duplicate.
        QCOMPARE(f.messages.size(), 1);
    }

    void rowTaskMatchesExactlyFirst()
    {
        // "a" differs from "A" in case alone. A lookup that ignores case could stop at "A", so
        // selecting the row must bring back the exact name.
        addTask("a");
        dlg->InitDialog(QString());
        enterSchedule("a", 7, 0);
        click("btnAdd");
        table()->setCurrentCell(0, 0);
        QCOMPARE(combo("cmbTaskName")->currentText(), QStringLiteral("a"));
    }
};

QTEST_MAIN(tst_QProjectEditDlg)
#include "tst_QProjectEditDlg.moc"
