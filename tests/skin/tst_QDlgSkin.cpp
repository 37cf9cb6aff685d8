/*
 * Puts QDlgSkin windows through image loading, painting, dragging, showing and size switching, and
 * compares the results with known pictures and rectangles. init() writes four state images whose
 * pixels encode their own coordinates, with a tag per image in the blue channel, so a painted
 * pixel tells where it was cut from and out of which image. The windows share one use-counted
 * image cache, and cleanup() requires it to be empty, so a window that outlives its test makes
 * that test fail. Geometry is checked in screen coordinates, mostly with QTRY_COMPARE, because
 * moves, resizes and the switch animation may finish only after events have run.
 */
#include "QDlgSkin.h"

#include "PixmapButtonEx.h"
#include "QPixmapCmbox.h"
#include "QSkinGeometry.h"
#include "PointerEvents.h"
#include "SkinPictures.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using SkinPictures::SourceOf;

namespace {
// A skinned window whose stretch origin and size switch a test can see.
class ProbeSkin : public QDlgSkin
{
public:
    using QDlgSkin::QDlgSkin;
    // A negative x means that no origin was chosen, and setExtendPicOrigin() then leaves the
    // choice to the base class.
    QPoint origin{-1, -1};
    int switches = 0;
    void setExtendPicOrigin(QPoint& o) override
    {
        // The origin goes back through the reference, so a branch that does not write to o would
        // leave the caller's value in place.
        if (origin.x() < 0)
            QDlgSkin::setExtendPicOrigin(o);
        else
            o = origin;
    }
    // Counts the call without passing it on, so the window neither resizes nor starts an
    // animation.
    void fnSwitchWndSize() override { ++switches; }
};

void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, const QPoint& global)
{
    // A mouse event carries the buttons held after it, hence none for a release. A move reports
    // the left button even within a right-button drag, so in that case it is the press that has to
    // keep the window still.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The local position is worked out anew for each event: once a move has shifted the window,
    // the same screen point maps to a different local point.
    QMouseEvent event(type, QPointF(widget->mapFromGlobal(global)), QPointF(global), button,
                      type == QEvent::MouseMove ? Qt::MouseButtons(Qt::LeftButton) : held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Press at from, move to to, release there; all in screen coordinates.
void drag(QWidget* widget, const QPoint& from, const QPoint& to, Qt::MouseButton button = Qt::LeftButton)
{
    sendMouse(widget, QEvent::MouseButtonPress, button, from);
    sendMouse(widget, QEvent::MouseMove, Qt::NoButton, to);
    sendMouse(widget, QEvent::MouseButtonRelease, button, to);
}

QRgb pixelOf(QWidget* widget, int x, int y)
{
    // Renders the widget anew on each call, so a state change made just before is already in the
    // pixel.
    return widget->grab().toImage().pixel(x, y);
}
}

class tst_QDlgSkin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowsNamingOneFileShareOnePixmap();
    void statesSharingOneFileHoldOneUseEach();
    void missingOrEmptyImageIsNotCached();
    void emptyingTheCacheLeavesLiveWindowsSafe();
    void sizesFromTheSkinTexts_data();
    void sizesFromTheSkinTexts();

    void backgroundOnResize_data();
    void backgroundOnResize();
    void stretchUsesTheWindowsOrigin();
    void windowWithoutImageKeepsBasePainting();

    void keysAreSwallowed_data();
    void keysAreSwallowed();

    void dragMovesTheTarget_data();
    void dragMovesTheTarget();
    void barDragsTheMainWindowOnlyWhenNotMaximised();

    void showCentredAndMaximised();
    void switchAnimatesBetweenTheStates();
    void firstSwitchOfAMaximisedWindowGoesToTheCentre();
    void switchSlotCallsTheVirtual();
    void windowGoneDuringItsSwitch();

    void buttonsAndComboCutFromTheStateImages_data();
    void buttonsAndComboCutFromTheStateImages();
    void buttonFromASprite();
    void buttonWithoutAnImageForItsState();
    void labelColours_data();
    void labelColours();
    void roundMask();

private:
    QString m_dir;
    // Paths of the four state images; the same texts serve as keys when a test asks the cache for
    // a use count.
    QString m_normal, m_over, m_down, m_disable;
};

void tst_QDlgSkin::init()
{
    // Runs before each test and each data row, so a picture that one test overwrites is back in
    // its first form for the next.
    m_dir = TestSupport::freshScratchDir(QStringLiteral("skin"));
    // The last argument is the blue tag: 10 normal, 20 over, 30 down, 40 disable. The tests with
    // state images compare it to tell which one was used.
    m_normal = SkinPictures::Write(m_dir, QStringLiteral("normal"), SkinPictures::Coordinates(200, 100, 10));
    m_over = SkinPictures::Write(m_dir, QStringLiteral("over"), SkinPictures::Coordinates(200, 100, 20));
    m_down = SkinPictures::Write(m_dir, QStringLiteral("down"), SkinPictures::Coordinates(200, 100, 30));
    m_disable = SkinPictures::Write(m_dir, QStringLiteral("disable"), SkinPictures::Coordinates(200, 100, 40));
}

void tst_QDlgSkin::cleanup()
{
    QCOMPARE(QSkinImageCache::Count(), 0); // every test gives back what its windows took
}

void tst_QDlgSkin::windowsNamingOneFileShareOnePixmap()
{
    // Held by pointer so that the test can end one window before the other and watch the count go
    // from 2 to 1 to 0.
    auto first = std::make_unique<QDlgSkin>();
    auto second = std::make_unique<QDlgSkin>();
    first->InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    second->InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    QCOMPARE(QSkinImageCache::Count(), 1);
    QCOMPARE(QSkinImageCache::UseCount(m_normal), 2);

    first.reset();
    QCOMPARE(QSkinImageCache::UseCount(m_normal), 1);
    second.reset();
    QCOMPARE(QSkinImageCache::Count(), 0);

    // Once no window holds it, the file is read again: a changed picture shows.
    SkinPictures::Write(m_dir, QStringLiteral("normal"), SkinPictures::Solid(200, 100, Qt::magenta));
    QDlgSkin third;
    third.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    QCOMPARE(QSkinImageCache::UseCount(m_normal), 1);
    // The button cuts its picture from the window's normal image, so its colour shows which
    // version of the file was loaded.
    PixmapButtonEx* button = third.CreateSkinBtn(QRect(0, 0, 10, 10));
    QCOMPARE(QColor(pixelOf(button, 5, 5)), QColor(Qt::magenta));
}

void tst_QDlgSkin::statesSharingOneFileHoldOneUseEach()
{
    {
        QDlgSkin window;
        // Three states name one file and the fourth another: two cached pictures, with three uses
        // and one. Each state holds its own use, even within a single window.
        window.InitSkinSetting(m_normal, m_normal, m_normal, m_over, QStringLiteral("200,100"), QString());
        QCOMPARE(QSkinImageCache::Count(), 2);
        QCOMPARE(QSkinImageCache::UseCount(m_normal), 3);
        QCOMPARE(QSkinImageCache::UseCount(m_over), 1);

        QDlgSkin other;
        // The two files swap roles here, which makes 3 + 1 = 4 uses of the first and 1 + 1 = 2 of
        // the second. Uses are counted per file, whatever state it serves.
        other.InitSkinSetting(m_over, m_normal, QString(), QString(), QStringLiteral("200,100"), QString());
        QCOMPARE(QSkinImageCache::UseCount(m_normal), 4);
        QCOMPARE(QSkinImageCache::UseCount(m_over), 2);
    }
    // Both windows ended with the block above and must have returned their uses, including the
    // three that one window held on the same file.
    QCOMPARE(QSkinImageCache::UseCount(m_normal), 0);
    QCOMPARE(QSkinImageCache::UseCount(m_over), 0);
}

void tst_QDlgSkin::missingOrEmptyImageIsNotCached()
{
    // A pointer that is neither null nor valid, never dereferenced: it shows that a failed load
    // sets the output to null and does not merely leave it alone.
    QPixmap* image = reinterpret_cast<QPixmap*>(1);
    QVERIFY(!QDlgSkin::LoadBmpImage(QString(), image));
    QVERIFY(!image);
    image = reinterpret_cast<QPixmap*>(1);
    QVERIFY(!QDlgSkin::LoadBmpImage(QDir(m_dir).filePath(QStringLiteral("absent.png")), image));
    QVERIFY(!image);
    // A skin key that is missing leaves only the skin folder in the path.
    QVERIFY(!QDlgSkin::LoadBmpImage(m_dir + QLatin1Char('/'), image));
    QCOMPARE(QSkinImageCache::Count(), 0);

    QVERIFY(QDlgSkin::LoadBmpImage(m_normal, image));
    QVERIFY(image && image->size() == QSize(200, 100));
    // A successful load takes a use that belongs to the caller. Without this release the count
    // would stay at 1 and cleanup() would fail.
    QSkinImageCache::Release(image);
}

void tst_QDlgSkin::emptyingTheCacheLeavesLiveWindowsSafe()
{
    auto early = std::make_unique<QDlgSkin>();
    early->InitSkinSetting(m_normal, m_over, QString(), QString(), QStringLiteral("200,100"), QString());
    early->show();
    early->resize(200, 100);
    QDlgSkin::ReleaseImageCache();
    // A second call finds the cache already empty and must do no harm.
    QDlgSkin::ReleaseImageCache();
    QCOMPARE(QSkinImageCache::Count(), 0);
    early->grab(); // paints without its images
    // A resize rebuilds the background, here larger than the skin size, so this path has to cope
    // with the images being gone as well.
    early->resize(300, 150);

    QDlgSkin later;
    // Loads the same file under the same key as the early window. If that window still counted
    // itself as a user, its end would take this window's use away.
    later.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    QCOMPARE(QSkinImageCache::UseCount(m_normal), 1);
    early.reset(); // must not give back a use it no longer holds
    QCOMPARE(QSkinImageCache::UseCount(m_normal), 1);
}

void tst_QDlgSkin::sizesFromTheSkinTexts_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("minimum");
    QTest::addColumn<QSize>("skinSize");
    QTest::addColumn<QSize>("minimumSize");
    QTest::newRow("minimum copies the size") << "1024,753" << "" << QSize(1024, 753) << QSize(1024, 753);
    QTest::newRow("own minimum") << "1024,753" << "900,600" << QSize(1024, 753) << QSize(900, 600);
    QTest::newRow("no size yet") << "" << "" << QSize(-1, -1) << QSize(-1, -1);
    // A text that is present but not of the form "width,height" gives 0 x 0. The malformed minimum
    // gives 0 x 0 as well and is not replaced by the skin size.
    QTest::newRow("malformed") << "1024;753" << "wide" << QSize(0, 0) << QSize(0, 0);
}

void tst_QDlgSkin::sizesFromTheSkinTexts()
{
    QFETCH(QString, size);
    QFETCH(QString, minimum);
    QDlgSkin window;
    window.InitSkinSetting(QString(), QString(), QString(), QString(), size, minimum);
    QTEST(window.skinSize(), "skinSize");
    QTEST(window.minimumSkinSize(), "minimumSize");
}

void tst_QDlgSkin::backgroundOnResize_data()
{
    QTest::addColumn<QString>("skinSize");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QSize>("backgroundSize");
    // Pixels of the background and the source pixels they show.
    QTest::addColumn<QList<QPoint>>("at");
    QTest::addColumn<QList<QPoint>>("from");

    // A window no larger than the skin size gets the image's top-left part unscaled, so a pixel
    // shows the source pixel with the same coordinates.
    QTest::newRow("smaller: top-left part") << "200,100" << QSize(150, 80) << QSize(150, 80)
                                           << QList<QPoint>{{0, 0}, {149, 79}} << QList<QPoint>{{0, 0}, {149, 79}};
    QTest::newRow("skin size: the image") << "200,100" << QSize(200, 100) << QSize(200, 100)
                                         << QList<QPoint>{{199, 99}} << QList<QPoint>{{199, 99}};
    // The image is split at an origin, here its middle (100, 50). What lies before it stays in
    // place, the origin's column and row are repeated to fill the gap, and the rest moves to the
    // far edge. For 300 x 150 the gap is 100 by 50: x = 250 shows 250 - 100 = 150, and (150, 75)
    // lies in the gap both ways and shows (100, 50).
    QTest::newRow("larger: stretched") << "200,100" << QSize(300, 150) << QSize(300, 150)
                                       << QList<QPoint>{{0, 0}, {150, 75}, {299, 149}, {250, 20}}
                                       << QList<QPoint>{{0, 0}, {100, 50}, {199, 99}, {150, 20}};
    // One larger side is enough to choose stretching. The height is 20 less than the skin's, yet
    // the last row still shows the image's last row, 79 + 20 = 99, so the lower part stays at the
    // bottom edge.
    QTest::newRow("only wider: stretched") << "200,100" << QSize(260, 80) << QSize(260, 80)
                                           << QList<QPoint>{{259, 0}, {130, 79}} << QList<QPoint>{{199, 0}, {100, 99}};
    // The choice is made against the skin size, not the image: 300 x 150 is within 400 x 300, so
    // nothing is stretched, and the cut ends where the 200 x 100 image ends.
    QTest::newRow("skin larger than its image: cut to the image")
        << "400,300" << QSize(300, 150) << QSize(200, 100) << QList<QPoint>{{199, 99}} << QList<QPoint>{{199, 99}};
}

void tst_QDlgSkin::backgroundOnResize()
{
    QFETCH(QString, skinSize);
    QFETCH(QSize, windowSize);
    QFETCH(QSize, backgroundSize);
    QFETCH(QList<QPoint>, at);
    QFETCH(QList<QPoint>, from);

    QDlgSkin window;
    window.InitSkinSetting(m_normal, QString(), QString(), QString(), skinSize, QString());
    window.show();
    window.resize(windowSize);
    // The background is rebuilt on resize, so the size has to have arrived before the background
    // is read.
    QTRY_COMPARE(window.size(), windowSize);
    QCOMPARE(window.backgroundPixmap().size(), backgroundSize);
    const QImage background = window.backgroundPixmap().toImage();
    for (int i = 0; i < at.size(); ++i)
        QCOMPARE(SourceOf(background, at[i].x(), at[i].y()), from[i]);
    // What is painted is the background over the whole window.
    const QImage shown = window.grab().toImage();
    QCOMPARE(shown.size(), windowSize);
    // The points are given in background coordinates, which match window coordinates only when
    // both have the same size.
    if (backgroundSize == windowSize)
        QCOMPARE(SourceOf(shown, at.last().x(), at.last().y()), from.last());
}

void tst_QDlgSkin::stretchUsesTheWindowsOrigin()
{
    ProbeSkin window;
    window.origin = QPoint(30, 20);
    window.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    window.show();
    window.resize(300, 150);
    QTRY_COMPARE(window.size(), QSize(300, 150));
    const QImage background = window.backgroundPixmap().toImage();
    // With the origin at (30, 20) the gap covers x 30 to 129 and y 20 to 69. So x = 40 shows
    // column 30 and y = 60 shows row 20, where a split at the middle would give 40 and 50.
    QCOMPARE(SourceOf(background, 40, 10), QPoint(30, 10));
    QCOMPARE(SourceOf(background, 10, 60), QPoint(10, 20));
}

void tst_QDlgSkin::windowWithoutImageKeepsBasePainting()
{
    QDlgSkin window;
    // The over image does load, but it must not step in as the background when the normal image is
    // absent.
    window.InitSkinSetting(QDir(m_dir).filePath(QStringLiteral("absent.png")), m_over, QString(), QString(),
                           QStringLiteral("200,100"), QString());
    window.show();
    window.resize(150, 80);
    QTRY_COMPARE(window.size(), QSize(150, 80));
    QVERIFY(window.backgroundPixmap().isNull());
    QCOMPARE(QColor(window.grab().toImage().pixel(10, 10)), window.palette().color(QPalette::Window));
}

void tst_QDlgSkin::keysAreSwallowed_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Escape") << int(Qt::Key_Escape);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
}

void tst_QDlgSkin::keysAreSwallowed()
{
    QFETCH(int, key);
    QDlgSkin window;
    auto* edit = new QLineEdit(&window);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    // In a plain QDialog, Return and Enter would click this default button and Escape would reject
    // the dialog, so the three keys have something to set off if the window lets them through.
    ok->setDefault(true);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    QSignalSpy rejected(&window, &QDialog::rejected);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QTest::keyClick(edit, Qt::Key(key)); // the edit leaves it to the window
    // The key is also sent to the window itself, so both ways in are covered: passed up from a
    // child and received directly.
    QTest::keyClick(&window, Qt::Key(key));
    QVERIFY(window.isVisible());
    QCOMPARE(rejected.count(), 0);
    QCOMPARE(clicked.count(), 0);
}

void tst_QDlgSkin::dragMovesTheTarget_data()
{
    QTest::addColumn<bool>("moveable");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<bool>("moves");
    QTest::newRow("moveable, left button") << true << int(Qt::LeftButton) << false << true;
    QTest::newRow("not moveable") << false << int(Qt::LeftButton) << false << false;
    QTest::newRow("right button") << true << int(Qt::RightButton) << false << false;
    // The window is moveable and the button is right, so the maximised state alone has to stop the
    // drag.
    QTest::newRow("maximised") << true << int(Qt::LeftButton) << true << false;
}

void tst_QDlgSkin::dragMovesTheTarget()
{
    QFETCH(bool, moveable);
    QFETCH(int, button);
    QFETCH(bool, maximised);
    QFETCH(bool, moves);

    QDlgSkin window;
    window.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    // The first argument is the window that a drag moves. Here it is the window itself; a title
    // bar names its main window instead.
    window.setWndMoveable(&window, moveable);
    if (maximised)
        window._ShowMaximized();
    else
        window._ShowCenter();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    drag(&window, start + QPoint(10, 10), start + QPoint(40, 25), Qt::MouseButton(button));
    // The window follows the pointer's travel: (40, 25) - (10, 10) = (30, 15). Where no move is
    // expected, the comparison already holds at its first try.
    QTRY_COMPARE(window.pos(), moves ? start + QPoint(30, 15) : start);
}

void tst_QDlgSkin::barDragsTheMainWindowOnlyWhenNotMaximised()
{
    QDlgSkin main;
    main.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("400,300"), QString());
    // A child of the main window, which deletes it. The bar receives the mouse events while the
    // main window is the one to move.
    auto* bar = new QDlgSkin(&main);
    bar->setGeometry(0, 0, 400, 30);
    bar->setWndMoveable(&main, true);
    main._ShowMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    const QRect maximised = QSkinGeometry::PrimaryAvailableArea();
    QTRY_COMPARE(main.geometry(), maximised);

    const QPoint grip = bar->mapToGlobal(QPoint(20, 10));
    drag(bar, grip, grip + QPoint(50, 40));
    QCOMPARE(main.geometry(), maximised);

    // The window has been maximised since it was first shown and has no earlier normal place, so
    // this switch brings it to the centre.
    main.fnSwitchWndSize();
    QVERIFY(!main.isMaximizedState());
    QPoint centre = QSkinGeometry::CenterPosition(QSize(400, 300), maximised);
    // The animation has to end before the grip is taken, or the drag would start from a position
    // that is still changing.
    QTRY_COMPARE(main.geometry(), QRect(centre, QSize(400, 300)));
    // The bar moved with its parent, so the screen position of the grip taken while maximised no
    // longer lies on it.
    const QPoint normalGrip = bar->mapToGlobal(QPoint(20, 10));
    drag(bar, normalGrip, normalGrip + QPoint(50, 40));
    QTRY_COMPARE(main.pos(), centre + QPoint(50, 40));
}

void tst_QDlgSkin::showCentredAndMaximised()
{
    const QRect available = QSkinGeometry::PrimaryAvailableArea();
    QVERIFY(!available.isEmpty());
    QDlgSkin window;
    window.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("400,300"), QString());
    QVERIFY(window.isHidden());

    window._Show();
    const QRect centred(QSkinGeometry::CenterPosition(QSize(400, 300), available), QSize(400, 300));
    QVERIFY(window.isVisible());
    QVERIFY(!window.isMaximizedState());
    QTRY_COMPARE(window.geometry(), centred);
    // Showing the window centred records this corner as its normal position. Maximising leaves the
    // record alone, which is checked again further down.
    QCOMPARE(window.normalPosition(), centred.topLeft());

    window._ShowMaximized();
    QVERIFY(window.isMaximizedState());
    QTRY_COMPARE(window.geometry(), available);
    QCOMPARE(window.normalPosition(), centred.topLeft());

    window.hide();
    window._Show(); // a maximised window is only shown again
    QVERIFY(window.isVisible());
    QVERIFY(window.isMaximizedState());
    QTRY_COMPARE(window.geometry(), available);

    // Unlike _Show(), this leaves the maximised state and puts the window back at the centre with
    // its skin size.
    window._ShowCenter();
    QTRY_COMPARE(window.geometry(), centred);
}

void tst_QDlgSkin::switchAnimatesBetweenTheStates()
{
    const QRect available = QSkinGeometry::PrimaryAvailableArea();
    QDlgSkin window;
    window.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("400,300"), QString());
    window.setWndMoveable(&window, true);
    window._ShowCenter();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Dragged somewhere else first: that is where the window comes back to.
    const QPoint start = window.pos();
    drag(&window, start + QPoint(5, 5), start + QPoint(-30, 20));
    // The pointer goes from (5, 5) to (-30, 20), a travel of (-35, 15), and the window makes the
    // same move from start.
    const QPoint moved = start + QPoint(-35, 15);
    QTRY_COMPARE(window.pos(), moved);

    window.fnSwitchWndSize();
    // The state changes at the call itself, while the geometry follows with the animation; hence a
    // plain check here and a waiting one below.
    QVERIFY(window.isMaximizedState());
    QTRY_COMPARE(window.geometry(), available);
    // The dragged position was recorded before the window grew, and the second switch returns to
    // it and not to the centre.
    QCOMPARE(window.normalPosition(), moved);

    window.fnSwitchWndSize();
    QVERIFY(!window.isMaximizedState());
    QTRY_COMPARE(window.geometry(), QRect(moved, QSize(400, 300)));
}

void tst_QDlgSkin::firstSwitchOfAMaximisedWindowGoesToTheCentre()
{
    const QRect available = QSkinGeometry::PrimaryAvailableArea();
    QDlgSkin window;
    window.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("400,300"), QString());
    window._ShowMaximized();
    // The window has never been placed in normal size, so the record still reads (0, 0). The
    // switch must take the centre instead of treating that as a real position.
    QCOMPARE(window.normalPosition(), QPoint(0, 0));
    window._SwitchNormalAnim();
    QTRY_COMPARE(window.geometry(), QRect(QSkinGeometry::CenterPosition(QSize(400, 300), available), QSize(400, 300)));
}

void tst_QDlgSkin::switchSlotCallsTheVirtual()
{
    ProbeSkin window;
    auto* button = window.CreateSkinBtn(QRect(0, 0, 20, 20), QStringLiteral("Maximize"));
    // ProbeSkin has no Q_OBJECT, so the slot is found by name in the base class. The counter can
    // rise only if that slot calls fnSwitchWndSize() as a virtual.
    connect(button, SIGNAL(clicked()), &window, SLOT(OnSwitchSize()));
    button->click();
    QCOMPARE(window.switches, 1);
}

void tst_QDlgSkin::windowGoneDuringItsSwitch()
{
    const QRect available = QSkinGeometry::PrimaryAvailableArea();
    auto closing = std::make_unique<QDlgSkin>();
    closing->InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("400,300"), QString());
    closing->_ShowCenter();
    closing->fnSwitchWndSize();
    // Destroyed straight after the switch began, with no event processing in between, so the
    // animation loses its window while it may still have work to do.
    closing.reset();

    // The one shared animation serves the next window.
    QDlgSkin next;
    next.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("400,300"), QString());
    next._ShowCenter();
    // A leftover target or a running state from the first window would keep this one from reaching
    // the full area.
    next.fnSwitchWndSize();
    QTRY_COMPARE(next.geometry(), available);
}

void tst_QDlgSkin::buttonsAndComboCutFromTheStateImages_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("tag");
    QTest::newRow("normal") << "normal" << 10;
    QTest::newRow("over") << "over" << 20;
    QTest::newRow("down") << "down" << 30;
    QTest::newRow("disable") << "disable" << 40;
}

void tst_QDlgSkin::buttonsAndComboCutFromTheStateImages()
{
    QFETCH(QString, state);
    QFETCH(int, tag);
    QDlgSkin window;
    window.InitSkinSetting(m_normal, m_over, m_down, m_disable, QStringLiteral("200,100"), QString());
    const QRect rect(20, 10, 30, 15);
    PixmapButtonEx* button = window.CreateSkinBtn(rect, QStringLiteral("Close"));
    // The combo box is cut from the same images at its own place, 100 to the right and 50 down, so
    // mixing up the two rectangles would show in the coordinates.
    QPixmapCmbox* combo = window.CreateSkinCombox(rect.translated(100, 50));
    QCOMPARE(button->geometry(), rect);
    QCOMPARE(combo->geometry(), rect.translated(100, 50));
    QCOMPARE(button->toolTip(), QStringLiteral("Close"));
    QCOMPARE(button->accessibleName(), QStringLiteral("Close"));

    for (QWidget* control : {static_cast<QWidget*>(button), static_cast<QWidget*>(combo)}) {
        if (state == QLatin1String("over")) {
            PointerEvents::Enter(control);
        } else if (state == QLatin1String("down") && control == button) {
            // The button stays pressed while it is grabbed below; the release comes at the end of
            // the test. The combo box is left out because a press would open its list.
            QTest::mousePress(control, Qt::LeftButton, {}, QPoint(1, 1));
        } else if (state == QLatin1String("disable")) {
            control->setEnabled(false);
        }
    }
    const QImage buttonShown = button->grab().toImage();
    QCOMPARE(qBlue(buttonShown.pixel(0, 0)), tag);
    QCOMPARE(SourceOf(buttonShown, 0, 0), rect.topLeft());
    // The last pixel (29, 14) must come from (20 + 29, 10 + 14) = (49, 24), so the cut is neither
    // scaled nor shifted.
    QCOMPARE(SourceOf(buttonShown, 29, 14), rect.bottomRight());
    if (state != QLatin1String("down")) { // a press opens the combo box's list instead
        const QImage comboShown = combo->grab().toImage();
        QCOMPARE(qBlue(comboShown.pixel(0, 0)), tag);
        QCOMPARE(SourceOf(comboShown, 0, 0), rect.topLeft() + QPoint(100, 50));
    }
    if (state == QLatin1String("down"))
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(1, 1));
}

void tst_QDlgSkin::buttonFromASprite()
{
    QImage sprite(40, 10, QImage::Format_RGB32);
    const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                sprite.setPixel(i * 10 + x, y, colours[i].rgb());
    // The order of the parts is normal, over, down, disable, each a 10 x 10 square. Square i
    // starts at x = 10 * i, the same step that the painting loop above uses.
    const QRect parts[4] = {QRect(0, 0, 10, 10), QRect(10, 0, 10, 10), QRect(20, 0, 10, 10), QRect(30, 0, 10, 10)};
    QDlgSkin window;
    // The window was given no skin images, so the colours can come only from the sprite passed in.
    PixmapButtonEx* button = window.CreateSkinBtn(QPixmap::fromImage(sprite), QRect(5, 5, 10, 10), parts,
                                                  QStringLiteral("Exit"));
    QCOMPARE(button->geometry(), QRect(5, 5, 10, 10));
    QCOMPARE(button->accessibleName(), QStringLiteral("Exit"));
    QCOMPARE(QColor(pixelOf(button, 5, 5)), QColor(Qt::red));
    PointerEvents::Enter(button);
    QCOMPARE(QColor(pixelOf(button, 5, 5)), QColor(Qt::green));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(QColor(pixelOf(button, 5, 5)), QColor(Qt::blue));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(1, 1));
    button->setEnabled(false);
    // Disabled wins over whatever state the pointer left behind, so the fourth part shows.
    QCOMPARE(QColor(pixelOf(button, 5, 5)), QColor(Qt::yellow));
}

void tst_QDlgSkin::buttonWithoutAnImageForItsState()
{
    QDlgSkin window;
    window.InitSkinSetting(m_normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    // Text and colour follow the tool tip in the argument list. With no tip given, the tool tip
    // stays empty and is not filled from the button's text.
    PixmapButtonEx* button = window.CreateSkinBtn(QRect(0, 0, 40, 20), QString(), QStringLiteral("Go"), Qt::red);
    QCOMPARE(button->text(), QStringLiteral("Go"));
    QCOMPARE(button->textColor(), QColor(Qt::red));
    QVERIFY(button->toolTip().isEmpty());
    button->setEnabled(false);
    // No disable image: the ordinary push button paints, not a cut of the normal image.
    QPushButton plain(QStringLiteral("Go"));
    plain.resize(40, 20);
    plain.setEnabled(false);
    // Equal pictures also mean that the red text colour does not show in this fallback. Both grabs
    // are converted because QImage equality compares formats too.
    QCOMPARE(button->grab().toImage().convertToFormat(QImage::Format_RGB32),
             plain.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

void tst_QDlgSkin::labelColours_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("back");
    QTest::newRow("both") << QColor(Qt::yellow) << QColor(10, 20, 30);
    // An invalid QColor stands for a colour that was not given, and the label then keeps the
    // application's colour for that role.
    QTest::newRow("text only") << QColor(Qt::yellow) << QColor();
    QTest::newRow("neither") << QColor() << QColor();
}

void tst_QDlgSkin::labelColours()
{
    QFETCH(QColor, text);
    QFETCH(QColor, back);
    QDlgSkin window;
    QLabel* label = window.CreateLabel(QRect(5, 6, 70, 20), QStringLiteral("Name:"), text, back);
    QCOMPARE(label->parent(), &window);
    QCOMPARE(label->geometry(), QRect(5, 6, 70, 20));
    QCOMPARE(label->text(), QStringLiteral("Name:"));
    const QPalette app = QApplication::palette();
    // A colour set for the active group alone would change when the window loses focus or is
    // disabled, so all three groups are checked against the application's values.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QCOMPARE(label->palette().color(group, QPalette::WindowText),
                 text.isValid() ? text : app.color(group, QPalette::WindowText));
        QCOMPARE(label->palette().color(group, QPalette::Window), back.isValid() ? back : app.color(group, QPalette::Window));
    }
    // Without a background colour the label must stay transparent to the skin behind it, so
    // filling is tied to a valid colour.
    QCOMPARE(label->autoFillBackground(), back.isValid());
    if (back.isValid())
        QCOMPARE(QColor(pixelOf(label, 68, 1)), back);
}

void tst_QDlgSkin::roundMask()
{
    QDlgSkin window;
    window.resize(100, 80);
    window.setRoundMask(20, 20);
    const QRegion mask = window.mask();
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(!mask.contains(QPoint(99, 79)));
    QVERIFY(!mask.contains(QPoint(99, 0)));
    // Midpoints of the edges belong to the mask while the corners do not: the rounding takes
    // nothing from the straight parts of the sides.
    QVERIFY(mask.contains(QPoint(50, 0)));
    QVERIFY(mask.contains(QPoint(0, 40)));
    QVERIFY(mask.contains(QPoint(50, 40)));
    // Allows one pixel less than 100 x 80 on each axis, since a rounded region may leave out the
    // last column and row.
    QVERIFY(mask.boundingRect().width() >= 99 && mask.boundingRect().height() >= 79);
}

QTEST_MAIN(tst_QDlgSkin)
#include "tst_QDlgSkin.moc"
