/*
 * Checks what OK and Cancel do with the dialog's working copy: which edits reach the live logic,
 * which ids and logins survive, what is written to the device file, and what the user and the host
 * are told. A test adds live devices, opens the dialog, edits through the helpers below and then
 * calls on_btnConfirm_clicked. Most devices sit on a closed loopback port, so the test logins made
 * while editing fail at once and leave the records logged off. Dialog messages land in f.messages,
 * notices of the main window in notices(), and the tests keep the two apart.
 */
#include "DevManagerDlgFixture.h"

#include "QRealRestoreInfo.h"
#include "ReadOnlyFolder.h"

#include <QFile>
#include <QTest>

namespace {

// A loopback port nobody listens on: a test login there is refused at once.
quint16 ClosedPort()
{
    LoopbackListener listener;
    const quint16 port = listener.port();
    listener.close();
    return port;
}

// Reads the live devices, not the working copy. The title is the key, so two devices with the same
// title would count as one.
QMap<QString, quint32> IdsByTitle(QZorvLogic& logic)
{
    QVector<QDevInfo> all;
    logic.m_devManager.GetAllDeviceWithoutSort(all);
    QMap<QString, quint32> ids;
    for (const QDevInfo& dev : all)
        ids.insert(dev.strTitle, dev.nDevId);
    return ids;
}

} // namespace

class tst_QDevManagerDlgApply : public QObject
{
    Q_OBJECT

private:
    DevManagerDlgFixture f;
    // Taken anew before each test, so that a port since used by something else is not carried
    // along.
    quint16 m_closed = 0;

    // Selects the row with that title, "Update", changes the field, "Save".
    void modify(const QString& title, QLineEdit* (Ui_QDevManagerDlg::*field), const QString& text)
    {
        int row = 0;
        while (row < f.rows() && f.cell(row, 1) != title)
            ++row;
        // A failed check here leaves only this helper; the calling test is marked as failed but
        // runs on.
        QVERIFY(row < f.rows());
        f.selectRow(row);
        f.dlg->on_btnModify_clicked();
        (f.ui().*field)->setText(text);
        // A password is accepted only if both fields agree, so the second one has to follow.
        if (field == &Ui_QDevManagerDlg::txtPwd)
            f.ui().txtPwdConfirm->setText(text);
        f.dlg->on_btnModify_clicked();
        QCOMPARE(f.dlg->editState(), EditStateView);
    }

    // Relies on f.answer accepting the question the dialog asks. A title that is not in the table
    // checks no row.
    void deleteRow(const QString& title)
    {
        for (int row = 0; row < f.rows(); ++row) {
            if (f.cell(row, 1) == title)
                f.model().item(row, 0)->setCheckState(Qt::Checked);
        }
        f.dlg->on_btnDel_clicked();
    }

    QList<RecordingMainWindow::Notice> notices() { return f.window->notices(); }

private slots:
    void init()
    {
        f.start();
        m_closed = ClosedPort();
    }
    void cleanup() { f.stop(); }

    void okAppliesTheEdits()
    {
        // The last argument is a login handle: Hall and Gate count as logged in with 501 and 502,
        // while Yard and Dock are logged off.
        f.addLive(1001, "Hall", "127.0.0.1", m_closed, 501);
        f.addLive(1002, "Gate", "127.0.0.2", m_closed, 502);
        f.addLive(1003, "Yard", "127.0.0.3", m_closed);
        f.addLive(1004, "Dock", "127.0.0.4", m_closed);
        // An entry that refers to Dock by its id 1004, so that the test can see it go together
        // with the old device.
        f.logic->m_realRestoreList.append(QRealRestoreInfo{0, 0, 1004, 1, 0});
        f.openWithLogicFile();
        // A dialog that was never shown already counts as hidden, so without this the check that
        // OK closes it would prove nothing.
        f.dlg->show();

        modify(QStringLiteral("Hall"), &Ui_QDevManagerDlg::txtName, QStringLiteral("Lobby"));
        modify(QStringLiteral("Gate"), &Ui_QDevManagerDlg::txtPwd, QStringLiteral("gate2"));
        modify(QStringLiteral("Yard"), &Ui_QDevManagerDlg::txtPwd, QStringLiteral("yard2"));
        modify(QStringLiteral("Dock"), &Ui_QDevManagerDlg::txtIP, QStringLiteral("127.0.0.9"));
        // Drops the calls made while editing; the counts below are those of OK alone.
        FakeNetSdk::clearCalls();
        f.dlg->on_btnConfirm_clicked();

        // A title change keeps the id, the login and its handle.
        const QDevInfo lobby = f.device(1001);
        QCOMPARE(lobby.strTitle, QStringLiteral("Lobby"));
        QCOMPARE(lobby.nLoginState, 1);
        QCOMPARE(lobby.lLoginHandle, 501);
        // A changed password of a logged-in device logs it off; it is not logged in again.
        const QDevInfo gate = f.device(1002);
        QCOMPARE(QByteArray(gate.szPassword), QByteArray("gate2"));
        QCOMPARE(gate.nLoginState, 0);
        QCOMPARE(FakeNetSdk::count("CLIENT_Logout"), 1);
        // Only Gate's handle is logged off. Hall keeps its session because nothing but its title
        // changed.
        QCOMPARE(FakeNetSdk::calls("CLIENT_Logout")[0].args[0], 502);
        QCOMPARE(FakeNetSdk::count("CLIENT_LoginEx"), 0);
        // Of a logged-off device the password is just stored.
        QCOMPARE(QByteArray(f.device(1003).szPassword), QByteArray("yard2"));
        // A new address is another device: the old one and what refers to it go, the new one
        // takes the lowest free id.
        const QDevInfo dock = f.device(1004);
        QCOMPARE(QByteArray(dock.szIp), QByteArray("127.0.0.9"));
        QCOMPARE(dock.nLoginState, 0);
        // The new Dock gets 1004 again, as 1001 to 1003 are taken and the old one has just freed
        // it. The id alone would therefore look unchanged; the emptied list and the forgotten id
        // show that the old device was really removed.
        QVERIFY(f.logic->GetRealRestoreList().isEmpty());
        QCOMPARE(f.host.forgotten, QList<quint32>{1004});
        QCOMPARE(IdsByTitle(*f.logic).size(), 4);

        QCOMPARE(f.host.refreshes, 1);
        QCOMPARE(notices().size(), 1);
        QCOMPARE(notices()[0].title, QStringLiteral("Prompt:"));
        QCOMPARE(notices()[0].text, QStringLiteral("Device Manage Successfully saved!"));
        QVERIFY(f.dlg->isHidden());
        QCOMPARE(f.dlg->getCurUserDevManger(), nullptr);
    }

    void idsOfMatchedAndNewDevices()
    {
        f.addLive(1001, "A", "127.0.0.1", m_closed);
        f.addLive(1002, "B", "127.0.0.2", m_closed);
        f.addLive(1003, "C", "127.0.0.3", m_closed);
        f.openWithLogicFile();
        deleteRow(QStringLiteral("B"));
        deleteRow(QStringLiteral("C"));
        // C added again under another title, at its address and port; two new devices.
        f.addThroughForm(QStringLiteral("C again"), QStringLiteral("127.0.0.3"), m_closed);
        f.addThroughForm(QStringLiteral("N"), QStringLiteral("127.0.0.5"), m_closed);
        f.addThroughForm(QStringLiteral("M"), QStringLiteral("127.0.0.4"), m_closed);
        QCOMPARE(f.rows(), 4);
        f.dlg->on_btnConfirm_clicked();

        const QMap<QString, quint32> ids = IdsByTitle(*f.logic);
        // Deleting B frees 1002, and 1004 is the next id after the ones in use. N was added before
        // M, yet M takes 1002, so ids do not follow the order of adding.
        QCOMPARE(ids, (QMap<QString, quint32>{{"A", 1001}, {"C again", 1003}, {"M", 1002}, {"N", 1004}}));
        QCOMPARE(f.device(1002).channelInfo[0].nChannelId, 0u); // no channels before a login
        QCOMPARE(f.device(1004).nLoginState, 0);
    }

    void fileAfterOkIsTheWorkingCopyWithSealedPasswords()
    {
        f.addLive(1001, "A", "127.0.0.1", m_closed);
        f.openWithLogicFile();
        f.addThroughForm(QStringLiteral("Safe"), QStringLiteral("127.0.0.7"), m_closed, QStringLiteral("Zq7#kw"));
        f.dlg->on_btnConfirm_clicked();

        QFile file(f.deviceFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("Safe"));
        // The password must not be readable in the file; reading it back below shows that it can
        // still be recovered.
        QVERIFY(!text.contains("Zq7#kw"));
        QVERIFY(!text.contains("\"admin\"") || text.count("admin") == 2); // users only

        // A fresh manager knows only what the file says, so equal values prove that nothing was
        // lost in writing.
        QDeviceManager reread;
        QCOMPARE(reread.ReadDeviceInfo(f.deviceFile()), 0);
        QVector<QDevInfo> fromFile, live;
        reread.GetAllDevice(fromFile);
        f.logic->GetAllDevice(live);
        QCOMPARE(fromFile.size(), 2);
        QCOMPARE(live.size(), 2);
        // Both lists come from GetAllDevice, so equal positions mean the same device; index 1 is
        // "Safe" after "A".
        for (int i = 0; i < live.size(); ++i) {
            QCOMPARE(fromFile[i].nDevId, live[i].nDevId);
            QCOMPARE(fromFile[i].strTitle, live[i].strTitle);
            QCOMPARE(QByteArray(fromFile[i].szPassword), QByteArray(live[i].szPassword));
        }
        QCOMPARE(QByteArray(fromFile[1].szPassword), QByteArray("Zq7#kw"));
    }

    void cancelDropsTheEditsAndInitReadsAgain()
    {
        f.addLive(1001, "A", "127.0.0.1", m_closed);
        f.openWithLogicFile();
        // Kept as raw bytes, so that even a rewrite with the same devices but different text would
        // be noticed after Cancel.
        const QByteArray before = [&] {
            QFile file(f.deviceFile());
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        modify(QStringLiteral("A"), &Ui_QDevManagerDlg::txtName, QStringLiteral("Edited"));
        // Clicks the real button, so its connection is tested as well.
        f.ui().btnCancel->click();
        QVERIFY(f.dlg->isHidden());
        QCOMPARE(f.dlg->getCurUserDevManger(), nullptr);
        QCOMPARE(f.device(1001).strTitle, QStringLiteral("A"));
        QFile file(f.deviceFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);

        // Cancel gave the working copy up, so Init() has to build a new one from the untouched
        // file.
        f.dlg->Init();
        QCOMPARE(f.cell(0, 1), QStringLiteral("A"));
        QVERIFY(notices().isEmpty());
        QCOMPARE(f.host.refreshes, 0);
    }

    void otherSuperUserOffersNoWorkingCopy()
    {
        f.stop();
        // With this user the dialog gets no working copy at all: the table is empty and the add
        // button opens no edit.
        f.start("[Version_Info]\nSUser_ID=guest\n");
        f.addLive(1001, "A", "127.0.0.1", m_closed);
        f.openWithLogicFile();
        QCOMPARE(f.rows(), 0);
        QCOMPARE(f.dlg->getCurUserDevManger(), nullptr);
        f.dlg->on_btnAdd_clicked();
        QCOMPARE(f.dlg->editState(), EditStateView);
        f.dlg->on_btnConfirm_clicked();
        // OK must not read the empty table as "delete everything". The live device stays, while
        // the refresh and the notice still happen.
        QCOMPARE(f.device(1001).strTitle, QStringLiteral("A"));
        QCOMPARE(f.host.refreshes, 1);
        QCOMPARE(notices().size(), 1);
        QVERIFY(f.messages.isEmpty());
    }

    void unreadableFileDeletesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("told");
        // Both contents leave the dialog empty, but for different reasons, and the user is told
        // which: one file breaks off in the middle, the other is well formed and lists no device.
        QTest::newRow("cut short") << QByteArray("<Organization><Device title=")
                                   << "The device list file could not be read, so no device was removed.";
        QTest::newRow("read whole, no device")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Organization grade=\"1\"/>\n")
            << "The device list file held no device, so no device was removed.";
    }
    void unreadableFileDeletesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, told);
        f.addLive(1001, "A", "127.0.0.1", m_closed);
        f.addLive(1002, "B", "127.0.0.2", m_closed);
        // Opened once with a good file, which is then overwritten, so the live devices are known
        // to the logic but no longer to the file.
        f.openWithLogicFile();
        QFile file(f.deviceFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        f.dlg->Init();
        QCOMPARE(f.rows(), 0);
        f.addThroughForm(QStringLiteral("New"), QStringLiteral("127.0.0.9"), m_closed);
        // Removes the message of the add, leaving only what OK says.
        f.messages.clear();
        f.dlg->on_btnConfirm_clicked();

        QCOMPARE(f.messages, QStringList{told});
        // Devices absent from the working copy would normally be deleted. Here their absence
        // proves nothing, so A and B stay and the new one takes the next free id, 1003.
        QCOMPARE(IdsByTitle(*f.logic), (QMap<QString, quint32>{{"A", 1001}, {"B", 1002}, {"New", 1003}}));
        QVERIFY(f.host.forgotten.isEmpty());
        // The file is written again whole: the kept devices and the new one.
        QDeviceManager reread;
        QCOMPARE(reread.ReadDeviceInfo(f.deviceFile()), 0);
        QVector<QDevInfo> fromFile;
        reread.GetAllDevice(fromFile);
        QCOMPARE(fromFile.size(), 3);
    }

    void newDevicesWithoutAFreeIdAreNamed()
    {
        // The unreadable file holds both live devices: no id is left for the new ones.
        f.stop();
        // Three places, two of them held by live devices. The working copy is empty, so it accepts
        // all three new devices, and the shortage shows only at OK.
        f.start("[Version_Info]\nDevMaxCount=3\n");
        f.addLive(1001, "A", "127.0.0.1", m_closed);
        f.addLive(1002, "B", "127.0.0.2", m_closed);
        QVERIFY(TestSupport::writeFile(f.deviceFile(), "<Organization><Device title="));
        f.dlg->Init();
        f.addThroughForm(QStringLiteral("New 1"), QStringLiteral("127.0.0.7"), m_closed);
        f.addThroughForm(QStringLiteral("New 2"), QStringLiteral("127.0.0.8"), m_closed);
        f.addThroughForm(QStringLiteral("New 3"), QStringLiteral("127.0.0.9"), m_closed);
        f.messages.clear();
        f.dlg->on_btnConfirm_clicked();

        // "New 1" takes the last id, 1003; the other two are named in one message, after the one
        // about the file.
        QCOMPARE(f.messages, (QStringList{"The device list file could not be read, so no device was removed.",
                                          "The device list is full (at most 3 devices), so these devices were not "
                                          "added: New 2, New 3"}));
        QCOMPARE(IdsByTitle(*f.logic), (QMap<QString, quint32>{{"A", 1001}, {"B", 1002}, {"New 1", 1003}}));
    }

    void failedWriteShowsNoSuccess()
    {
        f.addLive(1001, "A", "127.0.0.1", m_closed);
        f.openWithLogicFile();
        modify(QStringLiteral("A"), &Ui_QDevManagerDlg::txtName, QStringLiteral("Renamed"));
        f.messages.clear();
        {
            // The folder is read-only just for the call of OK; the block ends it before the checks
            // and the cleanup.
            ReadOnlyFolder readOnly(f.appDir);
            f.dlg->on_btnConfirm_clicked();
        }
        QCOMPARE(f.messages, QStringList{"The device list could not be saved!"});
        QVERIFY(notices().isEmpty());
        // The live logic is changed even though the file could not be written, so the host is
        // still refreshed, but no success notice appears.
        QCOMPARE(f.device(1001).strTitle, QStringLiteral("Renamed"));
        QCOMPARE(f.host.refreshes, 1);
    }

    void loginDuringApplyKeepsItsHandle()
    {
        LoopbackListener deviceB;
        f.addLive(1001, "A", "127.0.0.1", m_closed, 601);
        // B is logged off at first but can be reached, so a login during OK succeeds. A has handle
        // 601, and its new password makes OK log it off, which gives the moment for that login.
        f.addLive(1002, "B", "127.0.0.1", deviceB.port());
        f.openWithLogicFile();
        modify(QStringLiteral("A"), &Ui_QDevManagerDlg::txtPwd, QStringLiteral("new"));
        modify(QStringLiteral("B"), &Ui_QDevManagerDlg::txtDetail, QStringLiteral("upstairs"));

        // While A is logged off, the login thread brings B back.
        bool once = false;
        FakeNetSdk::onCall("CLIENT_Logout", [&] {
            // Lets only the first logout start the login; further ones return at once.
            if (std::exchange(once, true))
                return;
            FakeNetSdk::runOnSdkThread([&] { QCOMPARE(f.logic->DeviceLogin(1002), 0); });
        });
        FakeNetSdk::clearCalls();
        f.dlg->on_btnConfirm_clicked();
        // The hook refers to local variables of this test, so it must be gone before they are.
        FakeNetSdk::onCall("CLIENT_Logout", std::function<void()>());

        const QDevInfo b = f.device(1002);
        QCOMPARE(b.strDesc, QStringLiteral("upstairs"));
        // The working copy still holds B as logged off, from before the login. OK has to take over
        // the new description without writing that old state and handle back, or the open session
        // would be lost.
        QCOMPARE(b.nLoginState, 1);
        QVERIFY(b.lLoginHandle != 0);
        QVERIFY(FakeNetSdk::isOpen(b.lLoginHandle));
        // The one logout is A's; B's new session was not closed.
        QCOMPARE(FakeNetSdk::count("CLIENT_Logout"), 1);
        QCOMPARE(f.device(1001).nLoginState, 0);
    }
};

QTEST_MAIN(tst_QDevManagerDlgApply)
#include "tst_QDevManagerDlgApply.moc"
