#pragma once

// The device manager dialog over a logic built outside its singleton (fake SDK and player) in a
// scratch application folder, with the message box, the notices and the other windows recorded.

#include "DeviceLogicFixture.h"
#include "LoopbackListener.h"
#include "QDevManagerDlg.h"
#include "QDevManagerHost.h"
#include "RecordingMainWindow.h"
#include "Utf8Field.h"
#include "ui_QDevManagerDlg.h"

#include <QStandardItemModel>

#include <memory>

class RecordingDevManagerHost final : public QDevManagerHost
{
public:
    void RefreshDeviceWindows() override { ++refreshes; }
    void ForgetQueuedLogins(quint32 deviceId) override { forgotten.append(deviceId); }

    int refreshes = 0;
    QList<quint32> forgotten;
};

class DevManagerDlgFixture : public DeviceLogicFixture
{
public:
    // config: the text of Zorv_Config.ini (none: the defaults, super user "chief").
    void start(const QByteArray& config = QByteArray())
    {
        QList<QPair<QString, QByteArray>> files;
        if (!config.isEmpty())
            files.append({QStringLiteral("Zorv_Config.ini"), config});
        setUp(files);
        messages.clear();
        answer = QCommon::MsgOk;
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            messages.append(text);
            return answer;
        });
        window = std::make_unique<RecordingMainWindow>();
        host = RecordingDevManagerHost();
        dlg = std::make_unique<QDevManagerDlg>();
        dlg->setHost(&host);
    }

    void stop()
    {
        dlg.reset();
        window.reset();
        QCommon::SetShowMsgInfoHook({});
        tearDown();
    }

    // A device of the logic with an address, port and login; logged in with handle login unless 0.
    QDevInfo addLive(quint32 id, const char* title, const char* ip, quint16 port = 37777, int32_t login = 0,
                     const char* password = "admin")
    {
        addDevice(id, login);
        QDevInfo dev = device(id);
        dev.strTitle = QString::fromUtf8(title);
        Utf8Field::copy(dev.szIp, ip);
        Utf8Field::copy(dev.szUser, "admin");
        Utf8Field::copy(dev.szPassword, password);
        Utf8Field::copy(dev.szDevType, "DVR");
        dev.nPort = port;
        logic->m_devManager.UpdateDevice(id, dev);
        return dev;
    }

    // Writes the logic's devices to Device.xml, as the program does at exit, and opens the dialog.
    void openWithLogicFile()
    {
        QCOMPARE(logic->m_devManager.WriteDeviceInfoToXML(deviceFile()), 0);
        dlg->Init();
    }

    QString deviceFile() const { return appDir + QStringLiteral("/Device.xml"); }

    Ui_QDevManagerDlg& ui() { return *dlg->form(); }
    QStandardItemModel& model() { return *dlg->tableModel(); }
    int rows() { return model().rowCount(); }
    QString cell(int row, int column) { return model().data(model().index(row, column)).toString(); }
    quint32 rowId(int row) { return dlg->getCtrListData(row, 0, Qt::UserRole).toUInt(); }
    void selectRow(int row)
    {
        ui().tableView->selectRow(row);
        QEvent poke(QEvent::User); // any event of the viewport
        QCoreApplication::sendEvent(ui().tableView->viewport(), &poke);
    }

    void fill(const QString& title, const QString& ip, quint16 port, const QString& password = QStringLiteral("admin"))
    {
        ui().txtName->setText(title);
        ui().txtIP->setText(ip);
        ui().txtPort->setText(QString::number(port));
        ui().txtUserName->setText(QStringLiteral("admin"));
        ui().txtPwd->setText(password);
        ui().txtPwdConfirm->setText(password);
    }

    // "Add", the fields, "Save".
    void addThroughForm(const QString& title, const QString& ip, quint16 port,
                        const QString& password = QStringLiteral("admin"))
    {
        dlg->on_btnAdd_clicked();
        fill(title, ip, port, password);
        dlg->on_btnAdd_clicked();
    }

    QDevInfo working(quint32 id)
    {
        QDevInfo dev;
        if (QDeviceManager* devices = dlg->getCurUserDevManger())
            devices->GetDevice(id, dev);
        return dev;
    }

    std::unique_ptr<QDevManagerDlg> dlg;
    std::unique_ptr<RecordingMainWindow> window;
    RecordingDevManagerHost host;
    QStringList messages;
    int answer = QCommon::MsgOk;
};
