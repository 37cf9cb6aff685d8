/*
 * Asks the operator for a new channel name and hands it back by reference. AskNewName is the way
 * in: it answers from an installed hook or runs the dialog, and writes newName just when the
 * dialog was accepted. Typing is cut to the byte limit as it goes, and OK checks the text once
 * more through CheckName before the dialog closes.
 */
#include "QChangeChannelNameDlg.h"

#include "ui_QChangeChannelNameDlg.h"

#include "QCommon.h"
#include "QFormFont.h"

namespace {

QChangeChannelNameDlg::AskHook& CurrentAskHook()
{
    static QChangeChannelNameDlg::AskHook hook;
    return hook;
}

} // namespace

QChangeChannelNameDlg::QChangeChannelNameDlg(QString oldName, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::QChangeChannelNameDlg)
{
    ui->setupUi(this);
    QFormFont::Prepare(this);
    // The form's 13 points are sized for 72 dots per inch; at X11's 96 its fixed fields would clip them.
    setStyleSheet(QStringLiteral("QWidget { font-size: 13px; }"));
    setWindowTitle(QObject::tr("Modify Channel Name"));
    ui->txtOldName->setText(oldName);
    ui->txtOldName->setEnabled(false);
    // Filled before the signal is connected, so an old name above the limit appears uncut; the
    // next edit cuts it, and OK without an edit refuses it.
    ui->txtNewName->setText(oldName);
    connect(ui->txtNewName, &QLineEdit::textChanged, this, &QChangeChannelNameDlg::OnTextChanged);
}

QChangeChannelNameDlg::~QChangeChannelNameDlg()
{
    delete ui;
}

void QChangeChannelNameDlg::on_btnCancel_clicked()
{
    reject();
}

void QChangeChannelNameDlg::on_btnOK_clicked()
{
    m_strNewName = ui->txtNewName->text();
    const QString refusal = CheckName(m_strNewName);
    if (!refusal.isEmpty()) {
        QCommon::ShowMsgInfo(this, refusal, QCommon::MsgOk);
        return;
    }
    accept();
}

void QChangeChannelNameDlg::OnTextChanged(QString text)
{
    // Setting the cut text emits textChanged again; that second pass finds nothing more to cut and
    // ends the loop.
    const QString cut = QCommon::GetValidByteLenString(text, MaxNameBytes);
    if (cut != text)
        ui->txtNewName->setText(cut);
}

QString QChangeChannelNameDlg::CheckName(const QString& name)
{
    QString blank = name;
    // Plain and ideographic spaces count as blank here; the name itself keeps them.
    blank.remove(QChar(0x0020)).remove(QChar(0x3000));
    if (blank.isEmpty())
        return QObject::tr("Channel name can not be empty!");
    // Counts bytes, not characters: ten three-byte characters make 30 and pass, eleven make 33 and
    // are refused.
    if (name.toUtf8().size() > MaxNameBytes) {
        return QStringLiteral("%1: %2")
            .arg(QObject::tr("Channel name"), QObject::tr("length can not be more than %1 bytes.").arg(MaxNameBytes));
    }
    return QString();
}

bool QChangeChannelNameDlg::AskNewName(const QString& oldName, QString& newName)
{
    if (const AskHook& hook = CurrentAskHook())
        return hook(oldName, newName);
    QChangeChannelNameDlg dialog(oldName, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    newName = dialog.getNewChnlName();
    return true;
}

QChangeChannelNameDlg::AskHook QChangeChannelNameDlg::SetAskHook(AskHook hook)
{
    AskHook old = std::move(CurrentAskHook());
    CurrentAskHook() = std::move(hook);
    return old;
}
