/*
 * Sends ButtonEx synthetic mouse, enter and leave events and checks its state, its clicked signal
 * and the pixels it paints. The buttons are never shown: events go straight to the widget and
 * grab() renders it into an image, so neither the pointer nor the window manager affects the
 * results. Each test builds its own buttons, so no state carries over between them.
 */
#include "ButtonEx.h"

#include <QApplication>
#include <QPixmap>
#include <QSignalSpy>
#include <QtTest>

class tst_ButtonEx : public QObject
{
    Q_OBJECT
private slots:
    void releaseOfAnyButtonClicks_data();
    void releaseOfAnyButtonClicks();
    void hoverStates();
    void paintsImageOfState_data();
    void paintsImageOfState();
    void withoutImagesPaintsPlainButton();
    void drawsTextOverImage();
};

// The 4 x 4 default is smaller than the 12 x 12 buttons below on purpose: painted unscaled it
// could not reach all four corners.
static QPixmap Solid(const QColor& colour, int side = 4)
{
    QPixmap pixmap(side, side);
    pixmap.fill(colour);
    return pixmap;
}

void tst_ButtonEx::releaseOfAnyButtonClicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void tst_ButtonEx::releaseOfAnyButtonClicks()
{
    QFETCH(Qt::MouseButton, button);
    ButtonEx widget(nullptr, QString());
    widget.resize(12, 12);
    QSignalSpy clicked(&widget, &QAbstractButton::clicked);

    QTest::mousePress(&widget, button, {}, QPoint(5, 5));
    QCOMPARE(widget.state(), int(ButtonEx::StatePressed));
    QVERIFY(!widget.isDown()); // the toolkit's own pressed look is never used
    // The press alone changes only the state; the click has to come from the release.
    QCOMPARE(clicked.count(), 0);

    QTest::mouseRelease(&widget, button, {}, QPoint(5, 5));
    QCOMPARE(clicked.count(), 1);
    // The signal's checked argument is false, as for a button that is not checkable.
    QCOMPARE(clicked.first().first().toBool(), false);
    QCOMPARE(widget.state(), int(ButtonEx::StateNormal));

    // A release away from the button still clicks.
    QTest::mousePress(&widget, button, {}, QPoint(5, 5));
    // The point (40, 40) lies outside the 12 x 12 button, yet the count goes from 1 to 2.
    QTest::mouseRelease(&widget, button, {}, QPoint(40, 40));
    QCOMPARE(clicked.count(), 2);
}

void tst_ButtonEx::hoverStates()
{
    ButtonEx widget(nullptr, QString());
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&widget, &enter);
    QCOMPARE(widget.state(), int(ButtonEx::StateHover));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
    QCOMPARE(widget.state(), int(ButtonEx::StateNormal));
}

void tst_ButtonEx::paintsImageOfState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("normal") << int(ButtonEx::StateNormal) << QColor(Qt::red);
    QTest::newRow("hover") << int(ButtonEx::StateHover) << QColor(Qt::green);
    QTest::newRow("pressed") << int(ButtonEx::StatePressed) << QColor(Qt::blue);
}

// Each state shows its own image, stretched over the whole button.
void tst_ButtonEx::paintsImageOfState()
{
    QFETCH(int, state);
    QFETCH(QColor, expected);
    // The pixmaps are declared before the button and so outlive it, which matters because load()
    // is handed their addresses.
    QPixmap normal = Solid(Qt::red), over = Solid(Qt::green), down = Solid(Qt::blue);
    ButtonEx widget(nullptr, QString());
    widget.resize(12, 12);
    widget.load(&normal, &over, &down);
    // The normal state needs no event. The other two are reached by real input events, so the
    // image is checked together with the transition that selects it.
    if (state == ButtonEx::StateHover) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(&widget, &enter);
    } else if (state == ButtonEx::StatePressed) {
        QTest::mousePress(&widget, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QCOMPARE(widget.state(), state);
    const QImage image = widget.grab().toImage();
    // Four corners and a middle point: with a 12 x 12 button the last pixel is at 11, so an image
    // that was not stretched would miss some of them.
    for (const QPoint& p : {QPoint(0, 0), QPoint(11, 0), QPoint(0, 11), QPoint(11, 11), QPoint(6, 6)})
        QCOMPARE(QColor(image.pixel(p)), expected);
}

// A button whose images failed to load is still drawn (as a plain push button), not left blank.
void tst_ButtonEx::withoutImagesPaintsPlainButton()
{
    QPixmap null;
    // Two ways of having no image: no pixmap at all, and a pixmap object that holds no picture.
    for (QPixmap* image : {static_cast<QPixmap*>(nullptr), &null}) {
        ButtonEx widget(nullptr, QString());
        widget.resize(12, 12);
        widget.load(image, image, image);
        QSignalSpy clicked(&widget, &QAbstractButton::clicked);
        const QImage drawn = widget.grab().toImage();
        bool varied = false;
        // One pixel unlike the top left one proves that something was drawn; both loop conditions
        // test varied, so the search ends there.
        for (int y = 0; y < drawn.height() && !varied; ++y)
            for (int x = 0; x < drawn.width() && !varied; ++x)
                varied = drawn.pixel(x, y) != drawn.pixel(0, 0);
        QVERIFY(varied);
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(clicked.count(), 1);
    }
}

void tst_ButtonEx::drawsTextOverImage()
{
    QPixmap white = Solid(Qt::white);
    ButtonEx plain(nullptr, QString());
    ButtonEx texted(nullptr, QStringLiteral("X"));
    for (ButtonEx* widget : {&plain, &texted}) {
        widget->resize(40, 20);
        widget->load(&white, &white, &white);
    }
    // Size and images are equal, so only the text can make the two pictures differ.
    QVERIFY(plain.grab().toImage() != texted.grab().toImage());
}

QTEST_MAIN(tst_ButtonEx)
#include "tst_ButtonEx.moc"
