#include "QWiderForm.h"

#include "QDlgSkin.h"

#include <QGroupBox>
#include <QPushButton>
#include <QtTest>

// A fixed form shown wider than it was laid out: its right-edge controls move with the edge, its
// table's group stretches, and back at the form's width everything is where the form put it.
class tst_QWiderForm : public QObject
{
    Q_OBJECT
private slots:
    void rightEdgeFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("okLeft");
        QTest::addColumn<int>("groupWidth");
        QTest::newRow("the form's width") << 800 << 610 << 495;
        QTest::newRow("wider") << 1000 << 810 << 695;
        QTest::newRow("narrower keeps the form") << 700 << 610 << 495;
    }
    void rightEdgeFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, okLeft);
        QFETCH(int, groupWidth);
        QDlgSkin window;
        window.resize(800, 600);
        auto* ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setGeometry(610, 550, 74, 32);
        auto* group = new QGroupBox(&window);
        group->setGeometry(280, 100, 495, 344);
        QWiderForm::Follow(&window, {ok}, {group});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.resize(width + 150, 600); // a size between leaves nothing behind
        QTRY_COMPARE(window.width(), width + 150);
        window.resize(width, 600);
        QTRY_COMPARE(window.width(), width);
        QCOMPARE(ok->geometry(), QRect(okLeft, 550, 74, 32));
        QCOMPARE(group->geometry(), QRect(280, 100, groupWidth, 344));
        QCOMPARE(window.mask().boundingRect().width(), width);
    }
};

QTEST_MAIN(tst_QWiderForm)
#include "tst_QWiderForm.moc"
