#include "QCentredMessageBox.h"
#include "QCommon.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

// Where the box that ShowMsgInfo shows for the widget stands once it is on screen; it is then closed.
QRect shownBoxGeometry(QWidget* speaksFor)
{
    QRect seen;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
            return;
        timer.stop();
        seen = box->geometry();
        box->close();
    });
    timer.start(10);
    QCommon::ShowMsgInfo(speaksFor, QStringLiteral("The trade type is empty!"), QCommon::MsgOk | QCommon::MsgCancel);
    return seen;
}

std::unique_ptr<QDialog> frameless(const QRect& geometry)
{
    auto window = std::make_unique<QDialog>();
    window->setWindowFlags(Qt::FramelessWindowHint);
    window->setGeometry(geometry);
    return window;
}

} // namespace

class tst_QCentredMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void cornerCentresAndStaysOnTheScreen_data()
    {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("corner");
        const QRect screen(0, 0, 1920, 1080);
        QTest::newRow("middle") << QRect(300, 200, 800, 600) << QSize(200, 100) << screen << QPoint(600, 450);
        QTest::newRow("odd sizes") << QRect(0, 0, 801, 601) << QSize(200, 101) << screen << QPoint(300, 250);
        QTest::newRow("window off the right edge")
            << QRect(1800, 200, 400, 300) << QSize(300, 100) << screen << QPoint(1620, 300);
        QTest::newRow("window above the top") << QRect(100, -500, 400, 600) << QSize(300, 200) << screen
                                              << QPoint(150, 0);
        QTest::newRow("box larger than the area")
            << QRect(0, 0, 400, 300) << QSize(2000, 1200) << screen << QPoint(0, 0);
        QTest::newRow("area beside the panel")
            << QRect(0, 0, 200, 200) << QSize(300, 100) << QRect(60, 0, 1860, 1080) << QPoint(60, 50);
        QTest::newRow("no screen") << QRect(-400, 0, 200, 200) << QSize(100, 100) << QRect() << QPoint(-350, 50);
    }
    void cornerCentresAndStaysOnTheScreen()
    {
        QFETCH(QRect, window);
        QFETCH(QSize, box);
        QFETCH(QRect, available);
        QFETCH(QPoint, corner);
        QCOMPARE(QCentredMessageBox::CentredOn(window, box, available), corner);
    }

    // The shown box over the window it speaks for: a shown frameless window, or a dialog that is
    // still hidden (filling itself before it is shown) and speaks through its shown owner.
    void shownBoxIsCentredOnItsWindow_data()
    {
        QTest::addColumn<bool>("throughHiddenChild");
        QTest::newRow("shown window") << false;
        QTest::newRow("hidden dialog of a shown window") << true;
    }
    void shownBoxIsCentredOnItsWindow()
    {
        QFETCH(bool, throughHiddenChild);
        auto window = frameless(QRect(700, 300, 900, 640));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto* hidden = new QDialog(window.get());
        hidden->setGeometry(0, 0, 300, 200);
        const QRect box = shownBoxGeometry(throughHiddenChild ? hidden : window.get());
        QVERIFY(!box.isEmpty());
        QVERIFY2(qAbs(box.center().x() - window->geometry().center().x()) <= 1 &&
                     qAbs(box.center().y() - window->geometry().center().y()) <= 1,
                 qPrintable(QStringLiteral("box at %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    }
};

QTEST_MAIN(tst_QCentredMessageBox)
#include "tst_QCentredMessageBox.moc"
