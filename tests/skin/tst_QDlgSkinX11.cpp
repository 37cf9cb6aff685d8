/*
 * Shows a skinned dialog on the primary screen and checks a grab of its area pixel by pixel.
 * Pixels within the window's mask are traced back to a position in the skin image, the rest are
 * compared with a grab of the same area made while the dialog was not showing. So both tests find
 * the area and grab the desktop before the dialog is shown for the check. Then they poll, since
 * what a window draws reaches the screen some time after the calls that change it.
 */
#include "QDlgSkin.h"

#include "SkinPictures.h"
#include "TestSupport.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

#include <functional>

using SkinPictures::SourceOf;

// A skinned dialog on a real X server: what the screen shows is the skin image inside the round
// mask and the desktop outside it.
class tst_QDlgSkinX11 : public QObject
{
    Q_OBJECT
private slots:
    void shownWithItsImageInsideTheRoundMask();
    void stretchedImageOnScreenAfterResize();

private:
    // Window id 0 means the whole screen, so the grab holds whatever lies behind the mask too; a
    // grab of the dialog alone could not show that.
    static QImage screenPart(const QRect& rect)
    {
        return QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    }
    // Pixels of the window area that do not show what is expected; at most a few are reported.
    static QString mismatches(const QImage& shown, const QImage& desktop, const QRegion& mask,
                              const std::function<QPoint(int, int)>& sourceAt);
};

// An empty result means a full match. The coordinates count from the top-left of the area, which
// is also the window's, so one pair serves the mask, both images and sourceAt; desktop must be at
// least as large as shown.
QString tst_QDlgSkinX11::mismatches(const QImage& shown, const QImage& desktop, const QRegion& mask,
                                    const std::function<QPoint(int, int)>& sourceAt)
{
    QStringList wrong;
    for (int y = 0; y < shown.height() && wrong.size() < 5; ++y) {
        for (int x = 0; x < shown.width() && wrong.size() < 5; ++x) {
            const bool inside = mask.contains(QPoint(x, y));
            const bool ok = inside ? SourceOf(shown, x, y) == sourceAt(x, y)
                                   : (shown.pixel(x, y) & 0xffffff) == (desktop.pixel(x, y) & 0xffffff);
            if (!ok)
                wrong << QStringLiteral("(%1, %2)%3").arg(x).arg(y).arg(inside ? " inside" : " outside");
        }
    }
    return wrong.join(QStringLiteral(", "));
}

void tst_QDlgSkinX11::shownWithItsImageInsideTheRoundMask()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("x11"));
    const QString normal = SkinPictures::Write(dir, QStringLiteral("normal"), SkinPictures::Coordinates(200, 100, 200));
    QDlgSkin window;
    window.InitSkinSetting(normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    window.resize(200, 100);
    window.setRoundMask(30, 40);
    QPoint centre;
    window.GetCenterPosition(centre);
    const QRect area(centre, QSize(200, 100));
    // Taken at the place where the dialog is going to appear; the geometry check after showing
    // confirms that it did.
    const QImage desktop = screenPart(area);

    window._ShowCenter();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.geometry(), area);
    const QRegion mask = window.mask();
    // An empty mask would leave only desktop pixels to compare, a full one only image pixels.
    // These two points prove that both kinds occur.
    QVERIFY(!mask.contains(QPoint(0, 0)));
    QVERIFY(mask.contains(QPoint(100, 50)));

    const auto same = [](int x, int y) { return QPoint(x, y); };
    QString wrong;
    // The whole expression runs again at each try, with a fresh grab, so the message lists the
    // mismatches of the last one.
    QTRY_VERIFY2((wrong = mismatches(screenPart(area), desktop, mask, same)).isEmpty(), qPrintable(wrong));
}

void tst_QDlgSkinX11::stretchedImageOnScreenAfterResize()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("x11-stretch"));
    const QString normal = SkinPictures::Write(dir, QStringLiteral("normal"), SkinPictures::Coordinates(200, 100, 200));
    QDlgSkin window;
    window.InitSkinSetting(normal, QString(), QString(), QString(), QStringLiteral("200,100"), QString());
    window._ShowCenter();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area(window.pos(), QSize(300, 150));
    // The first showing only settled the position. Hidden again, the dialog leaves the larger 300
    // x 150 area free for the desktop grab.
    window.hide();
    const QImage desktop = screenPart(area);
    window.show();
    window.resize(300, 150);
    QTRY_COMPARE(window.size(), QSize(300, 150));
    window.setRoundMask(10, 10);

    // Corners as in the image, edges repeating the lines through its centre (100, 50).
    const auto stretched = [](int x, int y) {
        // The window is 100 wider and 50 higher than the image: x 250 shows column 150 and y 120
        // row 70, while x 100 to 199 all show column 100 and y 50 to 99 row 50.
        const int sx = x < 100 ? x : (x >= 200 ? x - 100 : 100);
        const int sy = y < 50 ? y : (y >= 100 ? y - 50 : 50);
        return QPoint(sx, sy);
    };
    QString wrong;
    QTRY_VERIFY2((wrong = mismatches(screenPart(area), desktop, window.mask(), stretched)).isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(tst_QDlgSkinX11)
#include "tst_QDlgSkinX11.moc"
