#pragma once

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QWidget>

// The named labels and buttons of a form (its Designer controls) whose one-line text is wider than
// the room they give it, as "objectName: text".
inline QStringList ClippedTexts(const QWidget* form)
{
    QStringList clipped;
    const auto note = [&clipped](const QWidget* w, const QString& text, int room) {
        if (!w->objectName().isEmpty() && !text.isEmpty() && !text.contains(QLatin1Char('\n'))
            && w->fontMetrics().horizontalAdvance(text) > room)
            clipped << QStringLiteral("%1: %2").arg(w->objectName(), text);
    };
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        if (!label->wordWrap() && label->pixmap().isNull())
            note(label, label->text(), label->contentsRect().width() - 2 * label->margin());
    }
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        const QStyle* style = button->style();
        note(button, button->text(),
             button->width() - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                 - 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
    }
    return clipped;
}
