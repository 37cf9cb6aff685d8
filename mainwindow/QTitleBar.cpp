/*
 * Builds the main window's title strip from the skin settings and turns its buttons and double
 * clicks into actions on the main window. The skin gives button positions for one fixed bar width,
 * and resizeEvent shifts them so that they keep their distance from the right edge. Size switching
 * and minimising look up the main dialog through theApp at the moment of use and do nothing while
 * there is none. Leaving the program goes through one confirmation, which the main window's close
 * request shares.
 */
#include "QTitleBar.h"

#include "PixmapButtonEx.h"
#include "QCommon.h"
#include "QSystemInfo.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "Singleton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>

namespace {

const _skinmainconfig_tag& Skin()
{
    return Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
}

} // namespace

QTitleBar::QTitleBar(QDlgSkin* parent)
    : QDlgSkin(parent)
{
    const _skinmainconfig_tag& skin = Skin();
    const _systemconfig_tag& config = Singleton<QSystemInfo>::instance()->sysConfig;
    InitSkinSetting(skin.TitleBar_MainSettings_BackImage_Up, skin.TitleBar_MainSettings_BackImage_Over,
                    skin.TitleBar_MainSettings_BackImage_Down, skin.TitleBar_MainSettings_BackImage_Disable,
                    skin.TitleBar_MainSettings_MainWindow_Size, QString());
    // The window to be moved by a drag is the parent, not this bar.
    setWndMoveable(parent, true);
    setAccessibleName(QStringLiteral("Title bar"));
    CreateTitleLabel(QCommon::StringToRect(skin.TitleBar_StaticText_TiltleInfo_Position),
                     TitleText(config.strShortName, config.strVersion),
                     QCommon::StringToColor(skin.TitleBar_StaticText_TiltleInfo_TextColor),
                     QCommon::StringToColor(skin.TitleBar_StaticText_TiltleInfo_BackColor));
    m_pBtnExit = CreateButton(skin.TitleBar_MainButtons_Close_Position, QObject::tr("Exit"));
    connect(m_pBtnExit, &QPushButton::clicked, this, &QTitleBar::on_close_maindlg);
    m_pBtnSwitch = CreateButton(skin.TitleBar_MainButtons_SizeSwitch_Position, QObject::tr("Switch"));
    connect(m_pBtnSwitch, &QPushButton::clicked, this, &QTitleBar::OnSwitchSize);
    m_pBtnMinimize = CreateButton(skin.TitleBar_MainButtons_Minimize_Position, QObject::tr("Minimize"));
    connect(m_pBtnMinimize, &QPushButton::clicked, this, &QTitleBar::on_minim_window);
}

// The tool tip doubles as the accessible name, so one translated text serves both.
PixmapButtonEx* QTitleBar::CreateButton(const QString& skinRect, const QString& toolTip)
{
    PixmapButtonEx* button = CreateSkinBtn(QCommon::StringToRect(skinRect), toolTip, QString(), QColor());
    button->setAccessibleName(toolTip);
    return button;
}

QString QTitleBar::TitleText(const QString& shortName, const QString& version)
{
    return QStringLiteral("%1 %2").arg(shortName, version);
}

QRect QTitleBar::ShiftedButtonRect(const QString& skinRect, int dx)
{
    return QCommon::StringToRect(skinRect).translated(dx, 0);
}

void QTitleBar::resizeEvent(QResizeEvent* event)
{
    QDlgSkin::resizeEvent(event);
    const _skinmainconfig_tag& skin = Skin();
    // The shift starts from the skin rectangles each time, not from the current geometry, so
    // repeated resizes do not add up. With a skin width of 1280 and a bar 1920 wide, dx is 640 and
    // a button at x 1250 lands at 1890; a narrower bar gives a negative dx.
    const int dx = width() - QCommon::StringToSize(skin.TitleBar_MainSettings_MainWindow_Size).width();
    m_pBtnExit->setGeometry(ShiftedButtonRect(skin.TitleBar_MainButtons_Close_Position, dx));
    m_pBtnSwitch->setGeometry(ShiftedButtonRect(skin.TitleBar_MainButtons_SizeSwitch_Position, dx));
    m_pBtnMinimize->setGeometry(ShiftedButtonRect(skin.TitleBar_MainButtons_Minimize_Position, dx));
}

void QTitleBar::fnSwitchWndSize()
{
    QZorvClientDlg* main = theApp.GetMainDlg();
    if (!main)
        return;
    if (main->isMaximizedState())
        main->_SwitchNormalAnim();
    else
        main->_SwitchMaximizedAnim();
}

void QTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        fnSwitchWndSize();
}

void QTitleBar::on_close_maindlg()
{
    // Any answer other than OK leaves the program running; OK makes the application's event loop
    // return 0.
    if (QCommon::ShowMsgInfo(this, QObject::tr("Are you sure to exit?"), QCommon::MsgOk | QCommon::MsgCancel)
        == QCommon::MsgOk)
        QCoreApplication::exit(0);
}

void QTitleBar::on_minim_window()
{
    if (QZorvClientDlg* main = theApp.GetMainDlg())
        main->showMinimized();
}
