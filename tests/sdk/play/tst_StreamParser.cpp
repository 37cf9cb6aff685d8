/*
 * Checks how StreamParser cuts a byte stream into access units, both for bare units and for units
 * with a header in front. The input comes from one short encoded clip that the tests share, and
 * the parsed units are compared with the clip's units byte for byte. Most tests go through
 * parseAll, which appends a block, takes units until next returns false, and flushes after the
 * last block; the others call the parser by hand where the state between calls matters. The
 * counters for pending, consumed and discarded bytes are checked alongside, so that bytes cannot
 * vanish unnoticed.
 */
#include "StreamParser.h"
#include "TestStream.h"

#include <QGuiApplication>
#include <QTest>

using TestStream::Unit;

namespace {

// Feeds data in blocks of the given size and collects every unit; flushes at the end.
QList<AccessUnit> parseAll(StreamParser& parser, const QByteArray& data, int block, bool flush = true)
{
    QList<AccessUnit> units;
    AccessUnit u;
    for (int pos = 0; pos < data.size(); pos += block) {
        // The last block may be shorter: 10 bytes in blocks of 4 are appended as 4, 4 and 2.
        const int n = qMin(block, int(data.size()) - pos);
        parser.append(reinterpret_cast<const uint8_t*>(data.constData()) + pos, size_t(n));
        // One block can complete several units, so next runs until it returns false before more
        // bytes go in.
        while (parser.next(u))
            units << u;
    }
    // With flush false the parser's flush is not called at all, so a unit still held back stays in
    // the parser and is missing from the result.
    while (flush && parser.flush(u))
        units << u;
    return units;
}

QByteArray bytes(const AccessUnit& u)
{
    // This constructor copies the bytes, so the result stays valid when the unit is filled again
    // by the next call.
    return QByteArray(reinterpret_cast<const char*>(u.data.data()), qsizetype(u.data.size()));
}

const QList<Unit>& stream()
{
    // The clip is encoded on the first call and kept for the whole run, so the tests compare with
    // the same bytes and pay for the encoder once.
    static const QList<Unit> units = TestStream::encode(QSize(176, 144), 25, 12);
    return units;
}

} // namespace

class tst_StreamParser : public QObject
{
    Q_OBJECT

private slots:
    void unframedSplitsIntoAccessUnits_data();
    void unframedSplitsIntoAccessUnits();
    void framedUnitsCarryTheirHeader_data();
    void framedUnitsCarryTheirHeader();
    void lastUnframedUnitWaitsForFlush();
    void garbageIsSkipped_data();
    void garbageIsSkipped();
    void resetDropsPendingData();
    void wholeBlocksBoundAFalseLength_data();
    void wholeBlocksBoundAFalseLength();
    void keyFramesAreRecognised();
};

void tst_StreamParser::unframedSplitsIntoAccessUnits_data()
{
    QTest::addColumn<int>("block");
    QTest::newRow("1 byte") << 1;
    QTest::newRow("3 bytes") << 3;
    QTest::newRow("1000 bytes") << 1000;
    // 1 << 24 is 16777216 bytes, more than the whole clip, so parseAll makes a single append.
    QTest::newRow("all at once") << (1 << 24);
}

void tst_StreamParser::unframedSplitsIntoAccessUnits()
{
    QFETCH(int, block);
    StreamParser parser;
    const QByteArray raw = TestStream::raw(stream());
    const QList<AccessUnit> units = parseAll(parser, raw, block);
    // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of
    // stream().
    QCOMPARE(units.size(), stream().size());
    for (int i = 0; i < units.size(); ++i) {
        QCOMPARE(bytes(units[i]), stream()[i].data);
        QVERIFY(!units[i].framed);
    }
    // After the flush the three counters must account for the input: nothing waiting, all bytes
    // taken, none thrown away.
    QCOMPARE(parser.pendingBytes(), size_t(0));
    QCOMPARE(parser.consumedBytes(), uint64_t(raw.size()));
    QCOMPARE(parser.discardedBytes(), uint64_t(0));
}

void tst_StreamParser::framedUnitsCarryTheirHeader_data()
{
    QTest::addColumn<int>("block");
    QTest::newRow("1 byte") << 1;
    QTest::newRow("7 bytes") << 7;
    QTest::newRow("all at once") << (1 << 24);
}

void tst_StreamParser::framedUnitsCarryTheirHeader()
{
    QFETCH(int, block);
    StreamParser parser;
    QByteArray data;
    // Each unit gets its own times, so a header paired with the wrong payload shows up: unit 3 has
    // timestamp 1000000 + 3 * 40000 = 1120000 and send time 5003.
    for (int i = 0; i < stream().size(); ++i)
        data += TestStream::framed(stream()[i], 1000000 + i * 40000, 25, 5000 + i);
    // Framed units are complete without a following unit or a flush.
    const QList<AccessUnit> units = parseAll(parser, data, block, false);
    QCOMPARE(units.size(), stream().size());
    for (int i = 0; i < units.size(); ++i) {
        QVERIFY(units[i].framed);
        QCOMPARE(bytes(units[i]), stream()[i].data);
        QCOMPARE(units[i].key, stream()[i].key);
        QCOMPARE(units[i].timestampUs, int64_t(1000000 + i * 40000));
        QCOMPARE(units[i].sendTimeUs, int64_t(5000 + i));
        QCOMPARE(units[i].frameRate, 25u);
    }
    // The consumed count includes the headers, not just the payloads that come out in the units.
    QCOMPARE(parser.consumedBytes(), uint64_t(data.size()));
}

void tst_StreamParser::lastUnframedUnitWaitsForFlush()
{
    StreamParser parser;
    const QByteArray first = stream()[0].data;
    parser.append(reinterpret_cast<const uint8_t*>(first.constData()), size_t(first.size()));
    AccessUnit u;
    QVERIFY2(!parser.next(u), "the unit may go on in the next block");
    // The refused unit has to be kept in full, since the flush below must still return all its
    // bytes.
    QCOMPARE(parser.pendingBytes(), size_t(first.size()));
    QVERIFY(parser.flush(u));
    QCOMPARE(bytes(u), first);
    // The first flush emptied the parser; a second one must not hand out the same unit again.
    QVERIFY(!parser.flush(u));

    // A frame header still waiting for its payload is not flushed away.
    const QByteArray framed = TestStream::framed(stream()[1], 0, 25);
    // The last 10 bytes are held back, so the header announces more payload than has arrived. The
    // flush must leave this state alone for the append below to complete the unit.
    parser.append(reinterpret_cast<const uint8_t*>(framed.constData()), size_t(framed.size() - 10));
    QVERIFY(!parser.flush(u));
    parser.append(reinterpret_cast<const uint8_t*>(framed.constData()) + framed.size() - 10, 10);
    QVERIFY(parser.next(u));
    QCOMPARE(bytes(u), stream()[1].data);
}

void tst_StreamParser::garbageIsSkipped_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<bool>("framed");
    QTest::newRow("noise before raw") << QByteArray("\x12\x34\x56\x78\x9a\xbc\xde\xf0\x11", 9) << false;
    QTest::newRow("noise before framed") << QByteArray(100, '\x55') << true;
    QByteArray badHeader = TestStream::framed(stream()[0], 0, 25).left(32);
    // The payload length sits at offset 8 with its low byte first: ff ff ff 7f reads as
    // 0x7fffffff, or 2147483647. A parser that believed it would wait for bytes that never come
    // and lose the good units behind it.
    badHeader[8] = '\xff'; badHeader[9] = '\xff'; badHeader[10] = '\xff'; badHeader[11] = '\x7f'; // 2 GB payload
    QTest::newRow("header with a huge payload") << badHeader << true;
    QByteArray shortHeader = TestStream::framed(stream()[0], 0, 25).left(32);
    // Bytes 4 and 5, low byte first, now give a header size of 4.
    shortHeader[4] = 4; shortHeader[5] = 0; // header size below the record's
    QTest::newRow("header too short") << shortHeader << true;
}

void tst_StreamParser::garbageIsSkipped()
{
    QFETCH(QByteArray, prefix);
    QFETCH(bool, framed);
    StreamParser parser;
    const QByteArray good = framed ? TestStream::framedStream(stream(), 25) : TestStream::raw(stream());
    // Blocks of 5 make garbage and good data meet inside a block: after 9 bytes of noise, the
    // second block holds 4 bytes of noise and the first good byte.
    const QList<AccessUnit> units = parseAll(parser, prefix + good, 5);
    QCOMPARE(units.size(), stream().size());
    QCOMPARE(bytes(units.first()), stream().first().data);
    QCOMPARE(bytes(units.last()), stream().last().data);
    // Only a count above zero is asked for, so the parser is free in where exactly it finds its
    // footing again.
    QVERIFY(parser.discardedBytes() > 0);
    // Skipped bytes count as consumed too.
    QCOMPARE(parser.consumedBytes(), uint64_t(prefix.size() + good.size()));
}

void tst_StreamParser::resetDropsPendingData()
{
    StreamParser parser;
    const QByteArray raw = TestStream::raw(stream());
    // next is not called before the reset, so the buffer holds everything appended so far, cut off
    // at an arbitrary place.
    parser.append(reinterpret_cast<const uint8_t*>(raw.constData()), size_t(raw.size() / 2));
    parser.reset();
    QCOMPARE(parser.pendingBytes(), size_t(0));
    const QList<AccessUnit> units = parseAll(parser, raw, 4096);
    QCOMPARE(units.size(), stream().size());
    // Bytes left over from before the reset would turn up in front of this first unit.
    QCOMPARE(bytes(units.first()), stream().first().data);
}

void tst_StreamParser::wholeBlocksBoundAFalseLength_data()
{
    // Unit 3 of a live stream, one unit per whole block, with its header's length damaged.
    QTest::addColumn<int>("lengthDelta");
    QTest::newRow("length too large") << 300000;
    QTest::newRow("length a little too large") << 1;
    QTest::newRow("length too small") << -20;
}

void tst_StreamParser::wholeBlocksBoundAFalseLength()
{
    QFETCH(int, lengthDelta);
    StreamParser parser;
    QList<AccessUnit> units;
    AccessUnit u;
    for (int i = 0; i < stream().size(); ++i) {
        QByteArray block = TestStream::framed(stream()[i], i * 40000, 25);
        if (i == 3) {
            // The delta is added to the true payload size: a payload of 500 bytes with a delta of
            // -20 is announced as 480, which leaves 20 bytes over at the end of the block.
            const quint32 length = quint32(stream()[i].data.size() + lengthDelta);
            memcpy(block.data() + 8, &length, 4);
        }
        // The last argument tells the parser that the block is whole. That is what lets it give up
        // on a length reaching past the block's end instead of swallowing the following units.
        parser.append(reinterpret_cast<const uint8_t*>(block.constData()), size_t(block.size()), true);
        while (parser.next(u))
            units << u;
    }
    // Every other unit comes out whole and at once; unit 3 is lost (too long) or cut short (too short).
    QList<int64_t> stamps;
    for (const AccessUnit& unit : units) {
        stamps << unit.timestampUs;
        // A lost unit shifts the positions in the list, so the index is taken from the timestamp:
        // 120000 / 40000 = 3.
        const int i = int(unit.timestampUs / 40000);
        if (i != 3)
            QCOMPARE(bytes(unit), stream()[i].data);
    }
    // A length that is too large must not yield unit 3 at all. For one that is too small this
    // check passes either way, and the count below demands that the unit is there.
    QVERIFY(!stamps.contains(3 * 40000) || lengthDelta < 0);
    QCOMPARE(units.size(), stream().size() - (lengthDelta < 0 ? 0 : 1));
    QVERIFY(parser.discardedBytes() > 0);
    QCOMPARE(parser.pendingBytes(), size_t(0));
}

void tst_StreamParser::keyFramesAreRecognised()
{
    const QByteArray key = stream()[0].data, other = stream()[1].data;
    QVERIFY(stream()[0].key && !stream()[1].key);
    auto isKey = [](const QByteArray& b) {
        return StreamParser::beginsKeyFrame(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    };
    QVERIFY(isKey(key));
    QVERIFY(!isKey(other));
    // A header in front must not hide the key frame, nor make an ordinary unit look like one in
    // the next check.
    QVERIFY(isKey(TestStream::framed(stream()[0], 0, 25)));
    QVERIFY(!isKey(TestStream::framed(stream()[1], 0, 25)));
    QVERIFY(!isKey(QByteArray()));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_StreamParser t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_StreamParser.moc"
