/*
 * Checks the window's geometry as plain arithmetic, without creating a widget. Each row gives a
 * window size and a tab width, and For() turns them, together with the skin's rectangles, into the
 * places of the buttons, tab widget, grid and control bar.
 */
#include "QRecordManageLayout.h"

#include "FetchedData.h"

#include <QTest>

// The default skin: 1000 x 600, exit at 958,5 and switch at 920,5 (34 x 26), the bar 440 x 60.
class tst_QRecordManageLayout : public QObject
{
    Q_OBJECT
private slots:
    void layout_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("tabWidth");
        QTest::addColumn<QRect>("close");
        QTest::addColumn<QRect>("sizeSwitch");
        QTest::addColumn<QRect>("tab");
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<QPoint>("bar");
        // The grid starts at 18 + 304 + 8 = 330 and is 1000 - 330 - 19 = 651 wide. The bar starts
        // at 330 + (651 - 440) / 2 = 435, with the half pixel dropped.
        QTest::newRow("skin size") << QSize(1000, 600) << 304 << QRect(958, 5, 34, 26) << QRect(920, 5, 34, 26)
                                   << QRect(18, 45, 304, 536) << QRect(330, 45, 651, 441) << QPoint(435, 505);
        QTest::newRow("100 wider") << QSize(1100, 600) << 304 << QRect(1058, 5, 34, 26) << QRect(1020, 5, 34, 26)
                                   << QRect(18, 45, 304, 536) << QRect(330, 45, 751, 441) << QPoint(485, 505);
        // Extra height goes to the tab widget and the grid and pushes the bar down by the same 200
        // px; the buttons keep their y.
        QTest::newRow("taller") << QSize(1000, 800) << 304 << QRect(958, 5, 34, 26) << QRect(920, 5, 34, 26)
                                << QRect(18, 45, 304, 736) << QRect(330, 45, 651, 641) << QPoint(435, 705);
        // (100 - 440) / 2 truncates towards zero: -170.
        QTest::newRow("grid narrower than the bar") << QSize(449, 600) << 304 << QRect(407, 5, 34, 26)
                                                    << QRect(369, 5, 34, 26) << QRect(18, 45, 304, 536)
                                                    << QRect(330, 45, 100, 441) << QPoint(160, 505);
        // One more pixel makes the grid 652 wide, so (652 - 440) / 2 = 106 and the bar moves by a
        // whole pixel.
        QTest::newRow("odd difference") << QSize(1001, 600) << 304 << QRect(959, 5, 34, 26) << QRect(921, 5, 34, 26)
                                        << QRect(18, 45, 304, 536) << QRect(330, 45, 652, 441) << QPoint(436, 505);
        // A wider page: the grid keeps its gap to the tab widget and its margin to the right edge.
        QTest::newRow("wider tab widget") << QSize(1280, 600) << 580 << QRect(1238, 5, 34, 26)
                                          << QRect(1200, 5, 34, 26) << QRect(18, 45, 580, 536)
                                          << QRect(606, 45, 655, 441) << QPoint(713, 505);
    }
    void layout()
    {
        // The buttons shift by the window width minus the skin width of 1000: for 449 that is
        // -551, so 958 becomes 407. The tab rectangle goes in with height 535, but 536 is expected
        // at window height 600, so that height is not taken over as it is.
        const QRecordManageLayout l = QRecordManageLayout::For(fetched<QSize>("window"), 1000, QRect(958, 5, 34, 26),
                                                               QRect(920, 5, 34, 26),
                                                               QRect(18, 45, fetched<int>("tabWidth"), 535),
                                                               QSize(440, 60));
        QCOMPARE(l.closeButton, fetched<QRect>("close"));
        QCOMPARE(l.switchButton, fetched<QRect>("sizeSwitch"));
        QCOMPARE(l.tabWidget, fetched<QRect>("tab"));
        QCOMPARE(l.grid, fetched<QRect>("grid"));
        QCOMPARE(l.controlBar, fetched<QPoint>("bar"));
    }
};

QTEST_GUILESS_MAIN(tst_QRecordManageLayout)
#include "tst_QRecordManageLayout.moc"
