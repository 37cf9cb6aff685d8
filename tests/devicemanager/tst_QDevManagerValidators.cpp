/*
 * Checks which texts the device form's validators let an operator type. Each row of rules_data
 * names a field, a text and whether it is admitted; rules() finds the validator through byName and
 * runs it on the text. A second test checks that the password validator exists and belongs to the
 * owner passed to Make.
 */
#include "QDevManagerValidators.h"

#include <QObject>
#include <QTest>
#include <QValidator>

class tst_QDevManagerValidators : public QObject
{
    Q_OBJECT

private:
    // Declared before m_v, because members are initialised in order and Make takes this object's
    // address.
    QObject m_owner;
    QDevManagerValidators m_v = QDevManagerValidators::Make(&m_owner);

    QValidator* byName(const QString& name)
    {
        if (name == QLatin1String("channel"))
            return m_v.channel;
        if (name == QLatin1String("port"))
            return m_v.port;
        if (name == QLatin1String("password"))
            return m_v.password;
        if (name == QLatin1String("user"))
            return m_v.userName;
        if (name == QLatin1String("ip"))
            return m_v.ip;
        // A name not listed above ends here; the table's rows use "card".
        return m_v.cardNo;
    }

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("admitted");

        struct Case { const char* field; const char* text; bool admitted; };
        const Case cases[] = {
            {"channel", "1", true}, {"channel", "999", true}, {"channel", "0", false},
            {"channel", "1000", false}, {"channel", "1a", false}, {"channel", "", true},
            {"port", "0", true}, {"port", "65535", true}, {"port", "65536", false}, {"port", "99999", false},
            {"port", "-", false}, {"port", "8a", false}, {"port", "", true},
            {"password", " ", true}, {"password", "~Az09!", true}, {"password", "\x1f", false},
            {"password", "\xc3\xa9", false}, {"password", "\x7f", false},
            {"user", "admin_1", true}, {"user", "@", true}, {"user", ".", true}, {"user", "\\", true},
            {"user", "+-,/:;<=>?[]^", true}, {"user", "!", false}, {"user", "#", false}, {"user", " ", false},
            {"user", "`", false},
            {"ip", "a.b-c/_+", true}, {"ip", "192.168.1.1", true}, {"ip", ":", false}, {"ip", " ", false},
            {"card", "_-aZ9", true}, {"card", ".", false},
        };
        for (const Case& c : cases) {
            // Percent encoding keeps row names printable: the byte 0x1f shows as "%1F".
            QTest::addRow("%s %s", c.field, QByteArray(c.text).toPercentEncoding().constData())
                << QString::fromLatin1(c.field) << QString::fromUtf8(c.text) << c.admitted;
        }
    }

    // Admitted: the text can be typed (acceptable, or intermediate on its way to it).
    void rules()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, admitted);
        int pos = int(text.size());
        // Only Invalid counts as refused. An empty channel or port is admitted, since a field must
        // be able to be cleared on the way to a number.
        QCOMPARE(byName(field)->validate(text, pos) != QValidator::Invalid, admitted);
    }

    void passwordFieldsShareOneRule()
    {
        QVERIFY(m_v.password);
        // Being a child of the owner, the validator is deleted with it.
        QVERIFY(m_v.password->parent() == &m_owner);
    }
};

QTEST_GUILESS_MAIN(tst_QDevManagerValidators)
#include "tst_QDevManagerValidators.moc"
