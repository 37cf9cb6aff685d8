#include "QFormFont.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace {

constexpr int SmallestFittedPixels = 9;

void SetOwnFontInPixels(QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_SetFont))
        return; // inherits from its parent, which is converted itself
    QFont font = widget->font();
    font.setFamily(QApplication::font().family());
    const int points = font.pointSize();
    if (points > 0)
        font.setPixelSize(points);
    if (font != widget->font())
        widget->setFont(font);
}

void ShrinkUntilFits(QWidget* widget)
{
    const QString text = QFormFont::OneLineText(widget);
    const int room = QFormFont::TextRoom(widget);
    if (widget->objectName().isEmpty() || text.isEmpty() || room < 0)
        return;
    QFont font = widget->font();
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetrics(font).horizontalAdvance(text) > room && pixels > SmallestFittedPixels)
        font.setPixelSize(--pixels);
    if (font != widget->font())
        widget->setFont(font);
}

// Fits the form's texts again each time it is shown: a control in a layout has its width only then.
class FitOnShow : public QObject
{
public:
    explicit FitOnShow(QWidget* form)
        : QObject(form)
    {
        form->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            QFormFont::FitTexts(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

void QFormFont::Prepare(QWidget* form)
{
    if (!form)
        return;
    PointsAsPixels(form);
    FitTexts(form);
    new FitOnShow(form);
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
    for (QWidget* control : form->findChildren<QWidget*>())
        ShrinkUntilFits(control);
}

int QFormFont::TextRoom(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() || !label->pixmap().isNull())
            return -1;
        return label->contentsRect().width() - 2 * label->margin();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        // The style's contents rectangle knows the style sheet's padding and the frame.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QStyle* style = button->style();
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()
               - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    }
    return -1;
}

QString QFormFont::OneLineText(const QWidget* control)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    return text.contains(QLatin1Char('\n')) ? QString() : text;
}
