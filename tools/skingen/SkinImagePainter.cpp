/*
 * Paints the skin's pictures with QPainter into ARGB32 images, from the window descriptions that
 * SkinLayout supplies. A window picture starts with the background of its style, then gets its
 * controls in list order, all in one requested state, so four calls give the four state pictures
 * of a window. The play bar's buttons come from a separate sprite whose cells must agree with the
 * rectangles SkinLayout names for them. The remaining pictures (pane buttons, device icons, tick
 * and arrows) depend only on their arguments and fixed tables, and scale with the side length they
 * are given.
 */
#include "SkinImagePainter.h"

#include "SkinGlyphs.h"
#include "SkinPalette.h"

#include <QPainter>
#include <QPainterPath>

#include <map>

namespace {

using namespace SkinPalette;

// A new QImage has undefined pixels, so it is filled before anyone paints on it.
QImage blank(const QSize& size, const QColor& fillColour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(fillColour);
    return image;
}

// Covers x0 up to but not including x1. fillRect is used so that the line is exactly one pixel
// high whatever pen the painter has.
void hLine(QPainter& p, int y, int x0, int x1, const QColor& c)
{
    p.fillRect(QRect(x0, y, x1 - x0, 1), c);
}

void vLine(QPainter& p, int x, int y0, int y1, const QColor& c)
{
    p.fillRect(QRect(x, y0, 1, y1 - y0), c);
}

// Draws on the outermost pixels inside r. QRect::bottom() and right() are the last row and column
// that belong to the rectangle, so they need no correction here, while the line ends are exclusive
// and use left + width and top + height.
void frame(QPainter& p, const QRect& r, const QColor& c)
{
    hLine(p, r.top(), r.left(), r.left() + r.width(), c);
    hLine(p, r.bottom(), r.left(), r.left() + r.width(), c);
    vLine(p, r.left(), r.top(), r.top() + r.height(), c);
    vLine(p, r.right(), r.top(), r.top() + r.height(), c);
}

// The save and restore pair keeps antialiasing, pen and brush from leaking into whatever is drawn
// next with the same painter.
void roundedFill(QPainter& p, const QRectF& r, const QColor& c, qreal radius = 3)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

void roundedFrame(QPainter& p, const QRectF& r, const QColor& fillColour, const QColor& line, qreal radius = 3)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(line, 1));
    p.setBrush(fillColour);
    // A one-pixel pen straddles its path by half a pixel on each side. Moving the path in by 0.5
    // puts the straight edges fully on the outermost pixels of r, sharp and not cut off at the
    // image's border.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
}

// Over and Down share one colour, because the plate behind the glyph is what tells them apart.
QColor glyphColour(SkinState state)
{
    switch (state) {
    case SkinState::Up: return glyph;
    case SkinState::Over:
    case SkinState::Down: return glyphHover;
    case SkinState::Disable: return glyphDisabled;
    }
    return glyph;
}

// The glyph box of a button: a square a little inside the button, at most 24 pixels for small
// buttons so that pictograms keep a common weight.
QRectF glyphBox(const QRect& r)
{
    // A 44-pixel button gets a box of 44 * 0.62 = 27.28 pixels, a 34 by 26 one gets 26 * 0.72 =
    // 18.72. QRect::center() is a whole pixel, so 0.5 is added to centre the box on the middle of
    // that pixel.
    const qreal side = qMin(r.width(), r.height()) * (qMin(r.width(), r.height()) > 40 ? 0.62 : 0.72);
    return QRectF(r.center().x() + 0.5 - side / 2, r.center().y() + 0.5 - side / 2, side, side);
}

// Only Over and Down get a plate. In Up and Disable the glyph stands directly on the window
// background, so the background has to be painted first.
void drawIconButton(QPainter& p, const SkinControl& c, SkinState state)
{
    const QRectF r = QRectF(c.rect).adjusted(1, 1, -1, -1);
    if (state == SkinState::Over)
        roundedFill(p, r, c.kind == SkinControlKind::CloseButton ? closeHover : buttonHover);
    else if (state == SkinState::Down)
        roundedFill(p, r, c.kind == SkinControlKind::CloseButton ? closeHover.darker(130) : buttonDown);
    SkinGlyphs::Draw(p, c.glyph, glyphBox(c.rect), glyphColour(state));
}

// Draws the plate and its outline only; the caption is not part of the picture. Disable uses the
// fill colour for the outline too, which makes the outline disappear.
void drawTextButton(QPainter& p, const SkinControl& c, SkinState state)
{
    const QRectF r(c.rect);
    switch (state) {
    case SkinState::Up: roundedFrame(p, r, buttonBg, border); break;
    case SkinState::Over: roundedFrame(p, r, buttonHover, accent); break;
    case SkinState::Down: roundedFrame(p, r, buttonDown, accent); break;
    case SkinState::Disable: roundedFrame(p, r, buttonDisabled, buttonDisabled); break;
    }
}

void drawCombo(QPainter& p, const SkinControl& c, SkinState state)
{
    const QRectF r(c.rect);
    // Over and Down look the same for a combo: both take the accent outline.
    const QColor line = state == SkinState::Over || state == SkinState::Down ? accent : border;
    roundedFrame(p, r, state == SkinState::Disable ? buttonDisabled : fieldBg, line);
    // The drop arrow in the rightmost 18 pixels (the combo's drop-button width).
    const QRectF arrow(c.rect.right() - 17, c.rect.top(), 18, c.rect.height());
    // For the combo at x 64 to 150, right() is 149, so the arrow strip runs from 132 to 150; the
    // 2-pixel margin keeps the glyph off the outline.
    SkinGlyphs::Draw(p, QStringLiteral("deploy"), arrow.adjusted(2, 2, -2, -2), glyphColour(state));
}

void drawInset(QPainter& p, const SkinControl& c)
{
    p.fillRect(c.rect, fieldBg);
    frame(p, c.rect, border);
}

// Lines and frames are drawn after the fills they border on, since a later fill would cover them.
void drawBackground(QPainter& p, const SkinWindow& w)
{
    const int W = w.size.width(), H = w.size.height();
    switch (w.style) {
    case SkinStyle::TitleBar:
        p.fillRect(0, 0, W, H, titleBg);
        hLine(p, H - 1, 0, W, border);
        break;
    case SkinStyle::SideBar:
        p.fillRect(0, 0, W, H, barBg);
        // The width alone decides which bar this is: the layout has one of 46 and one of 162
        // pixels. A left bar widened to 100 or more would get its edge on the wrong side.
        if (w.size.width() < 100)
            vLine(p, W - 1, 0, H, border);  // left bar: edge towards the video
        else
            vLine(p, 0, 0, H, border);      // right bar
        break;
    case SkinStyle::BottomBar:
        p.fillRect(0, 0, W, H, barBg);
        hLine(p, 0, 0, W, border);
        // The two separators stand in the gaps of the bottom bar's layout: 74 lies midway between
        // the first button's end at 64 and the layout buttons' start at 84, and 490 midway between
        // their end at 478 and the first caption's start at 502. Moving those controls means
        // moving these lines.
        vLine(p, 74, 30, 82, border);
        vLine(p, 490, 30, 82, border);
        break;
    case SkinStyle::Panel:
        p.fillRect(0, 0, W, H, panelBg);
        p.fillRect(0, 0, W, w.titleHeight, bandBg);
        hLine(p, w.titleHeight - 1, 0, W, border);
        hLine(p, H - 1, 0, W, border);
        break;
    case SkinStyle::Dialog:
        p.fillRect(0, 0, W, H, bodyBg);
        p.fillRect(0, 0, W, w.titleHeight, titleBg);
        hLine(p, w.titleHeight - 1, 0, W, border);
        frame(p, QRect(0, 0, W, H), border);
        break;
    case SkinStyle::Notice:
        p.fillRect(0, 0, W, H, bodyBg);
        p.fillRect(0, 0, W, w.titleHeight, titleBg);
        // The frame that follows draws over row 0, so the accent stays visible on row 1.
        p.fillRect(0, 0, W, 2, accent);
        frame(p, QRect(0, 0, W, H), border);
        break;
    case SkinStyle::PlayBar:
        // The rounded corners leave a little of the window uncovered, and this fill is what shows
        // there.
        p.fillRect(0, 0, W, H, bodyBg);
        roundedFrame(p, QRectF(0, 0, W, H), titleBg, border, 6);
        break;
    }
}

} // namespace

// Every control gets the same state, so one call gives a picture from which any control can be cut
// in that state. Inset and Mark look alike in all states, and Label leaves the background
// untouched.
QImage SkinImagePainter::WindowImage(const SkinWindow& window, SkinState state)
{
    QImage image = blank(window.size, bodyBg);
    QPainter p(&image);
    drawBackground(p, window);
    for (const SkinControl& c : window.controls) {
        switch (c.kind) {
        case SkinControlKind::IconButton:
        case SkinControlKind::CloseButton: drawIconButton(p, c, state); break;
        case SkinControlKind::TextButton: drawTextButton(p, c, state); break;
        case SkinControlKind::Combo: drawCombo(p, c, state); break;
        case SkinControlKind::Inset: drawInset(p, c); break;
        case SkinControlKind::Mark: SkinGlyphs::Draw(p, c.glyph, QRectF(c.rect), accent); break;
        case SkinControlKind::Label: break;
        }
    }
    return image;
}

// With cells of 32 by 26 and six buttons the sprite is 128 by 156 pixels. The height follows the
// number of buttons, so their row numbers must run from 0 without gaps. The ground is titleBg, the
// colour that also fills the play bar.
QImage SkinImagePainter::PlaySprite()
{
    const QSize cell = SkinLayout::PlayCellSize();
    const QList<SkinSpriteButton> buttons = SkinLayout::PlayButtons();
    QImage image = blank(QSize(cell.width() * 4, cell.height() * int(buttons.size())), titleBg);
    QPainter p(&image);
    // The column order must match the state suffixes in playBar() of SkinLayout.cpp, which name
    // the same cells.
    const SkinState states[] = {SkinState::Up, SkinState::Over, SkinState::Down, SkinState::Disable};
    for (const SkinSpriteButton& b : buttons) {
        for (int s = 0; s < 4; ++s) {
            // A temporary control lets the sprite reuse the icon button's drawing. Row 2 in state
            // 2, for example, lands at x 64, y 52.
            SkinControl c{QString(), QString(), QRect(QPoint(s * cell.width(), b.row * cell.height()), cell),
                          SkinControlKind::IconButton, b.glyph};
            drawIconButton(p, c, states[s]);
        }
    }
    return image;
}

// The state shows mainly in the ground colour; every state but Up and Over takes the accent. The
// glyph keeps one pixel clear on each side.
QImage SkinImagePainter::PaneButton(const QString& glyph, SkinState state, int side)
{
    QImage image = blank(QSize(side, side), state == SkinState::Up ? QColor(Qt::black)
                                            : state == SkinState::Over ? QColor(64, 68, 76) : accent);
    QPainter p(&image);
    SkinGlyphs::Draw(p, glyph, QRectF(1, 1, side - 2, side - 2),
                     state == SkinState::Up ? QColor(210, 214, 220) : QColor(Qt::white));
    return image;
}

namespace {

struct DeviceIconSpec
{
    const char* base;    // glyph of the object
    QColor colour;       // its colour
    const char* badge;   // "" none, else a coloured dot: "green", "red", "blue", "play"
};

// Built once, on the first call, and shared afterwards. Each key here also stands in
// DeviceIconNames(), so the two lists must be changed together.
const std::map<QString, DeviceIconSpec>& deviceIcons()
{
    static const std::map<QString, DeviceIconSpec> table = {
        {"DVR", {"recorder", QColor(122, 170, 230), ""}},
        {"IPC", {"camera", QColor(122, 170, 230), ""}},
        {"IPSD", {"dome", QColor(122, 170, 230), ""}},
        {"NVR", {"nvr", QColor(150, 200, 160), ""}},
        {"NVS", {"device", QColor(190, 170, 230), ""}},
        {"SVR", {"server", QColor(200, 190, 150), ""}},
        {"SVR_BS", {"twoservers", QColor(200, 190, 150), ""}},
        {"DevLogoff", {"device", QColor(120, 126, 134), "red"}},
        {"DevLogin", {"device", QColor(170, 200, 235), "green"}},
        {"CameraOpened", {"camera", QColor(90, 200, 120), "play"}},
        {"CameraClosed", {"camera", QColor(150, 156, 165), ""}},
        {"AlarmOutputOpened", {"relay", QColor(235, 80, 64), ""}},
        {"AlarmOutputClosed", {"relay", QColor(120, 126, 134), ""}},
        {"Alarm", {"bell", QColor(230, 180, 60), ""}},
        {"AlarmCfg", {"bell", QColor(230, 180, 60), "blue"}},
        {"CameraCfgDisable", {"camera", QColor(120, 126, 134), ""}},
        {"CameraCfgEnable", {"camera", QColor(150, 156, 165), "blue"}},
        {"DVRConnected", {"recorder", QColor(122, 170, 230), "green"}},
    };
    return table;
}

} // namespace

// An unknown name gives a fully transparent image of the right size, not a null one.
QImage SkinImagePainter::DeviceIcon(const QString& name, int side)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const auto it = deviceIcons().find(name);
    if (it == deviceIcons().end())
        return image;
    const DeviceIconSpec& spec = it->second;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    SkinGlyphs::Draw(p, QString::fromLatin1(spec.base), QRectF(0, 0, side, side), spec.colour);
    const QString badge = QString::fromLatin1(spec.badge);
    if (!badge.isEmpty()) {
        // The badge sits in the lower right corner. For a side of 32 the radius is 6.4 and the
        // centre is at 32 - 6.4 - 0.64 = 24.96 both ways. Its dark outline, at least one pixel
        // wide, sets it off from the glyph beneath.
        const qreal r = side * 0.2;
        const QPointF centre(side - r - side * 0.02, side - r - side * 0.02);
        p.setPen(QPen(QColor(17, 19, 22), qMax(1.0, side / 16.0)));
        if (badge == QStringLiteral("play")) {
            p.setBrush(QColor(90, 200, 120));
            p.drawEllipse(centre, r, r);
            QPainterPath tri;
            tri.moveTo(centre + QPointF(-r * 0.35, -r * 0.5));
            tri.lineTo(centre + QPointF(r * 0.55, 0));
            tri.lineTo(centre + QPointF(-r * 0.35, r * 0.5));
            tri.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(17, 19, 22));
            p.drawPath(tri);
        } else {
            // Every badge word other than "play", "green" and "red" ends up as the accent colour,
            // which is how "blue" gets its dot.
            const QColor dot = badge == QStringLiteral("green") ? QColor(70, 200, 100)
                             : badge == QStringLiteral("red")   ? QColor(230, 70, 60)
                                                                : accent;
            p.setBrush(dot);
            p.drawEllipse(centre, r, r);
        }
    }
    return image;
}

// Kept apart from the table because a std::map iterates in key order, which would lose this one.
QStringList SkinImagePainter::DeviceIconNames()
{
    // The order in which the icon cache inserts them.
    return {"DVR", "IPC", "IPSD", "NVR", "NVS", "SVR", "SVR_BS", "DevLogoff", "DevLogin",
            "CameraOpened", "CameraClosed", "AlarmOutputOpened", "AlarmOutputClosed", "Alarm",
            "AlarmCfg", "CameraCfgDisable", "CameraCfgEnable", "DVRConnected"};
}

QImage SkinImagePainter::CheckTick(const QColor& colour, int side)
{
    QImage image = blank(QSize(side, side), Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // All measures are fractions of the side: at 20 pixels the pen is 4 wide and the tick runs
    // through (3.6, 10.4), (8.4, 15.2) and (16.8, 5.2).
    QPen pen(colour, side / 5.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath tick;
    tick.moveTo(side * 0.18, side * 0.52);
    tick.lineTo(side * 0.42, side * 0.76);
    tick.lineTo(side * 0.84, side * 0.26);
    // No brush has been set, so the open path is only stroked and the angle of the tick stays
    // unfilled.
    p.drawPath(tick);
    return image;
}

QImage SkinImagePainter::DownArrow(const QColor& colour, int side)
{
    QImage image = blank(QSize(side, side), Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // At a side of 20 the corners are (2, 6), (18, 6) and (10, 15).
    const QPointF points[] = {{side * 0.1, side * 0.3}, {side * 0.9, side * 0.3}, {side * 0.5, side * 0.75}};
    p.drawPolygon(points, 3);
    return image;
}

// Mirrors the finished picture top to bottom, so both arrows keep the same shape.
// QImage::transformed() shifts the result back into view, so the negative scale needs no
// translation.
QImage SkinImagePainter::UpArrow(const QColor& colour, int side)
{
    QTransform flip;
    flip.scale(1, -1);
    return DownArrow(colour, side).transformed(flip);
}
