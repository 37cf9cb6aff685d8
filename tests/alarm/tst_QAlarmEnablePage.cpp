/*
 * Tests the arming page alone inside a plain host widget: which devices it lists, how table and
 * header boxes mirror the stored flags, and when it writes to its working copy. Devices and a
 * saved configuration go in before page->Init(); the tests then change the selection, an item or a
 * header box and read the records back. Several tests guard one rule: looking at a device must not
 * alter flags already stored, while a change by the operator must be written.
 */
#include "WindowLogicFixture.h"
#include "NamedChild.h"

#include "QAlarmEnablePage.h"
#include "QCheckBoxHeader.h"
#include "XMLAlarmDevice.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"

#include <QCheckBox>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>

class tst_QAlarmEnablePage : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;
    std::unique_ptr<QWidget> host;
    // Owned by host through the Qt parent relation, so host.reset() in cleanup deletes it and the
    // pointer must not be used until init sets it again.
    QAlarmEnablePage* page = nullptr;

    QTableView* table() const { return child<QTableView>(page, "tableDevAalrmInfo"); }
    // The cast is unchecked, so the table must keep a QStandardItemModel; header() relies on its
    // QCheckBoxHeader in the same way.
    QStandardItemModel* model() const { return static_cast<QStandardItemModel*>(table()->model()); }
    QListWidget* devices() const { return child<QListWidget>(page, "lstDev"); }
    QCheckBoxHeader* header() const { return static_cast<QCheckBoxHeader*>(table()->horizontalHeader()); }
    // Emits the header's signal directly, so a test needs neither a visible table nor mouse
    // positions.
    void clickHeader(int column) { emit header()->sectionClicked(column); }
    bool headerOn(int column) const { return header()->isChecked(column); }
    // Gives null while the working copy has no record for the device, which the tests use to see
    // whether one was created.
    XMLAlarmDevice* record(const char* id) const { return page->WorkingCopy().getDevice(id); }
    void selectDevice(const QString& title)
    {
        const QList<QListWidgetItem*> found = devices()->findItems(title, Qt::MatchExactly);
        // On a mismatch this returns from the helper before first() is called on an empty list.
        // The calling test itself carries on.
        QCOMPARE(found.size(), 1);
        devices()->setCurrentItem(found.first());
    }
    // Takes a plain function pointer, so the lambdas passed in cannot capture anything. The enable
    // data starts empty and is saved with the logic's current global settings and an empty
    // linkage; it has to be in place before the page is initialised.
    void setLogicEnable(void (*fill)(XMLAlarmEnable&))
    {
        XMLAlarmGlobal global;
        XMLAlarmEnable enable;
        XMLAlarmLink link;
        f.logic->CopyAlarmGlobal(global);
        fill(enable);
        QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
    }

private slots:
    void init()
    {
        f.setUp();
        host = std::make_unique<QWidget>();
        page = new QAlarmEnablePage(host.get());
    }
    void cleanup()
    {
        host.reset();
        f.tearDown();
    }

    // The table has as many rows as the larger of the two counts: 4 channels and 8 inputs give 8
    // rows, and rows 4 to 7 have an input but no channel cells.
    void inputsBesideChannels()
    {
        f.addDevice(1001, "Gate", 4, 8);
        setLogicEnable([](XMLAlarmEnable& e) {
            XMLAlarmDevice* d = e.addDevice("1001");
            for (int i = 0; i < 8; ++i)
                d->outside[i] = 1;
            d->channels[1].motion = 1;
            d->channels[2].lost = 2; // only 1 counts as armed for a channel
        });
        page->Init();
        QCOMPARE(model()->rowCount(), 8);
        for (int row = 4; row < 8; ++row) {
            // A cell without an item yields null, so a row beyond the channels offers no motion
            // box at all.
            QVERIFY(!model()->item(row, QAlarmEnablePage::MotionColumn));
            QVERIFY(model()->item(row, QAlarmEnablePage::InputColumn));
        }
        QCOMPARE(model()->item(3, QAlarmEnablePage::NameColumn)->text(), QStringLiteral("Gate cam 4"));
        QCOMPARE(model()->item(7, QAlarmEnablePage::InputColumn)->text(), QStringLiteral("Gate in 8"));
        QCOMPARE(model()->item(1, QAlarmEnablePage::MotionColumn)->checkState(), Qt::Checked);
        QCOMPARE(model()->item(2, QAlarmEnablePage::LossColumn)->checkState(), Qt::Unchecked);
        // A header box is on only when all boxes of its column are: all 8 inputs are armed, but
        // only one of the four motion boxes.
        QVERIFY(headerOn(QAlarmEnablePage::InputColumn));
        QVERIFY(!headerOn(QAlarmEnablePage::MotionColumn));

        // Unchecking a single input must write its flag and also switch the header box off.
        model()->item(7, QAlarmEnablePage::InputColumn)->setCheckState(Qt::Unchecked);
        QCOMPARE(int(record("1001")->outside[7]), 0);
        QVERIFY(!headerOn(QAlarmEnablePage::InputColumn));
    }

    void headerBoxSetsAndClearsAColumn()
    {
        f.addDevice(1001, "Gate", 4, 0);
        page->Init();
        QVERIFY(!record("1001")); // building the table during Init writes nothing
        clickHeader(QAlarmEnablePage::LossColumn);
        // The device had no record until now; the click on the header creates it and sets the flag
        // of all four channels.
        QVERIFY(record("1001"));
        for (int c = 0; c < 4; ++c)
            QCOMPARE(int(record("1001")->channels[c].lost), 1);
        QVERIFY(headerOn(QAlarmEnablePage::LossColumn));
        clickHeader(QAlarmEnablePage::LossColumn);
        for (int c = 0; c < 4; ++c)
            QCOMPARE(int(record("1001")->channels[c].lost), 0);
        QVERIFY(!headerOn(QAlarmEnablePage::LossColumn));
        clickHeader(QAlarmEnablePage::InputColumn); // no inputs: only the box flips
        QVERIFY(headerOn(QAlarmEnablePage::InputColumn));
        QCOMPARE(int(record("1001")->outside[0]), 0);
    }

    void excludedTypeNotListedAndItsRecordKept()
    {
        f.settings().specialSetting.vecDonotAlarmCfgDevType = {QStringLiteral("IPSD")};
        f.addDevice(1001, "Gate", 2, 0);
        f.addDevice(1002, "Lift", 2, 0, "IPSD");
        f.addDevice(1003, "Lobby", 2, 0, "ipsd"); // the comparison is exact
        setLogicEnable([](XMLAlarmEnable& e) { e.addDevice("1002")->channels[0].motion = 1; });
        page->Init();
        QStringList listed;
        for (int i = 0; i < devices()->count(); ++i)
            listed << devices()->item(i)->text();
        QCOMPARE(listed, QStringList({"Gate", "Lobby"}));
        // Leaving a device type out of the list must not drop its stored flags, or saving from
        // this page would lose them.
        QVERIFY(record("1002"));
        QCOMPARE(int(record("1002")->channels[0].motion), 1);
    }

    // Covers flag values that the page shows differently from how they are stored, and a device
    // without a record. Moving through the list must leave both as they are.
    void viewingDevicesWritesNoFlag()
    {
        f.addDevice(1001, "Alpha", 2, 0);
        f.addDevice(1002, "Beta", 3, 0); // no record: viewing must not add one
        f.addDevice(1003, "Gamma", 2, 2);
        setLogicEnable([](XMLAlarmEnable& e) {
            XMLAlarmDevice* a = e.addDevice("1001");
            a->channels[0].motion = 2; // armed for the logic, shown unchecked
            a->channels[1].cover = 1;
            e.addDevice("1003")->outside[1] = 1;
        });
        page->Init();
        for (const char* title : {"Beta", "Gamma", "Alpha"})
            selectDevice(QString::fromLatin1(title));
        QVERIFY(!record("1002"));
        QCOMPARE(int(record("1001")->channels[0].motion), 2);
        QCOMPARE(int(record("1001")->channels[1].cover), 1);
        QCOMPARE(int(record("1003")->outside[0]), 0);
        QCOMPARE(int(record("1003")->outside[1]), 1);
        selectDevice("Gamma");
        QVERIFY(!headerOn(QAlarmEnablePage::InputColumn));
        // Input 2 of Gamma is armed already, so checking input 1 completes the column and the
        // header box turns on.
        model()->item(0, QAlarmEnablePage::InputColumn)->setCheckState(Qt::Checked);
        QVERIFY(headerOn(QAlarmEnablePage::InputColumn)); // the operator's change still writes
        QCOMPARE(int(record("1003")->outside[0]), 1);
    }

    // Viewing a device that has inputs does create its record, with the inputs off. This differs
    // from the device without inputs above, for which none may be added.
    void laterDeviceWithInputsGetsAnEmptyRecord()
    {
        f.addDevice(1001, "Alpha", 2, 0);
        f.addDevice(1002, "Beta", 2, 3);
        page->Init();
        QVERIFY(!record("1002"));
        selectDevice("Beta");
        QVERIFY(record("1002"));
        QCOMPARE(int(record("1002")->outside[0]), 0);
    }

    // The switch for a whole alarm type is stored apart from the channel flags, so turning type 3
    // off must not disarm channel 0.
    void typeBoxLeavesChannelFlags()
    {
        f.addDevice(1001, "Gate", 2, 0);
        setLogicEnable([](XMLAlarmEnable& e) {
            e.setTypeEnable(3, 1);
            e.addDevice("1001")->channels[0].motion = 1;
        });
        page->Init();
        QCheckBox* motion = child<QCheckBox>(page, "chkMDEnable");
        QVERIFY(motion->isChecked());
        motion->click();
        QCOMPARE(int(page->WorkingCopy().getTypeEnable(3)), 0);
        QCOMPARE(int(record("1001")->channels[0].motion), 1);
    }

    void tableEmptiedWhenNoDeviceIsLeft()
    {
        f.addDevice(1001, "Gate", 4, 0);
        page->Init();
        QCOMPARE(model()->rowCount(), 4);
        QCOMPARE(f.logic->m_devManager.DelDevice(1001), 0);
        // The second Init finds no device to select, so it has to clear the table itself;
        // otherwise the four rows of the deleted device would remain.
        page->Init();
        QCOMPARE(devices()->count(), 0);
        QCOMPARE(model()->rowCount(), 0);
    }

    void deviceGoneSinceListingShowsNothing()
    {
        f.addDevice(1001, "Alpha", 2, 0);
        f.addDevice(1002, "Beta", 2, 0);
        page->Init();
        QCOMPARE(f.logic->m_devManager.DelDevice(1002), 0);
        // The list was filled before the deletion and still shows Beta. Selecting it must empty
        // the table and not leave the rows of Alpha under the wrong name.
        selectDevice("Beta");
        QCOMPARE(model()->rowCount(), 0);
    }
};

QTEST_MAIN(tst_QAlarmEnablePage)
#include "tst_QAlarmEnablePage.moc"
