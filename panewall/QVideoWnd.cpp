/*
 * Paints one pane's surface, keeps its native window in place and reports mouse and drop input
 * through the pane. A left press stores the pane's index in a static shared by the surfaces, and a
 * move with the button held starts a drag. The surface that receives the drop compares that stored
 * index with its own to tell a swap from a drop on itself. Once the surface has a native handle,
 * it also watches its non-native ancestors for moves.
 */
#include "QVideoWnd.h"

#include "PaneAction.h"
#include "QSinglePlayMnger.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

int QVideoWnd::m_nSrcWndNum = 0;

namespace {
const QColor kSurfaceColour(43, 43, 43);
}

QVideoWnd::QVideoWnd(QWidget* container, QSinglePlayMnger* pane)
    : QWidget(container)
    , m_pPane(pane)
{
    // The surface becomes a native window when its handle is first asked for; its ancestors and
    // siblings stay alien. Painting goes through the backing store as for any widget.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAcceptDrops(true);
}

void QVideoWnd::SetMsgOfVideoWnd(const QString& text, const QColor& colour)
{
    m_bMsgFlag = true;
    m_strMsg = text;
    m_msgColor = colour;
    update();
}

// The flag is raised, not lowered: the next paint draws the empty text over a fresh background and
// then lowers it, so hasMessage stays true until that paint.
void QVideoWnd::ClearMsgOfVideoWnd()
{
    m_bMsgFlag = true;
    m_strMsg.clear();
    update();
}

bool QVideoWnd::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
    case QEvent::ParentChange:
        // Both events can change which ancestors lie between the surface and its native parent, so
        // the watch list is rebuilt before the position is corrected.
        WatchAlienAncestors();
        SyncNativeGeometry();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool QVideoWnd::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Move)
        SyncNativeGeometry();
    // Returning false lets the ancestor handle its own event as usual.
    return false;
}

void QVideoWnd::WatchAlienAncestors()
{
    // Old filters go first, so that a former ancestor no longer triggers this surface after a
    // change of parent.
    for (const QPointer<QWidget>& ancestor : qAsConst(m_watchedAncestors))
        if (ancestor)
            ancestor->removeEventFilter(this);
    m_watchedAncestors.clear();
    if (!internalWinId())
        return;
    QWidget* native = nativeParentWidget();
    // The walk stops below the native parent, since the window's position is relative to it and
    // moves along with it.
    for (QWidget* ancestor = parentWidget(); ancestor && ancestor != native; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_watchedAncestors << ancestor;
    }
}

void QVideoWnd::SyncNativeGeometry()
{
    // internalWinId only reads the handle, whereas winId would create the native window as a side
    // effect.
    QWindow* window = internalWinId() ? windowHandle() : nullptr;
    QWidget* native = nativeParentWidget();
    if (!window || !native)
        return;
    // Offsets add up along the parents: a surface at (10, 28) in a container at (5, 40) of the
    // native parent belongs at (15, 68).
    const QRect placed(mapTo(native, QPoint(0, 0)), size());
    if (window->geometry() != placed)
        window->setGeometry(placed);
}

QFont QVideoWnd::MessageFont(const QFont& base, int height)
{
    QFont font(base);
    // A height of 240 gives 20 points; a height of 11 gives 0, which is no valid point size, so
    // the base font keeps its own.
    const int points = height / 12;
    if (points >= 1)
        font.setPointSize(points);
    return font;
}

void QVideoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), height()), kSurfaceColour);
    if (!m_bMsgFlag)
        return;
    painter.setPen(m_msgColor);
    painter.setFont(MessageFont(font(), height()));
    painter.drawText(QRect(0, 0, width(), height()), Qt::AlignCenter | Qt::TextWordWrap, m_strMsg);
    if (m_strMsg.isEmpty())
        m_bMsgFlag = false;
}

void QVideoWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressed = true;
    // Stored before any signal goes out, so a later drop finds the source whatever the receivers
    // do.
    m_nSrcWndNum = m_pPane->GetIndex();
    if (m_pPane->GetSitFlag()) {
        // In grid mode the manager answers a left click by toggling the selection, so a pane that
        // is already selected sends only the position and stays selected.
        if (!m_pPane->IsSelected())
            m_pPane->SendActionSignal(ActiveLeftClick, QVariant(0));
        m_pPane->SendActionSignal(ActiveRapidPosition, QVariant(event->position().toPoint()));
    } else {
        m_pPane->SendActionSignal(ActiveLeftClick, QVariant(0));
    }
}

void QVideoWnd::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        m_pPane->SendActionSignal(ActiveRightClick, QVariant(0));
    else
        m_bPressed = false;
}

void QVideoWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt delivers a double click in place of the second press. With the flag down, moving while
    // the button is still held does not start a drag.
    m_bPressed = false;
    m_pPane->ToggleMode();
}

void QVideoWnd::mouseMoveEvent(QMouseEvent*)
{
    if (!m_bPressed)
        return;
    auto* drag = new QDrag(this);
    // The data stays empty because the receiving surface recognises a pane by the drag's source
    // object. exec returns only when the drag has ended.
    drag->setMimeData(new QMimeData);
    drag->exec(Qt::MoveAction);
}

void QVideoWnd::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

QVideoWnd::DropKind QVideoWnd::ClassifyDrop(const QObject* source) const
{
    if (!qobject_cast<const QVideoWnd*>(source))
        return DropOuter;
    return m_nSrcWndNum == m_pPane->GetIndex() ? DropNothing : DropSwap;
}

void QVideoWnd::HandleDrop(QObject* source, const QMimeData* data)
{
    switch (ClassifyDrop(source)) {
    case DropNothing:
        break;
    case DropSwap:
        // Dragging pane 2 onto pane 5 sends source 2 and target 5; nothing is exchanged here.
        m_pPane->SendActionSignal(ActiveSwapDrop,
                                  QVariant::fromValue(PaneSwapDrop{m_nSrcWndNum, m_pPane->GetIndex()}));
        break;
    case DropOuter: {
        PaneOuterDrop drop;
        drop.source = qobject_cast<QWidget*>(source);
        drop.text = data ? data->text() : QString();
        m_pPane->SendActionSignal(ActiveOuterDrop, QVariant::fromValue(drop));
        break;
    }
    }
}

void QVideoWnd::dropEvent(QDropEvent* event)
{
    // Left unaccepted: the drag's source sees that no action was taken.
    HandleDrop(event->source(), event->mimeData());
    event->ignore();
}
