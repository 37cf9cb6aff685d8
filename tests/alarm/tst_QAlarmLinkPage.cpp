/*
 * Drives the alarm link page through its real widgets and checks what the page shows against what
 * it stores. A test adds devices to the logic fixture, may save a link document, and then calls
 * the page's Init, which reads both. It then selects a tree node, edits fields and clicks buttons
 * by object name. Results are read from the table and fields, from the messages the fixture
 * gathers, and from the page's working copy of the document. Devices and links have to be in place
 * before Init.
 */
#include "WindowLogicFixture.h"
#include "NamedChild.h"

#include "QAlarmLinkPage.h"
#include "QIconManager.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Builds one linked action with defaults for a plain row: action 0 is listed as Monitor and 1 as
// Record, and window 255 is the value the page itself stores for a new row. The int parameters are
// narrowed here, so a preset or window has to fit 0 to 255 and a stay 0 to 65535.
XMLAlarmPolicy Policy(const char* camera, int preset, int stay, int action = 0, int window = 255)
{
    XMLAlarmPolicy p;
    p.setCameraId(camera);
    p.prePoint = static_cast<uint8_t>(preset);
    p.stay = static_cast<uint16_t>(stay);
    p.action = static_cast<uint32_t>(action);
    p.window = static_cast<uint8_t>(window);
    return p;
}

} // namespace

// Qt Test runs the private slots as tests, each between init and cleanup, and takes a slot ending
// in _data as the row source of its namesake. The helpers above them are plain private methods, so
// they are not run as tests.
class tst_QAlarmLinkPage : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;
    // Owns the page through the Qt parent link. The raw page pointer is valid from init until host
    // is reset in cleanup, so nothing else may delete the page.
    std::unique_ptr<QWidget> host;
    QAlarmLinkPage* page = nullptr;

    QTreeWidget* tree() const { return child<QTreeWidget>(page, "treeAlarmDev"); }
    QTableWidget* table() const { return child<QTableWidget>(page, "tableExistedAction"); }
    QComboBox* cameras() const { return child<QComboBox>(page, "cmbChannel"); }
    QComboBox* types() const { return child<QComboBox>(page, "cmbAlarmType"); }
    QLineEdit* preset() const { return child<QLineEdit>(page, "txtPreset"); }
    QLineEdit* stay() const { return child<QLineEdit>(page, "txtStayTime"); }
    void click(const char* name) { child<QPushButton>(page, name)->click(); }
    QString cell(int row, int column) const { return table()->item(row, column) ? table()->item(row, column)->text() : QString("<none>"); }

    // Gate (1001): 4 channels, 2 inputs; Hall (1002): 2 channels, no inputs.
    void twoDevices()
    {
        // Ids are built from these numbers: "10010001" is device 1001, channel index 0001, shown
        // as "Gate cam 2". Inputs count from 1000, so "10011000" is "Gate in 1".
        f.addDevice(1001, "Gate", 4, 2);
        f.addDevice(1002, "Hall", 2, 0);
    }
    // Saves a link document that holds just what fill adds. The global and enable parts are copied
    // from the logic first, so saving writes them back as they were. The tests call this before
    // the page's Init. A failed QCOMPARE in here returns from the helper and not from the test
    // that called it.
    void setLogicLink(void (*fill)(XMLAlarmLink&))
    {
        XMLAlarmGlobal global;
        XMLAlarmEnable enable;
        XMLAlarmLink link;
        f.logic->CopyAlarmGlobal(global);
        f.logic->CopyAlarmEnable(enable);
        fill(link);
        QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
    }
    // Selects the channel or input node by its text.
    void selectNode(const QString& text)
    {
        // Channels and inputs are children of the device nodes, so the search has to be recursive.
        // The texts must be unique in the tree, as two hits fail the size check just as none does.
        const QList<QTreeWidgetItem*> found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        tree()->setCurrentItem(found.first());
    }
    // The lookup goes by the id stored as item data and not by the text. An id that is not listed
    // gives index -1, which clears the selection.
    void chooseCamera(quint32 channelId) { cameras()->setCurrentIndex(cameras()->findData(channelId)); }
    // Looks in the page's working copy, so edits show up here without being saved to the logic.
    // Returns null when the source or the type has no entry; tests check the pointer first where
    // the entry may be missing.
    XMLAlarmType* entry(const char* source, unsigned char type) const
    {
        XMLAlarmSource* s = page->WorkingCopy().getSource(source);
        return s ? s->getAlarmType(type) : nullptr;
    }

private slots:
    void init()
    {
        f.setUp();
        host = std::make_unique<QWidget>();
        page = new QAlarmLinkPage(host.get());
    }
    void cleanup()
    {
        // The page goes before the fixture is torn down, since it works on the logic the fixture
        // holds.
        host.reset();
        f.tearDown();
    }

    void treeAndCameraListFollowTheDevices()
    {
        // The two settings filter different lists. Lift has the excluded type IPSD and appears in
        // neither; Yard is an NVR, which stays in the tree but is left out of the camera list
        // while bEnableNVROpenReal is false.
        f.settings().specialSetting.vecDonotAlarmCfgDevType = {QStringLiteral("IPSD")};
        f.settings().specialSetting.bEnableNVROpenReal = false;
        twoDevices();
        f.addDevice(1003, "Lift", 2, 0, "IPSD");
        f.addDevice(1004, "Yard", 1, 1, "NVR");
        page->Init();
        QStringList top;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            top << tree()->topLevelItem(i)->text(0);
        QCOMPARE(top, QStringList({"Gate", "Hall", "Yard"}));
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 6); // channels, then inputs
        // Children 0 to 3 are the four channels, so index 4 is the first input.
        QCOMPARE(tree()->topLevelItem(0)->child(4)->text(0), QStringLiteral("Gate in 1"));
        QStringList listed;
        for (int i = 0; i < cameras()->count(); ++i)
            listed << cameras()->itemText(i);
        QCOMPARE(listed, QStringList({"Gate_Gate cam 1", "Gate_Gate cam 2", "Gate_Gate cam 3", "Gate_Gate cam 4",
                                      "Hall_Hall cam 1", "Hall_Hall cam 2"}));
        // After Init nothing is selected and Add does nothing.
        QCOMPARE(types()->count(), 0);
        click("btnAdd");
        QCOMPARE(page->WorkingCopy().sourceCount(), 0);
    }

    void channelOpensOnItsFirstLinkedType()
    {
        twoDevices();
        // The trigger is the second channel of Gate, the linked camera the first of Hall. Type 1
        // is listed as "Video Loss", and the page has to pick it because it is the type with a
        // link.
        setLogicLink([](XMLAlarmLink& l) { l.addSource("10010001")->addAlarmType(1)->addPolicy(Policy("10020000", 3, 30)); });
        page->Init();
        selectNode("Gate cam 2");
        QCOMPARE(types()->currentText(), QStringLiteral("Video Loss"));
        QVERIFY(types()->isEnabled());
        QCOMPARE(table()->rowCount(), 1);
        QCOMPARE(cell(0, 0), QStringLiteral("Monitor"));
        QCOMPARE(cell(0, 1), QStringLiteral("10020000"));
        QCOMPARE(cell(0, 2), QStringLiteral("Hall cam 1"));
        QCOMPARE(cell(0, 3), QStringLiteral("3"));
        QCOMPARE(cell(0, 4), QStringLiteral("30"));
        // This channel has no link, so the page falls back to Motion Detect with an empty table.
        selectNode("Gate cam 1");
        QCOMPARE(types()->currentText(), QStringLiteral("Motion Detect"));
        QCOMPARE(table()->rowCount(), 0);
        selectNode("Gate in 1");
        QCOMPARE(types()->currentText(), QStringLiteral("External Alarm"));
        // The type box is locked for an input, whereas it stays open for a channel.
        QVERIFY(!types()->isEnabled());
    }

    void addChecksFieldsInOrder_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<QString>("presetText");
        QTest::addColumn<QString>("stayText");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Each row breaks one field and keeps the others acceptable; the empty preset here is
        // fine, as it means no preset. The numbers sit just outside the limits: 0 under 1, 4 under
        // 5, 43201 over 43200.
        QTest::newRow("no camera") << false << "" << "20" << "Please select a camera!" << "cmbChannel";
        QTest::newRow("preset 0") << true << "0" << "20" << "The presetpoint should be between 1 and 128!" << "txtPreset";
        QTest::newRow("stay 4") << true << "2" << "4" << "The stay time should be between 5 seconds and 43200 seconds(12 hours)" << "txtStayTime";
        QTest::newRow("stay 43201") << true << "2" << "43201" << "The stay time should be between 5 seconds and 43200 seconds(12 hours)" << "txtStayTime";
        QTest::newRow("empty stay") << true << "2" << "" << "The stay time should be between 5 seconds and 43200 seconds(12 hours)" << "txtStayTime";
    }
    void addChecksFieldsInOrder()
    {
        QFETCH(bool, camera);
        QFETCH(QString, presetText);
        QFETCH(QString, stayText);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        twoDevices();
        page->Init();
        host->show(); // focus moves only in a shown window
        selectNode("Gate cam 1");
        if (camera)
            chooseCamera(QDevInfo::ChannelId(1002, 1));
        preset()->setText(presetText);
        stay()->setText(stayText);
        click("btnAdd");
        QCOMPARE(f.messages, QStringList({message}));
        QCOMPARE(table()->rowCount(), 0);
        // Whether a refused Add leaves an empty entry behind is left open: no entry and an entry
        // without policies both pass. The order of the two tests keeps a null entry from being
        // used.
        QVERIFY(!entry("10010000", 3) || entry("10010000", 3)->policyCount() == 0);
        // Focus can arrive through the event loop, so the check is repeated until it holds or
        // times out. With no focus widget the name is empty and the comparison goes on.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focused);
    }

    void addWithoutPresetStoresNone()
    {
        twoDevices();
        page->Init();
        selectNode("Gate cam 1");
        chooseCamera(QDevInfo::ChannelId(1002, 1));
        stay()->setText("5");
        click("btnAdd");
        QVERIFY(f.messages.isEmpty());
        XMLAlarmType* motion = entry("10010000", 3);
        QVERIFY(motion);
        QCOMPARE(motion->policyCount(), 1);
        // 255 in prePoint stands for no preset and is what the table and the field show as "N/A".
        QCOMPARE(int(motion->policyAt(0)->prePoint), 255);
        QCOMPARE(int(motion->policyAt(0)->window), 255);
        QCOMPARE(int(motion->policyAt(0)->stay), 5);
        // Channel index 1 of device 1002 becomes the text id "10020001". Wrapping both sides in
        // QByteArray compares the characters.
        QCOMPARE(QByteArray(motion->policyAt(0)->cameraId), QByteArray("10020001"));
        QCOMPARE(cell(0, 3), QStringLiteral("N/A"));
        QCOMPARE(preset()->text(), QStringLiteral("N/A")); // the new row is shown in the fields
        QVERIFY(child<QPushButton>(page, "btnModify")->isEnabled());
        // QIcon has no equality operator, so the cache keys are compared instead.
        QCOMPARE(tree()->currentItem()->icon(0).cacheKey(), QIconManager::instance()->value("CameraCfgEnable").cacheKey());

        // The event is sent straight to the field, so the window need not be shown or active.
        // Gaining focus clears the "N/A" so that a number can be typed.
        QEvent focusIn(QEvent::FocusIn);
        QApplication::sendEvent(preset(), &focusIn);
        QCOMPARE(preset()->text(), QString());
    }

    void sixteenRowsLimitComesBeforeTheFields()
    {
        f.addDevice(1001, "Gate", 1, 0);
        // Seventeen cameras let sixteen rows each have their own and leave one unlinked.
        f.addDevice(1002, "Wall", 17, 0);
        setLogicLink([](XMLAlarmLink& l) {
            XMLAlarmType* t = l.addSource("10010000")->addAlarmType(3);
            // The ids run from 10020000 to 10020015, channel indexes 0 to 15 of Wall.
            for (int c = 0; c < 16; ++c)
                t->addPolicy(Policy(QByteArray::number(10020000 + c).constData(), 255, 10));
            t->addPolicy(Policy("99990001", 255, 10)); // device unknown: no row, not counted
        });
        page->Init();
        selectNode("Gate cam 1");
        QCOMPARE(table()->rowCount(), 16);
        stay()->setText("1"); // invalid, but the limit is told first
        click("btnAdd");
        QCOMPARE(f.messages, QStringList({"Add channel failed: too many channels!"}));
        // Sixteen shown policies and the one without a row: the refused Add changed nothing.
        QCOMPARE(entry("10010000", 3)->policyCount(), 17);

        table()->setCurrentCell(0, 0); // Modify still works
        stay()->setText("99");
        click("btnModify");
        QCOMPARE(f.messages.size(), 1);
        QCOMPARE(int(entry("10010000", 3)->policyAt(0)->stay), 99);
        // The policy without a row must survive an edit of another row, still at index 16 behind
        // the shown ones.
        QCOMPARE(QByteArray(entry("10010000", 3)->policyAt(16)->cameraId), QByteArray("99990001"));
    }

    void recordAndMonitorOfOneCamera()
    {
        twoDevices();
        setLogicLink([](XMLAlarmLink& l) {
            XMLAlarmType* t = l.addSource("10010000")->addAlarmType(3);
            t->addPolicy(Policy("10020000", 200, 10, 1, 3)); // Record, preset beyond the range
        });
        page->Init();
        selectNode("Gate cam 1");
        QCOMPARE(cell(0, 0), QStringLiteral("Record"));
        QCOMPARE(cell(0, 3), QStringLiteral("N/A"));
        chooseCamera(QDevInfo::ChannelId(1002, 0));
        preset()->clear();
        stay()->setText("20");
        click("btnAdd"); // a Monitor row of the same camera is allowed beside the Record row
        QCOMPARE(table()->rowCount(), 2);
        chooseCamera(QDevInfo::ChannelId(1002, 0));
        click("btnAdd"); // a second Monitor row is not
        QCOMPARE(f.messages, QStringList({"Current channel has been selected!"}));

        table()->setCurrentCell(0, 0); // the Record row cannot become a second Monitor row
        click("btnModify");
        // The second message is the refusal of this Modify; the fixture's list keeps growing
        // through the test.
        QCOMPARE(f.messages.size(), 2);
        table()->setCurrentCell(1, 0);
        click("btnDelete");

        table()->setCurrentCell(0, 0); // alone, it is modified without a preset
        preset()->setText("N/A");
        click("btnModify");
        XMLAlarmType* motion = entry("10010000", 3);
        QCOMPARE(motion->policyCount(), 1);
        QCOMPARE(int(motion->policyAt(0)->action), 0);
        // Modify rewrites the whole policy: action goes from 1 to 0, and the stored window 3 and
        // preset 200 both become 255.
        QCOMPARE(int(motion->policyAt(0)->window), 255);
        QCOMPARE(int(motion->policyAt(0)->prePoint), 255);
        QCOMPARE(cell(0, 0), QStringLiteral("Monitor"));
    }

    void deleteRemovesEveryMatchingPolicy()
    {
        twoDevices();
        setLogicLink([](XMLAlarmLink& l) {
            XMLAlarmType* t = l.addSource("10011000")->addAlarmType(2);
            t->addPolicy(Policy("10020001", 4, 10));
            t->addPolicy(Policy("10020001", 5, 10)); // a hand-edited duplicate
            t->addPolicy(Policy("10020001", 6, 10, 1));
        });
        page->Init();
        selectNode("Gate in 1");
        QCOMPARE(table()->rowCount(), 3);
        table()->setCurrentCell(0, 0);
        // Camera and action decide what goes. Both Monitor policies of 10020001 are removed
        // although their presets are 4 and 5, and the Record policy of the same camera stays.
        click("btnDelete");
        XMLAlarmType* external = entry("10011000", 2);
        QCOMPARE(external->policyCount(), 1);
        QCOMPARE(int(external->policyAt(0)->action), 1);
        QCOMPARE(table()->rowCount(), 1); // refilled from the document
        QCOMPARE(cell(0, 0), QStringLiteral("Record"));
        table()->setCurrentCell(0, 0);
        click("btnDelete");
        QCOMPARE(table()->rowCount(), 0);
        // With no row left to show, the stay field returns to 20.
        QCOMPARE(stay()->text(), QStringLiteral("20"));
        QVERIFY(entry("10011000", 2)); // the emptied entry stays
        QCOMPARE(tree()->currentItem()->icon(0).cacheKey(), QIconManager::instance()->value("Alarm").cacheKey());
    }

    void channelBeyondTheDeviceKeepsItsRow()
    {
        twoDevices();
        // Channel index 300 on a device with four channels. The device is known, so the policy
        // gets a row, unlike one whose device is unknown.
        setLogicLink([](XMLAlarmLink& l) { l.addSource("10010000")->addAlarmType(3)->addPolicy(Policy("10010300", 2, 10)); });
        page->Init();
        selectNode("Gate cam 1");
        QCOMPARE(table()->rowCount(), 1);
        QCOMPARE(cell(0, 2), QString());
        table()->setCurrentCell(0, 0);
        // No listed camera has this id, so the box is cleared rather than left on another camera.
        // Delete still works, as it needs the row and not the box.
        QCOMPARE(cameras()->currentIndex(), -1);
        click("btnDelete");
        QCOMPARE(entry("10010000", 3)->policyCount(), 0);
    }

    void rowSelectsItsCameraByChannelId()
    {
        // A title with "_" makes "%1_%2" ambiguous: "A_B" + "C" and "A" + "B_C".
        f.addDevice(1001, "A_B", 1, 0, "DVR", {"C"});
        f.addDevice(1002, "A", 1, 0, "DVR", {"B_C"});
        setLogicLink([](XMLAlarmLink& l) { l.addSource("10010000")->addAlarmType(3)->addPolicy(Policy("10020000", 2, 10)); });
        page->Init();
        selectNode("C");
        table()->setCurrentCell(0, 0);
        // Both cameras read "A_B_C" in the list, so the text cannot tell them apart. The link
        // points to the device added second, which a lookup stopping at the first matching text
        // would miss.
        QCOMPARE(cameras()->currentData().toUInt(), QDevInfo::ChannelId(1002, 0));
    }
};

// Supplies main with the QApplication that widgets need. The moc include has to follow because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_QAlarmLinkPage)
#include "tst_QAlarmLinkPage.moc"
