/*
 * Drives the device manager dialog without pressing its OK, and checks what the form, the table,
 * the dialog's working copy and the call log of the fake network SDK hold afterwards. A test puts
 * live devices into the logic, opens the dialog on them, then calls the dialog's slots directly,
 * as its buttons would. The same slot has two meanings: on_btnAdd_clicked and on_btnModify_clicked
 * open an edit at the first call and save it at the second. Local listeners play the reachable
 * devices, and the reply given to the fake SDK decides what a test login finds.
 */
#include "DevManagerDlgFixture.h"

#include "QCheckBoxHeader.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QTranslator>

// Lets the enum travel in a QVariant, which the "state" column of editStates_data and its QFETCH
// need.
Q_DECLARE_METATYPE(DeviceEditState)

namespace {

// Marks every text of the context "QObject"; the form's own texts (context "QDevManagerDlg") stay.
class MarkingTranslator : public QTranslator
{
public:
    // A translator with no loaded file counts as empty, and Qt sends no language change event when
    // an empty one is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // A null string means "not translated here", so Qt falls back to the source text; that is
        // how the form's own texts stay unmarked.
        return qstrcmp(context, "QObject") == 0 ? QStringLiteral("T:") + QString::fromUtf8(source) : QString();
    }
};

} // namespace

class tst_QDevManagerDlg : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests of the class; init() and cleanup() run around every test and every data
    // row, so no test may count on what an earlier one left.
    DevManagerDlgFixture f;

    // Three devices in the file: rows "A", "B", "C" by title.
    void openThree()
    {
        // Added as B, A, C on purpose: the order of ids (1001, 1002, 1003) then differs from the
        // order of titles, and row 0 must be id 1002. Only C gets a port of its own, which tells
        // its record from the other two.
        f.addLive(1001, "B", "10.0.0.2");
        f.addLive(1002, "A", "10.0.0.1");
        f.addLive(1003, "C", "10.0.0.3", 8000);
        // Comes last, because the rows are those of the devices added before it.
        f.openWithLogicFile();
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void formAndTable()
    {
        openThree();
        QCOMPARE(f.dlg->windowTitle(), QStringLiteral("Device Manage"));
        QCOMPARE(f.dlg->size(), QSize(800, 600));
        QCOMPARE(f.rows(), 3);
        QCOMPARE((QStringList{f.cell(0, 1), f.cell(1, 1), f.cell(2, 1)}), (QStringList{"A", "B", "C"}));
        // The id has to travel with its row: A was added second but sorts first.
        QCOMPARE(f.rowId(0), 1002u);
        QCOMPARE(f.cell(2, 4), QStringLiteral("8000"));
        QCOMPARE(f.ui().tableView->currentIndex().row(), 0);
        // isHidden() looks at the widget's own flag, so it gives an answer even while the dialog
        // is not on the screen; isVisible() would be false for every child then.
        QVERIFY(f.ui().cmbUserList->isHidden());
        QCOMPARE(f.ui().cmbType->count(), 7);
        QCOMPARE(f.ui().cmbLoginType->itemData(0).toInt(), 0);
        QCOMPARE(f.ui().cmbDevModel->currentText(), QStringLiteral("2th version protocol"));
        QCOMPARE(f.ui().tableView->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Both password fields are masked and share one rule.
        QCOMPARE(f.ui().txtPwd->echoMode(), QLineEdit::Password);
        QCOMPARE(f.ui().txtPwdConfirm->echoMode(), QLineEdit::Password);
        // Compares pointers, so one validator object has to serve both fields, not two with equal
        // rules.
        QCOMPARE(f.ui().txtPwd->validator(), f.ui().txtPwdConfirm->validator());
        // Fields are named by their labels for assistive tools.
        QAccessibleInterface* password = QAccessible::queryAccessibleInterface(f.ui().txtPwdConfirm);
        QVERIFY(password);
        QCOMPARE(password->text(QAccessible::Name), QStringLiteral("Confirm password:"));
        // The first device is shown.
        QCOMPARE(f.ui().txtName->text(), QStringLiteral("A"));
        QCOMPARE(f.ui().txtPwd->text(), QStringLiteral("admin"));
    }

    void codeTextsTranslateAsQObject()
    {
        MarkingTranslator marking;
        QCoreApplication::installTranslator(&marking);
        // The dialog made in init() took its texts before the translator was installed, so a new
        // one is built now. It replaces the old one and has to be given the host again.
        f.dlg = std::make_unique<QDevManagerDlg>();
        f.dlg->setHost(&f.host);
        openThree();
        // Taken out before the checks; the texts compared below are the ones stored while the
        // dialog was built and filled.
        QCoreApplication::removeTranslator(&marking);

        QCOMPARE(f.ui().btnAdd->text(), QStringLiteral("T:Add"));
        QCOMPARE(f.ui().btnModify->text(), QStringLiteral("T:Update"));
        // "OK" comes from the form's own context, so it shows no mark, unlike the texts set in
        // code.
        QCOMPARE(f.ui().btnConfirm->text(), QStringLiteral("OK"));
        QCOMPARE(f.ui().cmbType->itemText(6), QStringLiteral("T:NVR"));
        QCOMPARE(f.ui().cmbDevModel->currentText(), QStringLiteral("T:2th version protocol"));
        QCOMPARE(f.model().headerData(7, Qt::Horizontal).toString(), QStringLiteral("T:User ID"));
        QCOMPARE(f.cell(0, 6), QStringLiteral("T:DVR"));
        QStringList labels;
        // The heading is looked for by its text among all labels. One marked and one plain label
        // show that both contexts meet in the same dialog.
        for (const QLabel* label : f.dlg->findChildren<QLabel*>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("T:Device Manage")));
        QVERIFY(labels.contains(QStringLiteral("Title:")));
    }

    // Each row lists what one state must show. The button that opened the edit turns into "Save"
    // and stays enabled while the other one is disabled, so an edit can be saved only by the
    // button that began it.
    void editStates_data()
    {
        QTest::addColumn<DeviceEditState>("state");
        QTest::addColumn<QString>("addText");
        QTest::addColumn<bool>("addEnabled");
        QTest::addColumn<bool>("resetShown");
        QTest::addColumn<QString>("modifyText");
        QTest::addColumn<bool>("modifyEnabled");
        QTest::addColumn<bool>("fieldsEnabled");
        QTest::newRow("view") << EditStateView << "Add" << true << false << "Update" << true << false;
        QTest::newRow("add") << EditStateAdd << "Save" << true << true << "Update" << false << true;
        QTest::newRow("modify") << EditStateModify << "Add" << false << true << "Save" << true << true;
    }

    void editStates()
    {
        QFETCH(DeviceEditState, state);
        QFETCH(QString, addText);
        QFETCH(bool, addEnabled);
        QFETCH(bool, resetShown);
        QFETCH(QString, modifyText);
        QFETCH(bool, modifyEnabled);
        QFETCH(bool, fieldsEnabled);
        openThree();
        // With all rows checked, btnDel is enabled in the view state. Without this it would be
        // disabled in every state, and the check below could not tell whether the edit state
        // disables it.
        f.dlg->OnSelectAllRows(0, true);
        f.ui().txtPort->setFocus();
        f.dlg->setDeviceEditState(state);

        QCOMPARE(f.ui().btnAdd->text(), addText);
        QCOMPARE(f.ui().btnAdd->isEnabled(), addEnabled);
        // Negated isHidden() rather than isVisible(), for the dialog itself need not be shown.
        QCOMPARE(!f.ui().btnReset->isHidden(), resetShown);
        QCOMPARE(f.ui().btnModify->text(), modifyText);
        QCOMPARE(f.ui().btnModify->isEnabled(), modifyEnabled);
        QCOMPARE(f.ui().btnDel->isEnabled(), state == EditStateView);
        for (QWidget* field : std::initializer_list<QWidget*>{f.ui().txtName, f.ui().txtIP, f.ui().cmbType,
                                                               f.ui().txtPwd, f.ui().cmbLoginType, f.ui().txtCardNo})
            QCOMPARE(field->isEnabled(), fieldsEnabled);
        // Entering add or modify moves the focus to the title; in the view state both sides are
        // false.
        QCOMPARE(f.dlg->focusWidget() == f.ui().txtName, state != EditStateView);
        // Adding starts from an empty record with the default port 37777, while view and modify
        // keep the values of the current row, here "A".
        if (state == EditStateAdd) {
            QCOMPARE(f.ui().txtPort->text(), QStringLiteral("37777"));
            QCOMPARE(f.ui().txtName->text(), QString());
            QCOMPARE(f.ui().txtPwdConfirm->text(), QString());
        } else {
            QCOMPARE(f.ui().txtName->text(), QStringLiteral("A"));
        }
    }

    void buttonsAndResetFollowTheFlow()
    {
        openThree();
        f.dlg->on_btnAdd_clicked();
        // OK is blocked while an edit is open, so half-typed fields cannot be applied; it comes
        // back when the edit is saved or dropped.
        QVERIFY(!f.ui().btnConfirm->isEnabled());
        f.ui().txtName->setText(QStringLiteral("typed"));
        f.dlg->on_btnReset_clicked();
        QCOMPARE(f.dlg->editState(), EditStateView);
        // Reset does not just leave the edit: it fills the fields from the current row again, so
        // "typed" is gone.
        QCOMPARE(f.ui().txtName->text(), QStringLiteral("A"));
        QVERIFY(f.ui().btnConfirm->isEnabled());
        QVERIFY(!f.ui().txtName->isEnabled());

        f.dlg->on_btnModify_clicked();
        QCOMPARE(f.dlg->editState(), EditStateModify);
        QVERIFY(!f.ui().btnConfirm->isEnabled());
        // Another row, and any event of the table's viewport: the edit is dropped.
        f.ui().txtName->setText(QStringLiteral("typed"));
        // Row 2 is C, the one device with port 8000, so both checks below show that its own record
        // replaced the typed text.
        f.selectRow(2);
        QCOMPARE(f.dlg->editState(), EditStateView);
        QCOMPARE(f.ui().txtName->text(), QStringLiteral("C"));
        QCOMPARE(f.ui().txtPort->text(), QStringLiteral("8000"));
    }

    void emptyTableShowsAnEmptyRecord()
    {
        // No device was added before, so the dialog has no row to show and falls back to the
        // default record.
        f.dlg->Init();
        QCOMPARE(f.rows(), 0);
        QCOMPARE(f.ui().txtPort->text(), QStringLiteral("37777"));
        QCOMPARE(f.ui().txtChannel->text(), QStringLiteral("0"));
        QVERIFY(!f.ui().btnModify->isEnabled());
        // Checking every row of an empty table changes nothing.
        f.dlg->OnSelectAllRows(0, true);
        QVERIFY(f.dlg->checkedRows().empty());
        QVERIFY(!f.ui().btnDel->isEnabled());
    }

    void checkBoxesFollowTheHeaderAndBack()
    {
        openThree();
        QCheckBoxHeader* header = f.dlg->tableHeader();
        f.dlg->OnSelectAllRows(0, true);
        QCOMPARE(f.dlg->checkedRows(), (std::set<int>{0, 1, 2}));
        QVERIFY(header->isChecked(0));
        QVERIFY(f.ui().btnDel->isEnabled());
        // One unchecked row is enough to clear the header, and checking the last missing one sets
        // it again: {0, 1, 2} becomes {0, 2}, then all three once more.
        f.model().item(1, 0)->setCheckState(Qt::Unchecked);
        QCOMPARE(f.dlg->checkedRows(), (std::set<int>{0, 2}));
        QVERIFY(!header->isChecked(0));
        f.model().item(1, 0)->setCheckState(Qt::Checked);
        QVERIFY(header->isChecked(0));
        f.dlg->OnSelectAllRows(0, false);
        QVERIFY(f.dlg->checkedRows().empty());
        QVERIFY(!f.ui().btnDel->isEnabled());
    }

    void fieldChecksShowTheirMessageAndFocus_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Every row but the last three lacks more than one thing, so the rows also fix the order
        // of the checks: title, address, port, passwords. The title here is a space and an
        // ideographic space, which must both count as blank.
        QTest::newRow("spaces only") << QStringLiteral(" \u3000") << "" << "" << "admin" << "Title is empty!"
                                     << "txtName";
        QTest::newRow("no IP") << "D" << "" << "" << "admin" << "IP is wrong!" << "txtIP";
        QTest::newRow("no port") << "D" << "10.0.0.9" << "" << "admin" << "Please input device's port!" << "txtPort";
        QTest::newRow("passwords differ") << "D" << "10.0.0.9" << "1" << "x" << "Two password is different!"
                                          << "txtPwd";
        // The address is free but the title is B's. A duplicate moves no focus, so the expected
        // field is txtPort, where the test put it before saving.
        QTest::newRow("title of another row") << "B" << "10.0.0.9" << "1" << "admin"
                                              << "Device Title or IP has in list!" << "txtPort";
        QTest::newRow("address and port of another row") << "D" << "10.0.0.3" << "8000" << "admin"
                                                         << "Device Title or IP has in list!" << "txtPort";
    }

    void fieldChecksShowTheirMessageAndFocus()
    {
        QFETCH(QString, title);
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, confirm);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        openThree();
        f.dlg->on_btnAdd_clicked();
        // The 0 is only a filler: the port is set as text right after, because a number could not
        // stand for an empty field.
        f.fill(title, ip, 0);
        f.ui().txtPort->setText(port);
        // Has to follow fill(), which sets the password fields; a value other than "admin" makes
        // them differ.
        f.ui().txtPwdConfirm->setText(confirm);
        // A known starting point for the focus, so that txtName, txtIP or txtPwd at the end can
        // only come from the failed check.
        f.ui().txtPort->setFocus();
        f.dlg->on_btnAdd_clicked();
        QCOMPARE(f.messages, QStringList{message});
        QCOMPARE(f.dlg->focusWidget()->objectName(), focus);
        QCOMPARE(f.dlg->editState(), EditStateAdd);
        QCOMPARE(f.rows(), 3);
        QCOMPARE(f.ui().txtName->text(), title);
        // The field checks come before the test login, so a rejected record costs no network call.
        QCOMPARE(FakeNetSdk::count("CLIENT_LoginEx"), 0);
    }

    void unreachableDeviceIsAddedWithoutChannels()
    {
        openThree();
        // Opening a listener and closing it again yields a port that was free a moment ago, so a
        // connection there is refused instead of running into a timeout.
        LoopbackListener closed;
        const quint16 port = closed.port();
        closed.close();
        f.dlg->on_btnAdd_clicked();
        f.fill(QStringLiteral("Gate"), QStringLiteral("127.0.0.1"), port);
        f.ui().cmbType->setCurrentIndex(2);
        f.dlg->on_btnAdd_clicked();

        QCOMPARE(f.messages, QStringList{"Device: Gate Add succeed!"});
        QCOMPARE(f.rows(), 4);
        QCOMPARE(f.ui().tableView->currentIndex().row(), 3);
        QCOMPARE(f.dlg->editState(), EditStateView);
        QVERIFY(f.ui().btnConfirm->isEnabled());
        QCOMPARE(f.cell(3, 6), QStringLiteral("IPSD"));
        // The failed test does not stop the add; its outcome is stored with the record, with no
        // channels, last error 9 and logged off.
        const QDevInfo added = f.working(f.rowId(3));
        QCOMPARE(added.nChannelNum, 0);
        QCOMPARE(added.nLastError, 9u);
        QCOMPARE(added.nLoginState, 0);
        // The port is tried before the SDK login, so a refused connection never gets as far as
        // CLIENT_LoginEx.
        QCOMPARE(FakeNetSdk::count("CLIENT_LoginEx"), 0);
        // The logic knows nothing of it before "OK".
        QVector<QDevInfo> live;
        f.logic->GetAllDevice(live);
        QCOMPARE(live.size(), 3);
    }

    void reachableDeviceIsTestLoggedInOnce()
    {
        openThree();
        LoopbackListener device;
        NET_LOGIN_REPLY reply = {};
        // The reply differs from the form in type and counts, so the values found later in the
        // record can only come from the login.
        reply.deviceTypeCode = KELM_DEVICE_NVS;
        reply.channelCount = 4;
        reply.alarmInCount = 2;
        FakeNetSdk::setLoginReply(reply);
        f.addThroughForm(QStringLiteral("Gate"), QStringLiteral("127.0.0.1"), device.port(), QStringLiteral("pw"));

        QCOMPARE(FakeNetSdk::count("CLIENT_LoginEx"), 1);
        QCOMPARE(FakeNetSdk::calls("CLIENT_LoginEx")[0].texts[2], std::string("pw"));
        // The test login is closed again at once. This is why the record below stays logged off
        // with handle 0 although the login succeeded.
        QCOMPARE(FakeNetSdk::count("CLIENT_Logout"), 1);
        QCOMPARE(FakeNetSdk::count("CLIENT_StartListen") + FakeNetSdk::count("CLIENT_StartListenEx"), 0);
        const QDevInfo added = f.working(f.rowId(3));
        QCOMPARE(QByteArray(added.szDevType), QByteArray("NVS"));
        QCOMPARE(added.nChannelNum, 4);
        QCOMPARE(added.nAlarmInNum, 2);
        QCOMPARE(added.nLoginState, 0);
        QCOMPARE(added.lLoginHandle, 0);
        QCOMPARE(f.cell(3, 6), QStringLiteral("NVS"));
        // The password must not appear in any cell. Column 1 is left out because it holds the
        // title, which is free text.
        for (int column = 0; column < f.model().columnCount(); ++column)
            QVERIFY(!f.cell(3, column).contains(QLatin1String("pw")) || column == 1);
    }

    void nvdIsNeverAdded()
    {
        openThree();
        LoopbackListener device;
        NET_LOGIN_REPLY reply = {};
        reply.deviceTypeCode = KELM_DEVICE_NVD;
        FakeNetSdk::setLoginReply(reply);
        f.addThroughForm(QStringLiteral("Gate"), QStringLiteral("127.0.0.1"), device.port());
        // The type is known only after the login, so the refusal comes late, when all fields were
        // already accepted. The edit stays open and neither the table nor the working copy has
        // gained a record.
        QCOMPARE(f.messages, QStringList{"The device is NVD, so you shouldn't  add it to list."});
        QCOMPARE(f.rows(), 3);
        QCOMPARE(f.dlg->editState(), EditStateAdd);
        QVector<QDevInfo> workingCopy;
        // Reads the working copy itself, since a record could be left there without having a row.
        f.dlg->getCurUserDevManger()->GetAllDeviceWithoutSort(workingCopy);
        QCOMPARE(workingCopy.size(), 3);
    }

    // A login is needed again only when something it depends on changes: address, user or
    // password. Title and description are saved without one.
    void updateLogsInOnlyForANewLogin_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("logins");
        QTest::newRow("title") << "txtName" << 0;
        QTest::newRow("description") << "txtDetail" << 0;
        QTest::newRow("password") << "txtPwd" << 1;
        QTest::newRow("user") << "txtUserName" << 1;
        QTest::newRow("address") << "txtIP" << 1;
    }

    void updateLogsInOnlyForANewLogin()
    {
        QFETCH(QString, field);
        QFETCH(int, logins);
        LoopbackListener device;
        f.addLive(1001, "A", "127.0.0.1", device.port());
        QDevInfo a = f.device(1001);
        // Stored in the logic before the dialog opens, so the working copy starts with 4 channels
        // and a lost or reset count can be noticed.
        a.nChannelNum = 4;
        f.logic->m_devManager.UpdateDevice(1001, a);
        f.openWithLogicFile();

        f.dlg->on_btnModify_clicked();
        auto* edit = f.dlg->findChild<QLineEdit*>(field);
        // "localhost" is a different text but reaches the same listener, so the address counts as
        // changed and the login can still take place; "x" would be unreachable.
        edit->setText(field == QLatin1String("txtIP") ? QStringLiteral("localhost") : QStringLiteral("x"));
        // Needed for the password row, where the two fields would otherwise differ and the save
        // would be refused.
        f.ui().txtPwdConfirm->setText(f.ui().txtPwd->text());
        f.dlg->on_btnModify_clicked();

        QCOMPARE(f.messages.size(), 1);
        // Only the end is compared, because the title in the message is "x" in the first row and
        // "A" in the others.
        QVERIFY(f.messages[0].endsWith(QLatin1String(" Update succeed!")));
        QCOMPARE(f.dlg->editState(), EditStateView);
        QCOMPARE(FakeNetSdk::count("CLIENT_LoginEx"), logins);
        // A new login starts from the device's own counts.
        QCOMPARE(f.working(1001).nChannelNum, logins == 0 ? 4 : 0);
        QCOMPARE(f.rows(), 1);
    }

    void unchangedSaveIsNoDuplicateOfItself()
    {
        openThree();
        // The first call opens the edit, the second saves it with nothing changed. The search for
        // duplicates has to skip the record being edited, or A would collide with its own title
        // and address.
        f.dlg->on_btnModify_clicked();
        f.dlg->on_btnModify_clicked();
        QCOMPARE(f.messages, QStringList{"Device: A Update succeed!"});
    }

    void nvdFoundWhileModifyingRemovesItsRow()
    {
        LoopbackListener device;
        f.addLive(1001, "A", "127.0.0.1", device.port());
        f.addLive(1002, "B", "10.0.0.2");
        f.openWithLogicFile();
        NET_LOGIN_REPLY reply = {};
        reply.deviceTypeCode = KELM_DEVICE_NVD;
        FakeNetSdk::setLoginReply(reply);
        f.dlg->on_btnModify_clicked();
        // A new password forces a test login, and that login is what reveals the type.
        f.ui().txtPwd->setText(QStringLiteral("new"));
        f.ui().txtPwdConfirm->setText(QStringLiteral("new"));
        f.dlg->on_btnModify_clicked();

        QCOMPARE(f.messages, QStringList{"The device is NVD, so you shouldn't  add it to list."});
        // Unlike the add case, the record already exists, so it is taken out of the table and the
        // working copy. B moves up, is numbered "1" and becomes the current row.
        QCOMPARE(f.rows(), 1);
        QCOMPARE(f.cell(0, 0), QStringLiteral("1"));
        QCOMPARE(f.rowId(0), 1002u);
        QCOMPARE(f.working(1001).nDevId, 0u);
        QCOMPARE(f.dlg->editState(), EditStateView);
        QCOMPARE(f.ui().txtName->text(), QStringLiteral("B"));
    }

    void deleteRemovesTheCheckedRows()
    {
        for (quint32 k = 0; k < 7; ++k)
            f.addLive(1001 + k, QByteArray("D" + QByteArray::number(k)).constData(),
                      QByteArray("10.0.0." + QByteArray::number(k + 1)).constData());
        f.openWithLogicFile();
        // Rows with gaps between them, because each removal shifts the rows below: once row 0 is
        // gone, index 2 means D3, no longer D2. The right result is that D0, D2 and D5 go, which
        // are ids 1001, 1003 and 1006.
        for (int row : {0, 2, 5})
            f.model().item(row, 0)->setCheckState(Qt::Checked);

        // After Cancel the rows and their checks stay, so the next call asks about the same three
        // rows.
        f.answer = QCommon::MsgCancel;
        f.dlg->on_btnDel_clicked();
        QCOMPARE(f.rows(), 7);

        f.answer = QCommon::MsgOk;
        f.dlg->on_btnDel_clicked();
        QCOMPARE(f.messages.last(), QStringLiteral("Are you sure to delete this item?"));
        QCOMPARE(f.rows(), 4);
        QCOMPARE((QStringList{f.cell(0, 1), f.cell(1, 1), f.cell(2, 1), f.cell(3, 1)}),
                 (QStringList{"D1", "D3", "D4", "D6"}));
        QCOMPARE((QStringList{f.cell(0, 0), f.cell(1, 0), f.cell(2, 0), f.cell(3, 0)}),
                 (QStringList{"1", "2", "3", "4"}));
        for (quint32 gone : {1001u, 1003u, 1006u})
            QCOMPARE(f.working(gone).nDevId, 0u);
        QCOMPARE(f.working(1002).nDevId, 1002u);
        // The current row ends on the last of the four that are left.
        QCOMPARE(f.ui().tableView->currentIndex().row(), 3);
        QVERIFY(f.dlg->checkedRows().empty());
        QVERIFY(!f.ui().btnDel->isEnabled());

        f.dlg->OnSelectAllRows(0, true);
        QVERIFY(f.dlg->tableHeader()->isChecked(0));
        // The answer is still MsgOk from above, so this empties the table. The header must lose
        // its check then, although no row is left to uncheck.
        f.dlg->on_btnDel_clicked();
        QCOMPARE(f.rows(), 0);
        QVERIFY(!f.dlg->tableHeader()->isChecked(0));
    }

    void fullWorkingCopyRefusesAdd()
    {
        // init() has already started the fixture with the default settings, so it is restarted
        // with a limit of two devices.
        f.stop();
        f.start("[Version_Info]\nDevMaxCount=2\n");
        f.addLive(1001, "A", "10.0.0.1");
        f.addLive(1002, "B", "10.0.0.2");
        f.openWithLogicFile();
        // The limit is tested when the edit is opened, so the user is not left to fill in a form
        // that cannot be saved.
        f.dlg->on_btnAdd_clicked();
        QCOMPARE(f.messages, QStringList{"Add device failed: too many devices!"});
        QCOMPARE(f.dlg->editState(), EditStateView);
    }
};

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_QDevManagerDlg)
#include "tst_QDevManagerDlg.moc"
