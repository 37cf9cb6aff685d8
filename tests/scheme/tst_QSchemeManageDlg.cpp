/*
 * Checks the scheme manager dialog against the fixture's scheme store: what it lists, what it says
 * about each camera, and when a change is refused, saved or taken back. Tests put tasks in the
 * store with addTask() and then call dlg->Init(), which fills the widgets from it. Buttons act on
 * that same store, so results are read both from the widgets and from f.logic. Refusals and errors
 * arrive in f.messages, the notice of a successful save in f.notices.
 */
#include "NamedChild.h"
#include "LegibilityCheck.h"
#include "WindowLogicFixture.h"

#include "QSchemeManageDlg.h"
#include "QSysRuntimeInfo.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

class tst_QSchemeManageDlg : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;
    std::unique_ptr<QSchemeManageDlg> dlg;

    void click(const char* name) { child<QPushButton>(dlg.get(), name)->click(); }
    QStringList tasksListed() const
    {
        QStringList names;
        auto* list = child<QListWidget>(dlg.get(), "lstCtrlTask");
        for (int i = 0; i < list->count(); ++i)
            names << list->item(i)->text();
        return names;
    }
    // Stores a task of four windows with a single camera, at key 1. A preset of -1 means none, and
    // stream 1 is shown as "Extra Stream".
    void addTask(const QString& name, quint32 device, int channel, int preset)
    {
        QTaskInfo task;
        task.name = name;
        task.windowCount = 4;
        QTaskChannelInfo camera;
        camera.deviceId = device;
        camera.channel = channel;
        camera.stay = 15;
        camera.preset = preset;
        camera.stream = 1;
        task.channels[1] = {camera};
        // A failed QCOMPARE returns from this helper only; the calling test is marked as failed
        // but runs on.
        QCOMPARE(f.logic->m_schemeTask.AddTask(name, task), 0);
    }
    QString schemeFile() const { return f.settings().sysConfig.strSchemeTaskXmlPath; }

private slots:
    void init()
    {
        f.setUp();
        f.addDevice(1001, "Gate", 4, 0);
        dlg = std::make_unique<QSchemeManageDlg>(nullptr);
    }
    void cleanup()
    {
        // Same order as in the other dialog tests: the dialog ends while the logic it uses still
        // exists.
        dlg.reset();
        f.tearDown();
    }

    void formTextsFitTheirControls()
    {
        dlg->show();
        QApplication::processEvents();
        ZORV_VERIFY_TEXTS_WHOLE(dlg.get());
    }

    void runningEntriesCannotChange_data()
    {
        QTest::addColumn<int>("runState");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("refused");
        // A refusal needs both a matching name and a run that is going on or paused. A name left
        // over from a stopped run blocks nothing.
        QTest::newRow("running, same name") << int(QSysRuntimeInfo::Running) << "A" << "A" << true;
        QTest::newRow("paused, same name") << int(QSysRuntimeInfo::Paused) << "A" << "A" << true;
        QTest::newRow("running, other name") << int(QSysRuntimeInfo::Running) << "B" << "A" << false;
        QTest::newRow("stopped, remembered name") << int(QSysRuntimeInfo::Stopped) << "A" << "A" << false;
    }
    void runningEntriesCannotChange()
    {
        QFETCH(int, runState);
        QFETCH(QString, name);
        QFETCH(QString, running);
        QFETCH(bool, refused);
        // The refusal rules are static functions of their arguments, so they are tested without
        // filling the dialog. An empty string means the change is allowed.
        QCOMPARE(QSchemeManageDlg::TaskChangeRefusal(true, name, runState, running),
                 refused ? QStringLiteral("The task is running now!") : QString());
        QCOMPARE(QSchemeManageDlg::ProjectChangeRefusal(true, name, runState, running),
                 refused ? QStringLiteral("The project is running now!") : QString());
        // Without a selection the request to select one comes first, whatever the run state and
        // names are.
        QCOMPARE(QSchemeManageDlg::TaskChangeRefusal(false, name, runState, running), QStringLiteral("Please select a task!"));
        QCOMPARE(QSchemeManageDlg::ProjectChangeRefusal(false, name, runState, running),
                 QStringLiteral("Please select a project item!"));
    }

    void detailTableShowsTheCameras()
    {
        addTask("Doors", 1001, 2, 7);
        addTask("Yard", 4242, 0, -1); // a device not in the list
        dlg->Init();
        auto* table = child<QTableWidget>(dlg.get(), "tableCtrlMonitorItem");
        // Init() has already selected the first task, so the table shows Doors without a click.
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("2"));
        // The channel counts from 0 in the identifier and from 1 in the camera name: channel 2
        // gives "1001_2" but "Gate cam 3".
        QCOMPARE(table->item(0, 2)->text(), QStringLiteral("1001_2"));
        QCOMPARE(table->item(0, 3)->text(), QStringLiteral("Gate"));
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("Gate cam 3"));
        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("7"));
        QCOMPARE(table->item(0, 7)->text(), QStringLiteral("Extra Stream"));
        child<QListWidget>(dlg.get(), "lstCtrlTask")->setCurrentRow(1);
        // Device 4242 is unknown, so its name cell stays empty, but the camera still has its row.
        QCOMPARE(table->item(0, 3)->text(), QString());
        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("N/A"));
    }

    void deleteThenCancelRestoresTheFile()
    {
        addTask("Doors", 1001, 0, -1);
        addTask("Yard", 1001, 1, -1);
        dlg->Init();
        // Puts both tasks on disk, the state that Cancel has to bring back after the deletion.
        click("btnOk");
        QCOMPARE(f.notices, QStringList({"Prompt: Scheme Task Config Successfully saved!"}));
        QVERIFY(QFile::exists(schemeFile()));

        dlg->Init();
        click("btnTaskDelete");
        QCOMPARE(tasksListed(), QStringList({"Yard"}));
        // The deletion reaches the store at once, before OK, which is why Cancel must undo it
        // there and not just in the list.
        QVERIFY(!f.logic->m_schemeTask.TaskIsExisted("Doors"));
        click("btnCancel");
        QVERIFY(f.logic->m_schemeTask.TaskIsExisted("Doors"));
        dlg->Init();
        QCOMPARE(tasksListed(), QStringList({"Doors", "Yard"}));
    }

    void runningTaskIsNotDeleted()
    {
        addTask("Doors", 1001, 0, -1);
        // The run is only pretended by filling in the record. State and name are both needed, as
        // the refusal compares both.
        f.logic->m_sysRuntimeInfo.nRunState = QSysRuntimeInfo::Running;
        f.logic->m_sysRuntimeInfo.strTaskName = QStringLiteral("Doors");
        dlg->Init();
        click("btnTaskDelete");
        click("btnTaskModify");
        QCOMPARE(f.messages, QStringList({"The task is running now!", "The task is running now!"}));
        QVERIFY(f.logic->m_schemeTask.TaskIsExisted("Doors"));
        f.logic->m_sysRuntimeInfo = QSysRuntimeInfo();
    }

    void failedWriteKeepsTheDialogWithoutNotice()
    {
        addTask("Doors", 1001, 0, -1);
        // WriteSchemeTaskInfo() takes no path and writes to the one last read. The folder
        // "missing" does not exist, so the later save must fail. The task is added again so that
        // the store holds it after this read.
        f.logic->m_schemeTask.ReadSchemeTaskInfo(f.appDir + QStringLiteral("/missing/SchemeTask.xml"));
        addTask("Doors", 1001, 0, -1);
        dlg->Init();
        // The dialog has to be on screen first, or the check that it stays visible after the
        // failed save could not pass.
        dlg->show();
        click("btnOk");
        QCOMPARE(f.messages, QStringList({"The scheme tasks could not be saved!"}));
        QVERIFY(f.notices.isEmpty());
        QVERIFY(dlg->isVisible());
    }
};

QTEST_MAIN(tst_QSchemeManageDlg)
#include "tst_QSchemeManageDlg.moc"
