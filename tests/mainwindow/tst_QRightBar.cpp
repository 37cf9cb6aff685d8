/*
 * Drives a QRightBar standing in a bare QDlgSkin and checks where its five panels end up. A mouse
 * release in a title band, a click on the deploy button or an active_post signal asks for a
 * change, after which column() writes down the real widget positions. expectedColumn() computes
 * the same text from the panels' own size records, so the checks follow the loaded skin instead of
 * fixed pixel values. One test shows the device tree with long names and has its legibility
 * checked instead.
 */
#include "QDevTreeWidget.h"
#include "QMenuToolDlg.h"
#include "QRightBar.h"
#include "QRightBarDevList.h"
#include "LegibilityCheck.h"
#include "QSettingManageDlg.h"

#include "PanelTestSupport.h"
#include "TreeLogicFixture.h"

#include "QPTZ8Dlg.h"
#include "QPTZDlg.h"
#include "QPopupMenu.h"

#include <QtTest>

using PanelTest::buttonWithToolTip;
using PanelTest::releaseAt;

namespace {

// "y:height" of every panel in column order.
QString column(const QRightBar& bar)
{
    QStringList parts;
    for (const QToolInfor& panel : bar.Panels())
        parts.append(QStringLiteral("%1:%2").arg(panel.pWidget->y()).arg(panel.pWidget->height()));
    return parts.join(QLatin1Char(' '));
}

// The column with panel `expanded` (-1 none) expanded, the others collapsed, from y 1 without gaps.
QString expectedColumn(const QRightBar& bar, int expanded)
{
    QStringList parts;
    int y = 1;
    for (int i = 0; i < bar.Panels().size(); ++i) {
        const QToolInfor& panel = bar.Panels()[i];
        // A panel's top is 1 plus the heights above it: collapsed heights of 30 and 20 would give
        // "1:30 31:20".
        const int height = i == expanded ? panel.szMax.height() : panel.szMin.height();
        parts.append(QStringLiteral("%1:%2").arg(y).arg(height));
        y += height;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class tst_QRightBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LegibilityCheck::UseProgramLook(); }
    void init() { TreeLogic::reset(true); }
    void cleanup()
    {
        QPopupMenu::SetHook({});
        TreeLogic::tearDown();
    }

    void panelsStackCollapsedInOrder()
    {
        // Declared before the bar so that it is destroyed after it. The other way round, the
        // parent would delete a child that lives on the stack.
        QDlgSkin main;
        QRightBar bar(&main);
        const QVector<QToolInfor>& panels = bar.Panels();
        QCOMPARE(panels.size(), 5);
        QCOMPARE(panels[0].pWidget, static_cast<QWidget*>(bar.DevListPanel()));
        QCOMPARE(panels[1].pWidget, static_cast<QWidget*>(bar.Ptz8Dlg()));
        QCOMPARE(panels[2].pWidget, static_cast<QWidget*>(bar.PtzDlg()));
        QCOMPARE(panels[3].pWidget, static_cast<QWidget*>(bar.MenuToolDlg()));
        QCOMPARE(panels[4].pWidget, static_cast<QWidget*>(bar.SettingManageDlg()));
        for (const QToolInfor& panel : panels) {
            // Despite its name, bDockView is set while a panel floats, so a fresh column has it
            // false throughout.
            QVERIFY(!panel.bExpanded && !panel.bDockView);
            QCOMPARE(panel.pWidget->parentWidget(), &bar);
            QCOMPARE(panel.pWidget->x(), 0);
            // With equal sizes an expanded column would look like a collapsed one, and the toggle
            // tests could not tell them apart.
            QVERIFY2(panel.szMax.height() > panel.szMin.height(), "the default skin gives every panel a body");
        }
        QCOMPARE(column(bar), expectedColumn(bar, -1));
        QCOMPARE(bar.DeviceTreeWidget(), static_cast<QWidget*>(bar.DevTree()));
        // Rules out that the comparison above matched two null pointers.
        QVERIFY(bar.DevTree());
    }

    // The open device list with logged-in devices: the tree's column holds every name whole, a
    // 32-byte one included (the panel scrolls to what lies beyond its width).
    void deviceTreeColumnHoldsTheLongestNames()
    {
        TreeLogic::addDevice({1001, QStringLiteral("Office camera"), "IPC", true, 1, 1});
        TreeLogic::addDevice({1002, QStringLiteral("Entrance"), "DVR", true, 4, 1});
        // A local copy; the long names reach the logic through UpdateDevice(), before the bar is
        // built.
        QDevInfo dev = TreeLogic::device(1002);
        dev.channelInfo[3].strName = QStringLiteral("Warehouse loading bay camera 032");
        dev.alarmOutInfo[0].strName = QStringLiteral("Alarm Output 1");
        TreeLogic::logic()->m_devManager.UpdateDevice(1002, dev);
        QDlgSkin main;
        main.resize(1920, 1080);
        QRightBar bar(&main);
        bar.setGeometry(1920 - bar.width(), 0, bar.width(), 1080);
        // expandAll() opens nodes that already exist, so it has to follow Init().
        bar.DevTree()->Init();
        bar.DevTree()->expandAll();
        releaseAt(bar.DevListPanel(), 3, 24);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        ZORV_VERIFY_LEGIBLE(bar.DevListPanel());
    }

    // A release inside a panel's title band toggles it; the deploy button does the same.
    void titleBandAndDeployToggle()
    {
        QDlgSkin main;
        QRightBar bar(&main);
        QWidget* tools = bar.MenuToolDlg();
        releaseAt(tools, 500, 0);
        QCOMPARE(column(bar), expectedColumn(bar, 3));
        // Row 24 still belongs to the band. Expanding panel 0 also collapses panel 3, which the
        // release above had opened.
        releaseAt(bar.DevListPanel(), 3, 24);
        QCOMPARE(column(bar), expectedColumn(bar, 0));
        releaseAt(bar.DevListPanel(), 3, 24);
        QCOMPARE(column(bar), expectedColumn(bar, -1));

        // Below the band: nothing.
        releaseAt(tools, 10, 26);
        releaseAt(bar.SettingManageDlg(), 10, 40);
        QCOMPARE(column(bar), expectedColumn(bar, -1));

        PixmapButtonEx* deploy = buttonWithToolTip(bar.DevListPanel(), QStringLiteral("Deploy"));
        QVERIFY(deploy);
        QCOMPARE(deploy->accessibleName(), QStringLiteral("Deploy"));
        deploy->click();
        QCOMPARE(column(bar), expectedColumn(bar, 0));
        deploy->click();
        QCOMPARE(column(bar), expectedColumn(bar, -1));
    }

    void floatingPanelStaysOutOfTheColumn()
    {
        QDlgSkin main;
        QRightBar bar(&main);
        QPTZ8Dlg* pad = bar.Ptz8Dlg();
        // Emitted directly, with true as the request to float, so no mouse gesture has to be
        // imitated.
        emit pad->active_post(pad, true);
        const QRect floating = pad->geometry();
        QCOMPARE(floating.size(), bar.Panels()[1].szMax);

        releaseAt(bar.SettingManageDlg(), 10, 5);
        QCOMPARE(pad->geometry(), floating);
        const QVector<QToolInfor>& panels = bar.Panels();
        // Panel 1 floats and is left out of the sum, so the settings panel stands higher by that
        // panel's collapsed height.
        const int settingsTop = 1 + panels[0].szMin.height() + panels[2].szMin.height() + panels[3].szMin.height();
        QCOMPARE(bar.SettingManageDlg()->geometry(), QRect(QPoint(0, settingsTop), panels[4].szMax));
    }
};

QTEST_MAIN(tst_QRightBar)
#include "tst_QRightBar.moc"
