/*
 * Checks the arithmetic that sizes, centres, maximises and widens a window within a screen's
 * available area. Each table row holds the inputs and the expected results, and the test functions
 * only call QSkinGeometry and compare. Just sizes and rectangles are involved, so the tests run
 * without an application object.
 */
#include "QSkinGeometry.h"

#include <QtTest>

class tst_QSkinGeometry : public QObject
{
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
    void widening_data();
    void widening();
};

void tst_QSkinGeometry::placement_data()
{
    QTest::addColumn<QSize>("skin");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QSize>("realSize");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<QRect>("maximised");

    const QRect wide(0, 22, 1280, 800);
    // The spare room is halved and added to the area's corner: x is 0 + (1280 - 1024) / 2 = 128, y
    // is 22 + 47 / 2 = 45, rounded down.
    QTest::newRow("fits below a menu bar") << QSize(1024, 753) << QSize(1024, 753) << wide << QSize(1024, 753)
                                           << QPoint(128, 45) << wide;
    // Each side is cut to the area but not below the minimum: 1024 becomes 800, then 900 again.
    // The window then starts at the area's corner and sticks out.
    QTest::newRow("larger than the screen, minimum above it")
        << QSize(1024, 753) << QSize(900, 600) << QRect(0, 0, 800, 600) << QSize(900, 600) << QPoint(0, 0)
        << QRect(0, 0, 900, 600);
    QTest::newRow("larger than the screen, minimum below it")
        << QSize(1024, 753) << QSize(640, 480) << QRect(10, 20, 800, 600) << QSize(800, 600) << QPoint(10, 20)
        << QRect(10, 20, 800, 600);
    // One side too large decides for both: y is 0, not (600 - 300) / 2 = 150, and the maximised
    // height stays 300 instead of filling 600.
    QTest::newRow("only too wide") << QSize(1000, 300) << QSize(1000, 300) << QRect(0, 0, 800, 600)
                                   << QSize(1000, 300) << QPoint(0, 0) << QRect(0, 0, 1000, 300);
    QTest::newRow("odd halves round down") << QSize(101, 51) << QSize(101, 51) << QRect(0, 0, 200, 100)
                                           << QSize(101, 51) << QPoint(49, 24) << QRect(0, 0, 200, 100);
    // The area's negative left edge counts: -1280 + (1280 - 400) / 2 = -840.
    QTest::newRow("screen left of the primary") << QSize(400, 300) << QSize(400, 300)
                                                << QRect(-1280, 0, 1280, 1024) << QSize(400, 300)
                                                << QPoint(-840, 362) << QRect(-1280, 0, 1280, 1024);
    QTest::newRow("exactly the screen") << QSize(800, 600) << QSize(800, 600) << QRect(0, 0, 800, 600)
                                        << QSize(800, 600) << QPoint(0, 0) << QRect(0, 0, 800, 600);
}

void tst_QSkinGeometry::placement()
{
    QFETCH(QSize, skin);
    QFETCH(QSize, minimum);
    QFETCH(QRect, available);
    QFETCH(QSize, realSize);
    QFETCH(QPoint, centre);
    QFETCH(QRect, maximised);

    QCOMPARE(QSkinGeometry::RealSize(skin, minimum, available), realSize);
    // The expected size goes in, not the one just computed, so these two calls are checked
    // independently of RealSize.
    QCOMPARE(QSkinGeometry::CenterPosition(realSize, available), centre);
    QCOMPARE(QSkinGeometry::MaximizedGeometry(realSize, available), maximised);
}

void tst_QSkinGeometry::widening_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("widened");

    const QRect screen(0, 0, 1920, 1050);
    // The growth of 200 is split in two, so the left edge moves from 560 to 460; y and height stay
    // as they were.
    QTest::newRow("about its centre") << QRect(560, 240, 800, 600) << 1000 << screen << QRect(460, 240, 1000, 600);
    // Half of a growth of 1 is 0 in whole numbers: the left edge stays and the extra pixel goes to
    // the right.
    QTest::newRow("odd growth") << QRect(560, 240, 800, 600) << 801 << screen << QRect(560, 240, 801, 600);
    QTest::newRow("kept inside on the left") << QRect(20, 240, 800, 600) << 1000 << screen << QRect(0, 240, 1000, 600);
    // Centred, it would span 1000 to 2000, past the right edge at 1920, so it moves back to 1920 -
    // 1000 = 920.
    QTest::newRow("kept inside on the right") << QRect(1100, 240, 800, 600) << 1000 << screen
                                              << QRect(920, 240, 1000, 600);
    // The width is cut to 1920 first, which leaves 0 as the only left edge that fits.
    QTest::newRow("no wider than the area") << QRect(560, 240, 800, 600) << 2500 << screen << QRect(0, 240, 1920, 600);
    QTest::newRow("area off the origin") << QRect(-1200, 0, 800, 600) << 1200 << QRect(-1280, 0, 1280, 1024)
                                         << QRect(-1280, 0, 1200, 600);
    // An empty area sets no limits; taken as a real one it would cut the width to nothing.
    QTest::newRow("no screen") << QRect(560, 240, 800, 600) << 1000 << QRect() << QRect(460, 240, 1000, 600);
}

void tst_QSkinGeometry::widening()
{
    QFETCH(QRect, window);
    QFETCH(int, width);
    QFETCH(QRect, available);
    QFETCH(QRect, widened);
    QCOMPARE(QSkinGeometry::WidenedGeometry(window, width, available), widened);
}

QTEST_APPLESS_MAIN(tst_QSkinGeometry)
#include "tst_QSkinGeometry.moc"
