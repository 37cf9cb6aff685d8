// The operator's path through the device manager against devsim, with the real network SDK: a
// device added with a test login that learns its channels, an NVD refused, and OK applying the
// device to the logic and the file.

#include "DevsimLogic.h"
#include "QDevManagerDlg.h"
#include "RecordingMainWindow.h"
#include "ui_QDevManagerDlg.h"

#include "QCommon.h"
#include "QSystemInfo.h"
#include "Singleton.h"

#include <QFile>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {

// The section names are the keys the test passes to sim.port(): with port=0 written here, it asks
// the running process which port to use. The first device is later read back as type "DVR" with
// four channels, the second is refused as an NVD.
const char kDevices[] =
    "[hall]\n"
    "port=0\n"
    "users=admin:Pw9x\n"
    "typeCode=1\n"
    "channels=4\n"
    "alarmInputs=2\n"
    "alarmOutputs=1\n"
    "channelNames=Entrance, Hall, Stairs, Yard\n"
    "size=qcif\n"
    "fps=5\n"
    "loopSeconds=1\n"
    "[decoder]\n"
    "port=0\n"
    "users=admin:admin\n"
    "typeCode=26\n"
    "channels=1\n"
    "size=qcif\n"
    "fps=5\n"
    "loopSeconds=1\n";

} // namespace

class tst_QDevManagerDlgSim : public QObject
{
    Q_OBJECT

private:
    QStringList m_messages;

    // One call is a whole add. The first press of Add comes before the fields are filled and the
    // second submits them; the caller then finds exactly one message, so the first press reports
    // nothing.
    static void addThroughForm(QDevManagerDlg& dlg, const QString& title, int port, const QString& password)
    {
        Ui_QDevManagerDlg& ui = *dlg.form();
        dlg.on_btnAdd_clicked();
        ui.txtName->setText(title);
        ui.txtIP->setText(QStringLiteral("127.0.0.1"));
        ui.txtPort->setText(QString::number(port));
        ui.txtUserName->setText(QStringLiteral("admin"));
        ui.txtPwd->setText(password);
        ui.txtPwdConfirm->setText(password);
        dlg.on_btnAdd_clicked();
    }

private slots:
    void initTestCase()
    {
        DevsimLogic::useFreshAppDir();
        // The hook answers MsgOk in place of an operator and keeps the text for comparison. It
        // captures this, so cleanupTestCase takes it out again.
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            m_messages.append(text);
            return QCommon::MsgOk;
        });
    }

    void deviceAddedWithATestLoginAndApplied()
    {
        DevsimProcess sim;
        QVERIFY2(sim.start(QString::fromLatin1(kDevices)), qPrintable(sim.error()));
        auto logic = std::make_unique<QZorvLogic>();
        logic->Init();
        RecordingMainWindow window;
        QDevManagerDlg dlg;
        dlg.Init();
        QCOMPARE(dlg.tableModel()->rowCount(), 0);

        addThroughForm(dlg, QStringLiteral("Hall"), sim.port(QStringLiteral("hall")), QStringLiteral("Pw9x"));
        QCOMPARE(m_messages, QStringList{"Device: Hall Add succeed!"});
        QCOMPARE(dlg.tableModel()->rowCount(), 1);
        // The first cell of a row carries the device id under UserRole. The same id later finds
        // the device in the logic, so OK must keep it.
        const quint32 id = dlg.getCtrListData(0, 0, Qt::UserRole).toUInt();
        QDevInfo tested;
        dlg.getCurUserDevManger()->GetDevice(id, tested);
        QCOMPARE(QByteArray(tested.szDevType), QByteArray("DVR"));
        QCOMPARE(tested.nChannelNum, 4);
        QCOMPARE(tested.channelInfo[3].strName, QStringLiteral("Yard"));
        // The test login fetched type, channel count and names, yet the record stays logged off.
        QCOMPARE(tested.nLoginState, 0);

        m_messages.clear();
        addThroughForm(dlg, QStringLiteral("Decoder"), sim.port(QStringLiteral("decoder")), QStringLiteral("admin"));
        // The refusal must leave the table as it was: still the one row for Hall.
        QCOMPARE(m_messages, QStringList{"The device is NVD, so you shouldn't  add it to list."});
        QCOMPARE(dlg.tableModel()->rowCount(), 1);
        dlg.on_btnReset_clicked();

        dlg.on_btnConfirm_clicked();
        QCOMPARE(window.notices().size(), 1);
        QCOMPARE(window.notices()[0].text, QStringLiteral("Device Manage Successfully saved!"));
        QDevInfo applied;
        logic->GetDevice(id, applied);
        QCOMPARE(applied.nDevId, id);
        QCOMPARE(applied.strTitle, QStringLiteral("Hall"));
        QCOMPARE(applied.nLoginState, 0);
        QCOMPARE(applied.nChannelNum, 4);

        // A relative name, so the file is looked for in the current directory.
        QFile file(QStringLiteral("Device.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("Hall"));
        // The typed password must not stand in the file as plain text, while the login below still
        // has to succeed with it.
        QVERIFY(!text.contains("Pw9x"));

        // The applied device logs in with the password the operator typed.
        QCOMPARE(logic->DeviceLogin(id), 0);
        logic->GetDevice(id, applied);
        QCOMPARE(applied.nLoginState, 1);
        // Log off, drop the logic, then stop the simulator, so that neither the logoff nor the
        // logic's teardown meets a device that has already gone.
        QCOMPARE(logic->m_devManager.DeviceLogoff(id), 0);
        logic.reset();
        sim.stop();
    }

    void cleanupTestCase()
    {
        QCommon::SetShowMsgInfoHook({});
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
    }
};

QTEST_MAIN(tst_QDevManagerDlgSim)
#include "tst_QDevManagerDlgSim.moc"
