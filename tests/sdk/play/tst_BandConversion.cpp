// Pictures converted band by band while they are decoded (run under Xvfb): every picture the window shows
// must be, byte for byte, what converting the whole decoded picture gives, whatever happens between a
// picture's decode and its show.
#include "DecoderLog.h"
#include "PictureScaler.h"
#include "TestStream.h"
#include "VideoDecoder.h"
#include "X11Output.h"

#include <QGuiApplication>
#include <QTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using TestStream::Unit;

namespace {

H264Encoder::Options settings(const QString& profile, int bFrames, int keyInterval = 0, int crf = 23)
{
    H264Encoder::Options o;
    o.profile = profile;
    o.bFrames = bFrames;
    o.keyInterval = keyInterval;
    o.crf = crf;
    return o;
}

const QSize k720p(1280, 720);

// Without B-frames the decoder has no reordering to do, so a unit's picture can be shown right
// after the unit is decoded. The tests that take one picture per unit depend on this.
QList<Unit> plain720p(int frames)
{
    return TestStream::encode(k720p, settings(QStringLiteral("baseline"), 0), frames, QStringLiteral("Gate 3"));
}

// A window of the test's own on the display, the output's parent, and what the server shows in it.
class ParentWindow
{
public:
    // If the display cannot be opened the object stays empty; tests check display() before going
    // on.
    explicit ParentWindow(const QSize& size)
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        const int screen = DefaultScreen(m_display);
        // The background is a colour of its own, so a part of the window that was never drawn does
        // not pass for black or for picture.
        m_window = XCreateSimpleWindow(m_display, RootWindow(m_display, screen), 0, 0, unsigned(size.width()),
                                       unsigned(size.height()), 0, 0, 0xff00ff);
        // Must come before the window is mapped: the loop below waits for MapNotify, and an event
        // sent before it was selected would never arrive.
        XSelectInput(m_display, m_window, StructureNotifyMask);
        XMapWindow(m_display, m_window);
        XEvent event;
        do
            XWindowEvent(m_display, m_window, StructureNotifyMask, &event);
        while (event.type != MapNotify);
    }
    ~ParentWindow()
    {
        if (!m_display)
            return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }

    Display* display() const { return m_display; }
    PLAY_HWND id() const { return PLAY_HWND(m_window); }
    void resize(const QSize& size)
    {
        XResizeWindow(m_display, m_window, unsigned(size.width()), unsigned(size.height()));
        // Waits until the server has handled the resize, so its events for other clients have been
        // sent by the time this returns.
        XSync(m_display, False);
    }
    // Columns [x, x + width) of every row, as 0RGB words.
    std::vector<uint32_t> shown(int x, int width, int height) const
    {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(m_display, m_window, x, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        // A failed capture gives an empty vector, which cannot equal a reference that was checked
        // to have pixels.
        if (!image)
            return pixels;
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < width; ++i)
                pixels.push_back(uint32_t(XGetPixel(image, i, y)) & 0xffffffu);
        XDestroyImage(image);
        return pixels;
    }

private:
    Display* m_display = nullptr;
    Window m_window = 0;
};

// What converting the whole picture gives today, in the columns the picture takes.
struct Reference
{
    // The picture's columns only, row after row with no padding: pixel (i, y) is at y * width + i.
    // This is the layout ParentWindow::shown() returns, so the two compare directly.
    std::vector<uint32_t> pixels;
    int x = 0, width = 0;
};

// Scales into a buffer as wide as the pane rounded up to 16 pixels, then picks out the picture's
// columns. A pane 269 wide has rows of 272 pixels, 1088 bytes. When scaling fails, pixels stays
// empty.
Reference wholeConversion(const AVFrame* picture, const QSize& pane, bool smooth)
{
    PictureScaler scaler;
    const int stride = ((pane.width() + 15) & ~15) * 4;
    std::vector<uint8_t> image(size_t(stride) * size_t(pane.height()));
    Reference ref;
    if (!scaler.scale(picture, AV_PIX_FMT_BGR0, pane.width(), pane.height(), smooth, image.data(), stride))
        return ref;
    ref.x = scaler.placement().x;
    ref.width = scaler.placement().width;
    for (int y = 0; y < pane.height(); ++y)
        for (int i = 0; i < ref.width; ++i) {
            uint32_t word;
            // On a little-endian machine the bytes B, G, R, 0 read as a 0RGB word, as the window's
            // pixels do. The mask drops the unused byte, whose value does not count.
            std::memcpy(&word, image.data() + size_t(y) * size_t(stride) + size_t(ref.x + i) * 4, 4);
            ref.pixels.push_back(word & 0xffffffu);
        }
    return ref;
}

// The player's pieces as its thread drives them: the decoder reporting bands to the output.
class Player
{
public:
    explicit Player(ParentWindow& window) : m_window(window)
    {
        m_output.open(window.id());
        // The callback holds this object's address, so a Player must stay where it was made. Bands
        // are converted with the smoothing set at the time of decoding; show() uses the one set
        // when it is called.
        m_decoder.reportBands(
            [this](const PictureBand& band) {
                // A band past the limit is dropped, while one with 0 rows, which voids the
                // picture, still gets through.
                if (band.rows <= m_bandLimit)
                    m_output.band(band, m_smooth);
            },
            0);
    }
    // The Player owns the frames it was given, both those still waiting and the last one shown.
    ~Player()
    {
        for (DecodedPicture& p : m_pictures)
            av_frame_free(&p.frame);
        av_frame_free(&m_last);
        m_output.close();
    }

    X11Output& output() { return m_output; }
    const AVFrame* last() const { return m_last; }
    void setSmooth(bool smooth) { m_smooth = smooth; }
    void stopBandsAfter(int rows) { m_bandLimit = rows; } // the output hears of no more rows than these

    // Decodes a unit; the pictures it gives wait for show().
    void decode(const Unit& unit)
    {
        m_decoder.decode(reinterpret_cast<const uint8_t*>(unit.data.constData()), size_t(unit.data.size()),
                         unit.timestampUs, 0, m_pictures);
    }
    bool pending() const { return !m_pictures.empty(); }
    // Shows the oldest waiting picture and waits until the server has drawn it, unless told not to.
    const AVFrame* show(bool wait = true)
    {
        // Frees the picture shown before, so a pointer from an earlier show() or last() is no
        // longer valid. At least one picture must be pending, as front() needs a vector that is
        // not empty.
        av_frame_free(&m_last);
        m_last = m_pictures.front().frame;
        m_pictures.erase(m_pictures.begin());
        m_output.show(m_last, m_smooth);
        if (wait)
            m_output.finishDrawing();
        return m_last;
    }
    // What the window shows in the reference's columns.
    std::vector<uint32_t> shown(const Reference& ref, const QSize& pane)
    {
        // The output knows the window only by its id and draws over its own connection. Without
        // this wait the capture, made over the window's connection, could overtake the drawing.
        m_output.finishDrawing();
        return m_window.shown(ref.x, ref.width, pane.height());
    }

private:
    ParentWindow& m_window;
    // Declared before the decoder and so destroyed after it: the decoder's callback refers to the
    // output.
    X11Output m_output;
    VideoDecoder m_decoder;
    std::vector<DecodedPicture> m_pictures;
    AVFrame* m_last = nullptr;
    bool m_smooth = false;
    int m_bandLimit = INT_MAX;
};

} // namespace

// Lets a list of units be a column of test data.
Q_DECLARE_METATYPE(QList<TestStream::Unit>)

class tst_BandConversion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPictureShownIsTheWholeConversion_data();
    void everyPictureShownIsTheWholeConversion();
    void changesBetweenDecodeAndShow_data();
    void changesBetweenDecodeAndShow();
    void picturesThatMayChangeEndVoid_data();
    void picturesThatMayChangeEndVoid();
};

void tst_BandConversion::initTestCase()
{
    // Skipping here skips the whole test class, not only this function.
    if (qgetenv("DISPLAY").isEmpty())
        QSKIP("needs an X display");
}

void tst_BandConversion::everyPictureShownIsTheWholeConversion_data()
{
    QTest::addColumn<QList<Unit>>("units");
    QTest::addColumn<QSize>("pane");
    // True asks for at least one such picture in the row, false for none. The pixels must match
    // either way.
    QTest::addColumn<bool>("bands"); // whether any picture is shown as converted while decoded
    const QList<Unit> plain = plain720p(12);
    // Two panes shrink the 720p picture; the third, at 1709x914, enlarges it.
    const QSize sixteen(200, 131), nine(269, 182), maximised(1709, 914);
    QTest::newRow("720p, 16-pane size") << plain << sixteen << true;
    QTest::newRow("720p, 9-pane size") << plain << nine << true;
    QTest::newRow("720p, grown") << plain << maximised << true;
    QTest::newRow("odd sizes")
        << TestStream::encode(QSize(1270, 714), settings(QStringLiteral("baseline"), 0), 8) << QSize(333, 187) << true;
    // With B-frames the pictures are decoded in another order than they are shown, so none is
    // expected to be shown from its bands, yet each must still be right.
    QTest::newRow("B-frames: none") << TestStream::encode(k720p, settings(QStringLiteral("main"), 2), 10) << sixteen
                                    << false;
    // Noise at crf 4 compresses badly, which makes the units large.
    QTest::newRow("big units")
        << TestStream::encodeNoise(k720p, settings(QStringLiteral("baseline"), 0, 0, 4), 4) << nine << true;

    QList<Unit> lost = plain;
    // Later pictures may be built on the missing one. The rows with lost or damaged data do not
    // ask for the right picture, only that the window shows what the decoder gave.
    lost.removeAt(5);
    QTest::newRow("a unit lost") << lost << sixteen << true;
    QList<Unit> truncated = plain;
    truncated[5].data.truncate(truncated[5].data.size() / 2);
    QTest::newRow("a unit cut short") << truncated << sixteen << true;
    QList<Unit> damaged = plain;
    // Changes every seventh byte between a third and half of the unit. The start is left intact,
    // so the unit is still recognised; XOR with a value other than 0 changes each byte it touches.
    for (int i = damaged[6].data.size() / 3; i < damaged[6].data.size() / 2; i += 7)
        damaged[6].data[i] = char(damaged[6].data[i] ^ 0x5a);
    QTest::newRow("damaged bytes") << damaged << sixteen << true;
    const QList<Unit> gop = TestStream::encode(k720p, settings(QStringLiteral("baseline"), 0, 6), 12);
    // Starts at the fourth unit, so the first pictures refer to ones the decoder never had.
    QTest::newRow("joined between key frames") << gop.mid(3) << sixteen << true;
}

void tst_BandConversion::everyPictureShownIsTheWholeConversion()
{
    QFETCH(QList<Unit>, units);
    QFETCH(QSize, pane);
    QFETCH(bool, bands);
    ParentWindow window(pane);
    QVERIFY(window.display());
    Player player(window);
    QVERIFY(player.output().isOpen());
    int shown = 0;
    for (const Unit& unit : units) {
        player.decode(unit);
        // A unit may give no picture or several, so the waiting ones are drained after each
        // decode.
        while (player.pending()) {
            const AVFrame* picture = player.show();
            // Worked out from the frame as it is after decoding, so rows the decoder changed after
            // reporting their band would show as a difference.
            const Reference ref = wholeConversion(picture, pane, false);
            // Without this an empty reference and a failed capture would compare equal.
            QVERIFY(!ref.pixels.empty());
            QVERIFY2(player.shown(ref, pane) == ref.pixels, qPrintable(QStringLiteral("picture %1").arg(shown)));
            ++shown;
        }
    }
    QVERIFY(shown > 0);
    // Proves which way the pictures took: matching pixels alone would also pass if each had been
    // converted whole when shown.
    QCOMPARE(player.output().picturesShownAsDecoded() > 0, bands);
}

enum class Between { Nothing, Redraw, Resize, Smooth, PutInFlight, BandsStopHalfWay };
Q_DECLARE_METATYPE(Between)

void tst_BandConversion::changesBetweenDecodeAndShow_data()
{
    QTest::addColumn<Between>("between");
    QTest::addColumn<bool>("bands"); // the picture is shown as converted while decoded
    QTest::newRow("nothing") << Between::Nothing << true;
    QTest::newRow("window exposed") << Between::Redraw << false;
    QTest::newRow("pane resized") << Between::Resize << false;
    QTest::newRow("quality switched") << Between::Smooth << false;
    QTest::newRow("previous put not done") << Between::PutInFlight << false;
    QTest::newRow("bands stopped half way") << Between::BandsStopHalfWay << false;
}

// Shows two pictures, decodes a third with its bands going to the output, disturbs something
// before it is shown, then checks both its pixels and whether its bands were used. The first unit
// is needed to make the stream's size known; the second brings the output to its steady state.
void tst_BandConversion::changesBetweenDecodeAndShow()
{
    QFETCH(Between, between);
    QFETCH(bool, bands);
    const QList<Unit> units = plain720p(4);
    QSize pane(269, 182);
    ParentWindow window(pane);
    QVERIFY(window.display());
    Player player(window);
    player.decode(units[0]);
    player.show();
    player.decode(units[1]);
    if (between == Between::PutInFlight) {
        // The server handles nothing else until the picture decoded next has been converted.
        XGrabServer(window.display());
        // Makes sure the grab holds before the output sends its picture. show() must not wait
        // here: the server would not finish the drawing while grabbed, and the test would hang.
        XSync(window.display(), False);
        player.show(false);
    } else {
        player.show();
    }
    if (between == Between::BandsStopHalfWay)
        player.stopBandsAfter(k720p.height() / 2);
    player.decode(units[2]);
    // Taken before the change and the show, so the difference at the end counts only what follows.
    const int asDecoded = player.output().picturesShownAsDecoded();

    if (between == Between::PutInFlight) {
        XUngrabServer(window.display());
        XSync(window.display(), False);
        const Reference previous = wholeConversion(player.last(), pane, false);
        // The server may read the previous picture's pixels only now, after the next one was
        // decoded. A match shows that the new bands did not overwrite them.
        QVERIFY(player.shown(previous, pane) == previous.pixels);
    } else if (between == Between::Redraw) {
        // The window must show the previous picture again, not the converted rows of the one
        // waiting.
        player.output().redraw(player.last(), false);
        const Reference previous = wholeConversion(player.last(), pane, false);
        QVERIFY(player.shown(previous, pane) == previous.pixels);
    } else if (between == Between::Resize) {
        // Changing pane too makes the final reference use the new size; the bands were converted
        // for the old one.
        pane = QSize(200, 131);
        window.resize(pane);
        // The server sent the change before the resize returned; events read earlier are handled first.
        int redraws = 0;
        while (player.output().processEvents())
            ++redraws;
        QVERIFY(redraws > 0);
    } else if (between == Between::Smooth) {
        // Set after the decode, so the bands were converted with the other filter and cannot be
        // used.
        player.setSmooth(true);
    }
    const AVFrame* picture = player.show();
    const Reference ref = wholeConversion(picture, pane, between == Between::Smooth);
    QVERIFY(player.shown(ref, pane) == ref.pixels);
    QCOMPARE(player.output().picturesShownAsDecoded() - asDecoded, bands ? 1 : 0);
}

void tst_BandConversion::picturesThatMayChangeEndVoid_data()
{
    QTest::addColumn<QList<Unit>>("units");
    QTest::addColumn<size_t>("minPictureBytes");
    QTest::addColumn<bool>("complaints"); // whether the decoder complains about some unit
    QTest::addColumn<bool>("reported");   // whether bands are reported at all
    const QList<Unit> plain = plain720p(8);
    QTest::newRow("clean") << plain << size_t(0) << false << true;
    // A 720p picture in 4:2:0 takes 1280 * 720 * 3 / 2 = 1382400 bytes. Asking for one more rules
    // it out, so no band may be reported.
    QTest::newRow("pictures smaller than asked for") << plain << size_t(1280 * 720 * 3 / 2 + 1) << false << false;
    QList<Unit> truncated = plain;
    truncated[4].data.truncate(truncated[4].data.size() / 2);
    QTest::newRow("a unit cut short") << truncated << size_t(0) << true << true;
    QList<Unit> damaged = plain;
    for (int i = 3; i < 6; ++i)
        for (int at = damaged[i].data.size() / 3; at < damaged[i].data.size() / 2; at += 7)
            damaged[i].data[at] = char(damaged[i].data[at] ^ 0x5a);
    QTest::newRow("damaged bytes") << damaged << size_t(0) << true << true;
}

// Per unit, the last band reported is the whole picture, or void when the decoder complained meanwhile
// (its concealment may change rows after their band).
void tst_BandConversion::picturesThatMayChangeEndVoid()
{
    QFETCH(QList<Unit>, units);
    QFETCH(size_t, minPictureBytes);
    QFETCH(bool, complaints);
    QFETCH(bool, reported);
    VideoDecoder decoder;
    std::vector<PictureBand> reports;
    decoder.reportBands([&](const PictureBand& band) { reports.push_back(band); }, minPictureBytes);
    std::vector<DecodedPicture> pictures;
    int complained = 0;
    for (const Unit& unit : units) {
        const bool first = &unit == &units.front(); // the stream's picture size is not known before it
        reports.clear();
        // The count before the decode; a different count afterwards means the decoder complained
        // about this very unit.
        const uint64_t logged = DecoderLog::messagesOnThisThread();
        decoder.decode(reinterpret_cast<const uint8_t*>(unit.data.constData()), size_t(unit.data.size()),
                       unit.timestampUs, 0, pictures);
        // These streams have no B-frames, so each unit must give its picture at once and back() is
        // the picture of this unit.
        QVERIFY(!pictures.empty());
        const AVFrame* picture = pictures.back().frame;
        if (!reported || first) {
            QVERIFY(reports.empty());
        } else if (DecoderLog::messagesOnThisThread() != logged) {
            ++complained;
            // After a complaint, no report at all is as good as a void one; a last report with
            // rows still in it would let rows changed later be shown.
            QVERIFY2(reports.empty() || reports.back().rows == 0, qPrintable(QString::number(reports.back().rows)));
        } else {
            QVERIFY(!reports.empty());
            QVERIFY(reports.back().complete());
            // Checks the band against the frame's own planes and strides, so a complete report for
            // some other picture does not pass.
            QVERIFY(reports.back().of(picture->data, picture->linesize));
            QCOMPARE(reports.back().width, picture->width);
            QCOMPARE(reports.back().height, picture->height);
        }
        for (DecodedPicture& p : pictures)
            av_frame_free(&p.frame);
        pictures.clear();
    }
    // Keeps the damaged rows from passing without a complaint, and the clean ones from passing
    // with one.
    QCOMPARE(complained > 0, complaints);
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv); // the test pictures are drawn with fonts
    tst_BandConversion t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_BandConversion.moc"
