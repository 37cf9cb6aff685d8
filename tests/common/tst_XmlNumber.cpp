#include "XmlNumber.h"

#include <QTest>

class tst_XmlNumber : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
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
    QTest::newRow("two signs") << QByteArray("--5") << qint64(0) << quint64(0) << 0;
    QTest::newRow("minus one") << QByteArray("-1") << qint64(-1) << quint64(4294967295u) << 255;
    QTest::newRow("byte wraps") << QByteArray("256") << qint64(256) << quint64(256) << 0;
    QTest::newRow("257 keeps the low byte") << QByteArray("257") << qint64(257) << quint64(257) << 1;
    QTest::newRow("unsigned 32-bit written with %u") << QByteArray("4294967295") << qint64(-1) << quint64(4294967295u) << 255;
    QTest::newRow("colour") << QByteArray("4278190080") << qint64(-16777216) << quint64(4278190080u) << 0;
    QTest::newRow("2^32 wraps to 0") << QByteArray("4294967296") << qint64(0) << quint64(0) << 0;
    QTest::newRow("largest signed") << QByteArray("2147483647") << qint64(2147483647) << quint64(2147483647u) << 255;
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

    QCOMPARE(qint64(XmlNumber::read<int32_t>(text.constData())), asInt32);
    QCOMPARE(quint64(XmlNumber::read<uint32_t>(text.constData())), asUInt32);
    QCOMPARE(int(XmlNumber::read<uint8_t>(text.constData())), asByte);
}

QTEST_GUILESS_MAIN(tst_XmlNumber)
#include "tst_XmlNumber.moc"
