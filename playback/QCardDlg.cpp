/*
 * Collects the conditions of a card or field search and turns them into one string on request.
 * Init picks the mode and, for a card search, decides whether the device's lists must be fetched
 * again; InitCombo does the fetching. The widgets themselves hold the entered values, so
 * GetCardInfo reads them directly and works whether or not the dialog was ever shown.
 */
#include "QCardDlg.h"

#include "ui_QCardDlg.h"

#include "QCardCondition.h"
#include "QCommon.h"
#include "QFormFont.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QCoreApplication>
#include <QVector>

QCardDlg::QCardDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::QCardDlg)
{
    ui->setupUi(this);
    QFormFont::Prepare(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    ui->CardNO_E->setMaxLength(CardNumberMaxLength);
    ui->TradeCount_E->setMaxLength(AmountMaxLength);
    for (QLineEdit* edit : {ui->Field1_E, ui->Field2_E, ui->Field3_E, ui->Field4_E})
        edit->setMaxLength(FieldMaxLength);
    // Each validator is a child of its edit and is deleted with it.
    for (QLineEdit* edit : {ui->CardNO_E, ui->TradeCount_E, ui->Field1_E, ui->Field2_E, ui->Field3_E, ui->Field4_E})
        edit->setValidator(QCardCondition::NewPartValidator(edit));
    ui->wgCard->hide();
    ui->wgField->hide();
    // Device 0 takes the path that queries no device, so construction brings up no message.
    Init(ModeCard, 0);
}

QCardDlg::~QCardDlg()
{
    delete ui;
}

void QCardDlg::Init(int mode, quint32 deviceId)
{
    m_nMode = mode;
    if (mode != ModeCard) {
        ShowFieldMode();
        return;
    }
    ShowCardMode();
    if (deviceId == 0) {
        ui->TradeType_Cb->clear();
        ui->Abnormal_Cb->clear();
        return;
    }
    if (deviceId == m_nDevId) {
        // An empty list means the last fetch brought nothing or device 0 cleared it, so the same
        // device is asked again.
        if (ui->TradeType_Cb->count() > 0 && ui->Abnormal_Cb->count() > 0)
            return;
        InitCombo(deviceId);
        return;
    }
    InitCombo(deviceId);
    m_nDevId = deviceId;
}

QString QCardDlg::GetCardInfo(int mode) const
{
    // The field form needs both modes to be field mode: mode 1 after Init(0, id) still gives the
    // card form.
    if (mode == ModeCard || m_nMode == ModeCard)
        return QCardCondition::CardForm(ui->CardNO_E->text(), ui->TradeType_Cb->currentIndex(),
                                        ui->TradeCount_E->text(), ui->Abnormal_Cb->currentIndex());
    return QCardCondition::FieldForm(ui->Field1_E->text(), ui->Field2_E->text(), ui->Field3_E->text(),
                                     ui->Field4_E->text());
}

void QCardDlg::InitCombo(quint32 deviceId)
{
    // Clearing first leaves both lists empty on each early return below. They are filled only when
    // both have entries, never just one.
    ui->TradeType_Cb->clear();
    ui->Abnormal_Cb->clear();
    QVector<QString> tradeTypes;
    QVector<QString> abnormalTypes;
    if (Singleton<QZorvLogic>::instance()->GetATMDevState(deviceId, tradeTypes, abnormalTypes) != 0)
        return;
    if (tradeTypes.isEmpty()) {
        QCommon::ShowMsgInfo(this, QCoreApplication::translate("QObject", "The trade type is empty!"),
                             QCommon::MsgOk | QCommon::MsgCancel);
        return;
    }
    if (abnormalTypes.isEmpty()) {
        QCommon::ShowMsgInfo(this, QCoreApplication::translate("QObject", "The abnormal condition is empty!"),
                             QCommon::MsgOk | QCommon::MsgCancel);
        return;
    }
    ui->TradeType_Cb->addItems(QStringList(tradeTypes.begin(), tradeTypes.end()));
    ui->Abnormal_Cb->addItems(QStringList(abnormalTypes.begin(), abnormalTypes.end()));
    ui->TradeType_Cb->setCurrentIndex(0);
    ui->Abnormal_Cb->setCurrentIndex(0);
}

void QCardDlg::ShowCardMode()
{
    ui->CardNo_L->setText(tr("Card No:"));
    ui->TradeTyp_L->setText(tr("Transation Type:"));
    ui->TradeCount_L->setText(tr("Transation Amount:"));
    ui->Abnormal_L->setText(tr("Abnormal Condition:"));
    ui->grpTitle->setTitle(tr("Card"));
    ui->wgField->hide();
    ui->wgCard->show();
}

void QCardDlg::ShowFieldMode()
{
    ui->CardNo_L->setText(tr("Field1:"));
    ui->TradeTyp_L->setText(tr("Field2:"));
    ui->TradeCount_L->setText(tr("Field3:"));
    ui->Abnormal_L->setText(tr("Field4:"));
    ui->grpTitle->setTitle(tr("Field"));
    ui->wgField->show();
    ui->wgCard->hide();
}

void QCardDlg::on_btn_OK_clicked()
{
    // Closing only hides the dialog, so the entries stay for GetCardInfo.
    close();
}

void QCardDlg::on_btn_Cancel_clicked()
{
    // Entries typed before Cancel are kept as well; nothing is rolled back.
    close();
}
