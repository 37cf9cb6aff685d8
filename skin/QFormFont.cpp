#include "QFormFont.h"

#include "QTextRoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLayout>
#include <QWidget>

#include <limits>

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

// A named label, button or check box showing one line of text; combo boxes and views grow instead.
bool IsFitted(const QWidget* widget)
{
    return !widget->objectName().isEmpty() && !qobject_cast<const QComboBox*>(widget)
           && !QTextRoom::OneLineText(widget).isEmpty() && QTextRoom::Room(widget) >= 0;
}

bool Holds(const QLayout* layout, const QWidget* widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || (item->layout() && Holds(item->layout(), widget)))
            return true;
    }
    return false;
}

// A control's field is measured where it is final: placed at its own rectangle, or shown after its
// layout has run (before that a laid-out child has Qt's default width of 100 pixels).
bool HasItsWidth(const QWidget* control)
{
    return control->isVisible() || !QFormFont::PlacedByLayout(control);
}

// A check box too narrow for its text grows to it where it stands: the width it has stays its
// least, a layout keeps the grown width as its minimum.
void GrowToText(QCheckBox* box)
{
    const int missing = QTextRoom::Need(box) - QTextRoom::Room(box);
    if (missing <= 0)
        return;
    const int width = box->width() + missing;
    box->setMaximumWidth(qMax(box->maximumWidth(), width));
    box->setMinimumWidth(width);
    box->resize(width, box->height());
}

// The largest pixel size, from the control's own down to the smallest, at which its text fits.
int FittingPixels(const QWidget* widget)
{
    const QString text = QTextRoom::OneLineText(widget);
    const int room = QTextRoom::Room(widget);
    QFont font = widget->font();
    int pixels = QFontInfo(font).pixelSize();
    while (QFontMetrics(font).horizontalAdvance(text) > room && pixels > SmallestFittedPixels)
        font.setPixelSize(--pixels);
    return pixels;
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

bool QFormFont::PlacedByLayout(const QWidget* widget)
{
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return parent && parent->layout() && Holds(parent->layout(), widget);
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
    for (QCheckBox* box : form->findChildren<QCheckBox*>()) {
        if (IsFitted(box))
            GrowToText(box);
    }
    // One size per kind of control: when one text must shrink, every control of its kind in the form
    // takes that size, so that a dialog never mixes sizes among its labels or among its buttons.
    QHash<const QMetaObject*, QList<QWidget*>> byKind;
    QHash<const QMetaObject*, int> kindPixels;
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (!IsFitted(control) || !HasItsWidth(control))
            continue;
        const QMetaObject* kind = control->metaObject();
        byKind[kind] << control;
        kindPixels[kind] = qMin(kindPixels.value(kind, std::numeric_limits<int>::max()), FittingPixels(control));
    }
    for (auto it = byKind.constBegin(); it != byKind.constEnd(); ++it) {
        const int pixels = kindPixels.value(it.key());
        for (QWidget* control : it.value()) {
            QFont font = control->font();
            if (QFontInfo(font).pixelSize() > pixels) {
                font.setPixelSize(pixels);
                control->setFont(font);
            }
        }
    }
}
