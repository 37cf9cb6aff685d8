/*
 * Builds all validators with one QObject owner as parent; Qt deletes them with it, so the returned
 * plain pointers must not be used after the owner is gone.
 */
#include "QDevManagerValidators.h"

#include "QPortValidator.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

QValidator* Pattern(const char* pattern, QObject* owner)
{
    return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), owner);
}

} // namespace

QDevManagerValidators QDevManagerValidators::Make(QObject* owner)
{
    QDevManagerValidators v;
    // "0" and "012" fail on the first digit, and "1000" has one digit too many.
    v.channel = Pattern(R"(^[1-9]\d{0,2})", owner);
    v.port = new QPortValidator(owner);
    v.password = Pattern(R"(^[\x20-\x7e]*$)", owner);
    // Letters, digits and every ASCII character from "+" (0x2B) to "_" (0x5F).
    v.userName = Pattern(R"(^[0-9a-zA-Z\x2B-\x5F]*$)", owner);
    v.ip = Pattern(R"(^[0-9a-zA-Z_+.//-]*$)", owner);
    v.cardNo = Pattern(R"(^[0-9a-zA-Z_-]*$)", owner);
    return v;
}
