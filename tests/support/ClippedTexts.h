#pragma once

#include "QTextRoom.h"

#include <QAbstractButton>
#include <QLabel>

#include <QFontMetrics>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The named labels and buttons of a form (its Designer controls) whose one-line text is wider than
// the room they give it, as "objectName: text". LegibilityCheck.h checks whole windows.
inline QStringList ClippedTexts(const QWidget* form)
{
    QStringList clipped;
    for (const QWidget* control : form->findChildren<QWidget*>()) {
        if (!qobject_cast<const QLabel*>(control) && !qobject_cast<const QAbstractButton*>(control))
            continue;
        const QString text = QTextRoom::OneLineText(control);
        const int room = QTextRoom::Room(control);
        if (!control->objectName().isEmpty() && !text.isEmpty() && room >= 0
            && control->fontMetrics().horizontalAdvance(text) > room)
            clipped << QStringLiteral("%1: %2").arg(control->objectName(), text);
    }
    return clipped;
}

// Fails the test with the clipped controls' names and texts.
#define ZORV_VERIFY_TEXTS_FIT(form)                                                                          \
    do {                                                                                                     \
        const QStringList clipped_ = ClippedTexts(form);                                                     \
        QVERIFY2(clipped_.isEmpty(), qPrintable(clipped_.join(QStringLiteral("; "))));                       \
    } while (false)
