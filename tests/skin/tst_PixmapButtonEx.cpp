/*
 * Drives a PixmapButtonEx with synthetic pointer, press and enable steps and checks what can be
 * seen from outside: state(), the pixels that grab() renders, the clicked signal and the
 * accessible name. The picture tests give the states different solid colours, so one pixel tells
 * which picture was painted. The text tests load black for all four states, which leaves the text
 * colour and the engraving grey as the colours to search for. No button here is shown; grab()
 * renders a hidden widget and the events go straight to it.
 */
#include "PixmapButtonEx.h"

#include "PointerEvents.h"
#include "SkinPictures.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

using SkinPictures::BoundsOf;

class tst_PixmapButtonEx : public QObject
{
    Q_OBJECT
private slots:
    void statePictures_data();
    void statePictures();
    void disabledTextIsEngraved();
    void enabledTextHasNoEngraving();
    void disabledWithoutPictureLooksOrdinary();
    void releaseOutsideGivesNoClick();
    void accessibleNameFollowsTheToolTip();
};

void tst_PixmapButtonEx::statePictures_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("shown");
    QTest::newRow("at start") << "" << int(QStatePixmaps::StateNormal) << QColor(Qt::red);
    QTest::newRow("pointer over") << "enter" << int(QStatePixmaps::StateOver) << QColor(Qt::green);
    QTest::newRow("pressed") << "enter press" << int(QStatePixmaps::StateDown) << QColor(Qt::blue);
    // The pointer has not left, yet a release puts the state back to normal and not to over.
    QTest::newRow("released") << "enter press release" << int(QStatePixmaps::StateNormal) << QColor(Qt::red);
    QTest::newRow("pointer gone") << "enter leave" << int(QStatePixmaps::StateNormal) << QColor(Qt::red);
    // Disabling does not change state(): it still reports over while the yellow picture shows, so
    // the picture depends on the enabled flag too.
    QTest::newRow("disabled over") << "enter disable" << int(QStatePixmaps::StateOver) << QColor(Qt::yellow);
}

void tst_PixmapButtonEx::statePictures()
{
    QFETCH(QString, steps);
    PixmapButtonEx button;
    button.resize(30, 20);
    SkinPictures::LoadStateColours(button);
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Steps run in order; a word that matches none of these branches is skipped without a
        // failure, so a new step name needs its branch here.
        if (step == QLatin1String("enter"))
            PointerEvents::Enter(&button);
        else if (step == QLatin1String("leave"))
            PointerEvents::Leave(&button);
        else if (step == QLatin1String("press"))
            QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        else if (step == QLatin1String("release"))
            QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(5, 5));
        else if (step == QLatin1String("disable"))
            button.setEnabled(false);
    }
    QTEST(button.state(), "state");
    const QImage shown = button.grab().toImage();
    // The 8 x 8 picture covers the whole button.
    QTEST(QColor(shown.pixel(0, 0)), "shown");
    // The opposite corner lies outside the first 8 x 8 pixels, so a picture drawn at its own size
    // would fail here.
    QTEST(QColor(shown.pixel(29, 19)), "shown");
}

// A button whose text is drawn without antialiasing, so its pixels are exactly the text colour.
static void prepareTextButton(PixmapButtonEx& button)
{
    button.resize(80, 30);
    const QPixmap black = SkinPictures::SolidPixmap(Qt::black);
    button.load(black, black, black, black);
    QFont font = button.font();
    font.setStyleStrategy(QFont::NoAntialias);
    font.setPixelSize(14);
    button.setFont(font);
    button.setText(QStringLiteral("OK"));
    button.setTextColor(QColor(255, 0, 0));
}

void tst_PixmapButtonEx::disabledTextIsEngraved()
{
    PixmapButtonEx button;
    prepareTextButton(button);
    button.setEnabled(false);
    const QImage shown = button.grab().toImage();

    const QRect grey = BoundsOf(shown, QColor(169, 169, 169));
    const QRect red = BoundsOf(shown, QColor(255, 0, 0));
    QVERIFY2(!grey.isNull(), "no text in rgb(169, 169, 169)");
    QVERIFY2(!red.isNull(), "no text in the text colour");
    // The grey copy is the text moved one pixel right and down: it starts one pixel after the
    // coloured text and ends the drawing.
    const QRect all = red | grey;
    QCOMPARE(grey.topLeft(), all.topLeft() + QPoint(1, 1));
    QCOMPARE(grey.bottomRight(), all.bottomRight());
    // Centred by the font's measure of the text.
    const QFontMetrics metrics(button.font());
    // The text is centred with one pixel kept back for the shifted copy. With an advance of 21 the
    // box starts at x = (79 - 21) / 2 = 29 and is 23 wide, columns 29 to 51.
    const QRect box((80 - 1 - metrics.horizontalAdvance(QStringLiteral("OK"))) / 2, (30 - 1 - metrics.height()) / 2,
                    metrics.horizontalAdvance(QStringLiteral("OK")) + 2, metrics.height() + 2);
    QVERIFY2(box.contains(all), qPrintable(QStringLiteral("text drawn outside its box")));
}

void tst_PixmapButtonEx::enabledTextHasNoEngraving()
{
    PixmapButtonEx button;
    prepareTextButton(button);
    const QImage shown = button.grab().toImage();
    QVERIFY(BoundsOf(shown, QColor(169, 169, 169)).isNull());
    const QRect red = BoundsOf(shown, QColor(255, 0, 0));
    QVERIFY(!red.isNull());
    QVERIFY(qAbs(red.center().x() - 40) <= 2);
}

void tst_PixmapButtonEx::disabledWithoutPictureLooksOrdinary()
{
    PixmapButtonEx button;
    button.resize(60, 24);
    button.setText(QStringLiteral("OK"));
    // The fourth, disabled picture is null: the button must then paint like a plain QPushButton of
    // the same size and text, not fall back to the red one.
    button.load(SkinPictures::SolidPixmap(Qt::red), SkinPictures::SolidPixmap(Qt::green),
                SkinPictures::SolidPixmap(Qt::blue), QPixmap());
    button.setEnabled(false);
    QPushButton plain(QStringLiteral("OK"));
    plain.resize(60, 24);
    plain.setEnabled(false);
    // QImage equality also looks at the pixel format, so both grabs are brought to one format
    // first.
    QCOMPARE(button.grab().toImage().convertToFormat(QImage::Format_RGB32),
             plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void tst_PixmapButtonEx::releaseOutsideGivesNoClick()
{
    PixmapButtonEx button;
    button.resize(30, 20);
    SkinPictures::LoadStateColours(button);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 200));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(button.state(), int(QStatePixmaps::StateNormal));
    QCOMPARE(QColor(button.grab().toImage().pixel(2, 2)), QColor(Qt::red));

    // A full click afterwards shows that the abandoned press does not block the next one.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
}

void tst_PixmapButtonEx::accessibleNameFollowsTheToolTip()
{
    PixmapButtonEx button;
    button.setToolTip(QStringLiteral("Close"));
    QCOMPARE(button.accessibleName(), QStringLiteral("Close"));
    button.setToolTip(QStringLiteral("Exit"));
    QCOMPARE(button.accessibleName(), QStringLiteral("Exit"));
    // A name set by hand ends the following: the later tool tip no longer replaces it.
    button.setAccessibleName(QStringLiteral("Exit button"));
    button.setToolTip(QStringLiteral("Quit"));
    QCOMPARE(button.accessibleName(), QStringLiteral("Exit button"));
}

QTEST_MAIN(tst_PixmapButtonEx)
#include "tst_PixmapButtonEx.moc"
