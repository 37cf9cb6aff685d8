#pragma once

#include <QDialog>

class Ui_QMenuControlDlg;

// Drives the on-screen menu of the selected pane's camera. Closing the dialog in any way (Cancel,
// the window's close button, Escape) closes the camera's menu.
class QMenuControlDlg : public QDialog
{
    Q_OBJECT
public:
    explicit QMenuControlDlg(QWidget* parent);
    ~QMenuControlDlg() override;

    Ui_QMenuControlDlg* Form() const { return ui; }

public slots:
    void reject() override;

private slots:
    void on_btnUp_clicked();
    void on_btnDown_clicked();
    void on_btnLeft_clicked();
    void on_btnRight_clicked();
    void on_btnEnter_clicked();
    void on_btnOpen_clicked();
    void on_btnClose_clicked();
    void on_btnReturn_clicked();
    void on_btnCancel_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SendMenu(int command);
    // Command 55 once per showing of the dialog.
    void CloseCameraMenu();

    Ui_QMenuControlDlg* ui;
    bool m_bCameraMenuClosed = false;
};
