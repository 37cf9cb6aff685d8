#pragma once

#include "QDlgSkin.h"
#include "QPtzPadRules.h"

#include <QRect>

class PixmapButtonEx;
class QPixmapCmbox;
class QPushButton;

// The PTZ pad of the right bar: eight directions at a speed step, zoom, focus and iris while a
// button is held, Sit (rapid positioning of the selected pane), Lock (float as a tool window and
// dock again) and Deploy. Commands go to the camera of the selected live pane through the logic.
class QPTZ8Dlg : public QDlgSkin
{
    Q_OBJECT
public:
    using BtnEventType = QPtzPadRules::BtnEventType;

    explicit QPTZ8Dlg(QWidget* parent);
    ~QPTZ8Dlg() override;

    // Enables the buttons for the selected live pane.
    void UpdatePtz8BtnsState();
    // A press (0) or release (1) of one of the 14 command buttons.
    void RunPtzCommand(QPushButton* button, BtnEventType kind);

    bool IsFloating() const { return m_bFloating; }
    int HeldPane() const { return m_nHeldPane; }
    QPixmapCmbox* StepCombo() const { return m_pStepCombo; }
    PixmapButtonEx* CommandButton(int button) const { return m_btnCommands[button]; }
    PixmapButtonEx* SitButton() const { return m_pBtnSit; }

signals:
    void active_post(QWidget* panel, bool isDockView = false);

public slots:
    void on_screenfoucs_change();

protected slots:
    void on_expand();
    void on_dockview();
    void on_btnSit_clicked();
    void on_ptzBtn_pressed();
    void on_ptzBtn_released();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void EnableButtonState(bool enable, bool sit);
    void CreateControls();

    bool m_bFloating = false;
    int m_nHeldPane = -1;
    QPixmapCmbox* m_pStepCombo = nullptr;
    PixmapButtonEx* m_btnCommands[QPtzPadRules::ButtonCount] = {};
    PixmapButtonEx* m_pBtnSit = nullptr;
    QRect m_rcTitle;
};
