/*
 * Seals values with a key and associated data, opens them again and checks both the result code
 * and the output buffer. The sealed text is the prefix {ZENC1} followed by base64. Opening needs
 * the same key and the same associated data as sealing; the refusal table changes one of these, or
 * the text itself, per row.
 */
#include "QPasswordCipher.h"

#include <QTest>

namespace {

// Keys are 32 bytes long; badKeySize shows that 16 bytes and an empty key are refused.
const QByteArray kKey(32, '\x5a');
const QByteArray kOtherKey(32, '\x33');

// Gives an empty array when sealing fails, so the caller's next check fails instead of working on
// half a result. The default "1001" must match what the caller later passes to Unprotect.
QByteArray sealed(const QByteArray& plain, const QByteArray& ad = "1001")
{
    QByteArray text;
    const int rc = QPasswordCipher::Protect(kKey, plain, ad, text);
    return rc == QPasswordCipher::Ok ? text : QByteArray();
}

} // namespace

class tst_QPasswordCipher : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void formHidesThePlainTextAndVaries();
    void refusesWhatDoesNotOpen_data();
    void refusesWhatDoesNotOpen();
    void badKeySize();
};

void tst_QPasswordCipher::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("typical") << QByteArray("admin");
    QTest::newRow("eight bytes") << QByteArray("12345678");
    QTest::newRow("empty") << QByteArray();
    // The length is given because the value starts with a zero byte, where a plain C string would
    // end.
    QTest::newRow("binary") << QByteArray("\0\xff\x01", 3);
}

void tst_QPasswordCipher::roundTrip()
{
    QFETCH(QByteArray, plain);
    const QByteArray text = sealed(plain);
    QVERIFY(QPasswordCipher::IsProtectedForm(text));
    // Filled beforehand so that the empty row proves the buffer is really overwritten.
    QByteArray opened("junk");
    QCOMPARE(QPasswordCipher::Unprotect(kKey, text, "1001", opened), int(QPasswordCipher::Ok));
    QCOMPARE(opened, plain);
}

void tst_QPasswordCipher::formHidesThePlainTextAndVaries()
{
    const QByteArray a = sealed("admin");
    const QByteArray b = sealed("admin");
    QVERIFY(a.startsWith("{ZENC1}"));
    QVERIFY(!a.contains("admin"));
    // Skips the 7 characters of the prefix and looks into the decoded bytes, since base64 alone
    // would also hide the word.
    QVERIFY(!QByteArray::fromBase64(a.mid(7)).contains("admin"));
    QVERIFY(a != b); // a fresh nonce each time
    for (char c : a)
        QVERIFY(c > ' ' && c < 127); // safe as an attribute value
}

void tst_QPasswordCipher::refusesWhatDoesNotOpen_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("ad");
    QTest::addColumn<int>("result");
    const QByteArray good = sealed("admin");
    QByteArray flipped = QByteArray::fromBase64(good.mid(7));
    // Flips a single bit, the lowest of the last byte, and keeps the length, so only an integrity
    // check can notice it.
    flipped[flipped.size() - 1] = char(flipped[flipped.size() - 1] ^ 1);
    QTest::newRow("other key") << kOtherKey << good << QByteArray("1001") << int(QPasswordCipher::Damaged);
    QTest::newRow("other device") << kKey << good << QByteArray("1002") << int(QPasswordCipher::Damaged);
    QTest::newRow("changed byte") << kKey << QByteArray("{ZENC1}") + flipped.toBase64() << QByteArray("1001")
                                  << int(QPasswordCipher::Damaged);
    // 20 characters keep the 7 of the prefix and 13 of the base64: still recognised as sealed, but
    // too little to open.
    QTest::newRow("cut short") << kKey << good.left(20) << QByteArray("1001") << int(QPasswordCipher::Damaged);
    // The prefix alone is not enough: what follows must be base64, or the text counts as not
    // protected.
    QTest::newRow("not base64") << kKey << QByteArray("{ZENC1}***") << QByteArray("1001")
                                << int(QPasswordCipher::NotProtected);
    QTest::newRow("plain value") << kKey << QByteArray("admin") << QByteArray("1001")
                                 << int(QPasswordCipher::NotProtected);
}

void tst_QPasswordCipher::refusesWhatDoesNotOpen()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, ad);
    QFETCH(int, result);
    QByteArray plain("junk");
    QCOMPARE(QPasswordCipher::Unprotect(key, text, ad, plain), result);
    // A refusal must also clear the caller's buffer, which held "junk" before the call.
    QVERIFY(plain.isEmpty());
}

void tst_QPasswordCipher::badKeySize()
{
    QByteArray text;
    QCOMPARE(QPasswordCipher::Protect(QByteArray(16, 'k'), "admin", "1", text), int(QPasswordCipher::BadKey));
    QVERIFY(text.isEmpty());
    QByteArray plain;
    QCOMPARE(QPasswordCipher::Unprotect(QByteArray(), sealed("admin"), "1001", plain), int(QPasswordCipher::BadKey));
}

QTEST_APPLESS_MAIN(tst_QPasswordCipher)
#include "tst_QPasswordCipher.moc"
