/*
 * Builds the PTZ pad from skin settings and turns button presses and releases into camera
 * commands. A press or release reaches RunPtzCommand, where QPtzPadRules::Route picks the target
 * pane, the command goes out through QPtzLinks and the advanced panel is told. m_nHeldPane carries
 * the pane from press to release; a change of the selected pane stops it and refreshes the
 * buttons. The pad can also float as a tool window, and m_bFloating decides how Deploy, the title
 * band and dragging behave.
 */
#include "QPTZ8Dlg.h"

#include "LogicMessages.h"
#include "PixmapButtonEx.h"
#include "QCommon.h"
#include "QPTZDlg.h"
#include "QPaneWall.h"
#include "QPixmapCmbox.h"
#include "QPtzLinks.h"
#include "QPtzPanelRules.h"
#include "QRightBarPanel.h"
#include "QSystemInfo.h"
#include "QWndOpenInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// on_dockview adds and removes these flags as one set, so a flag added here is also cleared on
// docking.
constexpr Qt::WindowFlags kFloatingFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

QColor colour(const QString& text)
{
    return QCommon::StringToColor(text);
}

} // namespace

// CreateControls must run before the loops below and before EnableButtonState, which use the
// button and combo pointers it fills in.
QPTZ8Dlg::QPTZ8Dlg(QWidget* parent)
    : QDlgSkin(parent)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.PTZ8_MainSettings_BackImage_Up, skin.PTZ8_MainSettings_BackImage_Over,
                    skin.PTZ8_MainSettings_BackImage_Down, skin.PTZ8_MainSettings_BackImage_Disable,
                    skin.PTZ8_MainSettings_MainWindow_Size, skin.PTZ8_MainSettings_MinWindow_Size);
    setAccessibleName(QStringLiteral("PTZ pad"));
    CreateControls();

    if (QPaneWall* wall = QPtzLinks::LiveWall(this))
        connect(wall, &QPaneWall::sgnScreenFoucsChanged, this, &QPTZ8Dlg::on_screenfoucs_change);
    // Uses pressed and released rather than clicked, because a command has to start when the
    // button goes down and end when it comes up.
    for (PixmapButtonEx* button : m_btnCommands) {
        connect(button, &QPushButton::pressed, this, &QPTZ8Dlg::on_ptzBtn_pressed);
        connect(button, &QPushButton::released, this, &QPTZ8Dlg::on_ptzBtn_released);
    }
    for (int step = 1; step <= 8; ++step)
        m_pStepCombo->addItem(QString::number(step));
    // Index 3 is the text "4", so the pad starts at step 4 of 1 to 8.
    if (m_pStepCombo->count() >= 4)
        m_pStepCombo->setCurrentIndex(3);
    // Everything starts disabled until a pane change or UpdatePtz8BtnsState finds a playing pane.
    EnableButtonState(false, false);
}

QPTZ8Dlg::~QPTZ8Dlg() = default;

// Creates the controls at positions read from skin strings. It has to fill every entry of
// m_btnCommands, since the constructor and EnableButtonState use the entries without a null check.
void QPTZ8Dlg::CreateControls()
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    auto rect = [](const QString& text) { return QCommon::StringToRect(text); };
    auto button = [&](const QString& position, const QString& toolTip) {
        return CreateSkinBtn(rect(position), toolTip);
    };
    auto centredLabel = [&](const QString& position, const QString& text, const QString& fore, const QString& back) {
        QLabel* label = CreateLabel(rect(position), text, colour(fore), colour(back));
        label->setAlignment(Qt::AlignCenter);
    };

    // Kept as a member because mouseReleaseEvent tests clicks against the title band.
    m_rcTitle = rect(skin.PTZ8_StaticText_TiltleInfo_Position);
    CreateTitleLabel(m_rcTitle, QObject::tr("PTZ8 Direction"), colour(skin.PTZ8_StaticText_TiltleInfo_TextColor),
                     colour(skin.PTZ8_StaticText_TiltleInfo_BackColor));
    connect(button(skin.right_MainButtons_Deploy_Position, QObject::tr("Deploy")), &QPushButton::clicked, this,
            &QPTZ8Dlg::on_expand);
    connect(button(skin.PTZ8_MainButtons_Lock_Position, QObject::tr("Lock")), &QPushButton::clicked, this,
            &QPTZ8Dlg::on_dockview);
    CreateLabel(rect(skin.PTZ8_StaticText_Step_Position), QObject::tr("Step:"), colour(skin.PTZ8_StaticText_Step_TextColor),
                colour(skin.PTZ8_StaticText_Step_BackColor));
    m_pStepCombo = CreateSkinCombox(rect(skin.PTZ8_ComboBox_Step_Position));
    // Keeps the keyboard focus from moving to the combo by click or Tab.
    m_pStepCombo->setFocusPolicy(Qt::NoFocus);
    m_pStepCombo->setAccessibleName(QStringLiteral("Step"));

    using R = QPtzPadRules;
    m_btnCommands[R::BtnUp] = button(skin.PTZ8_MainButtons_Up_Position, QObject::tr("Up"));
    m_btnCommands[R::BtnUpLeft] = button(skin.PTZ8_MainButtons_Leftup_Position, QObject::tr("Up Left"));
    m_btnCommands[R::BtnLeft] = button(skin.PTZ8_MainButtons_Left_Position, QObject::tr("Left"));
    m_btnCommands[R::BtnDownLeft] = button(skin.PTZ8_MainButtons_Leftdown_Position, QObject::tr("Down Left"));
    m_btnCommands[R::BtnDown] = button(skin.PTZ8_MainButtons_Down_Position, QObject::tr("Down"));
    m_btnCommands[R::BtnDownRight] = button(skin.PTZ8_MainButtons_Rightdown_Position, QObject::tr("Down Right"));
    m_btnCommands[R::BtnRight] = button(skin.PTZ8_MainButtons_Right_Position, QObject::tr("Right"));
    m_btnCommands[R::BtnUpRight] = button(skin.PTZ8_MainButtons_Rightup_Position, QObject::tr("Up Right"));
    m_pBtnSit = button(skin.PTZ8_MainButtons_Sit_Position, QObject::tr("Sit"));
    connect(m_pBtnSit, &QPushButton::clicked, this, &QPTZ8Dlg::on_btnSit_clicked);

    // The lens buttons have no tooltip; their accessible names say what they are.
    auto lens = [&](int index, const QString& position, const char* name) {
        m_btnCommands[index] = button(position, QString());
        m_btnCommands[index]->setAccessibleName(QString::fromLatin1(name));
    };
    lens(R::BtnZoomIn, skin.PTZ8_MainButtons_Addzoom_Position, "Zoom +");
    lens(R::BtnZoomOut, skin.PTZ8_MainButtons_Reducezoom_Position, "Zoom -");
    centredLabel(skin.PTZ8_StaticText_Zoom_Position, QObject::tr("Zoom"), skin.PTZ8_StaticText_Zoom_TextColor,
                 skin.PTZ8_StaticText_Zoom_BackColor);
    lens(R::BtnFocusIn, skin.PTZ8_MainButtons_Addfocus_Position, "Focus +");
    lens(R::BtnFocusOut, skin.PTZ8_MainButtons_Reducefocus_Position, "Focus -");
    centredLabel(skin.PTZ8_StaticText_Focus_Position, QObject::tr("Focus"), skin.PTZ8_StaticText_Focus_TextColor,
                 skin.PTZ8_StaticText_Focus_BackColor);
    lens(R::BtnIrisOpen, skin.PTZ8_MainButtons_Addaperture_Position, "Iris +");
    lens(R::BtnIrisClose, skin.PTZ8_MainButtons_Reduceaperture_Position, "Iris -");
    centredLabel(skin.PTZ8_StaticText_Aperture_Position, QObject::tr("Iris"), skin.PTZ8_StaticText_Aperture_TextColor,
                 skin.PTZ8_StaticText_Aperture_BackColor);
}

// Reads the state anew from the selected pane: no pane or a pane that is not playing disables the
// pad, a playing one enables it according to its stored Sit state.
void QPTZ8Dlg::UpdatePtz8BtnsState()
{
    const int pane = QPtzLinks::SelectedPane(this);
    if (pane < 0) {
        EnableButtonState(false, false);
        return;
    }
    QWndOpenInfo info;
    QPtzLinks::PaneRecord(pane, info);
    QPaneWall* wall = QPtzLinks::LiveWall(this);
    // Without a live wall the pane counts as not in Sit mode.
    const bool sit = wall && wall->GetSelectWndSitState(pane);
    if (QPtzPanelRules::IsPlaying(info))
        EnableButtonState(true, sit);
    else
        EnableButtonState(false, false);
}

// The rules give three separate answers, for Sit, the eight directions and the lens buttons, so
// Sit mode can affect one group without the others.
void QPTZ8Dlg::EnableButtonState(bool enable, bool sit)
{
    const QPtzPadRules::Enables states = QPtzPadRules::ButtonStates(enable, sit);
    m_pBtnSit->setEnabled(states.sit);
    for (int i = 0; i < QPtzPadRules::ButtonCount; ++i)
        m_btnCommands[i]->setEnabled(QPtzPadRules::IsDirection(i) ? states.directions : states.lens);
}

// Handles both halves of a button hold. The button is identified by its place in m_btnCommands,
// which is also the command index given to QPtzPadRules; a button outside the array is ignored.
void QPTZ8Dlg::RunPtzCommand(QPushButton* button, BtnEventType kind)
{
    int index = -1;
    for (int i = 0; i < QPtzPadRules::ButtonCount; ++i) {
        if (m_btnCommands[i] == button)
            index = i;
    }
    if (index < 0)
        return;
    // Route sees the selected pane and the pane still held, and answers whether to go on, where to
    // send and which pane counts as held afterwards.
    const QPtzPadRules::Target target = QPtzPadRules::Route(kind, QPtzLinks::SelectedPane(this), m_nHeldPane);
    if (!target.post)
        return;
    m_nHeldPane = target.heldAfter;
    // A negative pane skips the sending, but the panel is still notified below.
    if (target.sendPane >= 0) {
        // The step is read at each event, so a release carries the step shown at that moment, not
        // the one of the press.
        const int step = m_pStepCombo->currentText().toInt();
        QPtzLinks::Send(target.sendPane, QPtzPadRules::Command(index, step, kind));
    }
    // The advanced panel sits beside the pad in the right bar.
    QWidget* bar = parentWidget();
    QPTZDlg* panel = bar ? bar->findChild<QPTZDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    // QPTZDlg answers this message by setting its run button texts for PtzCmd::None.
    QCommon::PostMessage(panel, MsgPtzCommandSent, 0, 0);
}

// Runs when the wall's selection changes. A pane still held is stopped by its own number, because
// the selection already points elsewhere; -1 then marks that nothing is held.
void QPTZ8Dlg::on_screenfoucs_change()
{
    UpdatePtz8BtnsState();
    if (m_nHeldPane != -1) {
        Singleton<QZorvLogic>::instance()->StopPTZ(m_nHeldPane);
        m_nHeldPane = -1;
    }
}

// Deploy works only while docked; a floating pad ignores it.
void QPTZ8Dlg::on_expand()
{
    if (!m_bFloating)
        emit active_post(this, false);
}

// Switches between docked and floating. In both directions m_bFloating changes before active_post
// is emitted, so a directly connected slot that asks IsFloating gets the new state.
void QPTZ8Dlg::on_dockview()
{
    if (!m_bFloating) {
        // As a window of its own the pad's position is a screen position: keep it where it stood.
        const QPoint docked = mapToGlobal(QPoint(0, 0));
        setWindowFlags(windowFlags() | kFloatingFlags);
        m_bFloating = true;
        emit active_post(this, true); // the right bar gives the pad its full size
        // Moves last, after the flags and the slots of active_post have had their effect on the
        // window.
        move(docked);
    } else {
        if (QWidget* bar = QPtzLinks::RightBar(this))
            setParent(bar);
        // Qt::Tool includes the Qt::Window bit, so clearing the set makes the pad a child widget
        // again.
        setWindowFlags(windowFlags() & ~kFloatingFlags);
        m_bFloating = false;
        emit active_post(this, false);
    }
    // Qt hides a widget when its window flags or parent change, so both branches need this to show
    // the pad again.
    setVisible(true);
}

void QPTZ8Dlg::on_btnSit_clicked()
{
    const int pane = QPtzLinks::SelectedPane(this);
    // Nothing is toggled unless the logic reports use state 1 for the pane.
    if (Singleton<QZorvLogic>::instance()->GetWndUseState(pane) != 1)
        return;
    QPaneWall* wall = QPtzLinks::LiveWall(this);
    const bool sit = !wall->GetSelectWndSitState(pane);
    // The Sit state is stored in the wall per pane, which lets UpdatePtz8BtnsState restore it when
    // the pane is selected again.
    wall->SetSelectWndSitState(pane, sit);
    EnableButtonState(true, sit);
}

void QPTZ8Dlg::on_ptzBtn_pressed()
{
    // sender() is set only during a signal call; called directly, the slot does nothing.
    if (auto* button = qobject_cast<QPushButton*>(sender()))
        RunPtzCommand(button, QPtzPadRules::Pressed);
}

void QPTZ8Dlg::on_ptzBtn_released()
{
    if (auto* button = qobject_cast<QPushButton*>(sender()))
        RunPtzCommand(button, QPtzPadRules::Released);
}

void QPTZ8Dlg::mousePressEvent(QMouseEvent* event)
{
    // Set anew at each press and before the base class handles it, so a docked pad cannot be
    // dragged out of the bar.
    setWndMoveable(this, m_bFloating);
    QDlgSkin::mousePressEvent(event);
}

void QPTZ8Dlg::mouseReleaseEvent(QMouseEvent* event)
{
    // While docked, releasing the mouse in the title band acts like Deploy; only the height of the
    // point is tested.
    if (!m_bFloating && QRightBarPanel::IsInTitleBand(m_rcTitle, qRound(event->position().y())))
        emit active_post(this, false);
    QDlgSkin::mouseReleaseEvent(event);
}
