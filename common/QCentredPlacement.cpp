/*
 * Finds a visible window to own a dialog and works out where the dialog goes. MoveOverParent()
 * takes the geometry from the widgets and leaves the arithmetic to CentredOn(), which touches no
 * widget.
 */
#include "QCentredPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QWidget* QCentredPlacement::ShownWindowFor(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->window()->isVisible())
            return w->window();
    }
    return QApplication::activeWindow();
}

QPoint QCentredPlacement::CentredOn(const QRect& window, const QSize& box, const QRect& available)
{
    // A 400x200 box on an 800x600 window at (100,100) gets its corner at (300,300).
    const QPoint corner =
        window.topLeft() + QPoint((window.width() - box.width()) / 2, (window.height() - box.height()) / 2);
    // An empty area means that no screen is known, so nothing limits the position.
    if (available.isEmpty())
        return corner;
    // A box larger than the area keeps its top-left corner inside it.
    const int x = std::max(available.left(), std::min(corner.x(), available.x() + available.width() - box.width()));
    // The outer max is applied last, so the top edge wins when the box is too tall.
    const int y = std::max(available.top(), std::min(corner.y(), available.y() + available.height() - box.height()));
    return QPoint(x, y);
}

void QCentredPlacement::MoveOverParent(QWidget* dialog)
{
    const QWidget* owner = dialog->parentWidget();
    if (!owner)
        return;
    const QRect window = owner->window()->geometry();
    const QScreen* screen = owner->window()->screen();
    dialog->move(CentredOn(window, dialog->size(), screen ? screen->availableGeometry() : QRect()));
}
