/*
 * Builds the device-list panel from the skin: button, title and tree. A click on the button and a
 * release in the title band both emit active_post, and the right bar then toggles the panel. The
 * tree's geometry is set once, for the expanded size, so expanding the panel needs no new layout
 * here.
 */
#include "QRightBarDevList.h"

#include "QDevTreeWidget.h"

#include "PixmapButtonEx.h"
#include "QCommon.h"
#include "QSystemInfo.h"
#include "Singleton.h"

QRightBarDevList::QRightBarDevList(QWidget* parent)
    : QRightBarPanel(parent)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.DEV_MainSettings_BackImage_Up, skin.DEV_MainSettings_BackImage_Over,
                    skin.DEV_MainSettings_BackImage_Down, skin.DEV_MainSettings_BackImage_Disable,
                    skin.DEV_MainSettings_MainWindow_Size, skin.DEV_MainSettings_MinWindow_Size);

    PixmapButtonEx* deploy =
        CreateSkinBtn(QCommon::StringToRect(skin.right_MainButtons_Deploy_Position), QObject::tr("Deploy"));
    connect(deploy, &QPushButton::clicked, this, &QRightBarPanel::on_expand);

    const QRect title = QCommon::StringToRect(skin.DEV_StaticText_TiltleInfo_Position);
    CreateLabel(title, QObject::tr("Device List"), QCommon::StringToColor(skin.DEV_StaticText_TiltleInfo_TextColor),
                QCommon::StringToColor(skin.DEV_StaticText_TiltleInfo_BackColor));
    // The label's rectangle doubles as the clickable band, so a skin that moves the title moves
    // both.
    SetTitleBand(title);

    m_pDevTree = new QDevTreeWidget(this);
    m_pDevTree->setGeometry(TreeGeometry(QCommon::StringToSize(skin.DEV_MainSettings_MainWindow_Size),
                                         QCommon::StringToSize(skin.DEV_MainSettings_MinWindow_Size)));
}

QRightBarDevList::~QRightBarDevList()
{
    // Deleting a child widget also takes it off its parent's list, so Qt does not delete it a
    // second time.
    delete m_pDevTree;
    m_pDevTree = nullptr;
}

// A size of 200x300 with a minimum height of 25 gives x 14, y 28, width 175 and height 265. The
// top follows the collapsed height, which keeps the tree 3 pixels below the strip that stays
// visible when the panel is collapsed.
QRect QRightBarDevList::TreeGeometry(const QSize& size, const QSize& minSize)
{
    // A skin without sizes gives an empty tree rather than a negative one.
    return QRect(14, minSize.height() + 3, qMax(0, size.width() - 25), qMax(0, size.height() - 35));
}
