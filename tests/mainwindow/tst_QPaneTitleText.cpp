/*
 * Checks the text that QPaneTitleText::Format() builds for a pane title from device name, data
 * rate, frame rate and decoding kind, one table row per case.
 */
#include "QPaneTitleText.h"

#include <QTest>

class tst_QPaneTitleText : public QObject
{
    Q_OBJECT

private slots:
    void format_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("flux");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("decodeType");
        QTest::addColumn<QString>("title");
        QTest::newRow("2 Mbit at 25 fps") << "Gate" << 262144 << 25 << 0 << "[ Gate] 2048 Kbps 25 Fps S ";
        // Whole kilobytes are taken before the factor 8: 1023 / 1024 gives 0, while 1023 * 8 /
        // 1024 would give 7.
        QTest::newRow("below 1 KB/s") << "Gate" << 1023 << 25 << 0 << "[ Gate] 0 Kbps 25 Fps S ";
        QTest::newRow("1 KB/s") << "Gate" << 1024 << 0 << 0 << "[ Gate] 8 Kbps 0 Fps S ";
        QTest::newRow("rate unknown") << "Gate" << 2048 << -1 << 0 << "[ Gate] 16 Kbps S ";
        QTest::newRow("decoding kind 1") << "Gate" << 0 << 12 << 1 << "[ Gate] 0 Kbps 12 Fps H ";
        QTest::newRow("no device name") << "" << 4096 << 5 << 2 << "[ ] 32 Kbps 5 Fps S ";
        // Filling a template by chained arg() calls would replace the %1 inside the name; it has
        // to come out verbatim.
        QTest::newRow("name with placeholders") << "%1 %2" << 1024 << 7 << 0 << "[ %1 %2] 8 Kbps 7 Fps S ";
    }
    void format()
    {
        QFETCH(QString, device);
        QFETCH(int, flux);
        QFETCH(int, fps);
        QFETCH(int, decodeType);
        QFETCH(QString, title);
        QCOMPARE(QPaneTitleText::Format(device, flux, fps, decodeType), title);
    }
};

QTEST_APPLESS_MAIN(tst_QPaneTitleText)
#include "tst_QPaneTitleText.moc"
