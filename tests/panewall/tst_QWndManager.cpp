/*
 * Drives a manager of 16 panes through layout, selection, maximising, swapping and drops.
 * Simulated input goes to a pane, the pane reports an action, and the manager updates its
 * selection or layout and emits its own signals, which SignalLog keeps as short strings in the
 * order they arrive. The manager keeps a selected index apart from the panes' selected flags, and
 * the two may differ while one pane is maximised or after a swap. Nothing is laid out until a
 * valid area has been given.
 */
#include "ButtonEx.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"
#include "QWndManager.h"
#include "PanePixels.h"
#include "SignalLog.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QtTest>

using namespace PanePixels;

namespace {
// The edges are inclusive, so this is 800 x 600, but cell sizes are worked out from right - left
// and bottom - top, that is 799 and 599.
const QRect kArea = Edges(0, 0, 799, 599);
// Compared exactly, so it must match the colour the manager draws its selection frame with.
const QColor kFrame(70, 255, 40);
const QRgb kBlack = qRgb(0, 0, 0);

// A container with a laid-out grid of count panes over the 800 x 600 area.
struct Grid {
    // The area is set here, before a test attaches its log, so the "size" signal of this first
    // layout is not among the recorded entries.
    explicit Grid(int count)
        : manager(&container, count)
    {
        container.resize(800, 600);
        manager.UpdateSubWndGeometry(kArea);
    }
    // Looks the pane up anew on each call. After a swap the same index gives a different object,
    // so tests that follow one pane keep its pointer.
    QSinglePlayMnger* pane(int i) const { return manager.pane(i); }
    // What the container paints on its own: the black area and the selection frame.
    QImage Paint()
    {
        // Starting from white makes an area the manager fails to fill stand out from its black.
        // The child widgets are not drawn, so they cannot hide the frame.
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        manager.OnPaintSubWnd(painter);
        return image;
    }
    // Must stay declared before the manager: members are built in this order, so the manager
    // receives a finished widget, and they are destroyed in reverse, so the manager goes while its
    // container still exists.
    QWidget container;
    QWndManager manager;
};

}

class tst_QWndManager : public QObject
{
    Q_OBJECT
private slots:
    void calcPageRect_data();
    void calcPageRect();
    void cellsTileTheAreaForEveryCount();
    void gridLayoutPlacesPanes();
    void invalidAreaShowsAndEmitsNothing();
    void leftClickTogglesSelection();
    void rightClickAndCloseSelectFirst();
    void sitFlagPressReportsRapidPosition();
    void maximiseAndRestore();
    void maximiseIgnoredInSingleAndRestoreInGrid();
    void autoNextWindow_data();
    void autoNextWindow();
    void selectionFrame();
    void noFrameForOnePane();
    void swapInGrid();
    void swapRefusesOutOfRange_data();
    void swapRefusesOutOfRange();
    void swapWhileMaximised();
    void drops();
    void indexRules();
    void countIsClamped();
};

void tst_QWndManager::calcPageRect_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<QRect>("cell");
    // 800 x 600: 799 / g by 599 / g cells.
    QTest::newRow("1: 0") << kArea << 0 << 1 << Edges(0, 0, 798, 598);
    // The side g is 2, so a cell is 799 / 2 = 399 by 599 / 2 = 299 pixels. Pane 3 sits in column
    // 1, row 1 and starts at (399, 299). The pixels lost to the division stay unused at the right
    // and bottom.
    QTest::newRow("4: 0") << kArea << 0 << 4 << Edges(0, 0, 398, 298);
    QTest::newRow("4: 3") << kArea << 3 << 4 << Edges(399, 299, 797, 597);
    // The side is 3 with cells of 266 x 199. Pane 0 takes 2 x 2 cells, 532 x 398; panes 1 and 2
    // stand to its right and the rest fill the bottom row, so pane 2 is in column 2, row 1.
    QTest::newRow("6: 0 spans 2") << kArea << 0 << 6 << Edges(0, 0, 531, 397);
    QTest::newRow("6: 2") << kArea << 2 << 6 << Edges(532, 199, 797, 397);
    QTest::newRow("6: 5") << kArea << 5 << 6 << Edges(532, 398, 797, 596);
    // The side is 4 with cells of 199 x 149. Panes 0 to 2 take a quarter each, and panes 3 to 6
    // share the fourth quarter as single cells.
    QTest::newRow("7: 1 spans 2") << kArea << 1 << 7 << Edges(398, 0, 795, 297);
    QTest::newRow("7: 2 spans 2") << kArea << 2 << 7 << Edges(0, 298, 397, 595);
    QTest::newRow("7: 6") << kArea << 6 << 7 << Edges(597, 447, 795, 595);
    // Pane 0 takes 3 x 3 of the 4 x 4 cells, 597 x 447. Panes 1 to 3 go down the right column and
    // panes 4 to 7 along the bottom row, so the numbering jumps back to the left edge at 4.
    QTest::newRow("8: 0 spans 3") << kArea << 0 << 8 << Edges(0, 0, 596, 446);
    QTest::newRow("8: 3") << kArea << 3 << 8 << Edges(597, 298, 795, 446);
    QTest::newRow("8: 4") << kArea << 4 << 8 << Edges(0, 447, 198, 595);
    QTest::newRow("9: 8") << kArea << 8 << 9 << Edges(532, 398, 797, 596);
    // Two large panes share the upper half; the eight small ones fill rows 2 and 3 from the left,
    // so pane 2 starts at y = 2 x 149 = 298.
    QTest::newRow("10: 1 spans 2") << kArea << 1 << 10 << Edges(398, 0, 795, 297);
    QTest::newRow("10: 2") << kArea << 2 << 10 << Edges(0, 298, 198, 446);
    QTest::newRow("10: 9") << kArea << 9 << 10 << Edges(597, 447, 795, 595);
    QTest::newRow("12: 11 in a 4x4 grid") << kArea << 11 << 12 << Edges(597, 298, 795, 446);
    QTest::newRow("13: 4") << kArea << 4 << 13 << Edges(0, 149, 198, 297);
    // The large pane sits in the middle, over columns 1 and 2 of rows 1 and 2. The small panes are
    // numbered row by row around it: 4 to its left, 6 to its right, then 7 and 8 in the next row.
    QTest::newRow("13: 5 spans 2") << kArea << 5 << 13 << Edges(199, 149, 596, 446);
    QTest::newRow("13: 6") << kArea << 6 << 13 << Edges(597, 149, 795, 297);
    QTest::newRow("13: 8") << kArea << 8 << 13 << Edges(597, 298, 795, 446);
    QTest::newRow("13: 12") << kArea << 12 << 13 << Edges(597, 447, 795, 595);
    QTest::newRow("16: 15") << kArea << 15 << 16 << Edges(597, 447, 795, 595);
    // The area is 400 x 300, so cells are 399 / 2 = 199 by 299 / 2 = 149, and pane 3 starts at (10
    // + 199, 20 + 149) = (209, 169).
    QTest::newRow("offset area") << Edges(10, 20, 409, 319) << 3 << 4 << Edges(209, 169, 407, 317);
    // Outside 0 to count - 1 the result is a null rectangle, not the area that was passed in. The
    // row with count 0 also shows that the side is never used as a divisor of zero.
    QTest::newRow("index = count") << kArea << 4 << 4 << QRect();
    QTest::newRow("index negative") << kArea << -1 << 4 << QRect();
    QTest::newRow("count 0") << kArea << 0 << 0 << QRect();
}

void tst_QWndManager::calcPageRect()
{
    QFETCH(QRect, area);
    QFETCH(int, index);
    QFETCH(int, count);
    // The rectangle is both input and output: the area goes in and is overwritten with the cell,
    // so it needs a fresh copy for each call.
    QRect rect = area;
    QWndManager::CalcPageRect(rect, index, count);
    QTEST(rect, "cell");
}

// Every layout of 1 to 16 panes gives each pane a non-empty cell inside the area, and no two
// cells overlap.
void tst_QWndManager::cellsTileTheAreaForEveryCount()
{
    // Covers the counts that the table above leaves out, such as 5 and 11.
    for (int count = 1; count <= 16; ++count) {
        QList<QRect> cells;
        for (int i = 0; i < count; ++i) {
            QRect cell = kArea;
            QWndManager::CalcPageRect(cell, i, count);
            QVERIFY2(cell.isValid() && kArea.contains(cell), qPrintable(QStringLiteral("count %1 pane %2").arg(count).arg(i)));
            // Comparing with the cells collected so far tests each pair once. qAsConst keeps the
            // loop from detaching the list.
            for (const QRect& other : qAsConst(cells))
                QVERIFY2(!cell.intersects(other), qPrintable(QStringLiteral("count %1 pane %2").arg(count).arg(i)));
            cells << cell;
        }
    }
}

void tst_QWndManager::gridLayoutPlacesPanes()
{
    QWidget container;
    QWndManager manager(&container, 4);
    SignalLog log(&manager);
    QCOMPARE(manager.ResizePerSubWnd(-1), -1); // no area yet
    manager.UpdateSubWndGeometry(kArea);
    QCOMPARE(log.take(), QStringList{"size"});
    // Cells shrunk by one pixel; the surface below the 18-pixel strip.
    QCOMPARE(manager.pane(0)->videoWnd()->geometry(), Edges(1, 19, 397, 297));
    QCOMPARE(manager.pane(0)->titleLabel()->geometry(), Edges(6, 2, 366, 19));
    QCOMPARE(manager.pane(3)->videoWnd()->geometry(), Edges(400, 318, 796, 596));
    for (int i = 0; i < 16; ++i) {
        // The container is never shown, so isVisible() would be false for each pane. isHidden()
        // reads the widget's own flag and still tells shown panes from hidden ones.
        QCOMPARE(manager.pane(i)->videoWnd()->isHidden(), i >= 4);
        if (i >= 4)
            QCOMPARE(manager.pane(i)->videoWnd()->geometry(), QRect(0, 0, 1, 1));
    }
    QRect rect;
    QVERIFY(manager.GetWindowRect(0, rect));
    // The rectangle has the surface's size but starts at (0, 0): 1 to 397 is 397 wide and 19 to
    // 297 is 279 high.
    QCOMPARE(rect, Edges(0, 0, 396, 278));
}

void tst_QWndManager::invalidAreaShowsAndEmitsNothing()
{
    QWidget container;
    QWndManager manager(&container, 4);
    SignalLog log(&manager);
    // The right edge lies left of the left edge, which makes the area invalid.
    manager.UpdateSubWndGeometry(Edges(100, 0, 50, 599));
    QVERIFY(log.entries.isEmpty());
    for (int i = 0; i < 16; ++i)
        QVERIFY(manager.pane(i)->videoWnd()->isHidden());
    // An invalid area later keeps the last valid one.
    manager.UpdateSubWndGeometry(kArea);
    manager.UpdateSubWndGeometry(Edges(0, 600, 799, 0));
    QCOMPARE(manager.area(), kArea);
}

void tst_QWndManager::leftClickTogglesSelection()
{
    Grid grid(4);
    SignalLog log(&grid.manager);
    QVideoWnd* surface = grid.pane(1)->videoWnd();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 20));
    // The selection changes before the click is reported, so a receiver of the click already reads
    // the new index.
    QCOMPARE(log.take(), (QStringList{"focus", "left 1"}));
    QCOMPARE(grid.manager.GetSelWindowIndex(), 1);
    QVERIFY(grid.pane(1)->IsSelected());
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 20));
    // The second click clears the selection. That too is a change of focus, so the same two
    // signals come with the index at -1.
    QCOMPARE(log.take(), (QStringList{"focus", "left 1"}));
    QCOMPARE(grid.manager.GetSelWindowIndex(), -1);
    // Another pane takes the selection over.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(grid.pane(2)->videoWnd(), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(grid.manager.GetSelWindowIndex(), 2);
    QVERIFY(!grid.pane(1)->IsSelected());
    QVERIFY(grid.pane(2)->IsSelected());
}

void tst_QWndManager::rightClickAndCloseSelectFirst()
{
    Grid grid(4);
    SignalLog log(&grid.manager);
    QTest::mouseClick(grid.pane(3)->videoWnd(), Qt::RightButton, {}, QPoint(20, 20));
    // Unlike a left click, a right click never deselects: it selects the pane if needed and then
    // reports.
    QCOMPARE(log.take(), (QStringList{"focus", "right 3"}));
    // Already selected: no second focus change.
    QTest::mouseClick(grid.pane(3)->videoWnd(), Qt::RightButton, {}, QPoint(20, 20));
    QCOMPARE(log.take(), QStringList{"right 3"});
    // Closing selects the pane first as well, so a receiver that asks for the selected index finds
    // the pane being closed.
    QTest::mouseClick(grid.pane(2)->closeButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(log.take(), (QStringList{"focus", "close 2"}));
    QCOMPARE(grid.manager.GetSelWindowIndex(), 2);
}

void tst_QWndManager::sitFlagPressReportsRapidPosition()
{
    Grid grid(4);
    SignalLog log(&grid.manager);
    // The sit flag is set through the manager by index, but it is the pane that reads it when
    // pressed.
    QVERIFY(grid.manager.SetSelectWndSitState(1, true));
    QTest::mouseClick(grid.pane(1)->videoWnd(), Qt::LeftButton, {}, QPoint(30, 40));
    // One press makes the pane report two actions. The manager answers the first by selecting the
    // pane, which is why the next press reports a position only and does not toggle the selection
    // off.
    QCOMPARE(log.take(), (QStringList{"focus", "left 1", "rapid 1 30,40"}));
    // Selected now: the press only positions, the selection stays.
    QTest::mouseClick(grid.pane(1)->videoWnd(), Qt::LeftButton, {}, QPoint(7, 8));
    QCOMPARE(log.take(), QStringList{"rapid 1 7,8"});
    QCOMPARE(grid.manager.GetSelWindowIndex(), 1);
}

void tst_QWndManager::maximiseAndRestore()
{
    Grid grid(4);
    SignalLog log(&grid.manager);
    // Does what the full screen button does: the pane reports maximise and flips its own mode, and
    // the manager lays out that pane alone.
    grid.pane(2)->ToggleMode();
    QCOMPARE(log.take(), (QStringList{"size", "focus"}));
    QVERIFY(!grid.manager.m_bGridMode);
    QCOMPARE(grid.manager.GetSelWindowIndex(), 2);
    // The index names the maximised pane while its flag is cleared. The flag is what would bring
    // the frame, and a single pane gets none.
    QVERIFY(!grid.pane(2)->IsSelected());
    // A maximised pane gets the whole area without the one-pixel shrink, so only the 18-pixel
    // strip is taken off the surface.
    QCOMPARE(grid.pane(2)->videoWnd()->geometry(), Edges(0, 18, 799, 599));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(grid.pane(i)->videoWnd()->isHidden(), i != 2);
    QVERIFY(!AnyPixel(grid.Paint(), kFrame));

    // A left click in the single-pane layout only reports.
    QTest::mouseClick(grid.pane(2)->videoWnd(), Qt::LeftButton, {}, QPoint(9, 9));
    // Neither "focus" nor a toggle: deselecting here would lose the index of the pane on show.
    QCOMPARE(log.take(), QStringList{"left 2"});

    grid.pane(2)->ToggleMode();
    QCOMPARE(log.take(), QStringList{"size"}); // the selected index stays 2
    QVERIFY(grid.manager.m_bGridMode);
    // Restoring sets the flag again from the index that was kept, so the frame returns with the
    // grid.
    QVERIFY(grid.pane(2)->IsSelected());
    QCOMPARE(grid.pane(2)->videoWnd()->geometry(), Edges(1, 318, 397, 596));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(grid.pane(i)->videoWnd()->isHidden(), i >= 4);
    // Pane 2 is in column 0, row 1, so its cell is (0, 299, 398, 597), and the ring follows the
    // cell's outermost pixels, just outside the pane itself.
    QVERIFY(RingIs(grid.Paint(), Edges(0, 299, 398, 597), kFrame));
}

// The mode toggle of a pane is its own: a pane flipped to "maximised" while the grid went back to
// its grid layout by other means asks for a restore first, which the grid layout ignores.
void tst_QWndManager::maximiseIgnoredInSingleAndRestoreInGrid()
{
    Grid grid(4);
    SignalLog log(&grid.manager);
    grid.pane(1)->ToggleMode(); // maximise
    log.take();
    // Sent directly, so pane 0 reports the action without flipping its own mode. The manager must
    // not change the maximised pane while it is in the single-pane layout.
    grid.pane(0)->SendActionSignal(ActiveMaximize); // hidden pane: ignored
    QCOMPARE(grid.manager.GetSelWindowIndex(), 1);
    grid.manager.SetShowWindowNum(9);
    // Brings back the grid without telling pane 1, whose mode still says that its next toggle is a
    // restore.
    grid.manager.UpdateSubWndGeometryWithEvent();
    QVERIFY(grid.manager.m_bGridMode);
    log.take();
    // The action has no effect on the manager, but the pane flips its mode all the same, so the
    // two agree again and the next toggle maximises.
    grid.pane(1)->ToggleMode(); // restore, ignored in the grid layout
    QVERIFY(log.entries.isEmpty());
    QVERIFY(grid.manager.m_bGridMode);
    grid.pane(1)->ToggleMode(); // maximise
    QVERIFY(!grid.manager.m_bGridMode);
}

void tst_QWndManager::autoNextWindow_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<int>("expected");
    // From -1 the next index is 0, so an empty selection starts at the first pane. At 3 of 4
    // panes, or with one pane maximised, the index stays put.
    QTest::newRow("none selected") << -1 << false << 0;
    QTest::newRow("from 1") << 1 << false << 2;
    QTest::newRow("last pane: no wrap") << 3 << false << 3;
    QTest::newRow("maximised") << 1 << true << 1;
}

void tst_QWndManager::autoNextWindow()
{
    QFETCH(int, selected);
    QFETCH(bool, maximised);
    Grid grid(4);
    if (selected >= 0)
        grid.manager.SetSelectRangeEnable(selected, true);
    // Needs a selected pane, so a row must not combine maximised with -1.
    if (maximised)
        grid.pane(selected)->ToggleMode();
    // Attached after the set-up, whose own focus and size signals would otherwise be counted.
    SignalLog log(&grid.manager);
    grid.manager.AutoNextWindow();
    QTEST(grid.manager.GetSelWindowIndex(), "expected");
    QFETCH(int, expected);
    // The signal is expected only when the index has moved; staying on the last pane is silent.
    QCOMPARE(log.entries, expected == selected ? QStringList() : QStringList{"focus"});
}

void tst_QWndManager::selectionFrame()
{
    Grid grid(4);
    QImage image = grid.Paint();
    QVERIFY(!AnyPixel(image, kFrame));
    // Two cells of 399 end at x = 797, so this corner belongs to no cell and still has to be
    // painted black.
    QCOMPARE(image.pixel(799, 599), kBlack);
    QCOMPARE(image.pixel(400, 300), kBlack);

    grid.manager.SetSelectRangeEnable(0, true);
    image = grid.Paint();
    QVERIFY(RingIs(image, Edges(0, 0, 398, 298), kFrame));
    // The frame is one pixel thick, so its inner neighbour is black. The pixels just past the
    // right and bottom edges, at 399 and 299, are black too.
    QCOMPARE(image.pixel(1, 1), kBlack);
    QCOMPARE(image.pixel(399, 0), kBlack);
    QCOMPARE(image.pixel(0, 299), kBlack);

    // Selecting pane 3 takes the selection from pane 0, so the old frame must be gone from the
    // next painting.
    grid.manager.SetSelectRangeEnable(3, true);
    image = grid.Paint();
    QVERIFY(RingIs(image, Edges(399, 299, 797, 597), kFrame));
    QCOMPARE(image.pixel(0, 0), kBlack);
    QCOMPARE(image.pixel(798, 598), kBlack);
}

void tst_QWndManager::noFrameForOnePane()
{
    Grid grid(1);
    grid.manager.SetSelectRangeEnable(0, true);
    // The selection itself works with one pane; just the frame is left out.
    QCOMPARE(grid.manager.GetSelWindowIndex(), 0);
    QVERIFY(!AnyPixel(grid.Paint(), kFrame));
}

void tst_QWndManager::swapInGrid()
{
    Grid grid(4);
    // Pointers taken before the swap, to tell the objects from the indexes they hold.
    QSinglePlayMnger* first = grid.pane(0);
    QSinglePlayMnger* last = grid.pane(3);
    grid.manager.SetVideoWndTitle(0, QStringLiteral("Gate"));
    grid.manager.SetMsgOfVideoWnd(0, QStringLiteral("Connecting"), Qt::red);
    grid.manager.SetSelectRangeEnable(0, true);
    SignalLog log(&grid.manager);
    // The pane objects trade places in the manager and are given new indexes and cells. Title and
    // message belong to the object, so they move with it and nothing is copied. In the grid layout
    // no signal tells of this.
    QCOMPARE(grid.manager.ChangeWndPos(0, 3), 0);
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(grid.pane(0), last);
    QCOMPARE(grid.pane(3), first);
    QCOMPARE(first->GetIndex(), 3);
    QCOMPARE(last->GetIndex(), 0);
    QCOMPARE(first->videoWnd()->geometry(), Edges(400, 318, 796, 596));
    QCOMPARE(last->videoWnd()->geometry(), Edges(1, 19, 397, 297));
    QCOMPARE(first->GetTitle(), QStringLiteral("Gate"));
    QCOMPARE(first->videoWnd()->message(), QStringLiteral("Connecting"));
    // The index stays, but both flags are cleared: no frame until a pane is selected again.
    QCOMPARE(grid.manager.GetSelWindowIndex(), 0);
    QVERIFY(!first->IsSelected());
    QVERIFY(!AnyPixel(grid.Paint(), kFrame));
    // A press on the moved pane reports its new index.
    QTest::mouseClick(first->videoWnd(), Qt::RightButton, {}, QPoint(5, 5));
    // "focus" appears because pane 3 was not the selected index, which was still 0.
    QCOMPARE(log.take(), (QStringList{"focus", "right 3"}));
}

void tst_QWndManager::swapRefusesOutOfRange_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::newRow("negative") << -1 << 2;
    // Pane 4 exists, since there are always 16, but it is not part of a layout of 4. The limit is
    // the shown count.
    QTest::newRow("beyond count") << 0 << 4;
    QTest::newRow("beyond panes") << 16 << 1;
}

void tst_QWndManager::swapRefusesOutOfRange()
{
    QFETCH(int, a);
    QFETCH(int, b);
    Grid grid(4);
    QSinglePlayMnger* before[16];
    // Remembers the whole order, so a swap that was refused but half done would be noticed.
    for (int i = 0; i < 16; ++i)
        before[i] = grid.pane(i);
    QCOMPARE(grid.manager.ChangeWndPos(a, b), -1);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(grid.pane(i), before[i]);
}

// A swap in the single-pane layout keeps the maximised pane the only one shown, over the whole
// area, and the selected index follows it.
void tst_QWndManager::swapWhileMaximised()
{
    Grid grid(4);
    QSinglePlayMnger* shown = grid.pane(2);
    shown->ToggleMode();
    SignalLog log(&grid.manager);

    QCOMPARE(grid.manager.ChangeWndPos(2, 0), 0);
    // The selected index changes from 2 to 0, which gives "focus", and the layout is then done
    // again, which gives "size".
    QCOMPARE(log.take(), (QStringList{"focus", "size"}));
    QCOMPARE(grid.manager.GetSelWindowIndex(), 0);
    QCOMPARE(grid.pane(0), shown);
    QVERIFY(!grid.manager.m_bGridMode);
    QCOMPARE(shown->videoWnd()->geometry(), Edges(0, 18, 799, 599));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(grid.pane(i)->videoWnd()->isHidden(), grid.pane(i) != shown);

    // Two hidden panes: the shown one and the selection stay.
    QCOMPARE(grid.manager.ChangeWndPos(1, 3), 0);
    // The layout is done again even though neither pane is on show, but the index does not move
    // and so there is no "focus".
    QCOMPARE(log.take(), QStringList{"size"});
    QCOMPARE(grid.manager.GetSelWindowIndex(), 0);
    QVERIFY(grid.pane(1)->videoWnd()->isHidden());
    QVERIFY(grid.pane(3)->videoWnd()->isHidden());

    // Restoring lays out the grid with the swapped order.
    shown->ToggleMode();
    QVERIFY(grid.manager.m_bGridMode);
    // The pane was maximised from index 2 but returns to the first cell, because its index is now
    // 0.
    QCOMPARE(shown->videoWnd()->geometry(), Edges(1, 19, 397, 297));
    QVERIFY(shown->IsSelected());
}

void tst_QWndManager::drops()
{
    Grid grid(4);
    SignalLog log(&grid.manager);
    QVideoWnd* source = grid.pane(1)->videoWnd();
    QVideoWnd* target = grid.pane(3)->videoWnd();
    // The press records pane 1 as the one being dragged; the drop itself starts no drag.
    QTest::mouseClick(source, Qt::LeftButton, {}, QPoint(5, 5));
    log.take();
    QMimeData empty;
    target->HandleDrop(source, &empty);
    // The manager passes on source and target and leaves the order as it is. A receiver that wants
    // the swap has to call ChangeWndPos.
    QCOMPARE(log.take(), QStringList{"order 1 3"});
    QCOMPARE(grid.pane(3)->videoWnd(), target); // the manager swaps nothing itself

    source->HandleDrop(source, &empty);
    QVERIFY(log.entries.isEmpty());

    QLabel tree(&grid.container);
    QMimeData text;
    text.setText(QStringLiteral("20003"));
    target->HandleDrop(&tree, &text);
    QCOMPARE(log.take(), QStringList{"drop 3 20003"});
    QCOMPARE(log.lastDropSource, static_cast<QWidget*>(&tree));
    // A null source stands for another application. The drop is reported in the same way, with no
    // widget to name.
    target->HandleDrop(nullptr, &text);
    QCOMPARE(log.take(), QStringList{"drop 3 20003"});
    QCOMPARE(log.lastDropSource, nullptr);
}

void tst_QWndManager::indexRules()
{
    Grid grid(4);
    // Titles, messages, sit flags and handles reach every pane, also hidden ones.
    grid.manager.SetVideoWndTitle(12, QStringLiteral("Yard"));
    QCOMPARE(grid.pane(12)->GetTitle(), QStringLiteral("Yard"));
    grid.manager.SetMsgOfVideoWnd(15, QStringLiteral("x"), Qt::red);
    QCOMPARE(grid.pane(15)->videoWnd()->message(), QStringLiteral("x"));
    grid.manager.ClearMsgOfVideoWnd(15);
    // The text is empty at once, with no paint in between, so this also holds for a hidden pane.
    QVERIFY(grid.pane(15)->videoWnd()->message().isEmpty());
    // Indexes outside 0 to 15 are ignored by the calls that return nothing; the sit flag calls
    // answer false.
    grid.manager.SetVideoWndTitle(16, QStringLiteral("none"));
    grid.manager.SetMsgOfVideoWnd(-1, QStringLiteral("none"), Qt::red);
    QVERIFY(grid.manager.SetSelectWndSitState(15, true));
    QVERIFY(grid.manager.GetSelectWndSitState(15));
    QVERIFY(!grid.manager.SetSelectWndSitState(16, true));
    QVERIFY(!grid.manager.GetSelectWndSitState(-1));
    QVERIFY(!grid.manager.GetSelectWndSitState(16));
    // Rectangles and selection only within the pane count.
    QRect rect(1, 2, 3, 4);
    QVERIFY(!grid.manager.GetWindowRect(4, rect));
    QCOMPARE(rect, Edges(0, 0, -1, -1));
    SignalLog log(&grid.manager);
    grid.manager.SetSelectRangeEnable(4, true);
    grid.manager.SetSelectRangeEnable(-1, true);
    grid.manager.UpdateOneWindow(12);
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(grid.manager.GetSelWindowIndex(), -1);
}

// A count outside 1..16 never lays out more panes than exist.
void tst_QWndManager::countIsClamped()
{
    QWidget container;
    // 40 becomes 16 and 0 becomes 1, so the count can be used as a loop limit over the panes and
    // as a divisor.
    QWndManager manager(&container, 40);
    QCOMPARE(manager.GetShowWindowNum(), 16);
    manager.SetShowWindowNum(0);
    QCOMPARE(manager.GetShowWindowNum(), 1);
    manager.UpdateSubWndGeometry(kArea);
    QVERIFY(!manager.pane(0)->videoWnd()->isHidden());
    QVERIFY(manager.pane(1)->videoWnd()->isHidden());
}

QTEST_MAIN(tst_QWndManager)
#include "tst_QWndManager.moc"
