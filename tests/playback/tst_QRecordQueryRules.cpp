/*
 * Checks the rules behind the record query page: the search type for a chosen kind, the messages
 * before and after a search, the limit on reported records, the texts of a result row, and the
 * search condition stored in a record's file name. Most tests are table-driven: a function ending
 * in _data fills rows, and Qt Test runs its namesake once for each, reading columns by name
 * through fetched or QFETCH. The tests share no state, so a row can be added or moved without
 * touching another.
 */
#include "QRecordQueryRules.h"
#include "QRecordTimeText.h"

#include "FetchedData.h"

#include <QTest>

#include <cstring>

using R = QRecordQueryRules;

class tst_QRecordQueryRules : public QObject
{
    Q_OBJECT
private slots:
    void searchType_data()
    {
        QTest::addColumn<int>("fileKind");
        QTest::addColumn<int>("cardKind");
        QTest::addColumn<int>("searchType");
        QTest::addColumn<bool>("condition");
        QTest::newRow("Record") << 0 << 0 << 0 << false;
        QTest::newRow("Alarm") << 1 << 1 << 1 << false;
        QTest::newRow("Motion") << 2 << 0 << 2 << false;
        QTest::newRow("Card, card type Card") << 3 << 0 << 5 << true;
        QTest::newRow("Card, card type Field") << 3 << 1 << 10 << true;
        // With kind 3 but no card type chosen (-1), the search type is 5, the same as for card
        // type 0.
        QTest::newRow("Card, no card type") << 3 << -1 << 5 << true;
        // Without a file kind the result is 0 even though a card type is set, so a leftover card
        // choice must not select a card search.
        QTest::newRow("no kind") << -1 << 1 << 0 << false;
    }
    void searchType()
    {
        const qint16 type = R::SearchTypeOf(fetched<int>("fileKind"), fetched<int>("cardKind"));
        QCOMPARE(int(type), fetched<int>("searchType"));
        QCOMPARE(R::UsesCondition(type), fetched<bool>("condition"));
    }

    void checksAndResults()
    {
        // -1 stands for nothing selected. When both are missing the device is asked for first, and
        // index 0 is already a valid choice.
        QCOMPARE(R::CheckSearch(-1, -1).message, QStringLiteral("Please select a device first."));
        QCOMPARE(R::CheckSearch(-1, 0).focus, R::FocusDevice);
        QCOMPARE(R::CheckSearch(0, -1).message, QStringLiteral("Please select a channel first."));
        QCOMPARE(R::CheckSearch(0, -1).focus, R::FocusChannel);
        QVERIFY(R::CheckSearch(2, 0).message.isEmpty());

        // A negative result means failure whatever the count; a result of 0 then needs the count
        // to tell an empty search from a successful one.
        QCOMPARE(R::SearchResultMessage(-1, 0), QStringLiteral("Query failed."));
        QCOMPARE(R::SearchResultMessage(0, 0), QStringLiteral("No record."));
        QCOMPARE(R::SearchResultMessage(0, 3), QStringLiteral("Query succeeded."));
    }

    void usableCount_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("usable");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("some") << 7 << 7;
        QTest::newRow("buffer full") << 100 << 100;
        QTest::newRow("more than the buffer") << 150 << 100;
        QTest::newRow("negative") << -1 << 0;
        // The largest int must also come out as 100, so the limit has to hold without arithmetic
        // that could overflow on the reported count.
        QTest::newRow("huge") << 0x7fffffff << 100;
    }
    void usableCount()
    {
        QCOMPARE(R::UsableRecordCount(fetched<int>("reported")), fetched<int>("usable"));
    }

    void recordTypeText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "Common Record File";
        QTest::newRow("1") << 1 << "Alarm Record File";
        QTest::newRow("2") << 2 << "Motion Detect";
        QTest::newRow("3") << 3 << "Card Record File";
        QTest::newRow("4") << 4 << "Picture";
        QTest::newRow("7") << 7 << "Other Record File";
        QTest::newRow("255") << 255 << "Other Record File";
    }
    void recordTypeText()
    {
        QCOMPARE(R::RecordTypeText(uint8_t(fetched<int>("type"))), fetched<QString>("text"));
    }

    void rowTimes()
    {
        QCOMPARE(QRecordTimeText::Row(NET_TIME{2012, 3, 5, 8, 0, 0}), QStringLiteral("2012-03-05 08:00:00"));
        QCOMPARE(QRecordTimeText::Row(NET_TIME{2026, 12, 19, 23, 59, 59}), QStringLiteral("2026-12-19 23:59:59"));
    }

    void conditionInFileName_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("short") << "1234&&1&&50&&0" << QByteArray("1234&&1&&50&&0");
        QTest::newRow("empty") << "" << QByteArray();
        // Of 200 one-byte characters 127 are kept and 73 dropped. The limit counts UTF-8 bytes,
        // not characters, which the next row shows.
        QTest::newRow("ASCII cut at 127 bytes") << QString(200, QLatin1Char('a')) << QByteArray(127, 'a');
        // 63 two-byte characters fill 126 bytes; the 64th would end at byte 128.
        QTest::newRow("cut before a character that does not fit")
            << QString(70, QChar(0x00e9)) << QString(63, QChar(0x00e9)).toUtf8();
    }
    void conditionInFileName()
    {
        NET_RECORDFILE_INFO record;
        // Fills the record with a non-zero pattern, so that a byte of the name left unwritten
        // shows up below. A zeroed record would hide it.
        std::memset(&record, 0x5a, sizeof record);
        // A known value in another field of the record, to notice a write that strays out of the
        // name.
        record.sizeKB = 42;
        R::PutConditionInFileName(record, fetched<QString>("condition"));
        QFETCH(QByteArray, stored);
        // QByteArray stops at the first zero byte, so this compares the text alone; the loop below
        // covers the rest of the field.
        QCOMPARE(QByteArray(record.fileName), stored);
        // For the 14 bytes of "1234&&1&&50&&0" this checks index 14 up to the end of the field,
        // which includes the terminating zero.
        for (size_t i = size_t(stored.size()); i < sizeof record.fileName; ++i)
            QCOMPARE(int(record.fileName[i]), 0);
        QCOMPARE(record.sizeKB, 42u);
    }
};

QTEST_GUILESS_MAIN(tst_QRecordQueryRules)
#include "tst_QRecordQueryRules.moc"
