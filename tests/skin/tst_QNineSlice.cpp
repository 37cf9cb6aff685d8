#include "QNineSlice.h"

#include "SkinPictures.h"

#include <QApplication>
#include <QtTest>

using SkinPictures::SourceOf;

class tst_QNineSlice : public QObject
{
    Q_OBJECT
private slots:
    void everyPixelFromItsPiece_data();
    void everyPixelFromItsPiece();
    void narrowButTallLeavesOutTopBottomAndCentre();
    void originOutsideTheImageDrawsOnlyWhatLiesInside();
    void targetOfAnotherSizeIsReplaced();
};

// Where a target pixel's colour comes from along one axis: the far corner (drawn after the near one,
// so it wins where the two overlap), the near corner, or the line through the origin.
static int SourceAlong(int t, int origin, int sourceLength, int targetLength)
{
    const int farLength = sourceLength - origin;
    if (t >= targetLength - farLength)
        return t - (targetLength - sourceLength);
    if (t < origin)
        return t;
    return origin;
}

void tst_QNineSlice::everyPixelFromItsPiece_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<QSize>("target");
    QTest::newRow("200x100 centre origin to 300x150") << QSize(200, 100) << QPoint(100, 50) << QSize(300, 150);
    QTest::newRow("off-centre origin") << QSize(200, 100) << QPoint(30, 70) << QSize(420, 260);
    QTest::newRow("wider only") << QSize(200, 100) << QPoint(100, 50) << QSize(260, 100);
    QTest::newRow("narrower but taller") << QSize(200, 100) << QPoint(100, 50) << QSize(150, 180);
    QTest::newRow("wider but lower") << QSize(200, 100) << QPoint(100, 50) << QSize(320, 70);
    QTest::newRow("origin at the top-left corner") << QSize(40, 30) << QPoint(0, 0) << QSize(90, 60);
}

void tst_QNineSlice::everyPixelFromItsPiece()
{
    QFETCH(QSize, source);
    QFETCH(QPoint, origin);
    QFETCH(QSize, target);
    QPixmap image = QPixmap::fromImage(SkinPictures::Coordinates(source.width(), source.height()));
    QPixmap result;
    QNineSlice::Paint({target, origin, &image}, result);
    QCOMPARE(result.size(), target);

    const QImage painted = result.toImage();
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            const QPoint expected(SourceAlong(x, origin.x(), source.width(), target.width()),
                                  SourceAlong(y, origin.y(), source.height(), target.height()));
            if (SourceOf(painted, x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) came from (%3, %4), expected (%5, %6)")
                                     .arg(x).arg(y).arg(SourceOf(painted, x, y).x()).arg(SourceOf(painted, x, y).y())
                                     .arg(expected.x()).arg(expected.y())));
        }
    }
}

void tst_QNineSlice::narrowButTallLeavesOutTopBottomAndCentre()
{
    // The top and bottom edges and the centre would be drawn with a negative width: a 200 x 100 image
    // stretched to 150 x 180 is its two corner columns overlapping, and the origin row repeated.
    QPixmap image = QPixmap::fromImage(SkinPictures::Coordinates(200, 100));
    QPixmap result;
    QNineSlice::Paint({QSize(150, 180), QPoint(100, 50), &image}, result);
    const QImage painted = result.toImage();
    QCOMPARE(SourceOf(painted, 0, 0), QPoint(0, 0));
    QCOMPARE(SourceOf(painted, 49, 0), QPoint(49, 0));     // top-left corner
    QCOMPARE(SourceOf(painted, 50, 0), QPoint(100, 0));    // top-right corner over it from x 50
    QCOMPARE(SourceOf(painted, 149, 0), QPoint(199, 0));
    QCOMPARE(SourceOf(painted, 20, 100), QPoint(20, 50));  // left edge
    QCOMPARE(SourceOf(painted, 120, 100), QPoint(170, 50)); // right edge
    QCOMPARE(SourceOf(painted, 149, 179), QPoint(199, 99)); // bottom-right corner
}

void tst_QNineSlice::originOutsideTheImageDrawsOnlyWhatLiesInside()
{
    // A subclass's origin beyond a small image gives pieces of negative width; they are left out.
    QPixmap image = QPixmap::fromImage(SkinPictures::Coordinates(40, 30));
    QPixmap result;
    QNineSlice::Paint({QSize(120, 80), QPoint(60, 45), &image}, result);
    QCOMPARE(result.size(), QSize(120, 80));
    const QImage painted = result.toImage();
    QCOMPARE(SourceOf(painted, 10, 10), QPoint(10, 10));
    QCOMPARE(SourceOf(painted, 39, 29), QPoint(39, 29));
    QCOMPARE(SourceOf(painted, 119, 79), QPoint(-1, -1)); // the right and bottom pieces do not exist
}

void tst_QNineSlice::targetOfAnotherSizeIsReplaced()
{
    QPixmap image = QPixmap::fromImage(SkinPictures::Coordinates(20, 20));
    QPixmap result(5, 5);
    QNineSlice::Paint({QSize(30, 30), QPoint(10, 10), &image}, result);
    QCOMPARE(result.size(), QSize(30, 30));
    QCOMPARE(SourceOf(result.toImage(), 29, 29), QPoint(19, 19));

    QPixmap untouched;
    QNineSlice::Paint({QSize(30, 30), QPoint(10, 10), nullptr}, untouched);
    QCOMPARE(untouched.size(), QSize(30, 30));
}

QTEST_MAIN(tst_QNineSlice)
#include "tst_QNineSlice.moc"
