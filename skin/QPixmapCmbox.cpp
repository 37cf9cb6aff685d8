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
    m_pixNormal = normal;
    m_pixOver = over;
    m_pixDown = down;
    m_pixDisable = disable;
    update();
}

QRect QPixmapCmbox::textRect(const QSize& boxSize) const
{
    return QRect(5, 3, boxSize.width() - 5 - m_nDropButtonWidth, boxSize.height() - 3);
}

void QPixmapCmbox::setState(int state)
{
    m_nState = state;
    repaint();
}

void QPixmapCmbox::mousePressEvent(QMouseEvent* event)
{
    setState(StateDown);
    QComboBox::mousePressEvent(event);
}

void QPixmapCmbox::mouseReleaseEvent(QMouseEvent* event)
{
    setState(StateNormal);
    QComboBox::mouseReleaseEvent(event);
}

void QPixmapCmbox::enterEvent(QEnterEvent* event)
{
    setState(StateOver);
    QComboBox::enterEvent(event);
}

void QPixmapCmbox::leaveEvent(QEvent* event)
{
    setState(StateNormal);
    QComboBox::leaveEvent(event);
}

const QPixmap& QPixmapCmbox::currentPixmap() const
{
    if (!isEnabled())
        return m_pixDisable;
    if (m_nState == StateDown)
        return m_pixDown;
    if (m_nState == StateOver)
        return m_pixOver;
    return m_pixNormal;
}

void QPixmapCmbox::paintEvent(QPaintEvent* event)
{
    const QPixmap& pixmap = currentPixmap();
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
