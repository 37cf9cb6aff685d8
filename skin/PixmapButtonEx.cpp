/*
 * Tracks the pointer through the mouse, enter and leave events, each of which sets m_nState and
 * repaints before handing the event on to QPushButton. paintEvent picks the picture from that
 * state and the enabled flag, stretches it over the whole button and draws the text on top.
 */
#include "PixmapButtonEx.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

PixmapButtonEx::PixmapButtonEx(QWidget* parent)
    : QPushButton(parent)
{
}

void PixmapButtonEx::load(const QPixmap& normal, const QPixmap& over, const QPixmap& down, const QPixmap& disable)
{
    m_pixmaps.load(normal, over, down, disable);
    update();
}

void PixmapButtonEx::setTextColor(const QColor& colour)
{
    m_clrText = colour;
    update();
}

void PixmapButtonEx::setState(int state)
{
    m_nState = state;
    // repaint() draws at once, whereas update() would wait for the event loop, which a slot run by
    // the same click may keep busy.
    repaint();
}

void PixmapButtonEx::mousePressEvent(QMouseEvent* event)
{
    setState(QStatePixmaps::StateDown);
    QPushButton::mousePressEvent(event);
}

void PixmapButtonEx::mouseReleaseEvent(QMouseEvent* event)
{
    // Set before the base class call, which may emit clicked(), so that slots find the state
    // already back to normal.
    setState(QStatePixmaps::StateNormal);
    QPushButton::mouseReleaseEvent(event);
}

void PixmapButtonEx::enterEvent(QEnterEvent* event)
{
    setState(QStatePixmaps::StateOver);
    QPushButton::enterEvent(event);
}

void PixmapButtonEx::leaveEvent(QEvent* event)
{
    setState(QStatePixmaps::StateNormal);
    QPushButton::leaveEvent(event);
}

void PixmapButtonEx::paintEvent(QPaintEvent* event)
{
    const QPixmap& pixmap = m_pixmaps.pick(isEnabled(), m_nState);
    if (pixmap.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), pixmap);
    if (!text().isEmpty())
        paintText(painter);
}

void PixmapButtonEx::paintText(QPainter& painter)
{
    painter.setPen(m_clrText);
    if (isEnabled()) {
        painter.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // Disabled: the text, then the same in grey one pixel right and down (an engraved look).
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const int textHeight = metrics.height();
    // The spare pixel leaves room for the shifted copy: a 40 pixel text in a button 101 wide
    // starts at (101 - 1 - 40) / 2 = 30.
    const QRect textRect((width() - 1 - textWidth) / 2, (height() - 1 - textHeight) / 2, textWidth + 1,
                         textHeight + 1);
    painter.drawText(textRect, 0, text());
    painter.setPen(EngravedTextColor());
    painter.drawText(textRect.translated(1, 1), 0, text());
}

bool PixmapButtonEx::event(QEvent* event)
{
    // The tooltip names the button for assistive tools unless someone named it otherwise.
    if (event->type() == QEvent::ToolTipChange) {
        // Comparing with the last name taken over lets a later tooltip replace an earlier one.
        if (accessibleName().isEmpty() || accessibleName() == m_strNameFromToolTip) {
            m_strNameFromToolTip = toolTip();
            setAccessibleName(m_strNameFromToolTip);
        }
    }
    return QPushButton::event(event);
}
