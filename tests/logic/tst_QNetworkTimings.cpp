/*
 * Checks what QNetworkTimings::ForRateType writes for rate types 0 to 4 and for two numbers
 * outside that range. Both records are filled with other values first, so a field left unwritten
 * shows up in the comparison.
 */
#include "QNetworkTimings.h"

#include <QTest>

#include <cstring>

using Row = QList<int>;

class tst_QNetworkTimings : public QObject
{
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<int>("rateType");
        QTest::addColumn<Row>("timings");
        QTest::addColumn<int>("waitTime");
        QTest::newRow("0") << 0 << Row{5000, 2000, 2, 50, 2000, 0, 2000} << 5000;
        QTest::newRow("1") << 1 << Row{3000, 1500, 1, 10, 1500, 0, 1500} << 3000;
        QTest::newRow("2") << 2 << Row{8000, 3000, 3, 100, 3000, 0, 3000} << 8000;
        QTest::newRow("3") << 3 << Row{13000, 5000, 5, 1000, 5000, 0, 5000} << 13000;
        QTest::newRow("4") << 4 << Row{40000, 15000, 8, 2000, 10000, 0, 10000} << 40000;
        // Unknown types, above or below the range, get all-zero timings but still a wait time of
        // 3000. For the known types the wait time equals the first timing.
        QTest::newRow("5") << 5 << Row{0, 0, 0, 0, 0, 0, 0} << 3000;
        QTest::newRow("-1") << -1 << Row{0, 0, 0, 0, 0, 0, 0} << 3000;
    }

    void rows()
    {
        QFETCH(int, rateType);
        QFETCH(Row, timings);
        QFETCH(int, waitTime);
        NET_TIMINGS record;
        std::memset(&record, 0x5A, sizeof record);
        NET_WAITTIME wait;
        wait.nWaitTime = 1;
        wait.nReserved2 = 7;
        QNetworkTimings::ForRateType(rateType, record, wait);

        // Compares the record by position, not by field name: seven words from the row, then five
        // that must be zero.
        int32_t words[12];
        std::memcpy(words, &record, sizeof words);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(words[i], timings.at(i));
        for (int i = 7; i < 12; ++i)
            QCOMPARE(words[i], 0);
        QCOMPARE(wait.nWaitTime, waitTime);
        // The OR is zero only if all four fields are.
        QCOMPARE(wait.nReserved1 | wait.nReserved2 | wait.nReserved3 | wait.nReserved4, 0);
    }
};

QTEST_GUILESS_MAIN(tst_QNetworkTimings)
#include "tst_QNetworkTimings.moc"
