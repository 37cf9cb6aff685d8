#include "GridHost.h"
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

bool RingIs(const QImage& image, const QRect& ring, const QColor& colour)
{
    for (int x = ring.left(); x <= ring.right(); ++x)
        if (At(image, x, ring.top()) != colour || At(image, x, ring.bottom()) != colour)
            return false;
    for (int y = ring.top(); y <= ring.bottom(); ++y)
        if (At(image, ring.left(), y) != colour || At(image, ring.right(), y) != colour)
            return false;
    return true;
}

QRect Edges(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r, b));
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
    const QColor red(255, 0, 0);
    const auto messageCentred = [&] {
        const QImage image = m_window->Screen();
        int left = 10000, right = -1, top = 10000, bottom = -1;
        for (int y = surface.top(); y <= surface.bottom(); ++y)
            for (int x = surface.left(); x <= surface.right(); ++x)
                if (At(image, x, y) == red) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                }
        return right >= 0 && qAbs((left + right) / 2 - surface.center().x()) <= 4
               && qAbs((top + bottom) / 2 - surface.center().y()) <= 6;
    };
    QTRY_VERIFY(messageCentred());
    const QImage image = m_window->Screen();
    for (const QPoint& corner : {surface.topLeft(), surface.topRight(), surface.bottomLeft(), surface.bottomRight()})
        QCOMPARE(At(image, corner.x(), corner.y()), kGrey);

    wall->ClearMsgOfVideoWnd(1);
    const auto plainGrey = [&] {
        const QImage cleared = m_window->Screen();
        for (int y = surface.top(); y <= surface.bottom(); ++y)
            for (int x = surface.left(); x <= surface.right(); ++x)
                if (At(cleared, x, y) != kGrey)
                    return false;
        return true;
    };
    QTRY_VERIFY(plainGrey());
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
