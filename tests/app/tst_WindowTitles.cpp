/*
 * Builds eight kinds of window one at a time and compares the title each gives the desktop with
 * the labels lying directly on it. The rows carry a factory, not a window, because Qt Test runs
 * the _data function before init(). So each window is constructed after the fixture's setUp() and
 * destroyed before its tearDown().
 */
#include "WindowLogicFixture.h"

#include "QAlarmConfigDlg.h"
#include "QAlarmLinkVideoDlg.h"
#include "QDevAlarmHistoryDlg.h"
#include "QDevManagerDlg.h"
#include "QProjectEditDlg.h"
#include "QRecordManageDlg.h"
#include "QSchemeManageDlg.h"
#include "QTaskEditDlg.h"

#include <QLabel>

#include <functional>
#include <memory>

using WindowFactory = std::function<QWidget*()>;
// Test columns are stored by meta type, so addColumn and QFETCH need the factory type to be one.
Q_DECLARE_METATYPE(WindowFactory)

// A skinned window has no frame of its own: the desktop (a window list, Alt+Tab) knows it only by the
// title it is given, which must be the text of its own title bar.
class tst_WindowTitles : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;

    template <typename Window>
    static WindowFactory make()
    {
        // The window has no parent, so whoever calls the factory must delete it.
        return [] { return new Window(nullptr); };
    }

private slots:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    void topLevelWindowTellsItsTitleBarText_data()
    {
        QTest::addColumn<WindowFactory>("build");
        QTest::addColumn<QString>("title");
        QTest::newRow("device manager") << make<QDevManagerDlg>() << "Device Manage";
        QTest::newRow("playback") << make<QRecordManageDlg>() << "Playback";
        QTest::newRow("scheme manager") << make<QSchemeManageDlg>() << "Scheme Task Config";
        QTest::newRow("task editor") << make<QTaskEditDlg>() << "Task Edit";
        QTest::newRow("project editor") << make<QProjectEditDlg>() << "Project Edit";
        QTest::newRow("alarm-linked video") << make<QAlarmLinkVideoDlg>() << "Alarm Link Video";
        QTest::newRow("alarm history") << make<QDevAlarmHistoryDlg>() << "Alarm Record";
        QTest::newRow("alarm configuration") << make<QAlarmConfigDlg>() << "AlarmConfig";
    }
    void topLevelWindowTellsItsTitleBarText()
    {
        QFETCH(WindowFactory, build);
        QFETCH(QString, title);
        // Owned here, so the window also goes when a check below returns early.
        std::unique_ptr<QWidget> window(build());
        QVERIFY(window->isWindow());
        QCOMPARE(window->windowTitle(), title);
        QStringList labels;
        // Direct children only: the same text on a label deeper inside a panel does not count.
        for (const QLabel* label : window->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            labels << label->text();
        QVERIFY2(labels.contains(title), qPrintable(labels.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(tst_WindowTitles)
#include "tst_WindowTitles.moc"
