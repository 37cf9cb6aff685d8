/*
 * Checks the pane grid through QPaneWall's public calls and looks behind them through manager()
 * and its panes. Apart from the host test, the container is never shown and the layout is driven
 * by calling _SetGeometry directly. A SignalLog attached to the wall records what it emits, in
 * order; it is usually created or emptied after the setup steps so that only the calls under test
 * are logged.
 */
#include "GridHost.h"
#include "QPaneWall.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"
#include "QWndManager.h"
#include "PanePixels.h"
#include "SignalLog.h"

#include <QApplication>
#include <QPointer>
#include <QSet>
#include <QtTest>

using namespace PanePixels;

namespace {
const QRect kArea = Edges(0, 0, 799, 599);

// Counts over all 16 panes, which exist whatever the shown count is. It asks isHidden() and not
// isVisible(), since in a container that was never shown isVisible() would be false for every
// pane.
int VisiblePanes(QPaneWall& wall)
{
    int shown = 0;
    for (int i = 0; i < 16; ++i)
        shown += wall.manager()->pane(i)->videoWnd()->isHidden() ? 0 : 1;
    return shown;
}
}

class tst_QPaneWall : public QObject
{
    Q_OBJECT
private slots:
    void startsHiddenAndUnselected();
    void invalidGeometryShowsAndEmitsNothing();
    void setShowWndNum_data();
    void setShowWndNum();
    void setShowWndNumWaitsForLayout();
    void changeVideoWndNum();
    void changeVideoWndNumWhileMaximised();
    void getHwndBounds();
    void getHwndFollowsSwaps();
    void getWindowRect();
    void selectionIgnoredWhileMaximised();
    void relaysEverySignal_data();
    void relaysEverySignal();
    void hostResizeLaysOut();
    void deletedBeforeOrAfterContainer();
};

void tst_QPaneWall::startsHiddenAndUnselected()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    QCOMPARE(wall.GetShowWindowNum(), 4);
    QCOMPARE(wall.GetSelWndIndex(), -1);
    QVERIFY(wall.manager()->m_bGridMode);
    QCOMPARE(VisiblePanes(wall), 0);
    // Without a QObject parent the wall is not deleted by the container, so whoever creates it
    // must delete it.
    QCOMPARE(wall.parent(), nullptr);
}

void tst_QPaneWall::invalidGeometryShowsAndEmitsNothing()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    SignalLog log(&wall);
    // The right edge, 100, is left of the left edge, 500, which makes the rectangle invalid.
    wall._SetGeometry(Edges(500, 0, 100, 599));
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(VisiblePanes(wall), 0);
    wall._SetGeometry(kArea);
    QCOMPARE(log.take(), QStringList{"size"});
    QCOMPARE(VisiblePanes(wall), 4);
}

void tst_QPaneWall::setShowWndNum_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    // The count 4 is missing here because each wall starts with 4, and asking for the current
    // count returns -1 like a refusal.
    for (int accepted : {1, 6, 7, 8, 9, 13, 16})
        QTest::addRow("%d", accepted) << accepted << 0;
    QTest::newRow("current count") << 4 << -1;
    for (int refused : {0, 2, 3, 5, 10, 12, 14, 15, 17, -1, -4, 11, 116, 41})
        QTest::addRow("%d refused", refused) << refused << -1;
}

void tst_QPaneWall::setShowWndNum()
{
    QFETCH(int, count);
    QFETCH(int, result);
    QWidget container;
    QPaneWall wall(&container, 4);
    QCOMPARE(wall.SetShowWndNum(count), result);
    // A refused count leaves the starting 4 in place.
    QCOMPARE(wall.GetShowWindowNum(), result == 0 ? count : 4);
}

// The new count shows only at the next layout.
void tst_QPaneWall::setShowWndNumWaitsForLayout()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    wall._SetGeometry(kArea);
    SignalLog log(&wall);
    QCOMPARE(wall.SetShowWndNum(9), 0);
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(VisiblePanes(wall), 4);
    // The rectangle is the same as before, so a layout must not be skipped merely because the area
    // did not change.
    wall._SetGeometry(kArea);
    QCOMPARE(VisiblePanes(wall), 9);
}

void tst_QPaneWall::changeVideoWndNum()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    wall._SetGeometry(kArea);
    SignalLog log(&wall);
    wall.ChangeVideoWndNum(9);
    // Selecting pane 0 is announced before the layout, and the log keeps that order.
    QCOMPARE(log.take(), (QStringList{"focus", "size"}));
    QCOMPARE(VisiblePanes(wall), 9);
    QCOMPARE(wall.GetSelWndIndex(), 0);
    QVERIFY(wall.manager()->pane(0)->IsSelected());
    // Pane 0 already selected: only the layout.
    wall.ChangeVideoWndNum(16);
    QCOMPARE(log.take(), QStringList{"size"});
    // Refused counts change nothing.
    wall.ChangeVideoWndNum(16);
    // The 16 just above is the current count and 10 is not a supported one; neither selects nor
    // lays out anything.
    wall.ChangeVideoWndNum(10);
    QVERIFY(log.entries.isEmpty());
    QCOMPARE(wall.GetShowWindowNum(), 16);
}

void tst_QPaneWall::changeVideoWndNumWhileMaximised()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    wall._SetGeometry(kArea);
    // Maximises pane 2, which leaves it as the only pane shown.
    wall.manager()->pane(2)->ToggleMode();
    QVERIFY(!wall.manager()->m_bGridMode);
    SignalLog log(&wall);

    wall.ChangeVideoWndNum(4); // the current count: stays maximised
    QVERIFY(log.entries.isEmpty());
    QVERIFY(!wall.manager()->m_bGridMode);
    QCOMPARE(VisiblePanes(wall), 1);

    // A count that differs from the current one ends the maximised mode, and the selection moves
    // to pane 0 rather than staying with pane 2.
    wall.ChangeVideoWndNum(6);
    QVERIFY(wall.manager()->m_bGridMode);
    QCOMPARE(VisiblePanes(wall), 6);
    QCOMPARE(wall.GetSelWndIndex(), 0);
    QCOMPARE(log.take(), (QStringList{"focus", "size"}));
}

void tst_QPaneWall::getHwndBounds()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    // Valid indexes are 0 to 15 even though only four panes are shown, so -1 and 16 are the first
    // values outside on either side.
    QCOMPARE(wall.GetHWND(-1), WId(0));
    QCOMPARE(wall.GetHWND(16), WId(0));
    QSet<WId> handles;
    for (int i = 0; i < 16; ++i) {
        const WId handle = wall.GetHWND(i);
        QVERIFY(handle != 0);
        // Asking again must give the same handle, since a player may already be drawing into it.
        QCOMPARE(wall.GetHWND(i), handle);
        QCOMPARE(QWidget::find(handle), static_cast<QWidget*>(wall.manager()->pane(i)->videoWnd()));
        handles.insert(handle);
    }
    QCOMPARE(handles.size(), 16);
    // A hidden pane (12 of 4) keeps its handle through layouts.
    const WId hidden = wall.GetHWND(12);
    wall._SetGeometry(kArea);
    // Going from 4 to 16 and back shows pane 12 and hides it again.
    wall.ChangeVideoWndNum(16);
    wall.ChangeVideoWndNum(4);
    QCOMPARE(wall.GetHWND(12), hidden);
    QVERIFY(wall.manager()->pane(12)->videoWnd()->isHidden());
}

void tst_QPaneWall::getHwndFollowsSwaps()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    wall._SetGeometry(kArea);
    WId before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = wall.GetHWND(i);
    // A swap moves the surfaces between indexes: afterwards index 0 yields the handle that index 3
    // had, and the reverse, while the others stay put.
    QCOMPARE(wall.SwapWndPos(0, 3), 0);
    QCOMPARE(wall.GetHWND(0), before[3]);
    QCOMPARE(wall.GetHWND(3), before[0]);
    QCOMPARE(wall.GetHWND(1), before[1]);
    // Swapping the same pair again, with the arguments reversed, restores the first arrangement.
    QCOMPARE(wall.SwapWndPos(3, 0), 0);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(wall.GetHWND(i), before[i]);
    // Index 4 is refused while four panes are shown, although pane 4 exists and has a handle.
    QCOMPARE(wall.SwapWndPos(0, 4), -1);
    QCOMPARE(wall.SwapWndPos(-1, 0), -1);
}

void tst_QPaneWall::getWindowRect()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    wall._SetGeometry(kArea);
    QRect rect;
    QVERIFY(wall.GetWindowRect(3, rect));
    // The rectangle starts at (0, 0) and not at the pane's place in the container: pane 3's
    // surface spans 400 to 796 and 318 to 596, which gives 396 and 278 as inclusive edges.
    QCOMPARE(rect, Edges(0, 0, 396, 278));
    QVERIFY(!wall.GetWindowRect(4, rect));
    // On failure the caller's rectangle is overwritten too, so the result of the earlier call does
    // not linger in it.
    QCOMPARE(rect, Edges(0, 0, -1, -1));
    QVERIFY(!rect.isValid());
}

void tst_QPaneWall::selectionIgnoredWhileMaximised()
{
    QWidget container;
    QPaneWall wall(&container, 4);
    wall._SetGeometry(kArea);
    wall.manager()->pane(0)->ToggleMode();
    SignalLog log(&wall);
    wall.SetSelectRangeEnable(1, true);
    QVERIFY(log.entries.isEmpty());
    // The 0 comes from maximising pane 0, as nothing else selected a pane before.
    QCOMPARE(wall.GetSelWndIndex(), 0);
    // In the grid layout it selects and deselects.
    wall.manager()->pane(0)->ToggleMode();
    // Discards whatever leaving the maximised mode emitted.
    log.take();
    wall.SetSelectRangeEnable(1, true);
    QCOMPARE(wall.GetSelWndIndex(), 1);
    wall.SetSelectRangeEnable(1, false);
    QCOMPARE(wall.GetSelWndIndex(), -1);
    // One focus signal for the selection and one for the deselection.
    QCOMPARE(log.take(), (QStringList{"focus", "focus"}));
}

void tst_QPaneWall::relaysEverySignal_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");
    // The numbers differ from row to row, so a signal wired to the wrong counterpart or with its
    // arguments exchanged shows up in the text.
    QTest::newRow("sgnLeftClicked") << 0 << "left 5";
    QTest::newRow("sgnRightClicked") << 1 << "right 6";
    QTest::newRow("sgnCloseVideo") << 2 << "close 7";
    QTest::newRow("sgnScreenFoucsChanged") << 3 << "focus";
    QTest::newRow("sgnAcceptDropEvent") << 4 << "drop 8 10001";
    QTest::newRow("sgnRapidPosition") << 5 << "rapid 9 3,4";
    QTest::newRow("sgnChangeWndOrder") << 6 << "order 1 2";
    QTest::newRow("sgnVideoWndSizeChanged") << 7 << "size";
}

// Each manager signal reaches the interface's signal of the same name with its arguments.
void tst_QPaneWall::relaysEverySignal()
{
    QFETCH(int, which);
    QWidget container;
    QPaneWall wall(&container, 4);
    SignalLog log(&wall);
    QWndManager* m = wall.manager();
    switch (which) {
    case 0: emit m->sgnLeftClicked(5); break;
    case 1: emit m->sgnRightClicked(6); break;
    case 2: emit m->sgnCloseVideo(7); break;
    case 3: emit m->sgnScreenFoucsChanged(); break;
    case 4: emit m->sgnAcceptDropEvent(8, &container, QStringLiteral("10001")); break;
    case 5: emit m->sgnRapidPosition(9, QPoint(3, 4)); break;
    case 6: emit m->sgnChangeWndOrder(1, 2); break;
    case 7: emit m->sgnVideoWndSizeChanged(); break;
    }
    QFETCH(QString, expected);
    // Comparing the whole list also catches a signal that is relayed twice or sets off another
    // one.
    QCOMPARE(log.entries, QStringList{expected});
    // The log's text leaves out the source widget, so its pointer is compared separately.
    if (which == 4)
        QCOMPARE(log.lastDropSource, &container);
}

// The way the program's windows use the grid: laid out and painted by the container's handlers.
void tst_QPaneWall::hostResizeLaysOut()
{
    GridHost host(4);
    host.resize(800, 600);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(host.wall->manager()->area(), kArea);
    // Pane 3's cell is (399, 299)-(797, 597). The surface is inset by one pixel at the left, right
    // and bottom and by 19 at the top, which gives 400, 318, 796 and 596.
    QCOMPARE(host.wall->manager()->pane(3)->videoWnd()->geometry(), Edges(400, 318, 796, 596));
    host.wall->SetSelectRangeEnable(0, true);
    const QImage image = host.grab().toImage();
    // Three samples: the selection frame at pane 0's corner, the grey surface inside it, and the
    // edge of the area that no cell covers.
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(70, 255, 40));
    QCOMPARE(QColor(image.pixel(200, 200)), QColor(43, 43, 43));
    QCOMPARE(QColor(image.pixel(799, 599)), QColor(Qt::black));
    host.resize(400, 300);
    // At 400 x 300 the cell starts at (199, 149), and the same insets give 200 and 168.
    QCOMPARE(host.wall->manager()->pane(3)->videoWnd()->geometry(), Edges(200, 168, 396, 296));
}

void tst_QPaneWall::deletedBeforeOrAfterContainer()
{
    auto* container = new QWidget;
    auto* wall = new QPaneWall(container, 4);
    wall->_SetGeometry(kArea);
    QPointer<QWidget> surface = wall->manager()->pane(0)->videoWnd();
    delete wall;
    // The surfaces are deleted with the wall while the container still lives, so the container is
    // left with no stale children when it goes.
    QVERIFY(surface.isNull());
    delete container;

    container = new QWidget;
    wall = new QPaneWall(container, 4);
    // Creates a native handle first, so that the container is deleted with a surface already in
    // use.
    wall->GetHWND(0);
    delete container;
    // Nothing left to lay out or hand out, but nothing dangles either.
    QCOMPARE(wall->GetHWND(0), WId(0));
    // These calls have no result to compare; they must simply run without touching the deleted
    // surfaces.
    wall->_SetGeometry(kArea);
    wall->SetMsgOfVideoWnd(0, QStringLiteral("x"), Qt::red);
    wall->SetSelectRangeEnable(0, true);
    QRect rect;
    wall->GetWindowRect(0, rect);
    delete wall;
}

QTEST_MAIN(tst_QPaneWall)
#include "tst_QPaneWall.moc"
