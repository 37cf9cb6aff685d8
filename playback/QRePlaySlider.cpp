/*
 * Draws with its own style and guards the position while the handle is pressed, from sliderPressed
 * until sliderReleased.
 */
#include "QRePlaySlider.h"

#include "QSliderStyle.h"

QRePlaySlider::QRePlaySlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    auto* style = new QSliderStyle;
    style->setParent(this);
    setStyle(style);
    setRange(0, 100);
    connect(this, &QSlider::sliderPressed, this, &QRePlaySlider::on_sliderPressed);
    connect(this, &QSlider::sliderReleased, this, &QRePlaySlider::on_sliderReleased);
}

void QRePlaySlider::setValue(int value)
{
    if (!m_bHeld)
        QSlider::setValue(value);
}

void QRePlaySlider::on_sliderPressed()
{
    m_bHeld = true;
}

void QRePlaySlider::on_sliderReleased()
{
    // Sent before the hold ends, so a directly connected slot still sees isHeld() as true.
    emit sgnSliderMove(value());
    m_bHeld = false;
}
