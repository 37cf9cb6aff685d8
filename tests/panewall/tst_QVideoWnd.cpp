/*
 * Checks the video surface inside a pane: what it paints, how it sorts drops by their source, and
 * which mouse events it turns into actions. Painting is judged from grabbed images by looking for
 * pixels that differ from the grey background. Drops and mouse events are sent to the surface, and
 * the results are read from the owning pane's sgnChildActive signal. The number of the last pane
 * pressed is static and shared by all surfaces, so tests that depend on it set it first.
 */
#include "PanePixels.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QtTest>

namespace {
// The comparison is exact, so this must equal the colour the surface fills itself with; otherwise
// each row would count as inked.
const QColor kGrey(43, 43, 43);

// Rows of the image holding any pixel that is not the surface grey.
QList<int> InkedRows(const QImage& image)
{
    // Rows come out in ascending order and each at most once, because the inner loop stops at its
    // first differing pixel. Bands relies on both.
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!PanePixels::Is(image, x, y, kGrey)) {
                rows << y;
                break;
            }
    return rows;
}

// Number of separate bands of consecutive inked rows.
int Bands(const QList<int>& rows)
{
    // A band starts at the first row and wherever a row does not follow its predecessor directly:
    // rows 10, 11, 12, 20, 21 give 2 bands, an empty list gives 0.
    int bands = 0;
    for (int i = 0; i < rows.size(); ++i)
        if (i == 0 || rows[i] != rows[i - 1] + 1)
            ++bands;
    return bands;
}

// Keeps the action together with its payload, whose type depends on the action: PaneOuterDrop for
// an outer drop, PaneSwapDrop for a swap.
struct Recorded {
    _ActiveType type;
    QVariant payload;
};
}

class tst_QVideoWnd : public QObject
{
    Q_OBJECT
private slots:
    void messageFont_data();
    void messageFont();
    void paintsGreyAndCentredMessage();
    void lineBreakGivesTwoLines();
    void clearedMessageLeavesPlainGrey();
    void classifyDrop_data();
    void classifyDrop();
    void dropFromAnotherApplication();
    void dropFromAnotherWidgetKeepsSource();
    void swapDropNamesBothPanes();
    void otherMouseRules();
    void doubleClickFlipsMode();
};

void tst_QVideoWnd::messageFont_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expected");
    // The point size is the height divided by 12 in whole numbers: 240 / 12 = 20. From 11 down the
    // result is 0, which is no usable font size, so the base font's size stays.
    QTest::newRow("240 px") << 240 << 20;
    QTest::newRow("12 px") << 12 << 1;
    QTest::newRow("11 px keeps size") << 11 << 17;
    QTest::newRow("0 px keeps size") << 0 << 17;
}

void tst_QVideoWnd::messageFont()
{
    QFETCH(int, height);
    QFont base;
    // 17 is none of the computed results, so a row expecting it shows that the size was left
    // alone.
    base.setPointSize(17);
    QTEST(QVideoWnd::MessageFont(base, height).pointSize(), "expected");
}

void tst_QVideoWnd::paintsGreyAndCentredMessage()
{
    QWidget container;
    QSinglePlayMnger pane(&container, 0);
    QVideoWnd* surface = pane.videoWnd();
    surface->setGeometry(0, 0, 320, 240);
    // grab() makes the surface paint into a pixmap, which works although the container is never
    // shown.
    QImage image = surface->grab().toImage();
    QVERIFY(InkedRows(image).isEmpty());

    surface->SetMsgOfVideoWnd(QStringLiteral("Connecting"), Qt::red);
    image = surface->grab().toImage();
    // The bounds of the inked pixels stand for the text, so its centring can be checked without
    // knowing the font.
    QVERIFY(PanePixels::CentredIn(PanePixels::InkBounds(image, image.rect(), kGrey), image.rect(), 4, 6));
    QVERIFY(surface->hasMessage());
}

void tst_QVideoWnd::lineBreakGivesTwoLines()
{
    QWidget container;
    QSinglePlayMnger pane(&container, 0);
    QVideoWnd* surface = pane.videoWnd();
    surface->setGeometry(0, 0, 320, 240);
    surface->SetMsgOfVideoWnd(QStringLiteral("Camera"), Qt::white);
    // The letters of this word share rows, so one line of text makes one unbroken band. The empty
    // rows between two lines split the ink into two.
    QCOMPARE(Bands(InkedRows(surface->grab().toImage())), 1);
    surface->SetMsgOfVideoWnd(QStringLiteral("Camera\nOffline"), Qt::white);
    QCOMPARE(Bands(InkedRows(surface->grab().toImage())), 2);
}

void tst_QVideoWnd::clearedMessageLeavesPlainGrey()
{
    QWidget container;
    QSinglePlayMnger pane(&container, 0);
    QVideoWnd* surface = pane.videoWnd();
    surface->setGeometry(0, 0, 200, 150);
    surface->SetMsgOfVideoWnd(QStringLiteral("No video"), Qt::yellow);
    // Proves that the message was painted at all; without it, plain grey after the clearing would
    // prove nothing.
    QVERIFY(!InkedRows(surface->grab().toImage()).isEmpty());
    surface->ClearMsgOfVideoWnd();
    QVERIFY(surface->hasMessage()); // until the next paint
    // This grab is the paint that finishes the clearing, so it has to come before the two checks
    // below.
    QVERIFY(InkedRows(surface->grab().toImage()).isEmpty());
    QVERIFY(!surface->hasMessage());
    QVERIFY(surface->message().isEmpty());
}

void tst_QVideoWnd::classifyDrop_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("expected");
    // The sources are named by strings because the panes exist only inside the test function; it
    // maps each name to an object. The enum is passed as int so that it needs no metatype of its
    // own.
    QTest::newRow("itself") << "self" << int(QVideoWnd::DropNothing);
    QTest::newRow("another pane") << "sibling" << int(QVideoWnd::DropSwap);
    // A surface counts as a pane even when its container is a different one, so the result is a
    // swap and not an outer drop.
    QTest::newRow("pane of another grid") << "foreign" << int(QVideoWnd::DropSwap);
    QTest::newRow("other widget") << "label" << int(QVideoWnd::DropOuter);
    QTest::newRow("other application") << "none" << int(QVideoWnd::DropOuter);
}

void tst_QVideoWnd::classifyDrop()
{
    QFETCH(QString, source);
    QWidget grid, otherGrid;
    QSinglePlayMnger target(&grid, 2), sibling(&grid, 1), foreign(&otherGrid, 0);
    QLabel label(&grid);
    // Stays null for the "none" row, which is how a drag from another application arrives: it has
    // no source widget in this process.
    QObject* from = nullptr;
    // The dragged pane is the one last pressed.
    if (source == "self") {
        from = target.videoWnd();
        QVideoWnd::m_nSrcWndNum = 2;
    } else if (source == "sibling") {
        from = sibling.videoWnd();
        QVideoWnd::m_nSrcWndNum = 1;
    } else if (source == "foreign") {
        from = foreign.videoWnd();
        QVideoWnd::m_nSrcWndNum = 0;
    } else if (source == "label") {
        from = &label;
    }
    QTEST(int(target.videoWnd()->ClassifyDrop(from)), "expected");
}

void tst_QVideoWnd::dropFromAnotherApplication()
{
    QWidget container;
    QSinglePlayMnger pane(&container, 4);
    // The size makes the drop point (10, 10) lie inside the surface.
    pane.videoWnd()->setGeometry(0, 0, 100, 80);
    QList<Recorded> seen;
    connect(&pane, &QSinglePlayMnger::sgnChildActive, this,
            [&seen](QSinglePlayMnger*, _ActiveType type, const QVariant& payload) { seen << Recorded{type, payload}; });
    QMimeData data;
    data.setText(QStringLiteral("10002"));
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The application object passes on no drop that the drag manager did not start; hand the
    // event to the widget's own handler, which reads its source (null) and text.
    static_cast<QObject*>(pane.videoWnd())->event(&drop);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].type, ActiveOuterDrop);
    const PaneOuterDrop outer = seen[0].payload.value<PaneOuterDrop>();
    QCOMPARE(outer.source.data(), nullptr);
    QCOMPARE(outer.text, QStringLiteral("10002"));
    // The event stays unaccepted although the drop has been reported.
    QVERIFY(!drop.isAccepted());
}

void tst_QVideoWnd::dropFromAnotherWidgetKeepsSource()
{
    QWidget container;
    QSinglePlayMnger pane(&container, 4);
    QLabel tree(&container);
    QList<Recorded> seen;
    connect(&pane, &QSinglePlayMnger::sgnChildActive, this,
            [&seen](QSinglePlayMnger*, _ActiveType type, const QVariant& payload) { seen << Recorded{type, payload}; });
    QMimeData data;
    data.setText(QStringLiteral("30001"));
    // HandleDrop is called directly because a made-up QDropEvent cannot carry a source widget.
    pane.videoWnd()->HandleDrop(&tree, &data);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].type, ActiveOuterDrop);
    // The source travels with the text so that the receiver can tell which widget the drag began
    // in.
    QCOMPARE(seen[0].payload.value<PaneOuterDrop>().source.data(), static_cast<QWidget*>(&tree));
    QCOMPARE(seen[0].payload.value<PaneOuterDrop>().text, QStringLiteral("30001"));
}

void tst_QVideoWnd::swapDropNamesBothPanes()
{
    QWidget container;
    QSinglePlayMnger source(&container, 1), target(&container, 3);
    source.videoWnd()->setGeometry(0, 0, 100, 80);
    // A real drag begins with a left press, which records pane 1 as the dragged one. The log is
    // connected after it and to the target, so the click is not in it.
    QTest::mousePress(source.videoWnd(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(source.videoWnd(), Qt::LeftButton, {}, QPoint(5, 5));
    QList<Recorded> seen;
    connect(&target, &QSinglePlayMnger::sgnChildActive, this,
            [&seen](QSinglePlayMnger*, _ActiveType type, const QVariant& payload) { seen << Recorded{type, payload}; });
    QMimeData empty;
    // The signal comes from the pane dropped on, with both indexes in its payload. The mime data
    // may be empty, since a swap needs no text.
    target.videoWnd()->HandleDrop(source.videoWnd(), &empty);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].type, ActiveSwapDrop);
    const PaneSwapDrop swap = seen[0].payload.value<PaneSwapDrop>();
    QCOMPARE(swap.source, 1);
    QCOMPARE(swap.target, 3);
    // Dropped back on itself: nothing.
    source.videoWnd()->HandleDrop(source.videoWnd(), &empty);
    QCOMPARE(seen.size(), 1);
}

void tst_QVideoWnd::otherMouseRules()
{
    QWidget container;
    QSinglePlayMnger pane(&container, 2);
    QVideoWnd* surface = pane.videoWnd();
    surface->setGeometry(0, 0, 100, 80);
    QList<_ActiveType> seen;
    connect(&pane, &QSinglePlayMnger::sgnChildActive, this,
            [&seen](QSinglePlayMnger*, _ActiveType type, const QVariant&) { seen << type; });
    // 9 is the index of no pane here, so any write by the wrong button would show.
    QVideoWnd::m_nSrcWndNum = 9;
    QTest::mousePress(surface, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(surface, Qt::MiddleButton, {}, QPoint(5, 5));
    QVERIFY(seen.isEmpty());
    QCOMPARE(QVideoWnd::m_nSrcWndNum, 9); // only a left press names the dragged pane
    QTest::mouseRelease(surface, Qt::MiddleButton, {}, QPoint(5, 5));
    QVERIFY(seen.isEmpty());
    // The right button reports on release, not on press, while the middle button reports on
    // neither.
    QTest::mouseRelease(surface, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(seen, QList<_ActiveType>{ActiveRightClick});
}

void tst_QVideoWnd::doubleClickFlipsMode()
{
    QWidget container;
    QSinglePlayMnger pane(&container, 2);
    QVideoWnd* surface = pane.videoWnd();
    surface->setGeometry(0, 0, 100, 80);
    QList<_ActiveType> seen;
    connect(&pane, &QSinglePlayMnger::sgnChildActive, this, [&seen](QSinglePlayMnger*, _ActiveType type, const QVariant&) {
        // A simulated double click also sends ordinary presses, which report left clicks of their
        // own; the filter keeps just the mode changes.
        if (type == ActiveMaximize || type == ActiveRestore)
            seen << type;
    });
    QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(5, 5));
    // A right double click adds nothing, so the list ends with the restore of the second left one.
    QTest::mouseDClick(surface, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(seen, (QList<_ActiveType>{ActiveMaximize, ActiveRestore}));
}

QTEST_MAIN(tst_QVideoWnd)
#include "tst_QVideoWnd.moc"
