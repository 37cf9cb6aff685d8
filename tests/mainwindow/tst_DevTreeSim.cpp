// The device tree in the real main window with the real SDK and player against devsim: the tree of
// logged-in devices with their channels, and a channel dragged with a real drag (X input through
// xdotool) onto pane 2, which then plays it.

#include "QDevTreeWidget.h"
#include "QRightBar.h"
#include "QRightBarDevList.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"

#include "SkinnedAppDir.h"

#include "DevsimProcess.h"
#include "QPaneWall.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QProcess>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// The section names are the keys by which m_sim.port() gives each recorder's port. Channel numbers
// follow the order of channelNames from 0, so "Car park" is channel 1 of the entrance, which the
// drag test relies on.
const char* kConfig = R"([entrance]
port=0
users=admin:admin
typeCode=1
channels=3
alarmOutputs=1
channelNames=Door, Car park, Gate
streams=main, extra1
size=qcif
fps=25
loopSeconds=1
recordDays=0

[office]
port=0
users=admin:admin
typeCode=20
channels=1
channelNames=Office
alarmOutputs=0
size=qcif
fps=25
loopSeconds=1
recordDays=0
)";

// Writes an item as text[icon name] and, when it has children, adds them in braces by calling
// itself on each. A leaf gives Door[CameraClosed]; a parent gives
// DVR[DVR]{Entrance[DevLogin]{...}}. One string comparison thus checks names, icons, order and
// nesting together.
QString dump(const QTreeWidgetItem* item)
{
    QString text = QStringLiteral("%1[%2]").arg(item->text(0), item->data(0, QDevTreeWidget::IconNameRole).toString());
    QStringList children;
    for (int i = 0; i < item->childCount(); ++i)
        children.append(dump(item->child(i)));
    return children.isEmpty() ? text : text + QLatin1Char('{') + children.join(QLatin1String(", ")) + QLatin1Char('}');
}

QZorvLogic* logic()
{
    return Singleton<QZorvLogic>::instance();
}

// The result of GetDevice is not checked, so an unknown id is not reported here.
QDevInfo device(quint32 id)
{
    QDevInfo dev;
    logic()->GetDevice(id, dev);
    return dev;
}

// The rectangle is in the widget's own coordinates; the result is in screen coordinates, which
// xdotool needs.
QPoint screenCentre(QWidget* widget, const QRect& rect)
{
    return widget->mapToGlobal(rect.center());
}

} // namespace

// Both tests share the devsim process, the logins and the window made in initTestCase. Qt Test
// runs them in the order declared, and the tree test must come first: it expects each camera
// closed, while the drag test leaves one open.
class tst_DevTreeSim : public QObject
{
    Q_OBJECT

private:
    DevsimProcess m_sim;
    std::unique_ptr<QZorvClientDlg> m_main;

    // Registers the device, then logs it in by id, so devsim must already be running. A failed
    // QCOMPARE returns only from this helper; initTestCase goes on with the test marked as failed.
    void addSimDevice(quint32 id, const char* name, const char* type, const QString& simName)
    {
        QDevInfo dev;
        dev.nDevId = id;
        dev.strTitle = QString::fromLatin1(name);
        std::strcpy(dev.szDevType, type);
        std::strcpy(dev.szIp, "127.0.0.1");
        dev.nPort = quint16(m_sim.port(simName));
        std::strcpy(dev.szUser, "admin");
        std::strcpy(dev.szPassword, "admin");
        QCOMPARE(logic()->m_devManager.AddDevice(dev), 0);
        QCOMPARE(logic()->DeviceLogin(id), 0);
    }

private slots:
    // devsim starts first because its ports go into the device records. The application folder is
    // set before the first call to logic() creates the singleton, and both devices are logged in
    // before the window is built.
    void initTestCase()
    {
        QVERIFY2(m_sim.start(QString::fromLatin1(kConfig)), qPrintable(m_sim.error()));
        QSystemInfo::SetApplicationDir(SkinnedAppDir::make());
        addSimDevice(1001, "Entrance", "DVR", QStringLiteral("entrance"));
        addSimDevice(1003, "Office camera", "IPC", QStringLiteral("office"));
        m_main = std::make_unique<QZorvClientDlg>();
        theApp.SetMainDlg(m_main.get());
        m_main->setGeometry(0, 0, 1280, 800);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    // The window is taken out of theApp before it is destroyed, so no dangling pointer stays
    // there. The panes are stopped while the logic still exists, and devsim goes last, after its
    // clients.
    void cleanupTestCase()
    {
        theApp.SetMainDlg(nullptr);
        m_main.reset();
        for (int pane = 0; pane < QZorvLogic::m_nVideoWndMaxCount; ++pane)
            logic()->StopRealWndPlay(pane, -1, false);
        Singleton<QZorvLogic>::unInstance();
        Singleton<QSystemInfo>::unInstance();
        m_sim.stop();
    }

    void treeShowsTheLoggedInDevicesWithTheirChannels()
    {
        QDevTreeWidget* tree = m_main->GetRightBar()->DevTree();
        QCOMPARE(tree->topLevelItemCount(), 2);
        // The alarm output's name is not in the configuration, so the expected text takes it from
        // the device record.
        QCOMPARE(dump(tree->topLevelItem(0)),
                 QStringLiteral("DVR[DVR]{Entrance[DevLogin]{Door[CameraClosed], Car park[CameraClosed], "
                                "Gate[CameraClosed], Alarm Output[DevLogin]{%1[AlarmOutputClosed]}}}")
                     .arg(device(1001).alarmOutInfo[0].strName));
        // A one-channel camera has no channel node below it: its own item carries the camera icon.
        QCOMPARE(dump(tree->topLevelItem(1)), QStringLiteral("IPC[IPC]{Office camera[CameraClosed]}"));
    }

    void channelDraggedOntoPaneTwoPlaysThere()
    {
        QRightBar* bar = m_main->GetRightBar();
        // The operator opens the device list and the device's node.
        bar->DevListPanel()->on_expand();
        QDevTreeWidget* tree = bar->DevTree();
        tree->expandAll();
        // The path is type node DVR, then Entrance, then its second channel.
        QTreeWidgetItem* carPark = tree->topLevelItem(0)->child(0)->child(1);
        tree->scrollToItem(carPark);
        // Lets the pending expand, scroll and layout work finish; the item's rectangle read next
        // could otherwise be out of date.
        QApplication::processEvents();
        // Near the item's left end: a long name reaches past the viewport.
        const QRect itemRect = tree->visualItemRect(carPark);
        const QPoint from = tree->viewport()->mapToGlobal(QPoint(itemRect.left() + 30, itemRect.center().y()));

        QPaneWall* grid = m_main->GetRealPaneWall();
        QWidget* pane2 = QWidget::find(grid->GetHWND(2));
        QVERIFY(pane2);
        const QPoint to = screenCentre(pane2, pane2->rect());

        QProcess xdotool;
        // Real input is needed to take the drag through the window system. After the press, a move
        // of 20 pixels to the left goes past the distance at which Qt starts a drag. The pointer
        // then stops 20 pixels beside the target before reaching it, so the pane sees a move as
        // well as an entry. The pauses give the application time to handle each step.
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                       QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1"),
                       QStringLiteral("mousemove"), QString::number(from.x() - 20), QString::number(from.y()),
                       QStringLiteral("sleep"), QStringLiteral("0.3"),
                       QStringLiteral("mousemove"), QString::number(to.x() + 20), QString::number(to.y()),
                       QStringLiteral("sleep"), QStringLiteral("0.3"),
                       QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()),
                       QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")});
        QVERIFY2(xdotool.waitForStarted(), "xdotool is needed for real drags");

        // Waits with the event loop running, because this same process has to handle the mouse
        // input that xdotool sends. A blocking wait would stall the drag.
        QTRY_VERIFY_WITH_TIMEOUT(xdotool.state() == QProcess::NotRunning, 15000);
        QCOMPARE(xdotool.exitCode(), 0);
        QWndOpenInfo info;
        // The comma expression fetches the pane's state afresh at each poll and then tests the
        // handle, which becomes nonzero once the stream is open.
        QTRY_VERIFY_WITH_TIMEOUT((logic()->GetRealPlayWndOpenInfo(2, info), info.channels[0].lHandle != 0),
                                 10000);
        QCOMPARE(info.channels[0].nDevId, 1001u);
        QCOMPARE(info.channels[0].nChannel, 1);
        // The drop must open the channel in the target pane alone.
        for (const int other : {0, 1, 3}) {
            QWndOpenInfo empty;
            logic()->GetRealPlayWndOpenInfo(other, empty);
            QCOMPARE(empty.channels[0].lHandle, 0);
        }
        // Frames arrive and the tree shows the camera opened.
        QTRY_VERIFY_WITH_TIMEOUT(logic()->RealGetFrameRate(2) > 0, 10000);
        // Polled, because the icon may change later than the first frames arrive.
        QTRY_COMPARE(carPark->data(0, QDevTreeWidget::IconNameRole).toString(), QStringLiteral("CameraOpened"));
        QCOMPARE(grid->GetSelWndIndex(), 2);
    }
};

QTEST_MAIN(tst_DevTreeSim)
#include "tst_DevTreeSim.moc"
