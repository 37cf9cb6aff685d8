/*
 * Creates the five panels, stacks them collapsed and rearranges them when one emits active_post.
 * QRightBarStack works out the new places from m_lstTools, and active_response applies them to the
 * widgets. That list is the shared state: its order is the order from top to bottom, and its flags
 * tell which panel is expanded or stands as a window.
 */
#include "QRightBar.h"

#include "QDevTreeWidget.h"
#include "QMenuToolDlg.h"
#include "QRightBarDevList.h"
#include "QRightBarStack.h"
#include "QSettingManageDlg.h"

#include "QPTZ8Dlg.h"
#include "QPTZDlg.h"
#include "QSystemInfo.h"
#include "Singleton.h"

QRightBar::QRightBar(QDlgSkin* parent)
    : QDlgSkin(parent)
    , m_nNextTop(QRightBarStack::Top)
{
    const _skinmainconfig_tag& skin = Singleton<QSystemInfo>::instance()->sysConfig.skinMain;
    InitSkinSetting(skin.right_MainSettings_BackImage_Up, QString(), QString(), QString(),
                    skin.right_MainSettings_MainWindow_Size, QString());
    setWndMoveable(parent, true);
    setAccessibleName(QStringLiteral("Right bar"));

    // The order of these calls is the order in the column, as AddItem places each panel below the
    // ones added before it.
    m_pDevList = AddPanel(new QRightBarDevList(this));
    m_pPtz8Dlg = AddPanel(new QPTZ8Dlg(this));
    m_pPtzDlg = AddPanel(new QPTZDlg(this));
    m_pMenuToolDlg = AddPanel(new QMenuToolDlg(this));
    m_pSettingManageDlg = AddPanel(new QSettingManageDlg(this));
}

QRightBar::~QRightBar()
{
    // The records hold plain pointers to the panels, so they are emptied before any panel is
    // deleted. The members are set to null because DevTree and the PTZ refreshes test them.
    m_lstTools.clear();
    delete m_pDevList;
    m_pDevList = nullptr;
    delete m_pPtz8Dlg;
    m_pPtz8Dlg = nullptr;
    delete m_pSettingManageDlg;
    m_pSettingManageDlg = nullptr;
}

template <class Panel>
Panel* QRightBar::AddPanel(Panel* panel)
{
    // AddItem takes the sizes by non-const reference, so they need named variables.
    QSize collapsed = panel->minimumSkinSize();
    QSize expanded = panel->skinSize();
    AddItem(panel, collapsed, expanded);
    return panel;
}

void QRightBar::AddItem(QWidget* panel, QSize& collapsed, QSize& expanded)
{
    // The first panel stands at 1; if its collapsed height is 25, the next one is placed at 26.
    // This running top serves only for adding panels, since later moves are computed anew from
    // QRightBarStack::Top.
    panel->setGeometry(0, m_nNextTop, collapsed.width(), collapsed.height());
    m_nNextTop = qint16(m_nNextTop + collapsed.height());
    // Every panel declares the signal; the PTZ panels are not right-bar panel subclasses by type.
    connect(panel, SIGNAL(active_post(QWidget*, bool)), this, SLOT(active_response(QWidget*, bool)));
    m_lstTools.append(QToolInfor{panel, collapsed, expanded, false, false});
}

void QRightBar::active_response(QWidget* pTar, bool isDockView)
{
    // The result has one element per record in the same order, so one index fits both lists. An
    // empty element leaves its panel where it is.
    const QVector<std::optional<QRect>> geometries = QRightBarStack::Respond(m_lstTools, pTar, isDockView);
    for (int i = 0; i < m_lstTools.size(); ++i) {
        if (geometries[i])
            m_lstTools[i].pWidget->setGeometry(*geometries[i]);
    }
}

QDevTreeWidget* QRightBar::DevTree() const
{
    return m_pDevList ? m_pDevList->DevTree() : nullptr;
}

QWidget* QRightBar::DeviceTreeWidget() const
{
    return DevTree();
}

void QRightBar::RefreshPtzAfterPaneRefresh()
{
    // The pad only has its button states updated here, whereas a change of selection calls its
    // on_screenfoucs_change.
    if (m_pPtz8Dlg)
        m_pPtz8Dlg->UpdatePtz8BtnsState();
    if (m_pPtzDlg)
        m_pPtzDlg->on_screenfoucs_change();
}

void QRightBar::RefreshPtzAfterScreenFocus()
{
    if (m_pPtz8Dlg)
        m_pPtz8Dlg->on_screenfoucs_change();
    if (m_pPtzDlg)
        m_pPtzDlg->on_screenfoucs_change();
}
