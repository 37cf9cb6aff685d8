#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class QCardDlg;
}

// The conditions of a card search: in card mode a card number, a transaction amount and a
// transaction type and abnormal condition from the device's own lists; in field mode four free
// fields. Shown without blocking by the query page, which reads the condition string at its next
// search. What was typed survives hiding.
class QCardDlg : public QDialog
{
    Q_OBJECT
public:
    // The modes, numbered like the items of the query page's card-type box.
    enum Mode { ModeCard = 0, ModeField = 1 };

    static constexpr int CardNumberMaxLength = 20;
    static constexpr int AmountMaxLength = 10;
    static constexpr int FieldMaxLength = 20;

    explicit QCardDlg(QWidget* parent = nullptr);
    ~QCardDlg() override;

    // Sets the mode; in card mode also fills the two lists from the device (0: empties them) unless
    // they already hold that device's lists.
    void Init(int mode, quint32 deviceId);
    // The condition string: the card form when mode or the last Init's mode is card mode, else the
    // field form.
    QString GetCardInfo(int mode) const;
    // Fills the transaction types and abnormal conditions from the device; empty on failure.
    void InitCombo(quint32 deviceId);

    Ui::QCardDlg* form() const { return ui; }
    quint32 cachedDeviceId() const { return m_nDevId; }

private slots:
    void on_btn_OK_clicked();
    void on_btn_Cancel_clicked();

private:
    void ShowCardMode();
    void ShowFieldMode();

    Ui::QCardDlg* ui;
    quint32 m_nDevId = quint32(-1);
    int m_nMode = ModeCard;
};
