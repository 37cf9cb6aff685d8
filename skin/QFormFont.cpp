#include "QFormFont.h"

#include "QTextRoom.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QComboBox>
#include <QEvent>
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
    const QString text = QTextRoom::OneLineText(widget);
    const int room = QTextRoom::Room(widget);
    if (widget->objectName().isEmpty() || text.isEmpty() || room < 0 || qobject_cast<QComboBox*>(widget))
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
