#include "GridHost.h"
#include "PanePixels.h"
#include "QPaneWall.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"
#include "QWndManager.h"
#include "XWindowTree.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>
#include <QtTest>

using namespace PanePixels;

namespace {
const QColor kFrame(70, 255, 40);
const QColor kGrey(43, 43, 43);
const QColor kBlack(0, 0, 0);

// A top-level window like the program's: a bar beside the grid's container.
struct Window {
    Window()
    {
        top.setWindowTitle(QStringLiteral("pane grid"));
        auto* layout = new QVBoxLayout(&top);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        bar = new QPushButton(QStringLiteral("bar"), &top);
        bar->setFixedHeight(30);
        host = new GridHost(4, &top);
        host->setFixedSize(800, 600);
        layout->addWidget(bar);
        layout->addWidget(host);
        top.show();
    }
    QPaneWall* wall() const { return host->wall; }

    // The grid's pixels as the X server holds them.
    QImage Screen() const
    {
        const QPoint origin = host->mapTo(&top, QPoint(0, 0));
        return top.screen()->grabWindow(top.winId(), origin.x(), origin.y(), 800, 600).toImage();
    }

    QWidget top;
    QPushButton* bar;
    GridHost* host;
};

QColor At(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y)).toRgb();
}
}

class tst_QPaneWallX11 : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void onlySurfacesAreNativeWindows();
    void selectionFrameOnScreen();
    void greySurfaceWithCentredMessage();
    void swapMovesNativeWindows();
    void nativeWindowsFollowContainerMove();

private:
    Window* m_window = nullptr;
};

void tst_QPaneWallX11::init()
{
    m_window = new Window;
    QVERIFY(QTest::qWaitForWindowExposed(&m_window->top));
    // As the program does before playing: every surface becomes a native window.
    for (int i = 0; i < 16; ++i)
        QVERIFY(m_window->wall()->GetHWND(i) != 0);
}

void tst_QPaneWallX11::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void tst_QPaneWallX11::onlySurfacesAreNativeWindows()
{
    QSet<WId> surfaces;
    for (int i = 0; i < 16; ++i)
        surfaces.insert(m_window->wall()->GetHWND(i));
    QCOMPARE(surfaces.size(), 16);
    QVERIFY(!surfaces.contains(0));

    QVERIFY(m_window->top.internalWinId() != 0);
    for (QWidget* widget : m_window->top.findChildren<QWidget*>()) {
        const bool surface = qobject_cast<QVideoWnd*>(widget) != nullptr;
        QVERIFY2((widget->internalWinId() != 0) == surface, widget->metaObject()->className());
    }
    // On the server: the surfaces are the top-level's only child windows.
    const QList<WId> children = XWindowTree::children(m_window->top.winId());
    QCOMPARE(QSet<WId>(children.begin(), children.end()), surfaces);
}

void tst_QPaneWallX11::selectionFrameOnScreen()
{
    QPaneWall* wall = m_window->wall();
    wall->SetSelectRangeEnable(0, true);
    QTRY_VERIFY(RingIs(m_window->Screen(), Edges(0, 0, 398, 298), kFrame));
    QImage image = m_window->Screen();
    QCOMPARE(At(image, 399, 0), kBlack);      // the next cell's ring
    QCOMPARE(At(image, 798, 598), kBlack);    // the blank edge of the area
    QCOMPARE(At(image, 200, 150), kGrey);     // pane 0's surface
    QCOMPARE(At(image, 1, 1), kBlack);        // the strip

    wall->SetSelectRangeEnable(3, true);
    QTRY_VERIFY(RingIs(m_window->Screen(), Edges(399, 299, 797, 597), kFrame));
    QVERIFY(RingIs(m_window->Screen(), Edges(0, 0, 398, 298), kBlack));
}

void tst_QPaneWallX11::greySurfaceWithCentredMessage()
{
    QPaneWall* wall = m_window->wall();
    // Pane 1: cell (399, 0)-(797, 298), surface (400, 19)-(796, 297).
    const QRect surface = Edges(400, 19, 796, 297);
    QTRY_COMPARE(At(m_window->Screen(), 600, 150), kGrey);
    wall->SetMsgOfVideoWnd(1, QStringLiteral("Connecting"), QColor(255, 0, 0));
    QTRY_VERIFY(CentredIn(InkBounds(m_window->Screen(), surface, kGrey), surface, 4, 6));
    const QImage image = m_window->Screen();
    for (const QPoint& corner : {surface.topLeft(), surface.topRight(), surface.bottomLeft(), surface.bottomRight()})
        QCOMPARE(At(image, corner.x(), corner.y()), kGrey);

    wall->ClearMsgOfVideoWnd(1);
    QTRY_VERIFY(InkBounds(m_window->Screen(), surface, kGrey).isNull());
}

void tst_QPaneWallX11::swapMovesNativeWindows()
{
    QPaneWall* wall = m_window->wall();
    const WId first = wall->GetHWND(0);
    const QPoint origin = m_window->host->mapTo(&m_window->top, QPoint(0, 0));
    QTRY_COMPARE(XWindowTree::geometry(first), Edges(1, 19, 397, 297).translated(origin));
    QCOMPARE(wall->SwapWndPos(0, 3), 0);
    QCOMPARE(wall->GetHWND(3), first);
    QTRY_COMPARE(XWindowTree::geometry(first), Edges(400, 318, 796, 596).translated(origin));
    // A hidden pane's window still exists, and is placed when its pane is laid out.
    QVERIFY(XWindowTree::geometry(wall->GetHWND(12)).isValid());
    wall->ChangeVideoWndNum(16);
    // 16 panes over 800 x 600: 199 x 149 cells; pane 12 in row 3, column 0.
    QTRY_COMPARE(XWindowTree::geometry(wall->GetHWND(12)), Edges(1, 466, 197, 594).translated(origin));
}

// The player draws into the surface's X window: it must sit where the surface is, also after the
// container moved within the window without being resized.
void tst_QPaneWallX11::nativeWindowsFollowContainerMove()
{
    QPaneWall* wall = m_window->wall();
    const WId first = wall->GetHWND(0);
    m_window->bar->setFixedHeight(70);
    QTRY_COMPARE(m_window->host->mapTo(&m_window->top, QPoint(0, 0)), QPoint(0, 70));
    QTRY_COMPARE(XWindowTree::geometry(first), Edges(1, 19, 397, 297).translated(0, 70));
    wall->SetSelectRangeEnable(0, true);
    QTRY_VERIFY(RingIs(m_window->Screen(), Edges(0, 0, 398, 298), kFrame));
    QCOMPARE(At(m_window->Screen(), 200, 150), kGrey);
}

int main(int argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    tst_QPaneWallX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_QPaneWallX11.moc"
