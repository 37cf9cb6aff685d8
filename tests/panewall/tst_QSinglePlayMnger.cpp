/*
 * Builds single panes on bare container widgets and checks their layout, the actions they report
 * and how they fit their titles. A pane is not a widget itself: it creates two buttons, a title
 * label and a video surface as children of the container and places them together. Presses on
 * those children come out through one signal, sgnChildActive, which ActionLog records for
 * comparison. No manager listens here, so a pane's selected flag, sit flag and mode are just what
 * the test or the pane itself has set.
 */
#include "ButtonEx.h"
#include "PanePixels.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

// The actions a pane reports, as their numbers, in order.
class ActionLog : public QObject
{
public:
    // Passing this as context ends the connection with the log, so the lambda cannot run on lists
    // that are gone. Sender and receiver live in one thread, so the lists are already filled when
    // a simulated click returns.
    explicit ActionLog(QSinglePlayMnger* pane)
    {
        // The two lists grow in step: payloads[i] belongs to types[i]. The numbers are stored as
        // int so that a failed comparison can print them.
        connect(pane, &QSinglePlayMnger::sgnChildActive, this,
                [this](QSinglePlayMnger*, _ActiveType type, const QVariant& payload) {
                    types << int(type);
                    payloads << payload;
                });
    }
    QList<int> types;
    QVariantList payloads;
};

using PanePixels::Edges;

// Each slot makes its own container and pane, so no pane state passes from one test to the next. A
// slot ending in _data supplies the rows for the slot of the same name without that ending, which
// then runs once for each row.
class tst_QSinglePlayMnger : public QObject
{
    Q_OBJECT
private slots:
    void geometry_data();
    void geometry();
    void builtOnContainer();
    void showHideAndPark();
    void fullScreenButtonToggles();
    void closeButtonReportsClose();
    void pressRulesWithSitFlag_data();
    void pressRulesWithSitFlag();
    void destructionOrder();
    void titleFitsItsWidth_data();
    void titleFitsItsWidth();
    void titleShownWithTooltipWhenLong();
};

// Edges takes inclusive left, top, right and bottom, so (0, 0, 99, 79) is 100 x 80.
void tst_QSinglePlayMnger::geometry_data()
{
    QTest::addColumn<QRect>("pane");
    QTest::addColumn<QRect>("fullScreen");
    QTest::addColumn<QRect>("close");
    QTest::addColumn<QRect>("title");
    QTest::addColumn<QRect>("surface");
    // Distances count from the pane's right edge, 99: the close button ends 4 before it at 95, the
    // full screen button 19 before it at 80. Both are 12 pixels wide. The title runs from left + 5
    // to the pixel before the full screen button, 68. The surface starts 18 below the top, on the
    // title's last row.
    QTest::newRow("100x80 at origin") << Edges(0, 0, 99, 79) << Edges(69, 4, 80, 15) << Edges(84, 4, 95, 15)
                                      << Edges(5, 1, 68, 18) << Edges(0, 18, 99, 79);
    // The same offsets from a corner other than the origin catch arithmetic that forgets left or
    // top: 796 - 4 = 792 for the close button, 300 + 18 = 318 for the surface.
    QTest::newRow("grid cell") << Edges(400, 300, 796, 596) << Edges(766, 304, 777, 315)
                               << Edges(781, 304, 792, 315) << Edges(405, 301, 765, 318)
                               << Edges(400, 318, 796, 596);
}

void tst_QSinglePlayMnger::geometry()
{
    QFETCH(QRect, pane);
    QWidget container;
    QSinglePlayMnger p(&container, 0);
    p._SetGeometry(pane);
    QTEST(p.fullScreenButton()->geometry(), "fullScreen");
    QTEST(p.closeButton()->geometry(), "close");
    QTEST(p.titleLabel()->geometry(), "title");
    QTEST(p.videoWnd()->geometry(), "surface");
}

void tst_QSinglePlayMnger::builtOnContainer()
{
    QWidget container;
    QSinglePlayMnger p(&container, 5);
    QCOMPARE(p.GetIndex(), 5);
    // The container owns the child widgets but not the pane, so whoever creates a pane must also
    // delete it.
    QCOMPARE(p.parent(), nullptr);
    for (QWidget* w : {static_cast<QWidget*>(p.fullScreenButton()), static_cast<QWidget*>(p.closeButton()),
                       static_cast<QWidget*>(p.titleLabel()), static_cast<QWidget*>(p.videoWnd())})
        QCOMPARE(w->parentWidget(), &container);
    QCOMPARE(p.videoWnd()->pane(), &p);
    // The size is already right although no geometry has been set yet.
    QCOMPARE(p.fullScreenButton()->size(), QSize(12, 12));
    QCOMPARE(p.fullScreenButton()->toolTip(), QStringLiteral("Change Display Model"));
    QCOMPARE(p.closeButton()->toolTip(), QStringLiteral("Close Video"));
    QCOMPARE(p.titleLabel()->font().pointSize(), 10);
    // A palette holds a separate colour for each group, so a title set white in one group alone
    // would change colour when the window loses focus or is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(p.titleLabel()->palette().color(group, QPalette::WindowText), QColor(Qt::white));
    // The surface lies above the title, whose last row it covers.
    const QObjectList children = container.children();
    // Siblings are stacked in the order of the children list, later ones on top, so creating the
    // surface before the title would let the label cover the shared row.
    QVERIFY(children.indexOf(p.videoWnd()) > children.indexOf(p.titleLabel()));
    p.SetTitle(QStringLiteral("Camera 1"));
    QCOMPARE(p.GetTitle(), QStringLiteral("Camera 1"));
    QVERIFY(!p.GetSitFlag());
    QVERIFY(!p.IsSelected());
    // True means the next toggle maximises; fullScreenButtonToggles follows the flag from here.
    QVERIFY(p.GetModeToggle());
}

// Hiding works before the container is ever shown, so the panes do not appear with it.
void tst_QSinglePlayMnger::showHideAndPark()
{
    QWidget container;
    container.resize(300, 200);
    QSinglePlayMnger p(&container, 0);
    p._SetGeometry(Edges(10, 10, 109, 89));
    p._Hide();
    container.show();
    // isVisible() is false for any child of a hidden window, so the checks below mean something
    // only once the container is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    const QList<QWidget*> widgets = {p.fullScreenButton(), p.closeButton(), p.titleLabel(), p.videoWnd()};
    for (QWidget* w : widgets)
        QVERIFY(!w->isVisible());

    // Parking moves widgets that are hidden to a single pixel in the corner. Showing them again
    // needs _SetGeometry first, as below, or they would come back at 1 x 1.
    p._ShowMinimized();
    for (QWidget* w : widgets)
        QCOMPARE(w->geometry(), QRect(0, 0, 1, 1));

    p._SetGeometry(Edges(10, 10, 109, 89));
    p._Show();
    for (QWidget* w : widgets)
        QVERIFY(w->isVisible());
    // Parking leaves visible widgets where they are.
    p._ShowMinimized();
    QCOMPARE(p.videoWnd()->geometry(), Edges(10, 28, 109, 89));
}

// Each click reports the action for the current mode and then flips it. Starting from true, three
// clicks give maximise, restore, maximise and leave the mode false.
void tst_QSinglePlayMnger::fullScreenButtonToggles()
{
    QWidget container;
    QSinglePlayMnger p(&container, 3);
    ActionLog log(&p);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(p.fullScreenButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(log.types, (QList<int>{ActiveMaximize, ActiveRestore, ActiveMaximize}));
    QVERIFY(!p.GetModeToggle());
    for (const QVariant& payload : log.payloads)
        QVERIFY(!payload.isValid());
}

void tst_QSinglePlayMnger::closeButtonReportsClose()
{
    QWidget container;
    QSinglePlayMnger p(&container, 3);
    ActionLog log(&p);
    QSignalSpy spy(&p, &QSinglePlayMnger::sgnChildActive);
    QTest::mouseClick(p.closeButton(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(log.types, QList<int>{ActiveClose});
    // The signal's first argument is the sending pane, which lets one receiver serve many panes.
    QCOMPARE(spy.first().first().value<QSinglePlayMnger*>(), &p);
}

void tst_QSinglePlayMnger::pressRulesWithSitFlag_data()
{
    QTest::addColumn<bool>("sit");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QList<int>>("expected");
    // A left click is reported unless the pane is both sitting and selected; a position is
    // reported whenever it is sitting. With sit on and not selected both apply, and the click
    // comes first.
    QTest::newRow("sit off") << false << false << QList<int>{ActiveLeftClick};
    QTest::newRow("sit off, selected") << false << true << QList<int>{ActiveLeftClick};
    QTest::newRow("sit on, not selected") << true << false << QList<int>{ActiveLeftClick, ActiveRapidPosition};
    QTest::newRow("sit on, selected") << true << true << QList<int>{ActiveRapidPosition};
}

void tst_QSinglePlayMnger::pressRulesWithSitFlag()
{
    QFETCH(bool, sit);
    QFETCH(bool, selected);
    QWidget container;
    QSinglePlayMnger p(&container, 6);
    p._SetGeometry(Edges(0, 0, 199, 149));
    p.SetSitFlag(sit);
    p.SetSelected(selected);
    ActionLog log(&p);
    // This number is static, shared by all surfaces and kept between rows. Setting it to something
    // other than 6 proves that this press wrote the index.
    QVideoWnd::m_nSrcWndNum = 0;
    QTest::mousePress(p.videoWnd(), Qt::LeftButton, {}, QPoint(30, 40));
    QTEST(log.types, "expected");
    QCOMPARE(QVideoWnd::m_nSrcWndNum, 6);
    // The position is in the surface's own coordinates, so it equals the point pressed.
    if (log.types.last() == ActiveRapidPosition)
        QCOMPARE(log.payloads.last().toPoint(), QPoint(30, 40));
    QTest::mouseRelease(p.videoWnd(), Qt::LeftButton, {}, QPoint(30, 40));
}

// The pane and the container may go in either order without leaving a dangling widget.
void tst_QSinglePlayMnger::destructionOrder()
{
    auto* container = new QWidget;
    auto* pane = new QSinglePlayMnger(container, 0);
    // QPointer turns null when its widget is destroyed, so the check after the delete reads no
    // freed memory.
    QPointer<QVideoWnd> surface = pane->videoWnd();
    delete pane;
    QVERIFY(surface.isNull());
    QVERIFY(container->findChildren<QWidget*>().isEmpty());
    delete container;

    container = new QWidget;
    pane = new QSinglePlayMnger(container, 0);
    // The children die with their container while the pane lives on. Its accessor then returns
    // null, and the layout, show and destructor calls below have to cope with missing widgets.
    delete container;
    QVERIFY(!pane->videoWnd());
    pane->_SetGeometry(Edges(0, 0, 99, 79));
    pane->_Show();
    delete pane;
}

// Supplies main() with the application object, which must exist before any widget or font metrics
// are made.
QTEST_MAIN(tst_QSinglePlayMnger)
// A title that fits stays; one with no room left for its name, or of another form, is cut at its end.
void tst_QSinglePlayMnger::titleFitsItsWidth_data()
{
    // Widths are measured with the font in use rather than written as pixels, so the rows hold on
    // machines with different fonts.
    const QFontMetrics metrics(QApplication::font());
    const QString rates = QStringLiteral("] 64 Kbps 25 Fps S ");
    const QString title = QStringLiteral("[ Warehouse loading bay north 12AB") + rates;
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << title << metrics.horizontalAdvance(title) << title;
    // This width is short by just the trailing blank, so dropping the blank is enough and no
    // ellipsis appears.
    QTest::newRow("fits without its trailing blank") << title << metrics.horizontalAdvance(title.trimmed())
                                                     << title.trimmed();
    // The width holds the rates alone, leaving nothing for the name. Keeping the rates is then
    // given up and the whole trimmed title is elided from the right.
    QTest::newRow("no room for the name: cut at the end")
        << title << metrics.horizontalAdvance(rates)
        << metrics.elidedText(title.trimmed(), Qt::ElideRight, metrics.horizontalAdvance(rates));
    QTest::newRow("no brackets: cut at the end") << QStringLiteral("Connecting to the device") << 60
                                                 << metrics.elidedText(QStringLiteral("Connecting to the device"), Qt::ElideRight, 60);
}

void tst_QSinglePlayMnger::titleFitsItsWidth()
{
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(QString, shown);
    QCOMPARE(QSinglePlayMnger::FittedTitle(title, QFontMetrics(QApplication::font()), width), shown);
}

// A title too wide for its label: the name of "[ name] rates" gives way first, keeping the rates;
// the tooltip holds the whole title, which the pane keeps.
void tst_QSinglePlayMnger::titleShownWithTooltipWhenLong()
{
    QWidget container;
    QSinglePlayMnger pane(&container, 0);
    const QString title = QStringLiteral("[ Warehouse loading bay north 12AB] 64 Kbps 25 Fps S ");
    pane.SetTitle(title);
    // The title was set before the pane had its size, so a change of geometry has to fit it again.
    // At 200 wide the label spans 5 to 168, which is 164 pixels.
    pane._SetGeometry(QRect(0, 0, 200, 150));
    QLabel* label = pane.titleLabel();
    QVERIFY2(label->text().startsWith(QStringLiteral("[ W")) && label->text().contains(QChar(0x2026))
                 && label->text().endsWith(QStringLiteral("] 64 Kbps 25 Fps S")),
             qPrintable(label->text()));
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());
    QCOMPARE(label->toolTip(), title);
    QCOMPARE(pane.GetTitle(), title);
    // With 764 pixels the full text returns, trailing blank included, and the tooltip is emptied
    // because nothing is cut any more.
    pane._SetGeometry(QRect(0, 0, 800, 150));
    QCOMPARE(label->text(), title);
    QCOMPARE(label->toolTip(), QString());
}

#include "tst_QSinglePlayMnger.moc"
