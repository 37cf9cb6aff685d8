/*
 * Tests draw() and backgroundFor() of TestPicture by comparing sizes, single pixels and whole
 * images. Each slot draws what it needs, so the slots share no state and may run in any order.
 * main() creates a QGuiApplication first, since Qt needs one to draw text on an image.
 */
#include "TestPicture.h"

#include <QGuiApplication>
#include <QTest>

class tst_TestPicture : public QObject
{
    Q_OBJECT

private slots:
    void sizeAndBackground();
    void labelsGiveDistinctPictures();
    void clockAndOffsetChangeThePicture();
};

void tst_TestPicture::sizeAndBackground()
{
    const QImage image = TestPicture::draw(QSize(352, 288), QStringLiteral("CH1"), QStringLiteral("12:00:00"));
    QCOMPARE(image.size(), QSize(352, 288));
    // A corner pixel away from text, grid and box shows the label's colour.
    QCOMPARE(image.pixel(1, image.height() / 2 + 3), TestPicture::backgroundFor(QStringLiteral("CH1")).rgb());
}

void tst_TestPicture::labelsGiveDistinctPictures()
{
    // A set drops duplicates, so two labels sharing a colour would leave fewer than 16 entries.
    QSet<QRgb> colours;
    for (int i = 1; i <= 16; ++i)
        colours.insert(TestPicture::backgroundFor(QStringLiteral("CH%1").arg(i)).rgb());
    QCOMPARE(colours.size(), 16);
}

void tst_TestPicture::clockAndOffsetChangeThePicture()
{
    const QSize size(320, 240);
    const QImage base = TestPicture::draw(size, QStringLiteral("Gate"), QStringLiteral("10:00:00"));
    QCOMPARE(TestPicture::draw(size, QStringLiteral("Gate"), QStringLiteral("10:00:00")), base);
    QVERIFY(TestPicture::draw(size, QStringLiteral("Gate"), QStringLiteral("10:00:01")) != base);
    const QImage moved = TestPicture::draw(size, QStringLiteral("Gate"), QStringLiteral("10:00:00"), QPoint(40, 0));
    QVERIFY(moved != base);
    // The box centre is white without offset and background once the box has moved away.
    const QPoint centreEdge(size.width() / 2 - size.width() / 12 + 2, size.height() / 2 - size.height() / 12 + 2);
    // For 320x240 the probe is x = 160 - 26 + 2 = 136 and y = 120 - 20 + 2 = 102; moving the box
    // 40 to the right must uncover it.
    QCOMPARE(base.pixel(centreEdge), qRgb(255, 255, 255));
    QVERIFY(moved.pixel(centreEdge) != qRgb(255, 255, 255));
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    tst_TestPicture t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_TestPicture.moc"
