/*
 * Puts a narrow interface in front of QWndManager, which it creates, owns and forwards to. Calls
 * go down to the manager, and the manager's signals come back up unchanged. What is decided here
 * is which pane counts are accepted and when a selection request is passed on; index checks are
 * left to the manager.
 */
#include "QPaneWall.h"

#include "QWndManager.h"

#include <QRegularExpression>

QPaneWall::QPaneWall(QWidget* container, int count)
    : QObject(nullptr)
    , m_pManager(new QWndManager(container, count))
{
    // Signal is connected to signal, so each report is passed on with its arguments and needs no
    // slot here.
    connect(m_pManager, &QWndManager::sgnScreenFoucsChanged, this, &QPaneWall::sgnScreenFoucsChanged);
    connect(m_pManager, &QWndManager::sgnCloseVideo, this, &QPaneWall::sgnCloseVideo);
    connect(m_pManager, &QWndManager::sgnLeftClicked, this, &QPaneWall::sgnLeftClicked);
    connect(m_pManager, &QWndManager::sgnRightClicked, this, &QPaneWall::sgnRightClicked);
    connect(m_pManager, &QWndManager::sgnAcceptDropEvent, this, &QPaneWall::sgnAcceptDropEvent);
    connect(m_pManager, &QWndManager::sgnRapidPosition, this, &QPaneWall::sgnRapidPosition);
    connect(m_pManager, &QWndManager::sgnChangeWndOrder, this, &QPaneWall::sgnChangeWndOrder);
    connect(m_pManager, &QWndManager::sgnVideoWndSizeChanged, this, &QPaneWall::sgnVideoWndSizeChanged);
}

QPaneWall::~QPaneWall()
{
    // The manager is created without a QObject parent, so nothing else deletes it.
    delete m_pManager;
}

// A refused or unchanged count leaves selection and layout alone. Otherwise the count is set
// first, which also returns the manager to grid mode, so that selecting pane 0 marks it instead of
// only moving the index.
void QPaneWall::ChangeVideoWndNum(int count)
{
    if (SetShowWndNum(count) != 0)
        return;
    m_pManager->SetSelectRangeEnable(0, true);
    m_pManager->UpdateSubWndGeometryWithEvent();
}

void QPaneWall::_SetGeometry(const QRect& area)
{
    m_pManager->UpdateSubWndGeometry(area);
}

void QPaneWall::DealPaintEvent(QPainter& painter)
{
    m_pManager->OnPaintSubWnd(painter);
}

// Stores the count without moving a pane; the new layout shows after the next geometry update.
// Returns -1 for a count outside the list and for the count already in use.
int QPaneWall::SetShowWndNum(int count)
{
    // The anchored pattern must match the whole number: 16 passes, while 11 and 61 do not,
    // although they contain accepted digits.
    static const QRegularExpression accepted(QRegularExpression::anchoredPattern(QStringLiteral("1|4|6|7|8|9|13|16")));
    if (!accepted.match(QString::number(count)).hasMatch() || count == m_pManager->GetShowWindowNum())
        return -1;
    m_pManager->SetShowWindowNum(count);
    return 0;
}

int QPaneWall::GetShowWindowNum() const
{
    return m_pManager->GetShowWindowNum();
}

int QPaneWall::GetSelWndIndex() const
{
    return m_pManager->GetSelWindowIndex();
}

WId QPaneWall::GetHWND(int index)
{
    return m_pManager->GetWindowWId(index);
}

void QPaneWall::SetVideoWndTitle(int index, const QString& title)
{
    m_pManager->SetVideoWndTitle(index, title);
}

void QPaneWall::SetMsgOfVideoWnd(int index, const QString& text, const QColor& colour)
{
    m_pManager->SetMsgOfVideoWnd(index, text, colour);
}

void QPaneWall::ClearMsgOfVideoWnd(int index)
{
    m_pManager->ClearMsgOfVideoWnd(index);
}

void QPaneWall::UpdateOneWindow(int index)
{
    m_pManager->UpdateOneWindow(index);
}

int QPaneWall::SwapWndPos(int a, int b)
{
    return m_pManager->ChangeWndPos(a, b);
}

void QPaneWall::AutoNextWindow()
{
    m_pManager->AutoNextWindow();
}

bool QPaneWall::SetSelectWndSitState(int index, bool on)
{
    return m_pManager->SetSelectWndSitState(index, on);
}

bool QPaneWall::GetSelectWndSitState(int index) const
{
    return m_pManager->GetSelectWndSitState(index);
}

void QPaneWall::SetSelectRangeEnable(int index, bool select)
{
    // In the single-pane layout the manager would move the selected index to another pane than the
    // one on view, so the request is dropped.
    if (m_pManager->m_bGridMode)
        m_pManager->SetSelectRangeEnable(index, select);
}

bool QPaneWall::GetWindowRect(int index, QRect& rect)
{
    return m_pManager->GetWindowRect(index, rect);
}
