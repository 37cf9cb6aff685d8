/*
 * Asks for an auxiliary number and sends it with an on or off command to the selected pane. Both
 * buttons go through SendAux, which sends nothing until ValiditionChk accepts the text; the dialog
 * stays open after sending.
 */
#include "QAuxControlDlg.h"

#include "QCommon.h"
#include "QFormFont.h"
#include "QPtzLinks.h"
#include "ui_QAuxControlDlg.h"

#include <QIntValidator>

QAuxControlDlg::QAuxControlDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(new Ui_QAuxControlDlg)
{
    ui->setupUi(this);
    QFormFont::Prepare(this);
    // The validator has no range and three characters still allow "999" or "-5", so the range
    // check before sending is needed.
    ui->txtCmdValue->setValidator(new QIntValidator(this));
    ui->txtCmdValue->setMaxLength(3);
    ui->txtCmdValue->setText(QStringLiteral("1"));
}

QAuxControlDlg::~QAuxControlDlg()
{
    delete ui;
}

bool QAuxControlDlg::IsValidValue(const QString& text, int& value)
{
    // toInt gives 0 for an empty or non-numeric text, which the lower bound then refuses.
    value = text.toInt();
    return value >= 1 && value <= MaxAuxValue;
}

bool QAuxControlDlg::ValiditionChk()
{
    int value = 0;
    if (IsValidValue(ui->txtCmdValue->text(), value))
        return true;
    QCommon::ShowMsgInfo(this, QObject::tr("Auxiliary command value ranges from 1 to %1.").arg(MaxAuxValue),
                         QCommon::MsgOk);
    return false;
}

void QAuxControlDlg::SendAux(int command)
{
    if (!ValiditionChk())
        return;
    QPtzLinks::Send(QPtzLinks::SelectedPane(this), QPtzCommand{command, ui->txtCmdValue->text().toInt(), 0, 0, 0});
}

void QAuxControlDlg::on_btnOpenAux_clicked()
{
    SendAux(PtzCmd::AuxOn);
}

void QAuxControlDlg::on_btnCloseAux_clicked()
{
    SendAux(PtzCmd::AuxOff);
}

void QAuxControlDlg::on_btnCancel_clicked()
{
    close();
}
