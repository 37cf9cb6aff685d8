/*
 * Checks two ways of reading an integer from XML text. read() always yields a number: it stops at
 * the first non-digit, gives 0 without digits and wraps to the width of the target type.
 * readInRange() refuses a value that does not fit and then leaves the target unchanged. Each has a
 * table with one expected column per integer type, so a row shows how the same text fares in
 * different widths.
 */
#include "XmlNumber.h"

#include <QTest>

class tst_XmlNumber : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void readInRange_data();
    void readInRange();
};

void tst_XmlNumber::read_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("asInt32");
    QTest::addColumn<quint64>("asUInt32");
    QTest::addColumn<int>("asByte");

    QTest::newRow("plain") << QByteArray("42") << qint64(42) << quint64(42) << 42;
    QTest::newRow("blanks and plus sign") << QByteArray(" \t\n+17") << qint64(17) << quint64(17) << 17;
    QTest::newRow("stops at a non-digit") << QByteArray("12abc34") << qint64(12) << quint64(12) << 12;
    QTest::newRow("no digits") << QByteArray("abc") << qint64(0) << quint64(0) << 0;
    QTest::newRow("empty") << QByteArray("") << qint64(0) << quint64(0) << 0;
    QTest::newRow("sign alone") << QByteArray("-") << qint64(0) << quint64(0) << 0;
    // Only one sign is accepted; the second counts as a non-digit, so no digits are read and the
    // result is 0.
    QTest::newRow("two signs") << QByteArray("--5") << qint64(0) << quint64(0) << 0;
    // All bits are set after the wrap: 4294967295 in 32 unsigned bits and 255 in a byte.
    QTest::newRow("minus one") << QByteArray("-1") << qint64(-1) << quint64(4294967295u) << 255;
    QTest::newRow("byte wraps") << QByteArray("256") << qint64(256) << quint64(256) << 0;
    QTest::newRow("257 keeps the low byte") << QByteArray("257") << qint64(257) << quint64(257) << 1;
    QTest::newRow("unsigned 32-bit written with %u") << QByteArray("4294967295") << qint64(-1) << quint64(4294967295u) << 255;
    // 4278190080 - 2^32 = -16777216 as a signed value. The number is a multiple of 256, so its low
    // byte is 0.
    QTest::newRow("colour") << QByteArray("4278190080") << qint64(-16777216) << quint64(4278190080u) << 0;
    QTest::newRow("2^32 wraps to 0") << QByteArray("4294967296") << qint64(0) << quint64(0) << 0;
    QTest::newRow("largest signed") << QByteArray("2147483647") << qint64(2147483647) << quint64(2147483647u) << 255;
    // The magnitude 2^31 fits the signed type only as a negative number; unsigned, the same bits
    // read 2147483648.
    QTest::newRow("smallest signed") << QByteArray("-2147483648") << qint64(-2147483647 - 1) << quint64(2147483648u) << 0;
    // Far more digits than any integer holds: read modulo 2^64 without overflow (10^32 mod 2^32 = 0).
    QTest::newRow("10^32") << (QByteArray("1") + QByteArray(32, '0')) << qint64(0) << quint64(0) << 0;
    QTest::newRow("2^64 + 5") << QByteArray("18446744073709551621") << qint64(5) << quint64(5) << 5;
}

void tst_XmlNumber::read()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, asInt32);
    QFETCH(quint64, asUInt32);
    QFETCH(int, asByte);

    // Results are widened before the comparison because QCOMPARE needs both sides to have the same
    // type; for the byte this also makes a failure print as a number.
    QCOMPARE(qint64(XmlNumber::read<int32_t>(text.constData())), asInt32);
    QCOMPARE(quint64(XmlNumber::read<uint32_t>(text.constData())), asUInt32);
    QCOMPARE(int(XmlNumber::read<uint8_t>(text.constData())), asByte);
}

void tst_XmlNumber::readInRange_data()
{
    // -1 in a column: refused for that field.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("asPort");     // quint16
    QTest::addColumn<int>("asByte");     // quint8
    // Here -1 is a valid result, so refusal needs a different mark from the other two columns.
    QTest::addColumn<qint64>("asInt32"); // qint32, -2 refused
    QTest::newRow("plain") << QByteArray("80") << 80 << 80 << qint64(80);
    QTest::newRow("port -1") << QByteArray("-1") << -1 << -1 << qint64(-1);
    // 70000 is above 65535 and above 255, so both narrow types refuse it, while 32 bits hold it.
    QTest::newRow("port 70000") << QByteArray("70000") << -1 << -1 << qint64(70000);
    QTest::newRow("stay -5") << QByteArray("-5") << -1 << -1 << qint64(-5);
    QTest::newRow("window 300") << QByteArray("300") << 300 << -1 << qint64(300);
    QTest::newRow("top of a port") << QByteArray("65535") << 65535 << -1 << qint64(65535);
    // A signed 32-bit field also accepts its value written as unsigned: 4294967295 becomes -1. One
    // more, in the next row, no longer fits 32 bits and is refused.
    QTest::newRow("written unsigned") << QByteArray("4294967295") << -1 << -1 << qint64(-1);
    QTest::newRow("past 32 bits") << QByteArray("4294967296") << -1 << -1 << qint64(-2);
    QTest::newRow("past 64 bits") << QByteArray("99999999999999999999") << -1 << -1 << qint64(-2);
    // Text without digits is not refused; it succeeds with 0, as in read().
    QTest::newRow("no digits") << QByteArray("x") << 0 << 0 << qint64(0);
}

void tst_XmlNumber::readInRange()
{
    QFETCH(QByteArray, text);
    QFETCH(int, asPort);
    QFETCH(int, asByte);
    QFETCH(qint64, asInt32);
    // 7 is not an expected value in any row, so finding it afterwards proves that a refused read
    // did not touch the target.
    quint16 port = 7;
    QCOMPARE(XmlNumber::readInRange(text.constData(), port), asPort != -1);
    QCOMPARE(int(port), asPort == -1 ? 7 : asPort);
    quint8 byte = 7;
    QCOMPARE(XmlNumber::readInRange(text.constData(), byte), asByte != -1);
    QCOMPARE(int(byte), asByte == -1 ? 7 : asByte);
    qint32 value = 7;
    QCOMPARE(XmlNumber::readInRange(text.constData(), value), asInt32 != -2);
    QCOMPARE(qint64(value), asInt32 == -2 ? 7 : asInt32);
}

QTEST_GUILESS_MAIN(tst_XmlNumber)
#include "tst_XmlNumber.moc"
