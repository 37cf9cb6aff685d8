/*
 * Draws a button from the image that matches its state, which the mouse handlers change through
 * SetState; each change schedules a repaint. Press and release do not reach QPushButton, so its
 * own pressed state plays no part and clicked is emitted here.
 */
#include "ButtonEx.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>

ButtonEx::ButtonEx(QWidget* parent, const QString& text)
    : QPushButton(text, parent)
{
}

void ButtonEx::load(QPixmap* normal, QPixmap* over, QPixmap* down)
{
    m_pNormal = normal;
    m_pOver = over;
    m_pDown = down;
    update();
}

void ButtonEx::SetState(int state)
{
    m_nState = state;
    update();
}

void ButtonEx::mousePressEvent(QMouseEvent*)
{
    SetState(StatePressed);
}

void ButtonEx::mouseReleaseEvent(QMouseEvent*)
{
    SetState(StateHover);
    emit clicked(false);
    // Slots connected to clicked run while the state is still hover; only then does the button
    // return to normal. The null event is acceptable because leaveEvent ignores its argument.
    leaveEvent(nullptr);
}

void ButtonEx::enterEvent(QEnterEvent*)
{
    SetState(StateHover);
}

void ButtonEx::leaveEvent(QEvent*)
{
    SetState(StateNormal);
}

const QPixmap* ButtonEx::ImageForState() const
{
    switch (m_nState) {
    case StatePressed: return m_pDown;
    case StateHover: return m_pOver;
    default: return m_pNormal;
    }
}

void ButtonEx::paintEvent(QPaintEvent* event)
{
    const QPixmap* image = ImageForState();
    if (!image || image->isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    // The image always fills the whole button; a partial repaint is clipped, not squeezed.
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawPixmap(rect(), image->scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
    if (!text().isEmpty())
        painter.drawText(rect(), Qt::AlignCenter, text());
}
