/*
 * Arranges a fixed set of panes either as a grid of the current count or with one pane over the
 * whole area, and tracks the selected index. Pane actions arrive in on_child_active, which updates
 * mode, selection and layout and passes the event on as a signal with the pane's index. Geometry
 * comes from the last valid area, so nothing is laid out or painted before one is given. The
 * container's paint handler draws the background and selection frame, so selection changes ask the
 * container to repaint.
 */
#include "QWndManager.h"

#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace {
// Row and column count cells from the top left; span is the pane's size in cells in both
// directions.
struct Placement {
    int row;
    int column;
    int span;
};

// The array has room for the largest table, 13 panes; smaller layouts fill only the first count
// entries.
struct FixedLayout {
    int count;
    int grid;
    Placement panes[13];
};

// Layouts with panes spanning more than one cell; every other count fills a g x g grid row by row.
const FixedLayout kFixedLayouts[] = {
    {6, 3, {{0, 0, 2}, {0, 2, 1}, {1, 2, 1}, {2, 0, 1}, {2, 1, 1}, {2, 2, 1}}},
    {7, 4, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 1}, {2, 3, 1}, {3, 2, 1}, {3, 3, 1}}},
    {8, 4, {{0, 0, 3}, {0, 3, 1}, {1, 3, 1}, {2, 3, 1}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}}},
    {10, 4, {{0, 0, 2}, {0, 2, 2}, {2, 0, 1}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1},
             {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}}},
    {13, 4, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 0, 1}, {1, 1, 2}, {1, 3, 1},
             {2, 0, 1}, {2, 3, 1}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}}},
};

// The index must be below count, because it is used on the tables unchecked.
void PlacementOf(int index, int count, int& grid, Placement& placement)
{
    for (const FixedLayout& layout : kFixedLayouts) {
        if (layout.count == count) {
            grid = layout.grid;
            placement = layout.panes[index];
            return;
        }
    }
    // Finds the smallest square grid that holds the count. For 9 panes that is 3, and index 5
    // lands in row 1, column 2.
    grid = 1;
    while (grid * grid < count)
        ++grid;
    placement = {index / grid, index % grid, 1};
}

// The one-pixel margin leaves the container visible around the pane, which is where the selection
// frame is drawn.
QRect Shrunk(const QRect& cell)
{
    return cell.adjusted(1, 1, -1, -1);
}

int ClampCount(int count)
{
    return std::clamp(count, 1, QWndManager::kMaxPanes);
}
}

QWndManager::QWndManager(QWidget* container, int count)
    : QObject(nullptr)
    , m_frameColor(70, 255, 40, 255)
    , m_pContainer(container)
    , m_rcArea(QPoint(0, 0), QPoint(-1, -1))
    , m_nCount(ClampCount(count))
{
    // The full set is created once and hidden; a later change of count only shows, hides and
    // places panes, so surfaces and their handles survive it.
    for (int i = 0; i < kMaxPanes; ++i) {
        m_panes[i] = new QSinglePlayMnger(container, i);
        m_panes[i]->_Hide();
        connect(m_panes[i], &QSinglePlayMnger::sgnChildActive, this, &QWndManager::on_child_active);
    }
}

QWndManager::~QWndManager()
{
    for (QSinglePlayMnger*& pane : m_panes) {
        delete pane;
        pane = nullptr;
    }
}

QSinglePlayMnger* QWndManager::pane(int index) const
{
    return InPanes(index) ? m_panes[index] : nullptr;
}

QVideoWnd* QWndManager::Surface(int index) const
{
    // Null as well once the container has destroyed the pane widgets.
    return InPanes(index) ? m_panes[index]->videoWnd() : nullptr;
}

// Also leaves the single-pane layout. The panes themselves do not move until the next layout call.
void QWndManager::SetShowWindowNum(int count)
{
    m_bGridMode = true;
    m_nCount = ClampCount(count);
}

bool QWndManager::SetSelectWndSitState(int index, bool on)
{
    // Checked against the full set, not the current count, so a hidden pane can be given its state
    // in advance.
    if (!InPanes(index))
        return false;
    m_panes[index]->SetSitFlag(on);
    return true;
}

bool QWndManager::GetSelectWndSitState(int index) const
{
    return InPanes(index) && m_panes[index]->GetSitFlag();
}

// On entry rect is the whole area, on return the pane's cell, or an empty rectangle when index and
// count do not fit together.
void QWndManager::CalcPageRect(QRect& rect, int index, int count)
{
    if (count <= 0 || index < 0 || index >= count) {
        rect = QRect(QPoint(0, 0), QPoint(-1, -1));
        return;
    }
    int grid = 1;
    Placement placement{};
    PlacementOf(index, count, grid, placement);
    // For an area from (0, 0) to (401, 301) with 4 panes, cells are 200 by 150 and pane 3 gets
    // (200, 150) to (399, 299). What the division leaves over stays uncovered at the right and
    // bottom.
    const int cellWidth = (rect.right() - rect.left()) / grid;
    const int cellHeight = (rect.bottom() - rect.top()) / grid;
    const int left = rect.left() + placement.column * cellWidth;
    const int top = rect.top() + placement.row * cellHeight;
    rect = QRect(QPoint(left, top),
                 QPoint(left + placement.span * cellWidth - 1, top + placement.span * cellHeight - 1));
}

QRect QWndManager::PaneRect(int index) const
{
    QRect cell = m_rcArea;
    CalcPageRect(cell, index, m_nCount);
    return cell;
}

bool QWndManager::IsValidArea(const QRect& area)
{
    return area.left() <= area.right() && area.top() <= area.bottom();
}

// The rectangle is in the surface's own coordinates and so starts at (0, 0). The result tells only
// whether the index is in the current count; it is true with an empty rectangle once the surface
// is gone.
bool QWndManager::GetWindowRect(int index, QRect& rect) const
{
    if (!InCount(index)) {
        rect = QRect(QPoint(0, 0), QPoint(-1, -1));
        return false;
    }
    const QVideoWnd* surface = Surface(index);
    rect = surface ? QRect(QPoint(0, 0), QPoint(surface->width() - 1, surface->height() - 1))
                   : QRect(QPoint(0, 0), QPoint(-1, -1));
    return true;
}

int QWndManager::ChangeWndPos(int a, int b)
{
    if (!InCount(a) || !InCount(b))
        return -1;
    // The pane objects trade places, each taking its surface along. A window handle given out
    // earlier stays with its pane, so after the swap GetWindowWId(a) returns what b had before.
    std::swap(m_panes[a], m_panes[b]);
    // Actions are reported under the pane's own index, so it has to match the new place in the
    // array.
    m_panes[a]->SetIndex(a);
    m_panes[b]->SetIndex(b);
    m_panes[a]->SetSelected(false);
    m_panes[b]->SetSelected(false);
    if (m_bGridMode) {
        // Without a valid area the new places take effect at the first layout.
        if (IsValidArea(m_rcArea)) {
            m_panes[a]->_SetGeometry(Shrunk(PaneRect(a)));
            m_panes[b]->_SetGeometry(Shrunk(PaneRect(b)));
        }
        return 0;
    }
    // Single-pane layout: the selected index follows the visible pane to its new index, and the
    // layout is made again so that only that pane shows, over the whole area.
    int selected = m_nSelIndex;
    // With pane 2 selected, swapping 2 and 5 makes the selected index 5; a swap of two other panes
    // leaves it alone.
    if (selected == a)
        selected = b;
    else if (selected == b)
        selected = a;
    if (selected != m_nSelIndex) {
        m_nSelIndex = selected;
        emit sgnScreenFoucsChanged();
    }
    ResizePerSubWnd(-1);
    RepaintContainer();
    return 0;
}

// In grid mode this sets or clears the pane's mark, and clearing it makes the selected index -1.
// In the single-pane layout no mark is kept: the index moves to the pane whatever select says.
void QWndManager::SetSelectRangeEnable(int index, bool select)
{
    if (!InCount(index))
        return;
    // Removing the previous mark first keeps two panes from being marked together.
    if (m_nSelIndex != -1 && m_nSelIndex != index && InPanes(m_nSelIndex))
        m_panes[m_nSelIndex]->SetSelected(false);
    QSinglePlayMnger* pane = m_panes[index];
    int selected;
    if (m_bGridMode) {
        if (pane->IsSelected() == select)
            return;
        pane->SetSelected(select);
        selected = select ? index : -1;
    } else {
        pane->SetSelected(false);
        selected = index;
    }
    if (selected != m_nSelIndex) {
        // Stored before the signal, so receivers that ask for the selection get the new one.
        m_nSelIndex = selected;
        emit sgnScreenFoucsChanged();
    }
    RepaintContainer();
}

void QWndManager::AutoNextWindow()
{
    // The last pane is the end: the selection does not wrap round to the first.
    if (!m_bGridMode || m_nSelIndex == m_nCount - 1)
        return;
    // With nothing selected, -1 + 1 gives pane 0. The modulo also brings back an index left over
    // from a larger count: 9 with 4 panes gives 10 % 4 = 2.
    SetSelectRangeEnable((m_nSelIndex + 1) % m_nCount, true);
}

void QWndManager::UpdateOneWindow(int index)
{
    if (InCount(index) && Surface(index))
        Surface(index)->update();
}

// The index matters only in the single-pane layout, where -1 stands for the selected pane. Returns
// -1, without a signal, while there is no valid area.
int QWndManager::ResizePerSubWnd(int index)
{
    if (!IsValidArea(m_rcArea))
        return -1;
    if (m_bGridMode) {
        for (int j = 0; j < kMaxPanes; ++j) {
            if (j < m_nCount) {
                // Placed before being shown, so the pane does not appear at its parked position
                // first.
                m_panes[j]->_SetGeometry(Shrunk(PaneRect(j)));
                m_panes[j]->_Show();
            } else {
                // The order matters: _ShowMinimized moves only widgets that are already hidden.
                m_panes[j]->_Hide();
                m_panes[j]->_ShowMinimized();
            }
        }
    } else {
        const int shown = index == -1 ? m_nSelIndex : index;
        for (int j = 0; j < kMaxPanes; ++j) {
            if (j == shown) {
                // No margin here, because the selection frame is drawn only in grid mode.
                m_panes[j]->_SetGeometry(m_rcArea);
                m_panes[j]->_Show();
            } else {
                m_panes[j]->_Hide();
                m_panes[j]->_ShowMinimized();
            }
        }
    }
    emit sgnVideoWndSizeChanged();
    return 0;
}

void QWndManager::UpdateSubWndGeometry(const QRect& area)
{
    // An empty area is ignored and the layout is repeated with the last valid one.
    if (IsValidArea(area))
        m_rcArea = area;
    ResizePerSubWnd(-1);
}

void QWndManager::UpdateSubWndGeometryWithEvent()
{
    if (ResizePerSubWnd(-1) == 0)
        RepaintContainer();
}

void QWndManager::SetVideoWndTitle(int index, const QString& title)
{
    if (InPanes(index))
        m_panes[index]->SetTitle(title);
}

void QWndManager::SetMsgOfVideoWnd(int index, const QString& text, const QColor& colour)
{
    if (QVideoWnd* surface = Surface(index))
        surface->SetMsgOfVideoWnd(text, colour);
}

void QWndManager::ClearMsgOfVideoWnd(int index)
{
    if (QVideoWnd* surface = Surface(index))
        surface->ClearMsgOfVideoWnd();
}

WId QWndManager::GetWindowWId(int index) const
{
    QVideoWnd* surface = Surface(index);
    // winId makes the surface a native window if it is not one yet, so the first call for a pane
    // has that side effect.
    return surface ? surface->winId() : WId(0);
}

void QWndManager::RepaintContainer()
{
    if (m_pContainer)
        m_pContainer->update();
}

void QWndManager::OnPaintSubWnd(QPainter& painter)
{
    if (!IsValidArea(m_rcArea))
        return;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter.drawRect(m_rcArea);
    // With one pane there is nothing to tell apart, so no frame is drawn. The mark is checked too,
    // because a swap clears it and leaves the index.
    if (m_bGridMode && m_nCount >= 2 && InCount(m_nSelIndex) && m_panes[m_nSelIndex]->IsSelected()) {
        QRect frame = PaneRect(m_nSelIndex);
        // drawRect with a one-pixel pen reaches one pixel beyond the QRect's right and bottom, so
        // the rectangle is reduced to bring the line onto the cell's last pixel, inside the
        // margin.
        frame.setRight(frame.right() - 1);
        frame.setBottom(frame.bottom() - 1);
        painter.setPen(QPen(m_frameColor, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame);
    }
    painter.restore();
}

void QWndManager::on_child_active(QSinglePlayMnger* child, _ActiveType child_event, QVariant userData)
{
    // Hidden panes take no part: only panes of the current count can act.
    if (!child || !InCount(child->GetIndex()))
        return;
    const int i = child->GetIndex();
    switch (child_event) {
    case ActiveLeftClick:
        // In grid mode a click on the selected pane deselects it; in the single-pane layout the
        // click is only reported.
        if (m_bGridMode)
            SetSelectRangeEnable(i, !child->IsSelected());
        emit sgnLeftClicked(i);
        break;
    case ActiveMaximize:
        if (!m_bGridMode)
            break;
        // The mode changes before the layout and selection calls, since both read it. The index is
        // passed explicitly because the selected one may still name another pane.
        m_bGridMode = false;
        ResizePerSubWnd(i);
        SetSelectRangeEnable(i, false);
        break;
    case ActiveRestore:
        if (m_bGridMode)
            break;
        m_bGridMode = true;
        ResizePerSubWnd(-1);
        // Maximizing cleared the pane's mark, so it is selected again here and gets its frame
        // back.
        SetSelectRangeEnable(i, true);
        break;
    case ActiveRightClick:
        SetSelectRangeEnable(i, true);
        emit sgnRightClicked(i);
        break;
    case ActiveClose:
        // Selected before the signal, so a receiver that works on the selected pane finds the one
        // whose button was clicked.
        SetSelectRangeEnable(i, true);
        emit sgnCloseVideo(i);
        break;
    case ActiveOuterDrop: {
        if (!userData.canConvert<PaneOuterDrop>())
            break;
        const PaneOuterDrop drop = userData.value<PaneOuterDrop>();
        emit sgnAcceptDropEvent(i, drop.source.data(), drop.text);
        break;
    }
    case ActiveSwapDrop: {
        if (!userData.canConvert<PaneSwapDrop>())
            break;
        const PaneSwapDrop swap = userData.value<PaneSwapDrop>();
        // Only a request: the panes keep their places until ChangeWndPos is called.
        emit sgnChangeWndOrder(swap.source, swap.target);
        break;
    }
    case ActiveRapidPosition:
        emit sgnRapidPosition(i, userData.toPoint());
        break;
    }
}
