// libavcodec's complaints reach the log in bounded bursts, the rest counted.
#include "DecoderLog.h"

#include <QTest>

#include <string>
#include <vector>

class tst_DecoderLog : public QObject
{
    Q_OBJECT

private slots:
    void burstsAreBoundedAndCounted();
};

void tst_DecoderLog::burstsAreBoundedAndCounted()
{
    std::vector<std::string> lines;
    int64_t now = 1000;
    DecoderLog log([&](const std::string& line) { lines.push_back(line); }, [&] { return now; });
    for (int i = 0; i < 100; ++i)
        log.write("non-existing PPS 0 referenced " + std::to_string(i));
    QCOMPARE(int(lines.size()), DecoderLog::kBurst);
    QCOMPARE(QString::fromStdString(lines.front()), QStringLiteral("kelmplay: non-existing PPS 0 referenced 0"));
    QCOMPARE(log.suppressed(), uint64_t(100 - DecoderLog::kBurst));

    // Still inside the window: nothing more.
    now += DecoderLog::kWindowUs - 1;
    log.write("late");
    QCOMPARE(int(lines.size()), DecoderLog::kBurst);

    // The next window reports the count, then lets a burst through again.
    now += 1;
    log.write("next");
    QCOMPARE(int(lines.size()), DecoderLog::kBurst + 2);
    QCOMPARE(QString::fromStdString(lines[size_t(DecoderLog::kBurst)]),
             QStringLiteral("kelmplay: %1 more decoder messages suppressed").arg(100 - DecoderLog::kBurst + 1));
    QCOMPARE(QString::fromStdString(lines.back()), QStringLiteral("kelmplay: next"));
    now += DecoderLog::kWindowUs;
    log.write("quiet window");
    QCOMPARE(int(lines.size()), DecoderLog::kBurst + 3); // no count line when nothing was held back
}

QTEST_APPLESS_MAIN(tst_DecoderLog)

#include "tst_DecoderLog.moc"
