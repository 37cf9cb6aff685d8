/*
 * Checks the record fields against a table of rules and reports the first one broken, with a
 * translated message and the field to focus. Each rule pairs a test that returns true on failure
 * with its text, and FirstFailure walks the table from the top, so a new check needs only a new
 * row.
 */
#include "QDevFieldChecks.h"

#include "QDevInfo.h"

#include <QCoreApplication>

namespace {

constexpr int kNameChars = 32;
constexpr int kDetailChars = 64;
constexpr int kIpChars = 64;
constexpr int kCardChars = 32;
constexpr int kUserChars = 8;
constexpr int kPasswordChars = 8;
constexpr int kCardLoginType = 2;

struct Check
{
    // A plain function pointer: the lambdas in the table convert to it only as long as they
    // capture nothing.
    bool (*fails)(const QDevEditFields&);
    const char* text; // "QObject" context; %1 is replaced by limit when it is not 0
    int limit;
    QDevField focus;
};

bool IsCard(const QDevEditFields& f)
{
    return f.loginType == kCardLoginType;
}

QString WithoutSpaces(QString text)
{
    // Removes U+0020 and the full-width space U+3000, so a name made up of these alone counts as
    // empty. The stored name is not changed, as text is a copy.
    return text.remove(QChar(0x20)).remove(QChar(0x3000));
}

// The order decides which message appears: two different passwords that are both too long report
// the difference first. The address is checked only for logins other than by card, card number and
// channel only for card logins, the port for both.
const Check kChecks[] = {
    {[](const QDevEditFields& f) { return WithoutSpaces(f.name).isEmpty(); },
     QT_TRANSLATE_NOOP("QObject", "Title is empty!"), 0, QDevField::Name},
    {[](const QDevEditFields& f) { return f.name.size() > kNameChars; },
     QT_TRANSLATE_NOOP("QObject", "Device name length can not be more than %1 characters!"), kNameChars,
     QDevField::Name},
    {[](const QDevEditFields& f) { return f.detail.size() > kDetailChars; },
     QT_TRANSLATE_NOOP("QObject", "Description length can not be more than %1 characters!"), kDetailChars,
     QDevField::Detail},
    {[](const QDevEditFields& f) { return !IsCard(f) && (f.ip.isEmpty() || f.ip.size() > kIpChars); },
     QT_TRANSLATE_NOOP("QObject", "IP is wrong!"), 0, QDevField::Ip},
    {[](const QDevEditFields& f) { return f.port.isEmpty(); },
     QT_TRANSLATE_NOOP("QObject", "Please input device's port!"), 0, QDevField::Port},
    {[](const QDevEditFields& f) { return IsCard(f) && f.cardNo.isEmpty(); },
     QT_TRANSLATE_NOOP("QObject", "Please input card serial number!"), 0, QDevField::CardNo},
    {[](const QDevEditFields& f) { return IsCard(f) && f.cardNo.size() > kCardChars; },
     QT_TRANSLATE_NOOP("QObject", "Card serial number length can not be more than %1 btyes!"), kCardChars,
     QDevField::CardNo},
    {[](const QDevEditFields& f) { return IsCard(f) && f.channel.isEmpty(); },
     QT_TRANSLATE_NOOP("QObject", "Please input device channel count!"), 0, QDevField::Channel},
    {[](const QDevEditFields& f) { return f.userName.size() > kUserChars; },
     QT_TRANSLATE_NOOP("QObject", "Login device's user id length can not be more than %1 btyes!"), kUserChars,
     QDevField::UserName},
    {[](const QDevEditFields& f) { return f.password != f.passwordConfirm; },
     QT_TRANSLATE_NOOP("QObject", "Two password is different!"), 0, QDevField::Pwd},
    {[](const QDevEditFields& f) { return f.password.size() > kPasswordChars; },
     QT_TRANSLATE_NOOP("QObject", "Login device's password length can not be more than %1 btyes!"),
     kPasswordChars, QDevField::Pwd},
};

// Stops the build when a record field changes size and its limit here does not follow; the one
// byte less leaves room for a terminating NUL.
static_assert(kIpChars == QDevInfo::IpSize - 1 && kUserChars == QDevInfo::UserSize - 1
                  && kPasswordChars == QDevInfo::PasswordSize - 1 && kCardChars == QDevInfo::CardSnSize - 1,
              "the checked lengths are the record's byte fields");

} // namespace

std::optional<QDevFieldChecks::Failure> QDevFieldChecks::FirstFailure(const QDevEditFields& fields)
{
    for (const Check& check : kChecks) {
        if (!check.fails(fields))
            continue;
        // QT_TRANSLATE_NOOP only marks the texts for extraction, so the lookup happens here, in
        // the language active at the time of the call.
        QString message = QCoreApplication::translate("QObject", check.text);
        if (check.limit != 0)
            message = message.arg(check.limit);
        return Failure{message, check.focus};
    }
    return std::nullopt;
}
