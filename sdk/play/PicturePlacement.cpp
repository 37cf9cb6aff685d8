#include "PicturePlacement.h"

#include "FusedConverter.h"

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

PicturePlacement PicturePlacement::of(int srcWidth, int srcHeight, int srcFormat, int dstFormat, int dstWidth,
                                      int dstHeight, bool smooth)
{
    PicturePlacement p;
    p.height = dstHeight;
    const bool planar420 = srcFormat == AV_PIX_FMT_YUV420P || srcFormat == AV_PIX_FMT_YUVJ420P;
    // An odd width would need chroma at every column (libswscale's then): one column less is background.
    const int even = dstWidth / 2 * 2;
    const bool ownSize = srcWidth == dstWidth && srcHeight == dstHeight; // libswscale's unscaled converter
    if (!smooth && planar420 && dstFormat == AV_PIX_FMT_BGR0 && !ownSize &&
        FusedConverter::covers(srcWidth, srcHeight, even, dstHeight)) {
        p.width = even;
        p.path = Path::Fused;
        return p;
    }
    p.width = dstWidth > kWidthAlign ? dstWidth / kWidthAlign * kWidthAlign : dstWidth;
    p.x = (dstWidth - p.width) / 2;
    // The chroma planes must halve exactly too (an even target).
    if (!smooth && planar420 && p.width % 2 == 0 && p.height % 2 == 0 && srcWidth == 2 * p.width &&
        srcHeight == 2 * p.height)
        p.path = Path::Halved;
    else if (!smooth && planar420 && p.height < srcHeight)
        p.path = Path::RowsFirst;
    // Fast: area averaging, as cheap as fast bilinear on the aligned path and, shrinking or growing, within
    // the tolerance of an exact conversion where fast bilinear and point are not.
    p.filter = smooth ? SWS_BICUBIC : SWS_AREA;
    return p;
}
