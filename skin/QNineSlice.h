#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>

// The request of the stretch: the target size, the origin that splits the source into nine parts,
// and the source image.
struct _wantExtendImgInfo
{
    QSize size;
    QPoint origin;
    QPixmap* image = nullptr;
};

// Stretches an image to a larger size around an origin: the four corners keep their pixels, the edges
// repeat the row and the column through the origin, the centre takes the origin pixel's colour.
namespace QNineSlice
{
// Draws the stretched source into target, which becomes a request.size pixmap when it is not one.
// Pieces whose source or target comes out empty or negative are left out.
void Paint(const _wantExtendImgInfo& request, QPixmap& target);
}
