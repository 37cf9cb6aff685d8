#include "OnScreenWindow.h"
#include "WindowLogicFixture.h"

#include "QProjectEditDlg.h"
#include "QSchemeManageDlg.h"
#include "QTaskEditDlg.h"
#include "QTextRoom.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>

#include <memory>

namespace {

constexpr quint32 kSite = 1001;
constexpr quint32 kLong = 1002;
const QString kLongName = OnScreenWindow::LongestName();
// Task and project names may take 62 bytes.
const QString kLongTask = QStringLiteral("Night tour of the loading bays and the north gate 1234567890");
// The task a project shows first: a combo box holds it whole; the long one shows whole in its list.
const QString kFirstTask = QStringLiteral("Bay tour");
const QString kSiteTask = QStringLiteral("Front entrance");
const QString kSiteSchedule = QStringLiteral("Weekday hours");
const QString kSiteTour = QStringLiteral("Day tour");
// A project name of 62 bytes, the most a name may have.
const QString kLongProject = QStringLiteral("Weekend tour of the loading bays and the north gate 1234567890");
// A project whose first task has the longest name.
const QString kLongFirst = QStringLiteral("Long name first");

} // namespace

// The scheme windows holding long names, a task of sixteen cameras and projects of both modes, on
// screen with the program's font and style sheet.
class tst_SchemeWindowsOnScreen : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;

    // A task of one camera per window, the cameras the device's channels in turn.
    void addTask(const QString& name, quint32 deviceId, int windows, int stay)
    {
        QTaskInfo task;
        task.name = name;
        task.windowCount = windows;
        for (int w = 0; w < windows; ++w) {
            QTaskChannelInfo camera;
            camera.deviceId = deviceId;
            camera.channel = w;
            camera.stay = stay;
            camera.preset = 128;
            camera.stream = w % 2;
            task.channels[w] = {camera};
        }
        QCOMPARE(f.logic->m_schemeTask.AddTask(name, task), 0);
    }
    // A project of the given tasks, each at 23:59:59 or for 720 minutes.
    void addProject(const QString& name, int mode, const QStringList& tasks)
    {
        QProjectInfo project;
        project.name = name;
        project.mode = quint16(mode);
        for (const QString& taskName : tasks) {
            QTaskInfo task;
            QCOMPARE(f.logic->m_schemeTask.GetATaskInfo(taskName, task), 0);
            QProjectItem item;
            item.taskId = quint32(task.id);
            item.beginTime = quint32(QDateTime(QDate::currentDate(), QTime(23, 59, 59)).toSecsSinceEpoch());
            item.runMinutes = 720;
            project.items << item;
        }
        QCOMPARE(f.logic->m_schemeTask.AddProject(name, project), 0);
    }

    // The window as the operator opens it, on the site's task or project.
    std::unique_ptr<QWidget> openOnSite(const QString& window)
    {
        const bool longest = window.endsWith(QLatin1String("longest names"));
        if (window.startsWith(QLatin1String("task editor"))) {
            auto dlg = std::make_unique<QTaskEditDlg>(nullptr);
            dlg->InitDialog(longest ? kLongTask : kSiteTask);
            dlg->_ShowCenter();
            return dlg;
        }
        if (window.startsWith(QLatin1String("project editor"))) {
            auto dlg = std::make_unique<QProjectEditDlg>(nullptr);
            dlg->InitDialog(longest ? kLongFirst : window.endsWith(QLatin1String("tour")) ? kSiteTour : kSiteSchedule);
            dlg->_ShowCenter();
            return dlg;
        }
        auto dlg = std::make_unique<QSchemeManageDlg>(nullptr);
        dlg->Init();
        const bool projects = window.endsWith(QLatin1String("projects"));
        dlg->findChild<QTabWidget*>()->setCurrentIndex(projects ? 1 : 0);
        auto* list = dlg->findChild<QListWidget*>(projects ? "lstCtrlProject" : "lstCtrlTask");
        const QString entry = projects ? kSiteTour : longest ? kLongTask : kSiteTask;
        const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
        if (found.size() == 1)
            list->setCurrentItem(found.first());
        dlg->_ShowCenter();
        return dlg;
    }

private slots:
    void init()
    {
        f.setUp();
        OnScreenWindow::UseSkinAndLook(f.appDir);
        const QStringList names = OnScreenWindow::ChannelNames(16);
        f.addDevice(kLong, kLongName, 16, 0, "NVR", names);
        addTask(kFirstTask, kLong, 4, 999);
        addTask(kLongTask, kLong, 16, 999);
        addProject(QStringLiteral("Schedule by day"), 0, {kFirstTask, kLongTask});
        addProject(QStringLiteral("Tour of the yard"), 1, {kFirstTask, kLongTask});
        // A site as an operator names it.
        f.addDevice(kSite, QStringLiteral("Entrance"), 4, 0, "DVR",
                    {QStringLiteral("Door"), QStringLiteral("Car park"), QStringLiteral("Gate"), QStringLiteral("Lobby")});
        addTask(kSiteTask, kSite, 4, 43200);
        addProject(kSiteSchedule, 0, {kSiteTask, kFirstTask});
        addProject(kSiteTour, 1, {kSiteTask, kFirstTask});
        addProject(kLongFirst, 1, {kLongTask, kSiteTask});
        addProject(kLongProject, 0, {kSiteTask});
    }
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        f.tearDown();
    }

    void schemeManagerShowsWholeTexts_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("entry");
        QTest::newRow("tasks") << 0 << kLongTask;
        QTest::newRow("schedule project") << 1 << "Schedule by day";
        QTest::newRow("tour project") << 1 << "Tour of the yard";
    }
    void schemeManagerShowsWholeTexts()
    {
        QFETCH(int, tab);
        QFETCH(QString, entry);
        QSchemeManageDlg dlg(nullptr);
        dlg.Init();
        dlg.findChild<QTabWidget*>()->setCurrentIndex(tab);
        auto* list = dlg.findChild<QListWidget*>(tab == 0 ? "lstCtrlTask" : "lstCtrlProject");
        QVERIFY(list);
        const QList<QListWidgetItem*> found = list->findItems(entry, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        list->setCurrentItem(found.first());
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("scheme-manager-%1").arg(QTest::currentDataTag())));
        ZORV_VERIFY_ON_SCREEN(&dlg);
        // Names wider than the list (the 60-byte task) are read whole in their tooltips.
        const QStringList cut = LegibilityCheck::CutAtViewport(list);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void taskEditorShowsWholeTexts()
    {
        QTaskEditDlg dlg(nullptr);
        dlg.InitDialog(kLongTask);
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("task-editor")));
        ZORV_VERIFY_ON_SCREEN(&dlg);
    }

    void projectEditorShowsWholeTexts_data()
    {
        QTest::addColumn<QString>("project");
        QTest::newRow("schedule") << "Schedule by day";
        QTest::newRow("tour") << "Tour of the yard";
    }
    void projectEditorShowsWholeTexts()
    {
        QFETCH(QString, project);
        QProjectEditDlg dlg(nullptr);
        dlg.InitDialog(project);
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("project-editor-%1").arg(QTest::currentDataTag())));
        ZORV_VERIFY_ON_SCREEN(&dlg);
    }

    // A task name wider than the task box shows its start and end, the whole name as the tooltip.
    void projectEditorShowsALongTaskName()
    {
        QProjectEditDlg dlg(nullptr);
        dlg.InitDialog(kLongFirst);
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("project-editor-long-task")));
        auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("cmbTaskName"));
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), kLongTask);
        const QString shown = QTextRoom::OneLineText(combo);
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        QVERIFY2(cut >= 6 && shown.size() - cut - 1 >= 6, qPrintable(shown));
        QVERIFY(kLongTask.startsWith(shown.left(cut)));
        QVERIFY(kLongTask.endsWith(shown.mid(cut + 1)));
        QCOMPARE(combo->toolTip(), kLongTask);
        ZORV_VERIFY_ON_SCREEN(&dlg);

        combo->setCurrentText(kSiteTask); // a name that fits shows whole, without a tooltip
        QCOMPARE(QTextRoom::OneLineText(combo), kSiteTask);
        QVERIFY(combo->toolTip().isEmpty());
    }

    // A stored name wider than its field shows its start, the whole name as the field's tooltip.
    void longNamesShownFromTheirStart()
    {
        QTaskEditDlg task(nullptr);
        task.InitDialog(kLongTask);
        QProjectEditDlg project(nullptr);
        project.InitDialog(kLongProject);
        const QList<QPair<QLineEdit*, QString>> fields{
            {task.findChild<QLineEdit*>(QStringLiteral("txtTaskNa")), kLongTask},
            {task.findChild<QLineEdit*>(QStringLiteral("txtDevNa")), kLongName},
            {task.findChild<QLineEdit*>(QStringLiteral("txtChnnlNa")), kLongName},
            {project.findChild<QLineEdit*>(QStringLiteral("txtProjectNa")), kLongProject},
        };
        for (const auto& [field, name] : fields) {
            QVERIFY(field);
            QCOMPARE(field->text(), name);
            QCOMPARE(field->cursorPosition(), 0);
            QCOMPARE(field->toolTip(), name);
        }
    }

    // Labels level with their fields, gaps between framed controls, buttons and fields clear of
    // their group's frame, every titled column in sight, and every text whole.
    void spacedWithASitesNames_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* window : {"manager tasks", "manager tasks, longest names", "manager projects", "task editor",
                                   "task editor, longest names", "project editor schedule", "project editor tour",
                                   "project editor, longest names"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }
    void spacedWithASitesNames()
    {
        QFETCH(QString, window);
        const std::unique_ptr<QWidget> dlg = openOnSite(window);
        const QString picture = QStringLiteral("site-%1").arg(window).replace(QRegularExpression("[ ,]+"), "-");
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(dlg.get(), picture));
        // A window that widens to its columns does so once they have followed their texts.
        QTRY_VERIFY2(LegibilityCheck::OutOfSight(dlg.get()).isEmpty(),
                     qPrintable(LegibilityCheck::OutOfSight(dlg.get()).join(QLatin1Char('\n'))));
        QVERIFY(OnScreenWindow::KeepPicture(dlg.get(), picture));
        ZORV_VERIFY_ON_SCREEN(dlg.get());
        ZORV_VERIFY_SPACED(dlg.get());
        const QStringList bands = LegibilityCheck::EmptyBandsInGroups(dlg.get());
        QVERIFY2(bands.isEmpty(), qPrintable(bands.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_SchemeWindowsOnScreen)
#include "tst_SchemeWindowsOnScreen.moc"
