/*
 * Checks the alarm history window in its two modes: a live list that takes in new alarms on
 * refresh, and a search over the stored ones. Tests put alarms straight into the logic's store
 * with chosen times and texts, then call the refresh slot by name or use the dialog's own widgets.
 * Expected rows are mostly compared as number and text, newest first. The chkSearch box switches
 * modes, and a switch back to live leaves an empty table until new alarms come or a type or device
 * change reloads it.
 */
#include "WindowLogicFixture.h"
#include "NamedChild.h"

#include "LogicMessages.h"
#include "QAlarmInfo.h"
#include "QDevAlarmHistoryDlg.h"
#include "QLogicEvent.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"
#include "XMLAlarmNotice.h"
#include "XMLAlarmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

namespace {

constexpr quint32 kGate = 1001;
constexpr quint32 kHall = 1002;

// Turns a day of December 2026 into epoch seconds by local time. The table shows local time as
// well, so the expected texts hold in any time zone.
quint32 At(int day, int hour, int minute = 0, int second = 0)
{
    return quint32(QDateTime(QDate(2026, 12, day), QTime(hour, minute, second)).toSecsSinceEpoch());
}

} // namespace

class tst_QDevAlarmHistoryDlg : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;
    std::unique_ptr<QDevAlarmHistoryDlg> dlg;

    QTableWidget* table() const { return child<QTableWidget>(dlg.get(), "tableResult"); }
    QString cell(int row, int column) const
    {
        return table()->item(row, column) ? table()->item(row, column)->text() : QStringLiteral("<none>");
    }
    QColor background(int row) const { return table()->item(row, 0)->background().color(); }
    // Joins the number and text columns row by row, giving entries such as "5 day2 1", so one
    // comparison checks order, numbering and content.
    QStringList texts() const
    {
        QStringList all;
        for (int row = 0; row < table()->rowCount(); ++row)
            all << cell(row, 0) + QLatin1Char(' ') + cell(row, 2);
        return all;
    }
    // Puts a raised alarm (state 1) into the store. An open dialog takes it in at its next refresh
    // or reload, so tests have to trigger one before they look.
    void alarm(quint32 code, quint32 device, int channel, quint32 time, const QString& text)
    {
        QAlarmInfo info;
        info.nDevId = device;
        info.nChannelNo = channel;
        info.nAlarmCmd = code;
        info.nAlarmState = 1;
        info.nAlarmTime = time;
        info.strAlarmText = text;
        f.logic->m_alarm.DealAlarmInfo(int(code), info);
    }
    void click(const char* name) { child<QAbstractButton>(dlg.get(), name)->click(); }
    void search(const QString& device, int typeIndex, const QDateTime& start, const QDateTime& end, int channelIndex = 0)
    {
        // A click toggles the box, so it is clicked only when search mode is off.
        if (!child<QCheckBox>(dlg.get(), "chkSearch")->isChecked())
            click("chkSearch");
        QComboBox* devices = child<QComboBox>(dlg.get(), "cmbSearchDev");
        // The device and type come before the channel, because they decide what the channel list
        // holds; an index set earlier would refer to the old list.
        devices->setCurrentIndex(devices->findText(device));
        child<QComboBox>(dlg.get(), "cmbSearchType")->setCurrentIndex(typeIndex);
        child<QComboBox>(dlg.get(), "cmbSearchChnl")->setCurrentIndex(channelIndex);
        child<QDateEdit>(dlg.get(), "dtEditStart")->setDate(start.date());
        child<QTimeEdit>(dlg.get(), "tmEditStart")->setTime(start.time());
        child<QDateEdit>(dlg.get(), "dtEditEnd")->setDate(end.date());
        child<QTimeEdit>(dlg.get(), "tmEditEnd")->setTime(end.time());
        click("btnSearch");
    }

private slots:
    void init()
    {
        f.setUp();
        // Every type also listed under its own type.
        XMLAlarmGlobal global;
        XMLAlarmEnable enable;
        XMLAlarmLink link;
        f.logic->CopyAlarmGlobal(global);
        for (unsigned char type = 1; type <= 7; ++type)
            global.getNotice()->getAlarmOption(type)->view = 1;
        QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
        f.addLoggedInDevice(kGate, "Gate", 4, 11);
        f.addDevice(kHall, "Hall", 2, 3, "DVR", {}, 12);
        // Built when the settings and devices are in place. Init is left to the tests, so that
        // they can store alarms beforehand.
        dlg = std::make_unique<QDevAlarmHistoryDlg>(nullptr);
    }
    void cleanup()
    {
        dlg.reset();
        f.tearDown();
    }

    void rowsNewestFirstWithAColourPerDay()
    {
        for (int k = 0; k < 3; ++k)
            alarm(0x2102, kGate, k, At(17, 10 + k), QStringLiteral("day1 %1").arg(k));
        for (int k = 0; k < 2; ++k)
            alarm(0x2102, kGate, k, At(18, 10 + k), QStringLiteral("day2 %1").arg(k));
        dlg->Init();
        // The oldest alarm has number 1 and the newest stands on top: three of the 17th get 1 to
        // 3, two of the 18th get 4 and 5.
        QCOMPARE(texts(), QStringList({"5 day2 1", "4 day2 0", "3 day1 2", "2 day1 1", "1 day1 0"}));
        QCOMPARE(cell(0, 1), QStringLiteral("2026-12-18 11:00:00"));
        const QColor first = QCommon::StringToColor(f.settings().sysConfig.skinAlarmHistory.AlarmHistory_TableView_TableView_ColorRow_1_Back);
        const QColor second = QCommon::StringToColor(f.settings().sysConfig.skinAlarmHistory.AlarmHistory_TableView_TableView_ColorRow_2_Back);
        // With equal colours in the skin the background checks below would prove nothing.
        QVERIFY(first != second);
        QCOMPARE(background(0), first);
        QCOMPARE(background(1), first);
        // The colour changes with the date and not with the row: rows 0 and 1 are of the 18th,
        // rows 2 to 4 of the 17th.
        for (int row = 2; row < 5; ++row)
            QCOMPARE(background(row), second);
        QVERIFY(dlg->RefreshTimer().isActive());
        // Three seconds between refreshes. The tests call the slot themselves and so do not wait
        // for it.
        QCOMPARE(dlg->RefreshTimer().interval(), 3000);
    }

    void refreshAddsOnlyNewAlarms()
    {
        alarm(0x2101, kGate, 0, At(18, 9), "a");
        dlg->Init();
        // Nothing has come since Init, so the row already listed must not appear twice.
        QMetaObject::invokeMethod(dlg.get(), "OnRefreshHistory");
        QCOMPARE(texts(), QStringList({"1 a"}));
        alarm(0x2101, kGate, 1, At(18, 10), "b");
        QMetaObject::invokeMethod(dlg.get(), "OnRefreshHistory");
        QCOMPARE(texts(), QStringList({"2 b", "1 a"}));

        click("btnEA"); // a type: full reload of that type
        QVERIFY(child<QPushButton>(dlg.get(), "btnEA")->isChecked());
        QVERIFY(!child<QPushButton>(dlg.get(), "btnAllAlarm")->isChecked());
        QCOMPARE(texts(), QStringList({"2 b", "1 a"}));
        // Both alarms have code 0x2101, which belongs to the btnEA list, so this type has no rows.
        click("btnMD");
        QCOMPARE(table()->rowCount(), 0);
    }

    void rowLimitDropsTheOldestRows()
    {
        // Set before Init, so that the dialog starts with this limit.
        f.logic->m_alarm.SetMaxAlarmNum(3);
        for (int k = 0; k < 3; ++k)
            alarm(0x2102, kGate, 0, At(18, 9 + k), QStringLiteral("old%1").arg(k));
        dlg->Init();
        QCOMPARE(dlg->RowLimit(), 3);
        alarm(0x2102, kGate, 0, At(18, 13), "new0");
        alarm(0x2102, kGate, 0, At(18, 14), "new1");
        QMetaObject::invokeMethod(dlg.get(), "OnRefreshHistory");
        // Three old rows and two new ones make five, so old0 and old1 drop out. The rest are
        // numbered afresh: old2 was 3 and is now 1.
        QCOMPARE(texts(), QStringList({"3 new1", "2 new0", "1 old2"}));
    }

    void clearAllKeepsTheStore()
    {
        alarm(0x2102, kGate, 0, At(18, 9), "before");
        dlg->Init();
        click("btnSearch"); // reads "Clear All" in live mode
        QCOMPARE(table()->rowCount(), 0);
        // The cleared alarm counts as already seen, so a refresh does not bring it back.
        QMetaObject::invokeMethod(dlg.get(), "OnRefreshHistory");
        QCOMPARE(table()->rowCount(), 0);
        alarm(0x2102, kGate, 0, At(18, 10), "after");
        QMetaObject::invokeMethod(dlg.get(), "OnRefreshHistory");
        // Numbering starts again at 1 after a clear.
        QCOMPARE(texts(), QStringList({"1 after"}));
    }

    void leavingSearchModeOnlyEmptiesTheTable()
    {
        alarm(0x2102, kGate, 0, At(18, 9), "gate");
        alarm(0x2102, kHall, 0, At(18, 10), "hall");
        dlg->Init();
        search("All Device", 0, QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime::currentDateTime());
        QCOMPARE(table()->rowCount(), 2);
        click("chkSearch");
        QCOMPARE(table()->rowCount(), 0);
        QMetaObject::invokeMethod(dlg.get(), "OnRefreshHistory"); // only what came since
        QCOMPARE(table()->rowCount(), 0);

        click("btnAllAlarm"); // a type button reloads the list
        QCOMPARE(texts(), QStringList({"2 hall", "1 gate"}));
        // Into search mode and out again, which empties the table, so the row found below must
        // come from the reload on the device change.
        click("chkSearch");
        click("chkSearch");
        QComboBox* devices = child<QComboBox>(dlg.get(), "cmbDevice");
        devices->setCurrentIndex(devices->findText("Gate")); // so does a device change
        QCOMPARE(texts(), QStringList({"1 gate"}));
    }

    void searchByDeviceChannelTypeAndTime_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("typeIndex");
        QTest::addColumn<int>("channelIndex");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QStringList>("found");
        const QDateTime dayStart(QDate(2026, 12, 18), QTime(0, 0));
        const QDateTime dayEnd(QDate(2026, 12, 18), QTime(23, 59, 59));
        // The channel list is empty for all devices, so index 0 selects nothing and alarms of
        // different channels and devices are found together.
        QTest::newRow("all devices, all types") << "All Device" << 0 << 0 << dayStart << dayEnd
                                                << QStringList({"4 hall in 2", "3 gate md ch1", "2 gate md ch0 late", "1 gate md ch0"});
        // Type index 2 finds the 0x2102 alarms. Channel 0 leaves out "gate md ch1", and the hits
        // are numbered among themselves.
        QTest::newRow("one channel") << "Gate" << 2 << 0 << dayStart << dayEnd
                                     << QStringList({"2 gate md ch0 late", "1 gate md ch0"});
        // Start and end are both 9:00:00, the very second of the alarm, so both limits must count
        // as inside.
        QTest::newRow("bounds included") << "Gate" << 2 << 0 << QDateTime(QDate(2026, 12, 18), QTime(9, 0))
                                         << QDateTime(QDate(2026, 12, 18), QTime(9, 0)) << QStringList({"1 gate md ch0"});
        // A reversed range finds nothing; the limits are not swapped.
        QTest::newRow("start after end") << "Gate" << 2 << 0 << dayEnd << dayStart << QStringList();
        // Type index 1 lists inputs, so channel index 1 means the second input of Hall.
        QTest::newRow("alarm input") << "Hall" << 1 << 1 << dayStart << dayEnd << QStringList({"1 hall in 2"});
    }
    void searchByDeviceChannelTypeAndTime()
    {
        QFETCH(QString, device);
        QFETCH(int, typeIndex);
        QFETCH(int, channelIndex);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QStringList, found);
        alarm(0x2102, kGate, 0, At(18, 9), "gate md ch0");
        alarm(0x2102, kGate, 0, At(18, 20), "gate md ch0 late");
        alarm(0x2102, kGate, 1, At(18, 21), "gate md ch1");
        alarm(0x2101, kHall, 1, At(18, 22), "hall in 2");
        // Would match the device, type and channel of several rows, and is kept out by its date
        // alone.
        alarm(0x2102, kGate, 0, At(17, 9), "yesterday");
        dlg->Init();
        search(device, typeIndex, start, end, channelIndex);
        QCOMPARE(texts(), found);
    }

    void searchListsInputsForExternalAlarms()
    {
        dlg->Init();
        // The times do not matter here, as just the channel list is checked.
        search("Hall", 1, QDateTime::currentDateTime(), QDateTime::currentDateTime());
        QComboBox* channels = child<QComboBox>(dlg.get(), "cmbSearchChnl");
        QStringList names;
        for (int i = 0; i < channels->count(); ++i)
            names << channels->itemText(i);
        // Hall has three inputs and two channels, so the length of the list also shows which kind
        // was loaded.
        QCOMPARE(names, QStringList({"Hall in 1", "Hall in 2", "Hall in 3"}));
        search("Hall", 2, QDateTime::currentDateTime(), QDateTime::currentDateTime());
        QCOMPARE(channels->count(), 2);
        search("All Device", 2, QDateTime::currentDateTime(), QDateTime::currentDateTime());
        QCOMPARE(channels->count(), 0);
    }

    void deviceListFollowsLoginsInSearchModeOnly()
    {
        dlg->Init();
        click("chkSearch");
        QComboBox* devices = child<QComboBox>(dlg.get(), "cmbSearchDev");
        devices->setCurrentIndex(devices->findText("Hall"));
        // The device is removed before the event goes out, because the dialog rebuilds its list
        // while handling it.
        QCOMPARE(f.logic->m_devManager.DelDevice(kHall), 0);
        QLogicEvent loggedOff(MsgDevConnectInfoChange, kHall, 0);
        QCoreApplication::sendEvent(dlg.get(), &loggedOff);
        // The chosen device is gone, so the choice falls back to all devices. The two entries left
        // are that one and Gate.
        QCOMPARE(devices->currentText(), QStringLiteral("All Device"));
        QCOMPARE(devices->count(), 2);
        QCOMPARE(child<QComboBox>(dlg.get(), "cmbSearchChnl")->count(), 0);

        click("chkSearch"); // back to live mode: an empty table
        alarm(0x2102, kGate, 0, At(18, 9), "live again");
        QLogicEvent loggedIn(MsgDevConnectInfoChange, kGate, 1);
        QCoreApplication::sendEvent(dlg.get(), &loggedIn);
        // In live mode the login event does not reload the table. The stored alarm appears once
        // the type button is clicked.
        QCOMPARE(table()->rowCount(), 0);
        click("btnAllAlarm");
        QCOMPARE(texts(), QStringList({"1 live again"}));
    }

    void dateEditsReachTheCurrentYear()
    {
        // Init has not been called, so the constructor alone must set today as the end date.
        QCOMPARE(child<QDateEdit>(dlg.get(), "dtEditEnd")->date(), QDate::currentDate());
        // A date edit cuts a later date down to its maximum without notice, so too low a maximum
        // would shift the end of a search.
        QVERIFY(child<QDateEdit>(dlg.get(), "dtEditEnd")->maximumDate() >= QDate(2037, 12, 31));
    }
};

QTEST_MAIN(tst_QDevAlarmHistoryDlg)
#include "tst_QDevAlarmHistoryDlg.moc"
