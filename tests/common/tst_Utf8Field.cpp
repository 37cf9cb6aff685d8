/*
 * Checks a copy of UTF-8 text into a fixed-size field that cuts at a character boundary and leaves
 * room for the terminator. A data table gives text, field size and the bytes that should remain,
 * and one test runs each row. Null pointers and a zero size have a test of their own.
 */
#include "Utf8Field.h"

#include <QTest>

class tst_Utf8Field : public QObject
{
    Q_OBJECT

private slots:
    void copy_data();
    void copy();
    void missingArguments();
};

void tst_Utf8Field::copy_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("kept");

    const QByteArray euro = "\xE2\x82\xAC"; // three bytes
    const QByteArray emoji = "\xF0\x9F\x8E\xA5"; // four bytes
    QTest::newRow("fits") << QByteArray("abc") << 8 << QByteArray("abc");
    QTest::newRow("ascii cut at size - 1") << QByteArray("abcdefghij") << 8 << QByteArray("abcdefg");
    QTest::newRow("exactly size - 1") << QByteArray("abcdefg") << 8 << QByteArray("abcdefg");
    // The text is 8 bytes and 7 fit beside the terminator; a cut at 7 would keep two bytes of the
    // euro sign, so only 5 remain.
    QTest::newRow("three-byte character split") << (QByteArray("abcde") + euro) << 8 << QByteArray("abcde");
    QTest::newRow("three-byte character fits whole") << (QByteArray("abcd") + euro + "x") << 8 << (QByteArray("abcd") + euro);
    QTest::newRow("four-byte character split after 1") << (QByteArray("abcdef") + emoji) << 8 << QByteArray("abcdef");
    QTest::newRow("four-byte character split after 3") << (QByteArray("abcd") + emoji) << 8 << QByteArray("abcd");
    QTest::newRow("two-byte characters") << QByteArray("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9") << 8 << QByteArray("\xC3\xA9\xC3\xA9\xC3\xA9");
    QTest::newRow("size 1 keeps nothing") << QByteArray("abc") << 1 << QByteArray();
    // Five bytes fit. The bytes before the cut lead back to no UTF-8 start byte, so the cut stays
    // at 5 instead of moving back to "ab".
    QTest::newRow("not UTF-8: plain byte cut") << QByteArray("ab\x80\x80\x80\x80\x80\x80\x80") << 6 << QByteArray("ab\x80\x80\x80");
}

void tst_Utf8Field::copy()
{
    QFETCH(QByteArray, text);
    QFETCH(int, size);
    QFETCH(QByteArray, kept);

    char field[64];
    // A non-zero fill makes a missing terminator or a write past the field visible to the checks
    // below.
    memset(field, 'Z', sizeof field);
    QCOMPARE(Utf8Field::copy(field, text.constData(), size_t(size)), size_t(kept.size()));
    QCOMPARE(QByteArray(field), kept);
    QCOMPARE(field[size], 'Z'); // nothing written past the field
}

void tst_Utf8Field::missingArguments()
{
    char field[4] = {'x', 'x', 'x', 'x'};
    QCOMPARE(Utf8Field::copy(field, nullptr, sizeof field), size_t(0));
    QCOMPARE(field[0], '\0');
    QCOMPARE(Utf8Field::copy(nullptr, "abc", 4), size_t(0));
    field[0] = 'x';
    // Size 0 leaves no room even for a terminator, so the field must keep its 'x'.
    QCOMPARE(Utf8Field::copy(field, "abc", 0), size_t(0));
    QCOMPARE(field[0], 'x');
}

QTEST_GUILESS_MAIN(tst_Utf8Field)
#include "tst_Utf8Field.moc"
