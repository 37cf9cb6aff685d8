/*
 * Turns mouse and pointer events into a state number and paints the picture that belongs to it.
 * Each handler changes the state before it passes the event to QComboBox, whose own behaviour
 * stays in place. A disabled box shows its disable picture whatever the state.
 */
#include "QPixmapCmbox.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

QPixmapCmbox::QPixmapCmbox(QWidget* parent)
    : QComboBox(parent)
{
}

void QPixmapCmbox::load(const QPixmap& normal, const QPixmap& over, const QPixmap& down, const QPixmap& disable)
{
    m_pixmaps.load(normal, over, down, disable);
    update();
}

// Keeps 5 pixels free on the left and the drop button's width on the right: a box of 100 by 24
// gives a text 77 by 18 pixels.
QRect QPixmapCmbox::textRect(const QSize& boxSize) const
{
    // As far from the bottom as from the top, so a vertically centred text stands in the box's middle.
    return QRect(5, 3, boxSize.width() - 5 - m_nDropButtonWidth, boxSize.height() - 6);
}

void QPixmapCmbox::setState(int state)
{
    m_nState = state;
    // Paints at once, unlike update(), so the new picture is drawn before the base class handles
    // the event.
    repaint();
}

void QPixmapCmbox::mousePressEvent(QMouseEvent* event)
{
    setState(QStatePixmaps::StateDown);
    QComboBox::mousePressEvent(event);
}

void QPixmapCmbox::mouseReleaseEvent(QMouseEvent* event)
{
    setState(QStatePixmaps::StateNormal);
    QComboBox::mouseReleaseEvent(event);
}

void QPixmapCmbox::enterEvent(QEnterEvent* event)
{
    setState(QStatePixmaps::StateOver);
    QComboBox::enterEvent(event);
}

void QPixmapCmbox::leaveEvent(QEvent* event)
{
    setState(QStatePixmaps::StateNormal);
    QComboBox::leaveEvent(event);
}

void QPixmapCmbox::paintEvent(QPaintEvent* event)
{
    const QPixmap& pixmap = m_pixmaps.pick(isEnabled(), m_nState);
    // Tested before the QPainter is made, because the base class opens its own painter on this
    // widget and two cannot be active together.
    if (pixmap.isNull()) {
        QComboBox::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, width(), height()), pixmap);
    const QString text = currentText();
    if (text.isEmpty())
        return;
    painter.setPen(Qt::white);
    painter.drawText(textRect(size()), Qt::AlignLeft | Qt::AlignVCenter, text);
}
