/*
 * Builds a skinned bar of buttons and a slider, and turns clicks and slider releases into playback
 * commands for the pane selected in a grid. The bar keeps no pane number: each action asks the
 * replaceable grid source again, and a negative index makes user actions do nothing. Pause, play,
 * fast and slow go through SendPlayCommand to the pane's associates as well, while stop, seek and
 * play-list choices are passed on for the selected pane alone. In the other direction, the
 * position timer, started by its owner, drives on_update_playPos to bring slider and buttons in
 * line with the pane.
 */
#include "QPlayControlDlg.h"

#include "LogicMessages.h"
#include "PixmapButtonEx.h"
#include "QCommon.h"
#include "QLogicReceivers.h"
#include "QMainWindowLinks.h"
#include "QPaneWall.h"
#include "QRePlaySlider.h"
#include "QReplaySlotView.h"
#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QThread>

namespace {

QZorvLogic* Logic()
{
    return Singleton<QZorvLogic>::instance();
}

QPaneWall* MainWindowPlaybackGrid()
{
    return QMainWindowLinks::PlaybackPaneWall(theApp.GetMainDlg());
}

// One button of the bar: its skin keys and what it does.
struct BarButton
{
    // Pointers to members, not strings, keep the table constant; the constructor resolves them
    // against the skin configuration loaded at that time.
    QString _skinrecordmanage_tag::*position;
    QString _skinrecordmanage_tag::*parts[4]; // normal, over, down, disable in the sprite
    const char* toolTip;
    void (QPlayControlDlg::*slot)();
};

// Pastes the name into five skin members: Pause gives play_MainButtons_Pause_Position, then _Up,
// _Over, _Down and _Disable, in the order BarButton::parts expects.
#define ZORV_PLAY_BUTTON(NAME)                                                                     \
    &_skinrecordmanage_tag::play_MainButtons_##NAME##_Position,                                    \
    {&_skinrecordmanage_tag::play_MainButtons_##NAME##_Up, &_skinrecordmanage_tag::play_MainButtons_##NAME##_Over, \
     &_skinrecordmanage_tag::play_MainButtons_##NAME##_Down, &_skinrecordmanage_tag::play_MainButtons_##NAME##_Disable}

// The labels are only marked for translation here, under the context QObject; the constructor must
// look them up with that same context or the text stays untranslated.
const BarButton kButtons[] = {
    {ZORV_PLAY_BUTTON(Pause), QT_TRANSLATE_NOOP("QObject", "Pause"), &QPlayControlDlg::on_play_pause},
    {ZORV_PLAY_BUTTON(Start), QT_TRANSLATE_NOOP("QObject", "Play"), &QPlayControlDlg::on_play_start},
    {ZORV_PLAY_BUTTON(Stop), QT_TRANSLATE_NOOP("QObject", "Stop"), &QPlayControlDlg::on_play_stop},
    {ZORV_PLAY_BUTTON(Fast), QT_TRANSLATE_NOOP("QObject", "Fast"), &QPlayControlDlg::on_play_fast},
    {ZORV_PLAY_BUTTON(Slow), QT_TRANSLATE_NOOP("QObject", "Slow"), &QPlayControlDlg::on_play_slow},
    {ZORV_PLAY_BUTTON(PlayList), QT_TRANSLATE_NOOP("QObject", "Play List"), &QPlayControlDlg::on_show_playlist},
};

#undef ZORV_PLAY_BUTTON

constexpr int kSeekPauseMs = 100;

} // namespace

QPlayControlDlg::QPlayControlDlg(QWidget* parent)
    : QDlgSkin(parent)
    , m_paneWallSource(&MainWindowPlaybackGrid)
{
    const _skinrecordmanage_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinRecordManage;
    InitSkinSetting(skin.play_MainSettings_BackImage, QString(), QString(), QString(),
                    skin.play_MainSettings_MainWindow_Size, QString());
    resize(skinSize());
    setAccessibleName(QStringLiteral("Play control bar"));

    const QPixmap sprite(skin.play_MainSettings_ButtonImage);
    for (const BarButton& button : kButtons) {
        const QRect parts[4] = {QCommon::StringToRect(skin.*button.parts[0]), QCommon::StringToRect(skin.*button.parts[1]),
                                QCommon::StringToRect(skin.*button.parts[2]), QCommon::StringToRect(skin.*button.parts[3])};
        const QString toolTip = QCoreApplication::translate("QObject", button.toolTip);
        PixmapButtonEx* created = CreateSkinBtn(sprite, QCommon::StringToRect(skin.*button.position), parts, toolTip);
        created->setAccessibleName(toolTip);
        connect(created, &QPushButton::clicked, this, button.slot);
        // Pause and play are kept because on_update_playPos swaps their visibility; they are
        // recognised by slot, so reordering the table does no harm.
        if (button.slot == &QPlayControlDlg::on_play_pause)
            m_pBtnPause = created;
        else if (button.slot == &QPlayControlDlg::on_play_start)
            m_pBtnStart = created;
    }

    m_pSlider = new QRePlaySlider(this);
    m_pSlider->setGeometry(QCommon::StringToRect(skin.play_Sliders_StepLength_Position));
    m_pSlider->setAccessibleName(QStringLiteral("Play position"));
    connect(m_pSlider, &QRePlaySlider::sgnSliderMove, this, &QPlayControlDlg::on_slider_move);

    connect(&m_timerPos, &QTimer::timeout, this, &QPlayControlDlg::on_update_playPos);
}

QPlayControlDlg::~QPlayControlDlg()
{
    m_timerPos.stop();
    delete m_pSlider;
}

void QPlayControlDlg::SetPaneWallSource(PaneWallSource source)
{
    // An empty function falls back to the default, because m_paneWallSource is called without a
    // check and calling an empty std::function throws.
    m_paneWallSource = source ? std::move(source) : PaneWallSource(&MainWindowPlaybackGrid);
}

int QPlayControlDlg::SelectedPane() const
{
    QPaneWall* grid = m_paneWallSource();
    return grid ? grid->GetSelWndIndex() : -1;
}

QDecoderChannelInfo QPlayControlDlg::FirstSlotOf(int pane) const
{
    QWndOpenInfo info;
    Logic()->GetPlayBackWndOpenInfo(pane, info);
    return info.channels[0];
}

void QPlayControlDlg::SendPlayCommand(int command)
{
    // Seeks need a target, but the loop below sends 0 as the value, so both seek commands are
    // turned away here; on_slider_move sends its own.
    if (command == QZorvLogic::PlayBackSeekBySize || command == QZorvLogic::PlayBackSeekByTime)
        return;
    const int pane = SelectedPane();
    if (pane < 0)
        return;
    // On a nonzero result just the selected pane is addressed. On success the returned list is
    // used as it is: {0, 2} sends the command to panes 0 and 2.
    QVector<int> panes;
    if (Logic()->PlayBackGetPlayBackAssociateInfo(pane, panes) != 0)
        panes = {pane};
    for (int each : panes)
        Logic()->RunPlayBackCommand(each, command, 0);
}

void QPlayControlDlg::on_play_pause()
{
    SendPlayCommand(QZorvLogic::PlayBackPause);
}

void QPlayControlDlg::on_play_start()
{
    SendPlayCommand(QZorvLogic::PlayBackNormal);
}

void QPlayControlDlg::on_play_fast()
{
    SendPlayCommand(QZorvLogic::PlayBackFaster);
}

void QPlayControlDlg::on_play_slow()
{
    SendPlayCommand(QZorvLogic::PlayBackSlower);
}

void QPlayControlDlg::on_play_stop()
{
    const int pane = SelectedPane();
    if (pane < 0)
        return;
    Logic()->StopPlayBack(pane);
    QLogicReceivers::PostToMainWindow(MsgVideoWndRefresh, quint32(pane), PaneRefreshRepaint | PaneWallPlayback);
}

void QPlayControlDlg::on_update_playPos()
{
    const int pane = SelectedPane();
    // Without a selected pane the slider returns to 0 and the pause and play buttons keep their
    // last visibility.
    if (pane < 0) {
        m_pSlider->setValue(0);
        return;
    }
    const QReplaySlotView::Progress progress = QReplaySlotView::ProgressOf(FirstSlotOf(pane));
    m_pBtnPause->setVisible(!progress.paused);
    m_pBtnStart->setVisible(progress.paused);
    // Goes to QRePlaySlider::setValue, which drops the value during a drag, so a tick cannot pull
    // the handle from the user.
    m_pSlider->setValue(progress.value);
}

void QPlayControlDlg::on_slider_move(int value)
{
    if (value > QReplaySlotView::ProgressMax)
        return;
    const int pane = SelectedPane();
    if (pane < 0)
        return;
    if (QReplaySlotView::AcceptsSeek(FirstSlotOf(pane), value))
        Logic()->RunPlayBackCommand(pane, QZorvLogic::PlayBackSeekBySize, value);
    // Runs inside the slider's release signal, blocking the GUI thread for 100 ms while the handle
    // still counts as held; the next position is read by a timer tick after that.
    QThread::msleep(kSeekPauseMs);
}

QPlayControlDlg::PlayListMenu QPlayControlDlg::BuildPlayListMenu(const QVector<QDecoderChannelInfo>& list, int current)
{
    PlayListMenu menu;
    for (const QDecoderChannelInfo& entry : list)
        menu.labels.append(QReplaySlotView::PlayListLabel(entry));
    // With two entries a current of 1 is checked, while 2 or -1 gives -1 and a menu without a
    // mark.
    menu.checked = (current >= 0 && current < list.size()) ? current : -1;
    return menu;
}

void QPlayControlDlg::PlayListEntryChosen(int index)
{
    const int pane = SelectedPane();
    if (pane < 0)
        return;
    QPaneWall* grid = m_paneWallSource();
    Logic()->PlayBackByItem(pane, grid ? grid->GetHWND(pane) : 0, index);
}

void QPlayControlDlg::on_show_playlist()
{
    const int pane = SelectedPane();
    if (pane < 0)
        return;
    int current = 0;
    QVector<QDecoderChannelInfo> list;
    Logic()->GetWndPlayListInfo(pane, current, list);
    if (list.isEmpty())
        return;
    const PlayListMenu entries = BuildPlayListMenu(list, current);
    QMenu menu;
    for (int i = 0; i < entries.labels.size(); ++i) {
        QAction* action = menu.addAction(entries.labels[i]);
        // The row number travels as action data, so two entries with the same label still lead to
        // different items.
        action->setData(i);
        if (i == entries.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
    if (QAction* chosen = menu.exec(QCursor::pos()))
        PlayListEntryChosen(chosen->data().toInt());
}

void QPlayControlDlg::resizeEvent(QResizeEvent* event)
{
    QDlgSkin::resizeEvent(event);
    setRoundMask(5, 34);
}
