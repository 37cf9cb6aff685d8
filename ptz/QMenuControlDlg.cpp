/*
 * Sends one menu command per button click to the selected pane, and a final MenuClose when the
 * dialog goes away. Both ways out, closeEvent and reject, call CloseCameraMenu, whose flag limits
 * that final command to one per showing.
 */
#include "QMenuControlDlg.h"

#include "QFormFont.h"
#include "QPtzLinks.h"
#include "ui_QMenuControlDlg.h"

#include <QCloseEvent>

QMenuControlDlg::QMenuControlDlg(QWidget* parent)
    : QDialog(parent, Qt::WindowFlags())
    , ui(new Ui_QMenuControlDlg)
{
    ui->setupUi(this);
    QFormFont::Prepare(this);
}

QMenuControlDlg::~QMenuControlDlg()
{
    delete ui;
}

void QMenuControlDlg::SendMenu(int command)
{
    QPtzLinks::Send(QPtzLinks::SelectedPane(this), QPtzCommand{command, 0, 0, 0, 0});
}

void QMenuControlDlg::CloseCameraMenu()
{
    if (m_bCameraMenuClosed)
        return;
    m_bCameraMenuClosed = true;
    SendMenu(PtzCmd::MenuClose);
}

void QMenuControlDlg::on_btnUp_clicked() { SendMenu(PtzCmd::MenuUp); }
void QMenuControlDlg::on_btnDown_clicked() { SendMenu(PtzCmd::MenuDown); }
void QMenuControlDlg::on_btnLeft_clicked() { SendMenu(PtzCmd::MenuLeft); }
void QMenuControlDlg::on_btnRight_clicked() { SendMenu(PtzCmd::MenuRight); }
void QMenuControlDlg::on_btnEnter_clicked() { SendMenu(PtzCmd::MenuEnter); }
void QMenuControlDlg::on_btnOpen_clicked() { SendMenu(PtzCmd::MenuOpen); }
// Leaves the flag alone, so closing the dialog afterwards sends MenuClose once more.
void QMenuControlDlg::on_btnClose_clicked() { SendMenu(PtzCmd::MenuClose); }
void QMenuControlDlg::on_btnReturn_clicked() { SendMenu(PtzCmd::MenuReturn); }
void QMenuControlDlg::on_btnCancel_clicked() { close(); }

void QMenuControlDlg::showEvent(QShowEvent* event)
{
    // Without this reset, a dialog shown a second time would close without sending MenuClose.
    m_bCameraMenuClosed = false;
    QDialog::showEvent(event);
}

void QMenuControlDlg::closeEvent(QCloseEvent* event)
{
    // QDialog's own closeEvent, which would call reject, is not used, so the command is sent here.
    CloseCameraMenu();
    event->accept();
}

void QMenuControlDlg::reject()
{
    // Escape arrives here without passing through closeEvent.
    CloseCameraMenu();
    QDialog::reject();
}
