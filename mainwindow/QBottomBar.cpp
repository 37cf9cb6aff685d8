/*
 * Builds the bar under the video area from the skin settings and turns its buttons into actions.
 * The layout buttons and the fluency menu look up the live pane wall through the main window at
 * each click and do nothing lasting when there is none. The remaining buttons open the playback
 * and alarm history windows or run a scheme, through objects the bar creates once and deletes
 * itself. Those windows stay hidden between uses and are initialised anew each time they are
 * shown.
 */
#include "QBottomBar.h"

#include "QPopupMenu.h"

#include "PixmapButtonEx.h"
#include "QCommon.h"
#include "QDevAlarmHistoryDlg.h"
#include "QPaneWall.h"
#include "QRecordManageDlg.h"
#include "QSchemeRunManage.h"
#include "QSystemInfo.h"
#include "QWndOpenInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QLabel>

namespace {

// One row of the button table. The rectangle is a pointer to a member of the skin settings, so the
// table names the setting and the constructor reads its value.
struct ButtonSpec
{
    QString _skinmainconfig_tag::*rect;
    const char* toolTip;
    void (QBottomBar::*slot)();
};

struct CaptionSpec
{
    QString _skinmainconfig_tag::*rect;
    QString _skinmainconfig_tag::*colour;
    const char* text;
};

} // namespace

QBottomBar::QBottomBar(QDlgSkin* parent)
    : QDlgSkin(parent)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.bottom_MainSettings_BackImage_Up, skin.bottom_MainSettings_BackImage_Over,
                    skin.bottom_MainSettings_BackImage_Down, skin.bottom_MainSettings_BackImage_Disable,
                    skin.bottom_MainSettings_MainWindow_Size, QString());
    setWndMoveable(parent, true);
    setAccessibleName(QStringLiteral("Bottom bar"));

    using T = _skinmainconfig_tag;
    const ButtonSpec buttons[] = {
        {&T::bottom_MainButtons_RealSmooth_Position, QT_TRANSLATE_NOOP("QObject", "Real Smooth Level"), &QBottomBar::on_change_fluencyLevel},
        {&T::bottom_MainButtons_1Win_Position, QT_TRANSLATE_NOOP("QObject", "1 Win"), &QBottomBar::on_one_window},
        {&T::bottom_MainButtons_4Win_Position, QT_TRANSLATE_NOOP("QObject", "4 Win"), &QBottomBar::on_four_window},
        {&T::bottom_MainButtons_6Win_Position, QT_TRANSLATE_NOOP("QObject", "6 Win"), &QBottomBar::on_six_window},
        {&T::bottom_MainButtons_7Win_Position, QT_TRANSLATE_NOOP("QObject", "7 Win"), &QBottomBar::on_seven_window},
        {&T::bottom_MainButtons_8Win_Position, QT_TRANSLATE_NOOP("QObject", "8 Win"), &QBottomBar::on_eight_window},
        {&T::bottom_MainButtons_9Win_Position, QT_TRANSLATE_NOOP("QObject", "9 Win"), &QBottomBar::on_nine_window},
        {&T::bottom_MainButtons_13Win_Position, QT_TRANSLATE_NOOP("QObject", "13 Win"), &QBottomBar::on_thirteen_window},
        {&T::bottom_MainButtons_16Win_Position, QT_TRANSLATE_NOOP("QObject", "16 Win"), &QBottomBar::on_sixteen_window},
        {&T::bottom_MainButtons_RecManage_Position, QT_TRANSLATE_NOOP("QObject", "Play Back"), &QBottomBar::on_playback_show},
        {&T::bottom_MainButtons_AlarmRec_Position, QT_TRANSLATE_NOOP("QObject", "Alarm Record"), &QBottomBar::on_devAlarmRecord_show},
        {&T::bottom_MainButtons_SchemeRun_Position, QT_TRANSLATE_NOOP("QObject", "Scheme Run"), &QBottomBar::on_scheme_run},
    };
    // Each of the last three buttons has a caption beside it.
    const CaptionSpec captions[] = {
        {&T::bottom_StaticText_RecManage_Position, &T::bottom_StaticText_RecManage_TextColor, QT_TRANSLATE_NOOP("QObject", "Play Back")},
        {&T::bottom_StaticText_AlarmRec_Position, &T::bottom_StaticText_AlarmRec_TextColor, QT_TRANSLATE_NOOP("QObject", "Alarm")},
        {&T::bottom_StaticText_SchemeRun_Position, &T::bottom_StaticText_SchemeRun_TextColor, QT_TRANSLATE_NOOP("QObject", "Task")},
    };
    // Captions belong to the last buttons: with 12 buttons and 3 captions this is 9, so buttons 9,
    // 10 and 11 take captions 0, 1 and 2. A button added at the end would shift the pairing.
    const int firstCaptioned = int(std::size(buttons)) - int(std::size(captions));
    for (int i = 0; i < int(std::size(buttons)); ++i) {
        // The tables hold untranslated texts marked for the translation tools; tr looks them up
        // here.
        PixmapButtonEx* button = CreateSkinBtn(QCommon::StringToRect(skin.*buttons[i].rect),
                                               QObject::tr(buttons[i].toolTip));
        connect(button, &QPushButton::clicked, this, buttons[i].slot);
        if (i >= firstCaptioned) {
            const CaptionSpec& caption = captions[i - firstCaptioned];
            QLabel* label = CreateLabel(QCommon::StringToRect(skin.*caption.rect), QObject::tr(caption.text),
                                        QCommon::StringToColor(skin.*caption.colour));
            label->setAlignment(Qt::AlignCenter);
        }
    }

    m_pRecordManageDlg = new QRecordManageDlg(this);
    m_pRecordManageDlg->hide();
    // Created without a parent, so nothing but the destructor deletes it.
    m_pSchemeRunManage = new QSchemeRunManage();
    m_pDevAlarmHistoryDlg = new QDevAlarmHistoryDlg(this);
    m_pDevAlarmHistoryDlg->hide();
}

QBottomBar::~QBottomBar()
{
    // Deleting a child here is no double deletion: a QObject leaves its parent's list when
    // destroyed. The pointers are cleared because PlaybackPaneWall tests its own for null.
    delete m_pRecordManageDlg;
    m_pRecordManageDlg = nullptr;
    delete m_pSchemeRunManage;
    m_pSchemeRunManage = nullptr;
    delete m_pDevAlarmHistoryDlg;
    m_pDevAlarmHistoryDlg = nullptr;
}

QWidget* QBottomBar::PlaybackWindow() const
{
    return m_pRecordManageDlg;
}

QPaneWall* QBottomBar::PlaybackPaneWall() const
{
    return m_pRecordManageDlg ? m_pRecordManageDlg->GetPaneWall() : nullptr;
}

QWidget* QBottomBar::AlarmHistoryWindow() const
{
    return m_pDevAlarmHistoryDlg;
}

// Builds the fluency menu for a pane; each entry carries the level to set. The two tables count in
// opposite directions: for own decoding 6 is the most immediate and 0 the smoothest, for decode
// type 1 the scale runs from 1 to 5. Level 3 is the default in both.
QMenuEntries QBottomBar::FluencyEntries(const QWndOpenInfo& pane)
{
    struct Level
    {
        const char* text;
        int number; // 0: the text alone
        int level;
    };
    static const Level ownDecoding[] = {
        {QT_TRANSLATE_NOOP("QObject", "Real-time Level"), 1, 6}, {QT_TRANSLATE_NOOP("QObject", "Real-time Level"), 2, 5},
        {QT_TRANSLATE_NOOP("QObject", "Real-time Level"), 3, 4}, {QT_TRANSLATE_NOOP("QObject", "Default"), 0, 3},
        {QT_TRANSLATE_NOOP("QObject", "Smooth"), 1, 2},          {QT_TRANSLATE_NOOP("QObject", "Smooth"), 2, 1},
        {QT_TRANSLATE_NOOP("QObject", "Smooth"), 3, 0},
    };
    static const Level otherDecoding[] = {
        {QT_TRANSLATE_NOOP("QObject", "Real-time Level"), 1, 1}, {QT_TRANSLATE_NOOP("QObject", "Real-time Level"), 2, 2},
        {QT_TRANSLATE_NOOP("QObject", "Default"), 0, 3},         {QT_TRANSLATE_NOOP("QObject", "Smooth"), 1, 4},
        {QT_TRANSLATE_NOOP("QObject", "Smooth"), 2, 5},
    };

    bool playing = false;
    // The channel count is clamped so that a wrong one cannot lead past the end of the channel
    // array.
    for (int i = 0; i < qBound(0, int(pane.nChannelCount), QWndOpenInfo::MaxChannels); ++i)
        playing = playing || pane.channels[i].nState != QDecoderChannelInfo::Idle;

    const bool other = pane.nDecodeType == 1;
    const Level* levels = other ? otherDecoding : ownDecoding;
    const int count = other ? int(std::size(otherDecoding)) : int(std::size(ownDecoding));
    QMenuEntries entries;
    for (int i = 0; i < count; ++i) {
        const QString text = QObject::tr(levels[i].text);
        // A number is joined to the text without a space, so the own-decoding entry for level 1
        // reads "Smooth2"; number 0 leaves the text as it is.
        QMenuEntry entry = QMenuEntry::Action(
            levels[i].number == 0 ? text : QStringLiteral("%1%2").arg(text).arg(levels[i].number), levels[i].level);
        // Only the current level of a pane that is playing gets a tick; an idle pane shows a menu
        // without one.
        entry.checkable = entry.checked = playing && levels[i].level == pane.nFluency;
        entries.append(entry);
    }
    return entries;
}

QPoint QBottomBar::StretchOrigin(const QSize& image)
{
    // The point lies 200 pixels from the right edge at half height: an image of 1000 by 60 gives
    // (800, 30). A narrower image gives x 0, and the invalid size used when there is no image
    // gives (0, 0).
    return QPoint(qBound(0, image.width() - 200, qMax(0, image.width())), image.height() / 2);
}

void QBottomBar::setExtendPicOrigin(QPoint& origin)
{
    origin = StretchOrigin(m_pNormalImg ? m_pNormalImg->size() : QSize());
}

// Null while there is no main window, so callers must test the result.
QPaneWall* QBottomBar::LiveGrid()
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    return main ? main->GetRealPaneWall() : nullptr;
}

void QBottomBar::ChangeLayout(int paneCount)
{
    if (QPaneWall* grid = LiveGrid())
        grid->ChangeVideoWndNum(paneCount);
}

void QBottomBar::on_change_fluencyLevel()
{
    QPaneWall* grid = LiveGrid();
    const int pane = grid ? grid->GetSelWndIndex() : -1;
    QWndOpenInfo info;
    Singleton<QZorvLogic>::instance()->GetRealPlayWndOpenInfo(pane, info);
    // The test asks whether a choice was made, not whether the level is nonzero: level 0 is a
    // valid choice, and a menu that returns no value changes nothing.
    if (const std::optional<int> level = QPopupMenu::ExecAtCursor(FluencyEntries(info)))
        Singleton<QZorvLogic>::instance()->WndAdjustFluency(pane, *level);
}

void QBottomBar::on_one_window()
{
    ChangeLayout(1);
}

void QBottomBar::on_four_window()
{
    ChangeLayout(4);
}

void QBottomBar::on_six_window()
{
    ChangeLayout(6);
}

void QBottomBar::on_seven_window()
{
    ChangeLayout(7);
}

void QBottomBar::on_eight_window()
{
    ChangeLayout(8);
}

void QBottomBar::on_nine_window()
{
    ChangeLayout(9);
}

void QBottomBar::on_thirteen_window()
{
    ChangeLayout(13);
}

void QBottomBar::on_sixteen_window()
{
    ChangeLayout(16);
}

void QBottomBar::on_playback_show()
{
    // Init runs before each showing, not just the first.
    m_pRecordManageDlg->Init();
    m_pRecordManageDlg->_Show();
}

void QBottomBar::on_devAlarmRecord_show()
{
    m_pDevAlarmHistoryDlg->Init();
    m_pDevAlarmHistoryDlg->_Show();
}

void QBottomBar::on_scheme_run()
{
    m_pSchemeRunManage->RunScheme();
}
