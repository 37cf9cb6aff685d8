/*
 * Draws named vector pictograms in a single colour into any box. A table maps each name to a
 * function that paints in a fixed 24 x 24 square; Draw looks the name up, moves and scales the
 * painter so that this square fills the middle of the box, and runs the function. The helpers
 * above the table build paths and then stroke, fill or cut them out, so an entry is mostly a list
 * of coordinates, with y growing downwards. The painter carries pen and brush from one step to the
 * next, which is why the helpers set both.
 */
#include "SkinGlyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>
#include <map>

namespace {

// Every glyph is drawn in a 24 x 24 unit square; the painter is scaled to the target box.
using GlyphFn = std::function<void(QPainter&, const QColor&)>;

// The width is in glyph units and scales with the painter. Round caps reach half the width past
// the end points, so a line from 7 to 17 at width 2 covers 6 to 18.
QPen strokePen(const QColor& c, qreal width = 2.0)
{
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The brush is cleared because one left by an earlier fill would also paint the inside of the
// path, even an open one.
void stroke(QPainter& p, const QColor& c, const QPainterPath& path, qreal width = 2.0)
{
    p.setPen(strokePen(c, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Without a pen the shape ends exactly at its coordinates; a pen left by an earlier stroke would
// thicken it.
void fill(QPainter& p, const QColor& c, const QPainterPath& path)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

// Joins the points in the given order and closes the outline back to the first one. An empty list
// gives an empty path.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// Unlike polygon, leaves the path open, so a stroke gets round caps at both ends and no line back
// to the start.
QPainterPath polyline(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    return path;
}

// An arrow head pointing up, rotated by the given angle around the centre.
void arrow(QPainter& p, const QColor& c, qreal angle)
{
    p.save();
    // The painter applies the last call to the points first: the centre moves to the origin, the
    // shape turns, then it moves back. Positive angles turn clockwise on screen, so at 90 the tip
    // (12, 5) lands on (19, 12) and points right.
    p.translate(12, 12);
    p.rotate(angle);
    p.translate(-12, -12);
    fill(p, c, polygon({{12, 5}, {19, 14}, {15, 14}, {15, 19}, {9, 19}, {9, 14}, {5, 14}}));
    p.restore();
}

// A pane layout: cells on a g x g grid given as (row, column, span).
struct Cell { int row; int col; int span; };

// Each cell gives up half the gap on every side, so neighbours end up 1.6 units apart. With g = 3
// a step is 6: the cell {0, 0, 2} covers 3.8 to 14.2, and the one in column 2 begins at 15.8. g
// must not be zero, and position plus span must stay within g or the cell leaves the square.
void layout(QPainter& p, const QColor& c, int g, const std::vector<Cell>& cells)
{
    const qreal origin = 3, size = 18, gap = 1.6;
    const qreal step = size / g;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (const Cell& cell : cells) {
        QRectF r(origin + cell.col * step + gap / 2, origin + cell.row * step + gap / 2,
                 cell.span * step - gap, cell.span * step - gap);
        p.drawRect(r);
    }
}

// Fills the grid row by row with single cells: with g = 3, i = 5 becomes row 1, column 2.
std::vector<Cell> uniform(int g, int count)
{
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i)
        cells.push_back({i / g, i % g, 1});
    return cells;
}

// Cuts holes into what is drawn already (details of a filled pictogram).
void knockOut(QPainter& p, const QPainterPath& path)
{
    p.save();
    // Clear sets the covered pixels to transparent whatever the brush colour is. It removes
    // everything there, background included, so the hole only shows as transparency on a target
    // with an alpha channel. The restore brings normal drawing back for later steps.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
    p.restore();
}

// Collects the rectangles in one path. Paths fill by the odd-even rule unless told otherwise, so
// rectangles that overlap would cancel each other there; the lists used below keep them apart.
QPainterPath rects(std::initializer_list<QRectF> list)
{
    QPainterPath path;
    for (const QRectF& r : list)
        path.addRect(r);
    return path;
}

// Circles of one shared radius in a single path; as with rects, they must not overlap.
QPainterPath dots(std::initializer_list<QPointF> centres, qreal radius)
{
    QPainterPath path;
    for (const QPointF& c : centres)
        path.addEllipse(c, radius, radius);
    return path;
}

// The hood widens from the right edge of the body at x = 16, so the two fills meet without a gap.
void camera(QPainter& p, const QColor& c)
{
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 8, 13, 9), 1.5, 1.5);
    fill(p, c, body);
    fill(p, c, polygon({{16, 11}, {21, 8}, {21, 17}, {16, 14}}));
}

// The outline runs down the left side and back up the right, mirrored about x = 12; a change on
// one side needs its counterpart on the other.
void bell(QPainter& p, const QColor& c)
{
    QPainterPath path;
    path.moveTo(12, 3.5);
    path.cubicTo(7, 3.5, 6.5, 8, 6.5, 11);
    path.lineTo(6.5, 15);
    path.lineTo(4.5, 18);
    path.lineTo(19.5, 18);
    path.lineTo(17.5, 15);
    path.lineTo(17.5, 11);
    path.cubicTo(17.5, 8, 17, 3.5, 12, 3.5);
    path.closeSubpath();
    fill(p, c, path);
    // A path of its own, because the clapper's top at 17.8 reaches into the body, which ends at
    // 18. In one path the odd-even rule would leave that overlap unpainted.
    QPainterPath clapper;
    clapper.addEllipse(QPointF(12, 20), 2.2, 2.2);
    fill(p, c, clapper);
}

// The table is built on the first call and shared from then on. Names are the keys callers pass to
// Draw, so each may occur once, and renaming one makes Draw return false for callers still using
// the old name.
const std::map<QString, GlyphFn>& glyphs()
{
    static const std::map<QString, GlyphFn> table = {
        {"minimize", [](QPainter& p, const QColor& c) { stroke(p, c, polyline({{7, 16}, {17, 16}})); }},
        {"maximize", [](QPainter& p, const QColor& c) {
             QPainterPath path;
             path.addRect(QRectF(7, 7, 10, 10));
             stroke(p, c, path);
         }},
        {"close", [](QPainter& p, const QColor& c) {
             stroke(p, c, polyline({{7, 7}, {17, 17}}));
             stroke(p, c, polyline({{17, 7}, {7, 17}}));
         }},
        {"fullscreen", [](QPainter& p, const QColor& c) {
             // Four corner brackets, heavier than the default line: in a 12 pixel box the scale is
             // 0.5, so 2.6 units come out 1.3 pixels wide.
             stroke(p, c, polyline({{4, 9}, {4, 4}, {9, 4}}), 2.6);
             stroke(p, c, polyline({{15, 4}, {20, 4}, {20, 9}}), 2.6);
             stroke(p, c, polyline({{20, 15}, {20, 20}, {15, 20}}), 2.6);
             stroke(p, c, polyline({{9, 20}, {4, 20}, {4, 15}}), 2.6);
         }},
        {"paneclose", [](QPainter& p, const QColor& c) {
             stroke(p, c, polyline({{5, 5}, {19, 19}}), 3.0);
             stroke(p, c, polyline({{19, 5}, {5, 19}}), 3.0);
         }},
        {"deploy", [](QPainter& p, const QColor& c) { stroke(p, c, polyline({{7, 10}, {12, 15}, {17, 10}})); }},
        {"menu", [](QPainter& p, const QColor& c) {
             stroke(p, c, polyline({{6, 8}, {18, 8}}));
             stroke(p, c, polyline({{6, 12}, {18, 12}}));
             stroke(p, c, polyline({{6, 16}, {18, 16}}));
         }},
        {"lock", [](QPainter& p, const QColor& c) {
             // a push pin: the pad floats as a window of its own
             fill(p, c, polygon({{9, 4}, {15, 4}, {14, 11}, {17, 14}, {7, 14}, {10, 11}}));
             stroke(p, c, polyline({{12, 14}, {12, 20}}));
         }},
        {"up", [](QPainter& p, const QColor& c) { arrow(p, c, 0); }},
        {"upright", [](QPainter& p, const QColor& c) { arrow(p, c, 45); }},
        {"right", [](QPainter& p, const QColor& c) { arrow(p, c, 90); }},
        {"downright", [](QPainter& p, const QColor& c) { arrow(p, c, 135); }},
        {"down", [](QPainter& p, const QColor& c) { arrow(p, c, 180); }},
        {"downleft", [](QPainter& p, const QColor& c) { arrow(p, c, 225); }},
        {"left", [](QPainter& p, const QColor& c) { arrow(p, c, 270); }},
        {"upleft", [](QPainter& p, const QColor& c) { arrow(p, c, 315); }},
        {"sit", [](QPainter& p, const QColor& c) {
             QPainterPath ring;
             ring.addEllipse(QPointF(12, 12), 6, 6);
             stroke(p, c, ring);
             // Each tick runs from 10 units to 4 units from the centre and so crosses the ring of
             // radius 6.
             stroke(p, c, polyline({{12, 2}, {12, 8}}));
             stroke(p, c, polyline({{12, 16}, {12, 22}}));
             stroke(p, c, polyline({{2, 12}, {8, 12}}));
             stroke(p, c, polyline({{16, 12}, {22, 12}}));
         }},
        {"plus", [](QPainter& p, const QColor& c) {
             stroke(p, c, polyline({{6, 12}, {18, 12}}), 2.4);
             stroke(p, c, polyline({{12, 6}, {12, 18}}), 2.4);
         }},
        {"minus", [](QPainter& p, const QColor& c) { stroke(p, c, polyline({{6, 12}, {18, 12}}), 2.4); }},
        {"fluency", [](QPainter& p, const QColor& c) {
             QPainterPath arc;
             // arcMoveTo puts the pen on the arc's start; without it arcTo would first draw a line
             // from the origin. Angles count from three o'clock, positive anticlockwise, so 180
             // with a sweep of -180 goes from the left over the top to the right. The hub below
             // sits on the centre of this circle, (12, 14).
             arc.arcMoveTo(QRectF(3, 5, 18, 18), 180);
             arc.arcTo(QRectF(3, 5, 18, 18), 180, -180);
             stroke(p, c, arc);
             stroke(p, c, polyline({{12, 14}, {16.5, 8.5}}));
             QPainterPath hub;
             hub.addEllipse(QPointF(12, 14), 1.8, 1.8);
             fill(p, c, hub);
         }},
        {"layout1", [](QPainter& p, const QColor& c) { layout(p, c, 1, uniform(1, 1)); }},
        {"layout4", [](QPainter& p, const QColor& c) { layout(p, c, 2, uniform(2, 4)); }},
        {"layout6", [](QPainter& p, const QColor& c) {
             // One 2 x 2 cell and five single ones fill the nine places of the grid.
             layout(p, c, 3, {{0, 0, 2}, {0, 2, 1}, {1, 2, 1}, {2, 0, 1}, {2, 1, 1}, {2, 2, 1}});
         }},
        {"layout7", [](QPainter& p, const QColor& c) {
             // Three 2 x 2 cells take 12 of the 16 places, and the last quarter is split into four
             // single ones.
             layout(p, c, 4, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 1}, {2, 3, 1}, {3, 2, 1}, {3, 3, 1}});
         }},
        {"layout8", [](QPainter& p, const QColor& c) {
             // A 3 x 3 cell leaves a column on the right and a row below, seven single cells
             // sharing the corner.
             layout(p, c, 4, {{0, 0, 3}, {0, 3, 1}, {1, 3, 1}, {2, 3, 1}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}});
         }},
        {"layout9", [](QPainter& p, const QColor& c) { layout(p, c, 3, uniform(3, 9)); }},
        {"layout13", [](QPainter& p, const QColor& c) {
             // Twelve single cells form the rim around a 2 x 2 cell that starts at row 1, column
             // 1.
             layout(p, c, 4, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {1, 0, 1}, {1, 1, 2}, {1, 3, 1},
                              {2, 0, 1}, {2, 3, 1}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}});
         }},
        {"layout16", [](QPainter& p, const QColor& c) { layout(p, c, 4, uniform(4, 16)); }},
        {"playback", [](QPainter& p, const QColor& c) {
             // a clock with a backwards arrow: recorded video
             QPainterPath arc;
             // Sweeps 300 degrees clockwise from the upper left, which leaves a 60 degree opening
             // on the left. The arrow head sits on the starting end, near (5.1, 8), and points
             // down into the opening, so the arrow reads as anticlockwise.
             arc.arcMoveTo(QRectF(4, 4, 16, 16), 150);
             arc.arcTo(QRectF(4, 4, 16, 16), 150, -300);
             stroke(p, c, arc);
             fill(p, c, polygon({{2.5, 8.5}, {8.5, 9.5}, {4.5, 13.5}}));
             fill(p, c, polygon({{10, 8.5}, {16, 12}, {10, 15.5}}));
         }},
        {"alarm", [](QPainter& p, const QColor& c) { bell(p, c); }},
        {"scheme", [](QPainter& p, const QColor& c) {
             // a monitor with a rotation arrow: cameras taking turns
             QPainterPath screen;
             screen.addRoundedRect(QRectF(3, 4, 18, 13), 1.5, 1.5);
             stroke(p, c, screen);
             stroke(p, c, polyline({{8, 20.5}, {16, 20.5}}));
             QPainterPath arc;
             // Starts at the top and runs 270 degrees anticlockwise, leaving the upper right
             // quarter open. The head at the top points right into that quarter, so the arrow
             // reads as clockwise.
             arc.arcMoveTo(QRectF(8, 6.5, 8, 8), 90);
             arc.arcTo(QRectF(8, 6.5, 8, 8), 90, 270);
             stroke(p, c, arc, 1.6);
             fill(p, c, polygon({{11, 4.8}, {14, 6.5}, {11, 8.2}}));
         }},
        {"pause", [](QPainter& p, const QColor& c) {
             fill(p, c, polygon({{7, 6}, {10.5, 6}, {10.5, 18}, {7, 18}}));
             fill(p, c, polygon({{13.5, 6}, {17, 6}, {17, 18}, {13.5, 18}}));
         }},
        {"play", [](QPainter& p, const QColor& c) { fill(p, c, polygon({{8, 5.5}, {18.5, 12}, {8, 18.5}})); }},
        {"stop", [](QPainter& p, const QColor& c) { fill(p, c, polygon({{7, 7}, {17, 7}, {17, 17}, {7, 17}})); }},
        {"fast", [](QPainter& p, const QColor& c) {
             // The tip of the first triangle touches the base of the second at x = 12; "slow" is
             // the same pair mirrored about that line.
             fill(p, c, polygon({{4, 7}, {12, 12}, {4, 17}}));
             fill(p, c, polygon({{12, 7}, {20, 12}, {12, 17}}));
         }},
        {"slow", [](QPainter& p, const QColor& c) {
             fill(p, c, polygon({{20, 7}, {12, 12}, {20, 17}}));
             fill(p, c, polygon({{12, 7}, {4, 12}, {12, 17}}));
         }},
        {"playlist", [](QPainter& p, const QColor& c) {
             stroke(p, c, polyline({{5, 7}, {19, 7}}));
             stroke(p, c, polyline({{5, 12}, {19, 12}}));
             // Shorter than the two lines above to leave room for the triangle that starts at x =
             // 15.
             stroke(p, c, polyline({{5, 17}, {13, 17}}));
             fill(p, c, polygon({{15, 14.5}, {20, 17}, {15, 19.5}}));
         }},
        {"logo", [](QPainter& p, const QColor& c) {
             QPainterPath lens;
             lens.addEllipse(QPointF(12, 12), 9, 9);
             // The line is centred on radius 9 and so covers 7.9 to 10.1, inside the 24 unit
             // square.
             stroke(p, c, lens, 2.2);
             QPainterPath pupil;
             pupil.addEllipse(QPointF(12, 12), 3.5, 3.5);
             fill(p, c, pupil);
         }},
        // Device and state icons of the device tree
        {"camera", [](QPainter& p, const QColor& c) { camera(p, c); }},
        {"bell", [](QPainter& p, const QColor& c) { bell(p, c); }},
        {"recorder", [](QPainter& p, const QColor& c) {
             QPainterPath box;
             box.addRoundedRect(QRectF(2, 7, 20, 10), 1.5, 1.5);
             fill(p, c, box);
             // Holes have to follow the fill they cut into; drawn before it, they would be painted
             // over.
             knockOut(p, rects({QRectF(4.5, 11, 8, 2)}));
             knockOut(p, dots({{16.5, 12}, {19.5, 12}}, 1.2));
         }},
        {"nvr", [](QPainter& p, const QColor& c) {
             QPainterPath box;
             box.addRoundedRect(QRectF(2, 7, 20, 10), 1.5, 1.5);
             fill(p, c, box);
             knockOut(p, rects({QRectF(4.5, 9.5, 2, 5), QRectF(8, 9.5, 2, 5), QRectF(11.5, 9.5, 2, 5)}));
             knockOut(p, dots({{18.5, 12}}, 1.3));
         }},
        {"dome", [](QPainter& p, const QColor& c) {
             QPainterPath base;
             base.addRoundedRect(QRectF(3, 5, 18, 4), 1, 1);
             fill(p, c, base);
             QPainterPath dome;
             dome.moveTo(5, 9);
             // A positive sweep from the left passes through the bottom, so the half ellipse hangs
             // below the base, down to y = 18.
             dome.arcTo(QRectF(5, 2, 14, 16), 180, 180);
             dome.closeSubpath();
             fill(p, c, dome);
         }},
        {"server", [](QPainter& p, const QColor& c) {
             QPainterPath tower;
             tower.addRoundedRect(QRectF(6, 2, 12, 20), 1.5, 1.5);
             fill(p, c, tower);
             knockOut(p, rects({QRectF(8.5, 5, 7, 1.8), QRectF(8.5, 9, 7, 1.8)}));
             knockOut(p, dots({{12, 17.5}}, 1.4));
         }},
        {"twoservers", [](QPainter& p, const QColor& c) {
             QPainterPath a;
             // The second tower, its slot and its dot repeat the first 11 units further right;
             // move them together.
             a.addRoundedRect(QRectF(2, 4, 9, 17), 1.2, 1.2);
             QPainterPath b;
             b.addRoundedRect(QRectF(13, 4, 9, 17), 1.2, 1.2);
             fill(p, c, a);
             fill(p, c, b);
             knockOut(p, rects({QRectF(3.8, 7, 5.4, 1.6), QRectF(14.8, 7, 5.4, 1.6)}));
             knockOut(p, dots({{6.5, 17}, {17.5, 17}}, 1.2));
         }},
        {"device", [](QPainter& p, const QColor& c) {
             QPainterPath screen;
             screen.addRoundedRect(QRectF(2, 4, 20, 13), 1.5, 1.5);
             fill(p, c, screen);
             // Clearing the inside leaves a frame 2.2 units wide on all sides. The stand is filled
             // afterwards and begins at the lower edge of the frame.
             knockOut(p, rects({QRectF(4.2, 6.2, 15.6, 8.6)}));
             fill(p, c, polygon({{9, 17}, {15, 17}, {16, 21}, {8, 21}}));
         }},
        {"relay", [](QPainter& p, const QColor& c) {
             // a signal lamp: an alarm output
             QPainterPath lamp;
             lamp.moveTo(6, 18);
             lamp.lineTo(6, 11);
             // The arc goes clockwise over the top from (6, 11), where the left side ends, to (18,
             // 11), where the right side begins, so no extra joining lines appear.
             lamp.arcTo(QRectF(6, 4, 12, 14), 180, -180);
             lamp.lineTo(18, 18);
             lamp.closeSubpath();
             fill(p, c, lamp);
             QPainterPath foot;
             foot.addRoundedRect(QRectF(4, 18, 16, 3.5), 1, 1);
             fill(p, c, foot);
         }},
    };
    return table;
}

} // namespace

bool SkinGlyphs::Draw(QPainter& painter, const QString& name, const QRectF& box, const QColor& colour)
{
    // An unknown name returns false before the painter is touched, so the caller can still draw
    // something else.
    const auto it = glyphs().find(name);
    if (it == glyphs().end())
        return false;
    // The largest centred square keeps the glyph's proportions: a 40 x 24 box at the origin gives
    // side 24, placed at x = 8, y = 0.
    const qreal side = qMin(box.width(), box.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Translating before scaling keeps the offset in the caller's units; the other way round it
    // would be scaled as well.
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    it->second(painter, colour);
    painter.restore();
    return true;
}

// The names come in the sorted order of the map, not in the order the table lists them.
QStringList SkinGlyphs::Names()
{
    QStringList names;
    for (const auto& entry : glyphs())
        names << entry.first;
    return names;
}
