/*
 * Enlarges a picture by cutting it at an origin and drawing nine pieces. The corners are copied
 * unscaled, while strips one pixel thick are stretched to fill the edges and the centre. The
 * target gets its requested size first, so a missing image still leaves a transparent pixmap of
 * that size.
 */
#include "QNineSlice.h"

#include <QPainter>
#include <QRect>

namespace {
// Draws the source part into the target rectangle, scaled when the sizes differ (nearest pixel, the
// aspect ratio ignored). Empty or negative parts draw nothing; what lies outside the source is left out.
void drawPiece(QPainter& painter, const QPixmap& source, const QRect& from, const QRect& to)
{
    // QPainter takes a source width or height of zero as "up to the pixmap's edge", so an empty
    // piece has to be stopped here.
    if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0)
        return;
    painter.drawPixmap(QRectF(to), source, QRectF(from));
}
}

namespace QNineSlice
{
void Paint(const _wantExtendImgInfo& request, QPixmap& target)
{
    const int W = request.size.width();
    const int H = request.size.height();
    if (target.size() != request.size) {
        target = QPixmap(request.size);
        target.fill(Qt::transparent);
    }
    if (!request.image || request.image->isNull() || W <= 0 || H <= 0)
        return;

    const QPixmap& S = *request.image;
    const int ox = request.origin.x();
    const int oy = request.origin.y();
    const int rw = S.width() - ox;
    const int bh = S.height() - oy;
    // What is left between the corners. A source 21 wide with ox 10 has rw 11; at W 100, mw is 79,
    // so the middle covers columns 10 to 88 and the right corner starts at 89. A target smaller
    // than the source makes mw or mh negative, and those strips are skipped.
    const int mw = W - ox - rw;
    const int mh = H - oy - bh;

    QPainter painter(&target);
    drawPiece(painter, S, QRect(0, 0, ox, oy), QRect(0, 0, ox, oy));
    drawPiece(painter, S, QRect(ox, 0, rw, oy), QRect(W - rw, 0, rw, oy));
    drawPiece(painter, S, QRect(0, oy, ox, bh), QRect(0, H - bh, ox, bh));
    drawPiece(painter, S, QRect(ox, oy, rw, bh), QRect(W - rw, H - bh, rw, bh));
    drawPiece(painter, S, QRect(ox, 0, 1, oy), QRect(ox, 0, mw, oy));
    drawPiece(painter, S, QRect(ox, oy, 1, bh), QRect(ox, H - bh, mw, bh));
    drawPiece(painter, S, QRect(0, oy, ox, 1), QRect(0, oy, ox, mh));
    drawPiece(painter, S, QRect(ox, oy, rw, 1), QRect(W - rw, oy, rw, mh));
    if (mw > 0 && mh > 0)
        drawPiece(painter, S, QRect(ox, oy, 1, 1), QRect(ox, oy, mw, mh));
}
}
