#pragma once

#include <QDialog>
#include <QString>

#include <functional>

namespace Ui {
class QChangeChannelNameDlg;
}

// "Modify Channel Name": shows a channel's (or an alarm output's) current name and takes a new one
// of at most 32 UTF-8 bytes, the size of one entry of the device's channel-name table.
class QChangeChannelNameDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxNameBytes = 32;

    explicit QChangeChannelNameDlg(QString oldName, QWidget* parent = nullptr);
    ~QChangeChannelNameDlg() override;

    // The name last taken by "OK", spaces kept; empty before the first "OK".
    QString getNewChnlName() const { return m_strNewName; }

    // Runs the dialog modally for oldName; true with the new name when it was accepted.
    static bool AskNewName(const QString& oldName, QString& newName);
    // Tests answer in place of the dialog; an empty hook restores it. Returns the old hook.
    using AskHook = std::function<bool(const QString& oldName, QString& newName)>;
    static AskHook SetAskHook(AskHook hook);

    // The message that refuses name on "OK"; empty when the name is accepted.
    static QString CheckName(const QString& name);

private slots:
    void on_btnCancel_clicked();
    void on_btnOK_clicked();
    void OnTextChanged(QString text);

private:
    Ui::QChangeChannelNameDlg* ui;
    QString m_strNewName;
};
