/*
 * Narrows the integer validator's answer, turning a number above the top from intermediate into
 * invalid.
 */
#include "QPortValidator.h"

QPortValidator::QPortValidator(QObject* parent)
    : QIntValidator(0, 65535, parent)
{
}

QValidator::State QPortValidator::validate(QString& input, int& pos) const
{
    const State state = QIntValidator::validate(input, pos);
    if (state == Invalid || input.isEmpty())
        return state;
    bool isNumber = false;
    // Read as 64 bits, 99999 is a plain number above 65535 and is refused.
    const qlonglong value = locale().toLongLong(input, &isNumber);
    return isNumber && value > top() ? Invalid : state;
}
