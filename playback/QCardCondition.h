#pragma once

#include <QString>

class QValidator;
class QObject;

// The condition texts of a card search (card number, transaction type and amount, abnormal
// condition) and of a search by four free fields. Their parts are joined by "&&", which has no
// escape, so the parts may not hold "&".
class QCardCondition
{
public:
    QCardCondition() = delete;

    // The list indexes are positions in the device's lists; -1 (an empty list) is written as 0.
    static QString CardForm(const QString& cardNumber, int tradeTypeIndex, const QString& amount,
                            int abnormalIndex);
    static QString FieldForm(const QString& field1, const QString& field2, const QString& field3,
                             const QString& field4);

    // Accepts any text without "&".
    static QValidator* NewPartValidator(QObject* parent);
};
