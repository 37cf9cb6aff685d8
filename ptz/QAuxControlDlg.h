#pragma once

#include <QDialog>

class Ui_QAuxControlDlg;

// Switches a numbered auxiliary function of the selected pane's camera on or off.
class QAuxControlDlg : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxAuxValue = 127;

    explicit QAuxControlDlg(QWidget* parent);
    ~QAuxControlDlg() override;

    // The value of a typed text when it lies from 1 to 127; a text that is no number gives 0.
    static bool IsValidValue(const QString& text, int& value);
    // The typed value is valid; otherwise the range message is shown.
    bool ValiditionChk();

    Ui_QAuxControlDlg* Form() const { return ui; }

private slots:
    void on_btnOpenAux_clicked();
    void on_btnCloseAux_clicked();
    void on_btnCancel_clicked();

private:
    void SendAux(int command);

    Ui_QAuxControlDlg* ui;
};
