/*
 * Joins search conditions into one text and supplies the input filter that keeps the separator's
 * character out of the parts.
 */
#include "QCardCondition.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace {

const QString kSeparator = QStringLiteral("&&");

} // namespace

QString QCardCondition::CardForm(const QString& cardNumber, int tradeTypeIndex, const QString& amount,
                                 int abnormalIndex)
{
    // Empty parts keep their place, so there are always three separators: "123", -1, "50", 2 gives
    // "123&&0&&50&&2".
    return QStringList{cardNumber, QString::number(qMax(0, tradeTypeIndex)), amount,
                       QString::number(qMax(0, abnormalIndex))}
        .join(kSeparator);
}

QString QCardCondition::FieldForm(const QString& field1, const QString& field2, const QString& field3,
                                  const QString& field4)
{
    return QStringList{field1, field2, field3, field4}.join(kSeparator);
}

QValidator* QCardCondition::NewPartValidator(QObject* parent)
{
    // The validator matches the whole text; an empty part passes.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^&]*")), parent);
}
