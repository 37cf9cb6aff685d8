/*
 * Draws a combo box with its current text shortened in the middle to the room in its field.
 * Painting and tooltip both use shownText, and the tooltip is renewed when the text, size, font or
 * style changes.
 */
#include "QElidingComboBox.h"

#include "QTextRoom.h"

#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

QElidingComboBox::QElidingComboBox(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentTextChanged, this, &QElidingComboBox::updateToolTip);
}

QString QElidingComboBox::shownText() const
{
    const int room = QTextRoom::Room(this);
    // A negative room means no width to fit to, so the text stays whole.
    if (room < 0)
        return currentText();
    return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, room);
}

void QElidingComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only the style option gets the shortened text; the combo's own text is untouched.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void QElidingComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    updateToolTip();
}

void QElidingComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateToolTip();
}

void QElidingComboBox::updateToolTip()
{
    // An empty string removes the tooltip once the text fits again.
    setToolTip(shownText() == currentText() ? QString() : currentText());
}
