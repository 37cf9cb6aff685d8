/*
 * Checks the validation of the device form, which looks at the fields in a fixed order and reports
 * the first failure as a message and the field to focus. Each row starts from a passing set, Valid
 * for a plain device or Card for login type 2, and spoils one or more fields. The first table
 * expects a failure and the second none, and together they fix several limits from both sides.
 */
#include "QDevFieldChecks.h"

#include <QTest>

// A test data column stores its values through the meta-type system, so both types must be
// declared here, outside any namespace, before addColumn names them.
Q_DECLARE_METATYPE(QDevField)
Q_DECLARE_METATYPE(QDevEditFields)

namespace {

// Fields that pass every check.
QDevEditFields Valid()
{
    // Login type, description, card number and channel keep their defaults.
    QDevEditFields f;
    f.name = QStringLiteral("Hall");
    f.ip = QStringLiteral("192.168.1.10");
    f.port = QStringLiteral("37777");
    f.userName = QStringLiteral("admin");
    f.password = QStringLiteral("admin");
    f.passwordConfirm = QStringLiteral("admin");
    return f;
}

QDevEditFields Card()
{
    QDevEditFields f = Valid();
    // At this login type the card number and channel count are needed and the IP is not, so the IP
    // is cleared to prove that.
    f.loginType = 2;
    f.ip.clear();
    f.cardNo = QStringLiteral("CARD01");
    f.channel = QStringLiteral("4");
    return f;
}

} // namespace

class tst_QDevFieldChecks : public QObject
{
    Q_OBJECT

private slots:
    void firstFailureWins_data()
    {
        QTest::addColumn<QDevEditFields>("fields");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QDevField>("focus");

        QDevEditFields f = Valid();
        // U+3000 is the ideographic space. The title is not empty as a string, so this passes just
        // if blanks of both kinds are discounted.
        f.name = QStringLiteral(" \u3000 ");
        // Each row stores a copy of f, so later changes to f leave it alone. The literal is stored
        // as a QString, which fits the message column.
        QTest::newRow("title of ASCII and ideographic spaces") << f << "Title is empty!" << QDevField::Name;
        f.port.clear();
        f.ip.clear();
        QTest::newRow("empty title wins over empty IP and port") << f << "Title is empty!" << QDevField::Name;

        f = Valid();
        // One character over the limit; the passing table holds the title of exactly 32.
        f.name = QString(33, QLatin1Char('n'));
        QTest::newRow("title of 33") << f << "Device name length can not be more than 32 characters!"
                                     << QDevField::Name;
        f = Valid();
        f.detail = QString(65, QLatin1Char('d'));
        QTest::newRow("description of 65") << f << "Description length can not be more than 64 characters!"
                                           << QDevField::Detail;
        f = Valid();
        f.ip.clear();
        f.port.clear();
        QTest::newRow("empty IP before empty port") << f << "IP is wrong!" << QDevField::Ip;
        f = Valid();
        // An address that is too long gets the same message as an empty one.
        f.ip = QString(65, QLatin1Char('1'));
        QTest::newRow("IP of 65") << f << "IP is wrong!" << QDevField::Ip;
        f = Valid();
        f.port.clear();
        QTest::newRow("empty port") << f << "Please input device's port!" << QDevField::Port;

        f = Card();
        f.cardNo.clear();
        QTest::newRow("card type, empty card") << f << "Please input card serial number!" << QDevField::CardNo;
        f = Card();
        f.cardNo = QString(33, QLatin1Char('c'));
        QTest::newRow("card type, card of 33") << f << "Card serial number length can not be more than 32 btyes!"
                                               << QDevField::CardNo;
        f = Card();
        f.channel.clear();
        QTest::newRow("card type, no channel count") << f << "Please input device channel count!"
                                                     << QDevField::Channel;

        f = Valid();
        f.userName = QString(9, QLatin1Char('u'));
        QTest::newRow("user of 9") << f << "Login device's user id length can not be more than 8 btyes!"
                                   << QDevField::UserName;
        f = Valid();
        f.passwordConfirm = QStringLiteral("Admin");
        QTest::newRow("passwords differ in case") << f << "Two password is different!" << QDevField::Pwd;
        f = Valid();
        // Both fields are set alike, or the check for differing passwords would answer instead of
        // the length check.
        f.password = f.passwordConfirm = QString(9, QLatin1Char('p'));
        QTest::newRow("password of 9") << f << "Login device's password length can not be more than 8 btyes!"
                                       << QDevField::Pwd;
    }

    void firstFailureWins()
    {
        QFETCH(QDevEditFields, fields);
        QFETCH(QString, message);
        QFETCH(QDevField, focus);
        const auto failure = QDevFieldChecks::FirstFailure(fields);
        // Ends the slot when there is no failure, before the result is dereferenced below.
        QVERIFY(failure);
        // The text is compared in full, so any change to a message must be made in the table too.
        QCOMPARE(failure->message, message);
        QCOMPARE(failure->focus, focus);
    }

    void passingFields_data()
    {
        QTest::addColumn<QDevEditFields>("fields");
        QTest::newRow("plain TCP device") << Valid();
        QDevEditFields f = Valid();
        f.name = QString(32, QLatin1Char('n'));
        QTest::newRow("title of 32") << f;
        f = Valid();
        // Blanks around a real title are accepted, and user name and password have an upper limit
        // but may be empty.
        f.name = QStringLiteral(" a ");
        f.userName.clear();
        f.password.clear();
        f.passwordConfirm.clear();
        QTest::newRow("spaces around a title, no user or password") << f;
        // The IP address is not needed at login type 2; the card and channel fields are ignored at 0.
        QTest::newRow("card device without IP") << Card();
        f = Valid();
        f.channel.clear();
        // Forty characters would break the card limit of 32 at login type 2, which shows that the
        // check is skipped here, not passed.
        f.cardNo = QString(40, QLatin1Char('c'));
        QTest::newRow("TCP ignores the card fields") << f;
    }

    void passingFields()
    {
        QFETCH(QDevEditFields, fields);
        QVERIFY(!QDevFieldChecks::FirstFailure(fields));
    }
};

QTEST_GUILESS_MAIN(tst_QDevFieldChecks)
#include "tst_QDevFieldChecks.moc"
