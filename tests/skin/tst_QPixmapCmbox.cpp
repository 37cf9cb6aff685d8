/*
 * Grabs a combo box painted with state pictures and judges it by its pixels. Its text is white, so
 * on a black picture the bounds of the white pixels are the bounds of the text. Grabbing renders a
 * hidden widget as well, so only the test that opens the list shows the box.
 */
#include "QPixmapCmbox.h"

#include "PointerEvents.h"
#include "SkinPictures.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QtTest>

using SkinPictures::BoundsOf;

class tst_QPixmapCmbox : public QObject
{
    Q_OBJECT
private slots:
    void textStaysLeftOfTheArrow();
    void emptyTextDrawsOnlyThePicture();
    void statePictures();
    void withoutPictureLooksOrdinary();
    void pressOpensTheList();
};

void tst_QPixmapCmbox::textStaysLeftOfTheArrow()
{
    QPixmapCmbox box;
    box.resize(120, 24);
    // The same black for all four pictures keeps the background black whatever state the box is
    // in.
    const QPixmap black = SkinPictures::SolidPixmap(Qt::black);
    box.load(black, black, black, black);
    QFont font = box.font();
    // Smoothed glyph edges would be grey, not white, and the measured bounds would come out too
    // narrow.
    font.setStyleStrategy(QFont::NoAntialias);
    box.setFont(font);
    box.addItem(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    const QImage shown = box.grab().toImage();
    const QRect white = BoundsOf(shown, Qt::white);
    QVERIFY(!white.isNull());
    // Of the columns 0 to 119 the text may use 5 to 101, which leaves 18 for the arrow.
    QVERIFY2(white.left() >= 5 && white.right() <= 101,
             qPrintable(QStringLiteral("text from x %1 to %2").arg(white.left()).arg(white.right())));
    QVERIFY(white.top() >= 3);
    QVERIFY(white.right() >= 95); // the long text reaches the arrow
}

void tst_QPixmapCmbox::emptyTextDrawsOnlyThePicture()
{
    QPixmapCmbox box;
    box.resize(120, 24);
    const QPixmap black = SkinPictures::SolidPixmap(Qt::black);
    box.load(black, black, black, black);
    box.addItem(QString());
    // Null bounds mean that no white pixel was found.
    QVERIFY(BoundsOf(box.grab().toImage(), Qt::white).isNull());
}

void tst_QPixmapCmbox::statePictures()
{
    QPixmapCmbox box;
    box.resize(60, 20);
    SkinPictures::LoadStateColours(box);
    // The box has no items, so a pixel near the corner shows the picture's plain colour: red
    // normally, green under the pointer, yellow when disabled.
    QCOMPARE(QColor(box.grab().toImage().pixel(1, 1)), QColor(Qt::red));
    PointerEvents::Enter(&box);
    QCOMPARE(box.state(), int(QStatePixmaps::StateOver));
    QCOMPARE(QColor(box.grab().toImage().pixel(1, 1)), QColor(Qt::green));
    PointerEvents::Leave(&box);
    QCOMPARE(QColor(box.grab().toImage().pixel(1, 1)), QColor(Qt::red));
    box.setEnabled(false);
    QCOMPARE(QColor(box.grab().toImage().pixel(1, 1)), QColor(Qt::yellow));
}

void tst_QPixmapCmbox::withoutPictureLooksOrdinary()
{
    QPixmapCmbox box;
    QComboBox plain;
    for (QComboBox* b : {static_cast<QComboBox*>(&box), &plain}) {
        b->resize(100, 24);
        b->addItem(QStringLiteral("Record"));
    }
    // One common format without alpha leaves only the colours to compare.
    QCOMPARE(box.grab().toImage().convertToFormat(QImage::Format_RGB32),
             plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void tst_QPixmapCmbox::pressOpensTheList()
{
    QPixmapCmbox box;
    box.resize(100, 24);
    SkinPictures::LoadStateColours(box);
    box.addItems({QStringLiteral("Record"), QStringLiteral("Alarm")});
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(10, 10));
    // The list may become visible after the press has returned, so this polls.
    QTRY_VERIFY(box.view()->isVisible());
    box.hidePopup();
}

QTEST_MAIN(tst_QPixmapCmbox)
#include "tst_QPixmapCmbox.moc"
