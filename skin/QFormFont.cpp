#include "QFormFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QWidget>

namespace {

constexpr int SmallestFittedPixels = 9;

void SetOwnFontInPixels(QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_SetFont))
        return; // inherits from its parent, which is converted itself
    QFont font = widget->font();
    const int points = font.pointSize();
    if (points <= 0)
        return; // already in pixels
    font.setPixelSize(points);
    widget->setFont(font);
}

int ButtonRoom(const QAbstractButton* button)
{
    const QStyle* style = button->style();
    return button->width() - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
           - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
}

void ShrinkUntilFits(QWidget* widget, const QString& text, int room)
{
    if (widget->objectName().isEmpty() || text.isEmpty() || text.contains(QLatin1Char('\n')))
        return;
    QFont font = widget->font();
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetrics(font).horizontalAdvance(text) > room && pixels > SmallestFittedPixels)
        font.setPixelSize(--pixels);
    if (font != widget->font())
        widget->setFont(font);
}

} // namespace

void QFormFont::Prepare(QWidget* form)
{
    PointsAsPixels(form);
    FitTexts(form);
}

void QFormFont::PointsAsPixels(QWidget* form)
{
    if (!form)
        return;
    SetOwnFontInPixels(form);
    for (QWidget* child : form->findChildren<QWidget*>())
        SetOwnFontInPixels(child);
}

void QFormFont::FitTexts(QWidget* form)
{
    if (!form)
        return;
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (!label->wordWrap() && label->pixmap().isNull())
            ShrinkUntilFits(label, label->text(), label->contentsRect().width() - 2 * label->margin());
    }
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        ShrinkUntilFits(button, button->text(), ButtonRoom(button));
}

void QFormFont::UseProgramFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    QApplication::setFont(font);
}
