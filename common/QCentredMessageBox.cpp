#include "QCentredMessageBox.h"

#include <QApplication>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

QCentredMessageBox::QCentredMessageBox(QWidget* speaksFor)
    : QMessageBox(ShownWindowFor(speaksFor))
{
}

QWidget* QCentredMessageBox::ShownWindowFor(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->window()->isVisible())
            return w->window();
    }
    return QApplication::activeWindow();
}

QPoint QCentredMessageBox::CentredOn(const QRect& window, const QSize& box, const QRect& available)
{
    const QPoint corner =
        window.topLeft() + QPoint((window.width() - box.width()) / 2, (window.height() - box.height()) / 2);
    if (available.isEmpty())
        return corner;
    // A box larger than the area keeps its top-left corner inside it.
    const int x = std::max(available.left(), std::min(corner.x(), available.x() + available.width() - box.width()));
    const int y = std::max(available.top(), std::min(corner.y(), available.y() + available.height() - box.height()));
    return QPoint(x, y);
}

void QCentredMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event); // sizes the box to its text and buttons
    const QWidget* owner = parentWidget();
    if (!owner || event->spontaneous())
        return;
    const QRect window = owner->window()->geometry();
    const QScreen* screen = owner->window()->screen();
    move(CentredOn(window, size(), screen ? screen->availableGeometry() : QRect()));
}
