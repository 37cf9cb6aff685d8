#pragma once

#include <QLineEdit>
#include <QString>

// A line edit showing a stored name: its start in sight (a name set whole would show its end when it
// is wider than the field) and the whole name as the field's tooltip.
namespace QNameField {

inline void Show(QLineEdit* field, const QString& name)
{
    field->setText(name);
    field->setCursorPosition(0);
    field->setToolTip(name);
}

} // namespace QNameField
