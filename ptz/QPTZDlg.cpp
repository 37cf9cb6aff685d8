/*
 * Builds the advanced PTZ panel and carries out what QPtzPanelRules decides. A click collects the
 * pane and combo values in CurrentState, the rules turn them into an action or a menu, and Perform
 * or ExecMenu runs the result. The run button texts follow the last PTZ command: they are set
 * around a sent command, after a dialog, on a pane change and when the pad reports a command of
 * its own. No panel state is cached between clicks, so rules work on fresh values.
 */
#include "QPTZDlg.h"

#include "LogicMessages.h"
#include "PixmapButtonEx.h"
#include "QAuxControlDlg.h"
#include "QCommon.h"
#include "QLogicEvent.h"
#include "QMenuControlDlg.h"
#include "QPaneWall.h"
#include "QPixmapCmbox.h"
#include "QPtzLinks.h"
#include "QReceiverRegistry.h"
#include "QSystemInfo.h"
#include "QWndOpenInfo.h"
#include "Singleton.h"

#include <QCursor>
#include <QMenu>

namespace {

// Keeps "nothing selected" (nullopt) apart from a number; a selected text that is not a number
// gives 0.
std::optional<int> comboNumber(const QPixmapCmbox* combo)
{
    if (combo->currentIndex() == -1)
        return std::nullopt;
    return combo->currentText().toInt();
}

} // namespace

// The controls must exist before the wall signal is connected and the panel is registered, because
// the handlers of both write to the run buttons.
QPTZDlg::QPTZDlg(QWidget* parent)
    : QRightBarPanel(parent)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.PTZ_MainSettings_BackImage_Up, skin.PTZ_MainSettings_BackImage_Over,
                    skin.PTZ_MainSettings_BackImage_Down, skin.PTZ_MainSettings_BackImage_Disable,
                    skin.PTZ_MainSettings_MainWindow_Size, skin.PTZ_MainSettings_MinWindow_Size);
    setAccessibleName(QStringLiteral("Advanced PTZ panel"));
    CreateControls();
    EnableButtonState(false);
    if (QPaneWall* wall = QPtzLinks::LiveWall(this))
        connect(wall, &QPaneWall::sgnScreenFoucsChanged, this, &QPTZDlg::on_screenfoucs_change);
    QReceiverRegistry::Add(this);
}

QPTZDlg::~QPTZDlg()
{
    // Pairs with the Add in the constructor, so the registry does not keep a pointer to a
    // destroyed panel.
    QReceiverRegistry::Remove(this);
}

// Fills the button and combo members from skin positions. EnableButtonState uses them without a
// null check, so a new member listed there must be created here.
void QPTZDlg::CreateControls()
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    // The number ranges of the three combos come from the settings, not from this class.
    const _specialsetting_tag& ranges = Singleton<QSystemInfo>::instance()->specialSetting;
    auto rect = [](const QString& text) { return QCommon::StringToRect(text); };
    const QColor buttonColour = QCommon::StringToColor(skin.menumanagecfg_MainSettings_Btn_TextColor);
    // Takes the slot as a member pointer, so a button cannot be created here without its click
    // handler.
    auto button = [&](const QString& position, const QString& text, void (QPTZDlg::*slot)()) {
        PixmapButtonEx* b = CreateSkinBtn(rect(position), text, text, buttonColour);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto label = [&](const QString& position, const QString& text, const QString& colour) {
        CreateLabel(rect(position), text, QCommon::StringToColor(colour));
    };
    auto combo = [&](const QString& position, const QString& name, int min, int max) {
        QPixmapCmbox* c = CreateSkinCombox(rect(position));
        c->addItems(QPtzPanelRules::RangeItems(min, max));
        c->setAccessibleName(name);
        return c;
    };

    SetTitleBand(rect(skin.PTZ_StaticText_TiltleInfo_Position));
    CreateTitleLabel(rect(skin.PTZ_StaticText_TiltleInfo_Position), QObject::tr("PTZ Advanced"),
                     QCommon::StringToColor(skin.PTZ_StaticText_TiltleInfo_TextColor));
    connect(CreateSkinBtn(rect(skin.right_MainButtons_Deploy_Position), QObject::tr("Deploy")), &QPushButton::clicked, this,
            &QPTZDlg::on_expand);
    m_btnFunctions[BtnFlip] = button(skin.PTZ_MainButtons_Flip_Position, QObject::tr("Flip"), &QPTZDlg::OnBtnFlipAction);
    m_btnFunctions[BtnAux] = button(skin.PTZ_MainButtons_Aux_Position, QObject::tr("Aux"), &QPTZDlg::OnBtnAuxAction);
    m_btnFunctions[BtnAutoScan] =
        button(skin.PTZ_MainButtons_AutoScan_Position, QObject::tr("Auto Scan"), &QPTZDlg::OnBtnAutoScanAction);
    m_btnFunctions[BtnAutoPan] =
        button(skin.PTZ_MainButtons_AutoPan_Position, QObject::tr("Auto Pan"), &QPTZDlg::OnBtnAutoPanAction);
    m_btnFunctions[BtnLight] = button(skin.PTZ_MainButtons_Light_Position, QObject::tr("Light"), &QPTZDlg::OnBtnLampCtrlAction);
    // Light and Wiper share one slot and so open the same menu.
    m_btnFunctions[BtnWiper] = button(skin.PTZ_MainButtons_Wiper_Position, QObject::tr("Wiper"), &QPTZDlg::OnBtnLampCtrlAction);

    // A row: label, combo of numbers, and its two buttons (the second always "Setting").
    struct Row
    {
        // The reference members point into the skin configuration, which belongs to the singleton;
        // a Row itself lives only for the call that uses it.
        const QString& labelPosition;
        QString labelText;
        const QString& labelColour;
        const QString& comboPosition;
        int min;
        int max;
        const QString& firstPosition;
        QString firstText;
        void (QPTZDlg::*firstSlot)();
        const QString& settingPosition;
        void (QPTZDlg::*settingSlot)();
        const char* name;
    };
    // The three outputs are references to the members, so the caller's order matters: combo, first
    // button, setting button.
    auto row = [&](const Row& r, QPixmapCmbox*& comboOut, PixmapButtonEx*& first, PixmapButtonEx*& setting) {
        label(r.labelPosition, r.labelText, r.labelColour);
        comboOut = combo(r.comboPosition, QString::fromLatin1(r.name), r.min, r.max);
        first = button(r.firstPosition, r.firstText, r.firstSlot);
        setting = button(r.settingPosition, QObject::tr("Setting"), r.settingSlot);
        // The three Setting buttons show the same text; the untranslated row name tells them apart
        // by accessible name.
        setting->setAccessibleName(QString::fromLatin1(r.name) + QStringLiteral(" Setting"));
    };
    row(Row{skin.PTZ_StaticText_Preset_Position, QObject::tr("Preset"), skin.PTZ_StaticText_Preset_TextColor,
            skin.PTZ_ComboBox_Preset_Position, ranges.nPresetMinValue, ranges.nPresetMaxValue,
            skin.PTZ_MainButtons_GoPreset_Position, QObject::tr("Go Preset"), &QPTZDlg::OnGoPresetAction,
            skin.PTZ_MainButtons_SetupPreset_Position, &QPTZDlg::OnSetupPresetAction, "Preset"},
        m_pPresetCombo, m_pBtnGoPreset, m_pBtnSetupPreset);
    row(Row{skin.PTZ_StaticText_AutoTour_Position, QObject::tr("Auto Tour"), skin.PTZ_StaticText_AutoTour_TextColor,
            skin.PTZ_ComboBox_AutoTour_Position, ranges.nAutoTourMinValue, ranges.nAutoTourMaxValue,
            skin.PTZ_MainButtons_RunAutoTour_Position, QObject::tr("Run"), &QPTZDlg::OnRunAutoTourAction,
            skin.PTZ_MainButtons_SetupAutoTour_Position, &QPTZDlg::OnSetupAutoTourAction, "Auto Tour"},
        m_pTourCombo, m_pBtnRunTour, m_pBtnSetupTour);
    // Tour and Pattern both start with the text "Run", so their accessible names carry the
    // difference.
    m_pBtnRunTour->setAccessibleName(QStringLiteral("Tour Run"));
    row(Row{skin.PTZ_StaticText_Pattern_Position, QObject::tr("Pattern"), skin.PTZ_StaticText_Pattern_TextColor,
            skin.PTZ_ComboBox_Pattern_Position, ranges.nPatternMinValue, ranges.nPatternMaxValue,
            skin.PTZ_MainButtons_RunPattern_Position, QObject::tr("Run"), &QPTZDlg::OnRunPatternAction,
            skin.PTZ_MainButtons_SetupPattern_Position, &QPTZDlg::OnSetupPatternAction, "Pattern"},
        m_pPatternCombo, m_pBtnRunPattern, m_pBtnSetupPattern);
    m_pBtnRunPattern->setAccessibleName(QStringLiteral("Pattern Run"));
}

// Covers the combos as well as the buttons. Deploy is not in either list and stays usable when no
// pane is playing.
void QPTZDlg::EnableButtonState(bool enable)
{
    QWidget* controls[] = {m_pPresetCombo, m_pTourCombo, m_pPatternCombo, m_pBtnGoPreset, m_pBtnSetupPreset,
                           m_pBtnRunTour, m_pBtnSetupTour, m_pBtnRunPattern, m_pBtnSetupPattern};
    for (QWidget* w : controls)
        w->setEnabled(enable);
    for (PixmapButtonEx* b : m_btnFunctions)
        b->setEnabled(enable);
}

// Derives both texts from one command, so a call made for a tour also rewrites the pattern button,
// and the other way round. The tooltip is set along with the text to keep the two equal.
void QPTZDlg::SetRunButtonText_Tour_Pattern(int command)
{
    const QString tour = QPtzPanelRules::RunText(QPtzPanelRules::TourRuns(command));
    m_pBtnRunTour->setText(tour);
    m_pBtnRunTour->setToolTip(tour);
    const QString pattern = QPtzPanelRules::RunText(QPtzPanelRules::PatternRuns(command));
    m_pBtnRunPattern->setText(pattern);
    m_pBtnRunPattern->setToolTip(pattern);
}

// Takes a snapshot for the rules. Without a selected pane or its record, the pane fields keep
// their defaults, while the combo numbers are still filled in; the rules must therefore cope with
// a state that has no pane.
QPtzPanelState QPTZDlg::CurrentState() const
{
    QPtzPanelState s;
    s.pane = QPtzLinks::SelectedPane(this);
    QWndOpenInfo info;
    if (s.pane >= 0 && QPtzLinks::PaneRecord(s.pane, info))
        QPtzPanelRules::ReadPane(info, s);
    s.preset = comboNumber(m_pPresetCombo);
    s.tour = comboNumber(m_pTourCombo);
    s.pattern = comboNumber(m_pPatternCombo);
    return s;
}

// Carries out a decision of the rules. With send false nothing happens at all, not even a text
// change.
void QPTZDlg::Perform(const QPtzPanelAction& action)
{
    if (!action.send)
        return;
    // A negative text command means "leave the texts alone". When both are given, textBefore shows
    // during the sending and textAfter remains.
    if (action.textBefore >= 0)
        SetRunButtonText_Tour_Pattern(action.textBefore);
    QPtzLinks::Send(QPtzLinks::SelectedPane(this), action.command);
    if (action.textAfter >= 0)
        SetRunButtonText_Tour_Pattern(action.textAfter);
}

// Runs the chosen menu entry. A plain command returns at once, since Perform has already handled
// the texts; the two dialog entries go on to AfterAuxDialog when their dialog has closed.
void QPTZDlg::RunMenuEntry(const QPtzMenuEntry& entry, int pane)
{
    switch (entry.kind) {
    case QPtzMenuEntry::SendCommand:
        Perform(entry.action);
        return;
    case QPtzMenuEntry::OpenAuxDialog: {
        QAuxControlDlg dlg(this);
        // exec returns only after the dialog closes, so the texts are refreshed after its last
        // command.
        dlg.exec();
        break;
    }
    case QPtzMenuEntry::OpenMenuDialog: {
        QMenuControlDlg dlg(this);
        dlg.exec();
        break;
    }
    }
    AfterAuxDialog(pane);
}

// The dialogs send commands without going through Perform, so the texts are taken from the pane's
// record afterwards. If the record cannot be read or is not a single live channel, they stay as
// they were.
void QPTZDlg::AfterAuxDialog(int pane)
{
    QWndOpenInfo info;
    if (QPtzLinks::PaneRecord(pane, info) && QPtzPanelRules::IsSingleLive(info))
        SetRunButtonText_Tour_Pattern(info.channels[0].nPtzCmd);
}

void QPTZDlg::ExecMenu(const QVector<QPtzMenuEntry>& entries)
{
    if (entries.isEmpty())
        return;
    // Taken before the menu opens, because exec runs an event loop in which the selection may
    // change.
    const int pane = QPtzLinks::SelectedPane(this);
    QMenu menu;
    for (int i = 0; i < entries.size(); ++i) {
        QAction* action = menu.addAction(entries[i].text);
        action->setEnabled(entries[i].enabled);
        // Stores the entry's index in the action, so the chosen action leads back to its entry
        // without comparing texts.
        action->setData(i);
    }
    QAction* chosen = menu.exec(QCursor::pos());
    // A menu dismissed without a choice returns null and nothing is run.
    if (chosen)
        RunMenuEntry(entries[chosen->data().toInt()], pane);
}

// Follows the wall's selection. A playing pane enables the panel and shows the command recorded
// for its first channel; in any other case the panel is disabled and the texts are reset, so none
// are left over from the previous pane.
void QPTZDlg::on_screenfoucs_change()
{
    const int pane = QPtzLinks::SelectedPane(this);
    QWndOpenInfo info;
    if (pane >= 0 && QPtzLinks::PaneRecord(pane, info) && QPtzPanelRules::IsPlaying(info)) {
        EnableButtonState(true);
        SetRunButtonText_Tour_Pattern(info.channels[0].nPtzCmd);
        return;
    }
    EnableButtonState(false);
    SetRunButtonText_Tour_Pattern(PtzCmd::None);
}

// The handlers share one pattern: buttons with a direct effect pass their action to Perform, those
// with several choices pass their entries to ExecMenu. The temporary entry list lives until
// ExecMenu returns, so its reference stays valid while the menu is open.
void QPTZDlg::OnBtnFlipAction() { Perform(QPtzPanelRules::Flip(CurrentState())); }
void QPTZDlg::OnBtnAuxAction() { ExecMenu(QPtzPanelRules::AuxMenu(CurrentState())); }
void QPTZDlg::OnBtnAutoScanAction() { ExecMenu(QPtzPanelRules::AutoScanMenu(CurrentState())); }
void QPTZDlg::OnBtnAutoPanAction() { Perform(QPtzPanelRules::AutoPan(CurrentState())); }
void QPTZDlg::OnBtnLampCtrlAction() { ExecMenu(QPtzPanelRules::LightMenu(CurrentState())); }
void QPTZDlg::OnGoPresetAction() { Perform(QPtzPanelRules::GoPreset(CurrentState())); }
void QPTZDlg::OnSetupPresetAction() { Perform(QPtzPanelRules::SetupPreset(CurrentState())); }
void QPTZDlg::OnRunAutoTourAction() { Perform(QPtzPanelRules::RunTour(CurrentState())); }
void QPTZDlg::OnSetupAutoTourAction() { ExecMenu(QPtzPanelRules::TourSettingMenu(CurrentState())); }
void QPTZDlg::OnRunPatternAction() { Perform(QPtzPanelRules::RunPattern(CurrentState())); }
void QPTZDlg::OnSetupPatternAction() { ExecMenu(QPtzPanelRules::PatternSettingMenu(CurrentState())); }

void QPTZDlg::customEvent(QEvent* event)
{
    // The type has to be tested before the static_cast below, which checks nothing itself; foreign
    // events go to the base class.
    if (event->type() != QLogicEvent::EventType) {
        QRightBarPanel::customEvent(event);
        return;
    }
    // QPTZ8Dlg posts this message after handling a pad button. Other logic messages are dropped
    // here.
    if (static_cast<QLogicEvent*>(event)->message == MsgPtzCommandSent)
        SetRunButtonText_Tour_Pattern(PtzCmd::None);
}
