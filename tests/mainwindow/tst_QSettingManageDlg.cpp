/*
 * Tests two panels without the bar that would normally hold them. A release in a title band or a
 * click on the deploy button must come out as one active_post signal, which a QSignalSpy records,
 * as nothing here answers it. The settings panel must open its three dialogs both by its own
 * buttons and by a popup menu. For the menu, QPopupMenu::SetHook() supplies the choice: the
 * returned number is the data of the chosen entry, and nullopt means dismissed.
 */
#include "QRightBarDevList.h"
#include "QSettingManageDlg.h"

#include "PanelTestSupport.h"
#include "TreeLogicFixture.h"

#include "QAlarmConfigDlg.h"
#include "QDevManagerDlg.h"
#include "QDevTreeWidget.h"
#include "QPopupMenu.h"
#include "QSchemeManageDlg.h"

#include <QSignalSpy>
#include <QtTest>

using PanelTest::buttonWithToolTip;
using PanelTest::releaseAt;

// The settings panel and the device-list panel on their own, with the default skin.
class tst_QSettingManageDlg : public QObject
{
    Q_OBJECT

private slots:
    void init() { TreeLogic::reset(true); }
    // A failed check leaves the test function at once, so the hook is removed here, where it
    // happens in that case too, and not at the end of the test that sets it.
    void cleanup()
    {
        QPopupMenu::SetHook({});
        TreeLogic::tearDown();
    }

    // The default skin's title band spans y 0 to 24 (above its border row), at any x.
    void titleBandAsksToBeToggled_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("asks");
        QTest::newRow("top edge") << 20 << 0 << true;
        QTest::newRow("bottom edge, far right") << 400 << 24 << true;
        QTest::newRow("below the band") << 20 << 25 << false;
        QTest::newRow("in the body") << 20 << 60 << false;
    }
    void titleBandAsksToBeToggled()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, asks);
        QWidget bar;
        QSettingManageDlg settings(&bar);
        QRightBarDevList devices(&bar);
        // Both panels share the base class that owns the signal, so one row covers both. The casts
        // give the braced list a single element type.
        for (QRightBarPanel* panel : {static_cast<QRightBarPanel*>(&settings), static_cast<QRightBarPanel*>(&devices)}) {
            QSignalSpy spy(panel, &QRightBarPanel::active_post);
            releaseAt(panel, x, y);
            QCOMPARE(spy.size(), asks ? 1 : 0);
            if (asks) {
                // The signal carries the asking panel and false, meaning a toggle within the
                // column and not a request to float.
                QCOMPARE(spy[0][0].value<QWidget*>(), static_cast<QWidget*>(panel));
                QCOMPARE(spy[0][1].toBool(), false);
            }
        }
    }

    void deployButtonAsksLikeTheBand()
    {
        QWidget bar;
        QRightBarDevList devices(&bar);
        QSignalSpy spy(&devices, &QRightBarPanel::active_post);
        PixmapButtonEx* deploy = buttonWithToolTip(&devices, QStringLiteral("Deploy"));
        QVERIFY(deploy);
        QCOMPARE(deploy->accessibleName(), QStringLiteral("Deploy"));
        deploy->click();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][1].toBool(), false);
    }

    void treeStandsBelowTheTitle()
    {
        // The tree starts 3 below the 25 high title, at 28, and leaves 7 at the bottom: 400 - 28 -
        // 7 = 365. Across, 14 on the left and 11 on the right leave 162 - 25 = 137.
        QCOMPARE(QRightBarDevList::TreeGeometry(QSize(162, 400), QSize(162, 25)), QRect(14, 28, 137, 365));
        // A default QSize is -1 by -1, so plain subtraction would give negative sizes; they must
        // end at 0.
        QCOMPARE(QRightBarDevList::TreeGeometry(QSize(), QSize()).size(), QSize(0, 0));

        QWidget bar;
        QRightBarDevList devices(&bar);
        QVERIFY(devices.DevTree());
        QCOMPARE(devices.DevTree()->parentWidget(), &devices);
        QCOMPARE(devices.DevTree()->geometry(),
                 QRightBarDevList::TreeGeometry(devices.skinSize(), devices.minimumSkinSize()));
    }

    void buttonsAndMenuOpenTheSameDialogs()
    {
        QWidget bar;
        QSettingManageDlg settings(&bar);
        QDevManagerDlg* devices = settings.DevManagerDlg();
        QSchemeManageDlg* schemes = settings.SchemeManageDlg();
        QAlarmConfigDlg* alarms = settings.AlarmConfigDlg();
        QVERIFY(devices && schemes && alarms);
        QVERIFY(devices->isHidden() && schemes->isHidden() && alarms->isHidden());

        const QMenuEntries entries = QSettingManageDlg::SettingListEntries();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[0].text, QStringLiteral("Scheme Task Config"));
        QCOMPARE(entries[1].text, QStringLiteral("Alarm Config"));
        QVERIFY(entries[2].separator);
        QCOMPARE(entries[3].text, QStringLiteral("Device Manage"));

        // Paired by the entries' data, since that is what the hook returns; entry 2 is the
        // separator and opens nothing.
        const QList<QPair<int, QDlgSkin*>> byMenu{{entries[0].data, schemes}, {entries[1].data, alarms},
                                                  {entries[3].data, devices}};
        for (const auto& [data, dialog] : byMenu) {
            // The init capture copies the value, as a structured binding cannot be captured by
            // plain name before C++20.
            QPopupMenu::SetHook([data = data](const QMenuEntries&) -> std::optional<int> { return data; });
            buttonWithToolTip(&settings, QStringLiteral("Setting Manage"))->click();
            QVERIFY(!dialog->isHidden());
            // Hidden again so that the dismissed menu below is checked with all three dialogs
            // closed.
            dialog->hide();
        }
        // A dismissed menu opens nothing.
        QPopupMenu::SetHook([](const QMenuEntries&) -> std::optional<int> { return std::nullopt; });
        buttonWithToolTip(&settings, QStringLiteral("Setting Manage"))->click();
        QVERIFY(devices->isHidden() && schemes->isHidden() && alarms->isHidden());

        const QList<QPair<QString, QDlgSkin*>> byButton{{QStringLiteral("Scheme Task Config"), schemes},
                                                        {QStringLiteral("Alarm Config"), alarms},
                                                        {QStringLiteral("Device Manage"), devices}};
        for (const auto& [toolTip, dialog] : byButton) {
            PixmapButtonEx* button = buttonWithToolTip(&settings, toolTip);
            QVERIFY2(button, qPrintable(toolTip));
            button->click();
            QVERIFY(!dialog->isHidden());
        }
        // Opening the dialogs has not replaced the device manager: the pointer taken at the start
        // is still the current one.
        QCOMPARE(settings.DevManagerDlg(), devices);
        QCOMPARE(buttonWithToolTip(&settings, QStringLiteral("Scheme Task Config"))->text(), QStringLiteral("Task"));
    }
};

QTEST_MAIN(tst_QSettingManageDlg)
#include "tst_QSettingManageDlg.moc"
