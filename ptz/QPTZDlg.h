#pragma once

#include "QPtzPanelRules.h"
#include "QRightBarPanel.h"

class PixmapButtonEx;
class QPixmapCmbox;

// The advanced PTZ panel of the right bar (its title band and Deploy expand it there): flip, aux dialogs, auto scan and pan, light and wiper,
// presets, tours and patterns for the camera of the selected live pane. Whether a tour or pattern
// runs is read from the logic's last command of the pane and shown on the two run buttons.
class QPTZDlg : public QRightBarPanel
{
    Q_OBJECT
public:
    enum FunctionButton { BtnFlip, BtnAux, BtnAutoPan, BtnAutoScan, BtnLight, BtnWiper, FunctionCount };

    explicit QPTZDlg(QWidget* parent);
    ~QPTZDlg() override;

    void EnableButtonState(bool enable);
    void SetRunButtonText_Tour_Pattern(int command);

    // The panel's view of the selected pane and its combos.
    QPtzPanelState CurrentState() const;
    // Carries out an action: the texts before, the command for the selected pane, the texts after.
    void Perform(const QPtzPanelAction& action);
    // Carries out a chosen menu entry for the pane selected when the menu opened.
    void RunMenuEntry(const QPtzMenuEntry& entry, int pane);
    // After an aux dialog closed: the run texts from that pane's last command, if it is live.
    void AfterAuxDialog(int pane);

    QPixmapCmbox* PresetCombo() const { return m_pPresetCombo; }
    QPixmapCmbox* TourCombo() const { return m_pTourCombo; }
    QPixmapCmbox* PatternCombo() const { return m_pPatternCombo; }
    PixmapButtonEx* FunctionBtn(int index) const { return m_btnFunctions[index]; }
    PixmapButtonEx* GoPresetBtn() const { return m_pBtnGoPreset; }
    PixmapButtonEx* SetupPresetBtn() const { return m_pBtnSetupPreset; }
    PixmapButtonEx* RunTourBtn() const { return m_pBtnRunTour; }
    PixmapButtonEx* SetupTourBtn() const { return m_pBtnSetupTour; }
    PixmapButtonEx* RunPatternBtn() const { return m_pBtnRunPattern; }
    PixmapButtonEx* SetupPatternBtn() const { return m_pBtnSetupPattern; }

public slots:
    void on_screenfoucs_change();

protected slots:
    void OnBtnFlipAction();
    void OnBtnAuxAction();
    void OnBtnAutoScanAction();
    void OnBtnAutoPanAction();
    void OnBtnLampCtrlAction();
    void OnGoPresetAction();
    void OnSetupPresetAction();
    void OnRunAutoTourAction();
    void OnSetupAutoTourAction();
    void OnRunPatternAction();
    void OnSetupPatternAction();

protected:
    void customEvent(QEvent* event) override;

private:
    void CreateControls();
    // Opens the menu at the cursor and carries out the chosen entry; nothing when none is chosen.
    void ExecMenu(const QVector<QPtzMenuEntry>& entries);

    QPixmapCmbox* m_pPresetCombo = nullptr;
    QPixmapCmbox* m_pTourCombo = nullptr;
    QPixmapCmbox* m_pPatternCombo = nullptr;
    PixmapButtonEx* m_btnFunctions[FunctionCount] = {};
    PixmapButtonEx* m_pBtnGoPreset = nullptr;
    PixmapButtonEx* m_pBtnSetupPreset = nullptr;
    PixmapButtonEx* m_pBtnRunTour = nullptr;
    PixmapButtonEx* m_pBtnSetupTour = nullptr;
    PixmapButtonEx* m_pBtnRunPattern = nullptr;
    PixmapButtonEx* m_pBtnSetupPattern = nullptr;
};
