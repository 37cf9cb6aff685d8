/*
 * Checks how check marks in the record list become a choice of what to play, and which text
 * belongs to each failed start. FromCheckedRows() pairs marks with records by row and returns the
 * chosen records with a kind that tells the caller how to play them. Both functions work on plain
 * values, so no window is needed.
 */
#include "QRecordPlayChoice.h"

#include "FetchedData.h"

#include <QTest>

#include <cstring>

namespace {

// All bytes are zeroed first, so that no field holds a random value. The hour serves as a row
// label.
NET_RECORDFILE_INFO file(uint32_t hour, uint8_t type = 0)
{
    NET_RECORDFILE_INFO r;
    std::memset(&r, 0, sizeof r);
    r.startTime.hour = hour;
    r.type = type;
    return r;
}

// Reduces the chosen records to their row labels, so one comparison covers both which rows were
// taken and their order.
QVector<uint32_t> hours(const QRecordPlayChoice& choice)
{
    QVector<uint32_t> out;
    for (const NET_RECORDFILE_INFO& r : choice.records)
        out.append(r.startTime.hour);
    return out;
}

} // namespace

class tst_QRecordPlayChoice : public QObject
{
    Q_OBJECT
private slots:
    void checkedRows_data()
    {
        QTest::addColumn<QVector<bool>>("checked");
        QTest::addColumn<QVector<int>>("types");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVector<uint32_t>>("played");
        const QVector<int> files{0, 0, 0, 0, 0};
        // The kind travels as an int, which test columns take without registering the enum as a
        // metatype.
        QTest::newRow("none checked") << QVector<bool>(5, false) << files << int(QRecordPlayChoice::NothingChecked)
                                      << QVector<uint32_t>{};
        QTest::newRow("rows 0, 2, 3 in row order")
            << QVector<bool>{true, false, true, true, false} << files << int(QRecordPlayChoice::Several)
            << QVector<uint32_t>{0, 2, 3};
        QTest::newRow("one row") << QVector<bool>{false, false, false, false, true} << files
                                 << int(QRecordPlayChoice::One) << QVector<uint32_t>{4};
        // The kind ByTimeOnly applies when a record of type 255 is the only one chosen; the record
        // itself is still handed back.
        QTest::newRow("only a time-span row") << QVector<bool>{true} << QVector<int>{255}
                                              << int(QRecordPlayChoice::ByTimeOnly) << QVector<uint32_t>{0};
        QTest::newRow("a time-span row among files goes with them")
            << QVector<bool>{true, true} << QVector<int>{255, 0} << int(QRecordPlayChoice::Several)
            << QVector<uint32_t>{0, 1};
        // Three marks meet two records: the mark for row 2 has no record and is ignored, which
        // leaves row 1 and the kind One.
        QTest::newRow("more check marks than records") << QVector<bool>{false, true, true} << QVector<int>{0, 0}
                                                       << int(QRecordPlayChoice::One) << QVector<uint32_t>{1};
    }
    void checkedRows()
    {
        QFETCH(QVector<int>, types);
        QVector<NET_RECORDFILE_INFO> records;
        // Each record's hour is its row number, so the expected lists can be read as row numbers.
        for (int i = 0; i < types.size(); ++i)
            records.append(file(uint32_t(i), uint8_t(types[i])));
        const QRecordPlayChoice choice = QRecordPlayChoice::FromCheckedRows(fetched<QVector<bool>>("checked"), records);
        QCOMPARE(int(choice.kind), fetched<int>("kind"));
        QCOMPARE(hours(choice), fetched<QVector<uint32_t>>("played"));
    }

    void failureTexts_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        // An empty text means that there is nothing to show. It is expected for success and also
        // for a code without a text of its own, such as -7.
        QTest::newRow("started") << 0 << "";
        QTest::newRow("-1") << -1 << "Request Error";
        QTest::newRow("-101") << -101 << "Not Select Window!";
        QTest::newRow("-201") << -201 << "Same Channel is In NetReplay";
        QTest::newRow("-202") << -202 << "Same Channel is In DownLoad";
        QTest::newRow("-203") << -203 << "Open Decoder Error";
        QTest::newRow("-204") << -204 << "Request NetReplay Error";
        QTest::newRow("-205") << -205 << "Same Channel is In Convert";
        QTest::newRow("unknown code shows no box") << -7 << "";
    }
    void failureTexts()
    {
        // QString treats null and empty as equal, so either passes where "" is expected.
        QCOMPARE(QRecordPlayChoice::FailureText(fetched<int>("result")), fetched<QString>("text"));
    }
};

QTEST_GUILESS_MAIN(tst_QRecordPlayChoice)
#include "tst_QRecordPlayChoice.moc"
