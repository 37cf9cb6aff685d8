/*
 * Checks how the replay slider keeps the position timer and the user apart. A press makes it held,
 * outside values are dropped until the release, and the release sends the final value once through
 * sgnSliderMove. The first test calls the press and release handlers directly, the second uses
 * real mouse events.
 */
#include "QRePlaySlider.h"

#include <QSignalSpy>
#include <QStyle>
#include <QTest>

class tst_QRePlaySlider : public QObject
{
    Q_OBJECT
private slots:
    void valuesFromOutsideDroppedWhileHeld()
    {
        QRePlaySlider slider;
        QSignalSpy moves(&slider, &QRePlaySlider::sgnSliderMove);
        slider.setValue(30);
        QCOMPARE(slider.value(), 30);

        slider.on_sliderPressed();
        slider.setValue(60);
        QCOMPARE(slider.value(), 30);
        slider.on_sliderReleased();
        // A count of 1 also shows that the plain setValue(30) before the press sent nothing.
        QCOMPARE(moves.count(), 1);
        QCOMPARE(moves.first().first().toInt(), 30);
        QVERIFY(!slider.isHeld());
        slider.setValue(60);
        QCOMPARE(slider.value(), 60);
    }

    void clickJumpsAndSendsOnceOnRelease_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("middle") << Qt::MiddleButton;
        QTest::newRow("right") << Qt::RightButton;
    }
    void clickJumpsAndSendsOnceOnRelease()
    {
        QFETCH(Qt::MouseButton, button);
        // Declared before the slider, so the slider is destroyed first and takes itself off its
        // parent, which then does not delete it.
        QWidget host;
        QRePlaySlider slider(&host);
        slider.setGeometry(0, 0, 408, 20);
        host.resize(408, 20);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // These buttons make a press jump to the clicked point instead of moving by a page.
        QCOMPARE(slider.style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, nullptr, &slider),
                 int(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));

        QSignalSpy moves(&slider, &QRePlaySlider::sgnSliderMove);
        const QPoint threeQuarters(slider.width() * 3 / 4, slider.height() / 2);
        QTest::mousePress(&slider, button, Qt::NoModifier, threeQuarters);
        QVERIFY(slider.isHeld());
        QCOMPARE(moves.count(), 0);
        slider.setValue(5); // the position timer while the handle is held
        QTest::mouseRelease(&slider, button, Qt::NoModifier, threeQuarters);
        QCOMPARE(moves.count(), 1);
        const int sent = moves.first().first().toInt();
        // x is 408 * 3 / 4 = 306, which is 75 % of the width. Had the 5 been accepted, it would
        // have been sent instead.
        QVERIFY2(qAbs(sent - 75) <= 2, qPrintable(QString::number(sent)));
        QVERIFY(!slider.isHeld());
    }

    void styleOwnedBySlider()
    {
        auto* slider = new QRePlaySlider;
        // QWidget::setStyle() does not take ownership, so the parent is what frees the style.
        // QPointer turns null when that happens.
        QPointer<QStyle> style = slider->style();
        QCOMPARE(style->parent(), slider);
        delete slider;
        QVERIFY(style.isNull());
    }
};

QTEST_MAIN(tst_QRePlaySlider)
#include "tst_QRePlaySlider.moc"
