// The whole main window as the operator sees it: the real SDK and player against devsim, devices
// with the longest names and their alarm outputs in the expanded device tree, four live panes, the
// program's font and style sheet, maximised and at the skin's size, with each right-bar panel
// expanded in turn.
#include "MainWindowFixtureBase.h"
#include "OnScreenWindow.h"

#include "DevsimProcess.h"
#include "QDevTreeWidget.h"
#include "QRightBar.h"
#include "QTitleBar.h"
#include "QToolInfor.h"
#include "Utf8Field.h"

#include <QApplication>
#include <QtTest>

namespace {

// A recorder whose first channel has the longest name a channel can have, a camera and a video
// server, each with alarm inputs and outputs.
const char kDevices[] = R"([entrance]
port=0
users=admin:admin
typeCode=1
channels=4
alarmInputs=2
alarmOutputs=2
channelNames=Warehouse loading bay north 12AB, Car park, Gate, Lobby
size=qcif
fps=5
loopSeconds=1
recordDays=0

[office]
port=0
users=admin:admin
typeCode=20
channels=1
alarmInputs=1
alarmOutputs=1
channelNames=Office
size=qcif
fps=5
loopSeconds=1
recordDays=0

[warehouse]
port=0
users=admin:admin
typeCode=31
channels=2
alarmInputs=1
alarmOutputs=1
channelNames=Loading bay south camera 0000001, Bay 2
size=qcif
fps=5
loopSeconds=1
recordDays=0
)";

struct SimDevice
{
    quint32 id;
    const char* title;
    const char* type;
    const char* simName;
};

const SimDevice kSimDevices[] = {
    {1001, "Entrance", "DVR", "entrance"},
    {1002, "Office camera", "IPC", "office"},
    {1003, "Warehouse loading bay north 12AB", "NVR", "warehouse"},
};

} // namespace

class MainWindowOnScreen : public MainWindowFixtureBase
{
public:
    DevsimProcess sim;

    QString open()
    {
        if (!sim.start(QString::fromLatin1(kDevices)))
            return sim.error();
        setUpLogic(true);
        if (QTest::currentTestFailed())
            return QStringLiteral("the skin could not be put in the application folder");
        for (const SimDevice& d : kSimDevices) {
            if (const QString error = addAndLogin(d); !error.isEmpty())
                return error;
        }
        LegibilityCheck::UseProgramLook();
        openWindow();
        return QString();
    }

    void close()
    {
        qApp->setStyleSheet(QString());
        tearDownWindow();
        sim.stop();
    }

private:
    QString addAndLogin(const SimDevice& d)
    {
        QDevInfo dev;
        dev.nDevId = d.id;
        dev.strTitle = QString::fromLatin1(d.title);
        Utf8Field::copy(dev.szDevType, d.type);
        Utf8Field::copy(dev.szIp, "127.0.0.1");
        Utf8Field::copy(dev.szUser, "admin");
        Utf8Field::copy(dev.szPassword, "admin");
        dev.nPort = quint16(sim.port(QString::fromLatin1(d.simName)));
        if (const int added = logic->m_devManager.AddDevice(dev); added != 0)
            return QStringLiteral("AddDevice %1: %2").arg(d.title).arg(added);
        if (const int login = logic->DeviceLogin(d.id); login != 0)
            return QStringLiteral("DeviceLogin %1: %2").arg(d.title).arg(login);
        return QString();
    }
};

class tst_MainWindowOnScreen : public QObject
{
    Q_OBJECT

    MainWindowOnScreen m_window;

    QZorvClientDlg* main() const { return m_window.dlg(); }

    const QLabel* paneTitle(int pane) const
    {
        for (const QLabel* label : main()->findChildren<QLabel*>()) {
            if (label->accessibleName() == QStringLiteral("Pane title %1").arg(pane + 1))
                return label;
        }
        return nullptr;
    }

    bool showAt(bool maximised)
    {
        if (maximised)
            main()->_ShowMaximized();
        else
            main()->_ShowCenter();
        if (!QTest::qWaitForWindowExposed(main()))
            return false;
        const QSize expected = maximised ? QSize(1920, 1080) : main()->skinSize();
        return QTest::qWaitFor([&] { return main()->size() == expected; });
    }

    // Expands the right-bar panel (or collapses every panel for -1) and waits until the column
    // has settled.
    bool expandPanel(int index)
    {
        QRightBar* bar = main()->GetRightBar();
        const QVector<QToolInfor>& panels = bar->Panels();
        for (int i = 0; i < panels.size(); ++i) {
            if (panels[i].pWidget->height() != panels[i].szMin.height())
                QMetaObject::invokeMethod(panels[i].pWidget, "on_expand"); // collapses it
        }
        if (index < 0)
            return true;
        QWidget* panel = panels[index].pWidget;
        QMetaObject::invokeMethod(panel, "on_expand");
        const int expanded = panels[index].szMax.height();
        if (!QTest::qWaitFor([&] { return panel->height() == expanded; }))
            return false;
        QCoreApplication::processEvents(); // fits that wait for the next turn of the event loop
        return true;
    }

private slots:
    void initTestCase()
    {
        const QString error = m_window.open();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(showAt(true));
        m_window.grid()->ChangeVideoWndNum(4);
        for (int pane = 0; pane < 4; ++pane) {
            const SimDevice& d = kSimDevices[pane < 2 ? 0 : pane - 1];
            QCOMPARE(main()->OpenReal(pane, d.id, pane < 2 ? pane : 0, 0, false, false, false), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_window.title(0).contains(QLatin1String("Kbps")), 15000);
        main()->GetRightBar()->DevTree()->expandAll();
    }

    void cleanupTestCase() { m_window.close(); }

    // Every panel in turn expanded (the others collapsed to their title bands), and all collapsed.
    void everyTextWholeAndApart_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<int>("panel");
        const char* const panels[] = {"device list", "PTZ pad", "PTZ panel", "tools", "settings"};
        for (const bool maximised : {true, false}) {
            const char* size = maximised ? "maximised" : "normal";
            for (int panel = 0; panel < 5; ++panel)
                QTest::addRow("%s, %s", size, panels[panel]) << maximised << panel;
            QTest::addRow("%s, all collapsed", size) << maximised << -1;
        }
    }
    void everyTextWholeAndApart()
    {
        QFETCH(bool, maximised);
        QFETCH(int, panel);
        QVERIFY(showAt(maximised));
        QVERIFY(expandPanel(panel));
        QVERIFY(OnScreenWindow::KeepPicture(main(), QString::fromLatin1(QTest::currentDataTag())
                                                        .replace(QLatin1String(", "), QLatin1String("-"))
                                                        .replace(QLatin1Char(' '), QLatin1Char('-'))));
        ZORV_VERIFY_ON_SCREEN(main());
        if (panel == 0) {
            const QStringList cut = LegibilityCheck::CutAtViewport(main()->GetRightBar()->DevTree());
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        }
    }

    // Every pane's title in every layout: whole, or (a name too long for a small pane) its start and
    // its rates with the whole title as its tooltip.
    void paneTitlesWhole_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<int>("panes");
        for (const bool maximised : {true, false}) {
            for (const int panes : {1, 4, 9, 16})
                QTest::addRow("%s, %d panes", maximised ? "maximised" : "normal", panes) << maximised << panes;
        }
    }
    void paneTitlesWhole()
    {
        QFETCH(bool, maximised);
        QFETCH(int, panes);
        QVERIFY(showAt(maximised));
        m_window.grid()->ChangeVideoWndNum(panes);
        QTest::qWait(1100); // the titles' next turn of the rate timer
        QVERIFY(OnScreenWindow::KeepPicture(main(), QStringLiteral("%1-%2-panes").arg(maximised ? "maximised" : "normal").arg(panes)));
        QStringList faults = LegibilityCheck::ClippedTexts(main());
        for (int pane = 0; pane < 4; ++pane) {
            const QLabel* title = paneTitle(pane);
            const QString whole = title->toolTip().isEmpty() ? title->text() : title->toolTip();
            const QString rates = whole.section(QLatin1Char(']'), -1).trimmed();
            if (!rates.contains(QLatin1String(" Kbps ")) || !title->text().trimmed().endsWith(rates))
                faults << QStringLiteral("pane %1 shows \"%2\" of \"%3\"").arg(pane).arg(title->text(), whole);
        }
        m_window.grid()->ChangeVideoWndNum(4);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The bottom border of the title bar and of each collapsed panel's title band runs unbroken
    // under the title: a title label's box must not cover it.
    void titleBordersWhole_data()
    {
        QTest::addColumn<int>("panel"); // -1: the title bar
        QTest::newRow("title bar") << -1;
        const char* const panels[] = {"device list", "PTZ pad", "PTZ panel", "tools", "settings"};
        for (int panel = 0; panel < 5; ++panel)
            QTest::newRow(panels[panel]) << panel;
    }
    void titleBordersWhole()
    {
        QFETCH(int, panel);
        QVERIFY(showAt(true));
        QVERIFY(expandPanel(-1));
        QWidget* bar = panel < 0 ? static_cast<QWidget*>(main()->GetTitleBar())
                                 : main()->GetRightBar()->Panels()[panel].pWidget;
        const QImage shot = bar->grab().toImage();
        const int bottom = shot.height() - 1;
        const QRgb border = shot.pixel(shot.width() - 1, bottom);
        for (int x = 0; x < shot.width(); ++x)
            QVERIFY2(shot.pixel(x, bottom) == border, qPrintable(QStringLiteral("broken at x %1").arg(x)));
    }
};

QTEST_MAIN(tst_MainWindowOnScreen)
#include "tst_MainWindowOnScreen.moc"
