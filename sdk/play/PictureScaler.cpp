/*
 * Draws a decoded picture into the caller's target along the path PicturePlacement picks: through
 * FusedConverter alone, or through libswscale, with a first step that shrinks the planes into
 * m_reduced where the path has one. scale() and scaleRows() each describe their job as a Key and
 * call prepare() only when it differs from the current one, so they share one converter and
 * alternating between sizes rebuilds it every time. After a successful prepare() exactly one of
 * m_fused and m_context is set, and the callers branch on that. A failed one leaves the object
 * reset, and the next call tries again.
 */
#include "PictureScaler.h"

#include "PlaneReducer.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

// Whatever prepare() builds from has to be compared here, or a picture would run through a
// converter made for other sizes or formats.
bool PictureScaler::Key::operator==(const Key& o) const
{
    return srcWidth == o.srcWidth && srcHeight == o.srcHeight && srcFormat == o.srcFormat &&
           dstFormat == o.dstFormat && dstWidth == o.dstWidth && dstHeight == o.dstHeight && smooth == o.smooth;
}

PictureScaler::~PictureScaler()
{
    reset();
}

// Also works when nothing has been made, since both libav free functions accept null. m_made and
// m_bordersShown survive: one is a running count, the other the caller's setting.
void PictureScaler::reset()
{
    m_prepared = false;
    sws_freeContext(m_context);
    m_context = nullptr;
    m_fused.reset();
    m_key = Key();
    m_placement = PicturePlacement();
    m_bytesPerPixel = 0;
    av_frame_free(&m_reduced);
    m_lumaRows.reset();
    m_chromaRows.reset();
}

// The frame the first step writes, sized width x height on return; true when there is none to make.
bool PictureScaler::prepareFirstStep(const PicturePlacement& placement, int& width, int& height)
{
    if (placement.path == PicturePlacement::Path::OnePass)
        return true;
    const int srcHeight = height;
    if (placement.path == PicturePlacement::Path::Halved) {
        // Halving settles both directions, so 1920x1080 for a 960x540 target gives a 960x540
        // frame. The other path keeps the source width: for 1280x720 the frame is 1920x720 and
        // libswscale scales the columns.
        width = placement.width;
    } else {
        m_lumaRows = std::make_unique<RowResampler>(srcHeight, placement.height);
        // The luma ratio is passed along because the rounded chroma heights give a slightly
        // different one: 1081 rows to 720 is 1.5014, but 541 to 360 is 1.5028.
        m_chromaRows = std::make_unique<RowResampler>((srcHeight + 1) / 2, (placement.height + 1) / 2,
                                                      double(srcHeight) / placement.height);
    }
    height = placement.height;
    m_reduced = av_frame_alloc();
    if (!m_reduced)
        return false;
    m_reduced->format = m_key.srcFormat;
    m_reduced->width = width;
    m_reduced->height = height;
    // On failure the frame stays in m_reduced, and the reset() in prepare() frees it.
    return av_frame_get_buffer(m_reduced, 0) >= 0;
}

bool PictureScaler::prepare(const Key& key)
{
    // Clearing first means that no early return can leave the previous key marked as prepared.
    reset();
    const AVPixFmtDescriptor* out = av_pix_fmt_desc_get(AVPixelFormat(key.dstFormat));
    if (!out || !sws_isSupportedInput(AVPixelFormat(key.srcFormat)) ||
        !sws_isSupportedOutput(AVPixelFormat(key.dstFormat)))
        return false;
    const PicturePlacement placement = PicturePlacement::of(key.srcWidth, key.srcHeight, key.srcFormat, key.dstFormat,
                                                            key.dstWidth, key.dstHeight, key.smooth);
    // Has to be set before prepareFirstStep(), which takes the reduced frame's format from m_key.
    m_key = key;
    m_placement = placement;
    m_bytesPerPixel = av_get_padded_bits_per_pixel(out) / 8;
    if (placement.path == PicturePlacement::Path::Fused) {
        m_fused = std::make_unique<FusedConverter>(key.srcWidth, key.srcHeight, key.srcFormat == AV_PIX_FMT_YUVJ420P,
                                                   placement.width, placement.height);
        m_prepared = true;
        ++m_made;
        return true;
    }
    // prepareFirstStep() changes these to the reduced frame's size, so the context is made for the
    // frame that sws_scale() will actually be given.
    int srcWidth = key.srcWidth, srcHeight = key.srcHeight;
    if (!prepareFirstStep(placement, srcWidth, srcHeight)) {
        reset();
        return false;
    }
    m_context = sws_getContext(srcWidth, srcHeight, AVPixelFormat(key.srcFormat), placement.width, placement.height,
                               AVPixelFormat(key.dstFormat), placement.filter, nullptr, nullptr, nullptr);
    if (!m_context) {
        reset();
        return false;
    }
    m_prepared = true;
    ++m_made;
    return true;
}

void PictureScaler::firstStep(const AVFrame* picture)
{
    for (int plane = 0; plane < 3; ++plane) {
        // Chroma sizes are halved rounding up, so 1081 luma rows have 541 chroma rows; a shift of
        // 0 leaves luma as it is.
        const int shift = plane == 0 ? 0 : 1;
        const int srcWidth = (picture->width + shift) >> shift;
        const int srcHeight = (picture->height + shift) >> shift;
        if (m_placement.path == PicturePlacement::Path::RowsFirst) {
            (plane == 0 ? m_lumaRows : m_chromaRows)
                ->resample(picture->data[plane], picture->linesize[plane], srcWidth, m_reduced->data[plane],
                           m_reduced->linesize[plane]);
            continue;
        }
        PlaneReducer::reduce(picture->data[plane], picture->linesize[plane], srcWidth, srcHeight,
                             m_reduced->data[plane], m_reduced->linesize[plane], (m_reduced->width + shift) >> shift,
                             (m_reduced->height + shift) >> shift, 2);
    }
}

void PictureScaler::clearBorders(uint8_t* pixels, int stride) const
{
    const size_t left = size_t(m_placement.x) * size_t(m_bytesPerPixel);
    // Whatever the placement leaves over on the right. A 1366-wide target drawn 1360 wide at x = 3
    // has 3 columns on each side, 12 bytes at 4 bytes per pixel; an odd width on the fused path
    // has none on the left and one on the right.
    const size_t right = size_t(m_key.dstWidth - m_placement.x - m_placement.width) * size_t(m_bytesPerPixel);
    if (left == 0 && right == 0)
        return;
    const size_t drawn = size_t(m_placement.width) * size_t(m_bytesPerPixel);
    for (int y = 0; y < m_key.dstHeight; ++y) {
        uint8_t* row = pixels + long(y) * stride;
        std::memset(row, 0, left);
        std::memset(row + left + drawn, 0, right);
    }
}

bool PictureScaler::scale(const AVFrame* picture, AVPixelFormat format, int width, int height, bool smooth,
                          uint8_t* pixels, int stride)
{
    if (!picture || picture->width <= 0 || picture->height <= 0 || width <= 0 || height <= 0 || !pixels)
        return false;
    const Key key{picture->width, picture->height, picture->format, format, width, height, smooth};
    // The flag is tested before the key, and prepare() runs only if either test fails; a repeated
    // size costs just this comparison.
    if ((!m_prepared || !(key == m_key)) && !prepare(key))
        return false;
    uint8_t* const drawn = pixels + long(m_placement.x) * m_bytesPerPixel;
    bool done = true;
    if (m_fused) {
        m_fused->convert(picture->data, picture->linesize, drawn, stride);
    } else {
        uint8_t* dst[4] = {drawn, nullptr, nullptr, nullptr};
        int dstStride[4] = {stride, 0, 0, 0};
        // m_reduced exists only on the two-step paths; otherwise libswscale reads the decoder's
        // frame directly.
        if (m_reduced)
            firstStep(picture);
        const AVFrame* source = m_reduced ? m_reduced : picture;
        // sws_scale() returns the number of rows written, so zero or a negative error counts as
        // failure.
        done = sws_scale(m_context, source->data, source->linesize, 0, source->height, dst, dstStride) > 0;
    }
    // After the conversion: libswscale may write a little past the drawn columns.
    if (m_bordersShown)
        clearBorders(pixels, stride);
    return done;
}

// The caller passes back the previous return value as converted, starting from 0 for a new
// picture. Only the picture's own columns are written here; the borders are left to scale().
int PictureScaler::scaleRows(const PictureBand& band, AVPixelFormat format, int width, int height, uint8_t* pixels,
                             int stride, int converted)
{
    if (band.rows <= 0 || band.width <= 0 || band.height <= 0 || width <= 0 || height <= 0 || !pixels)
        return -1;
    const Key key{band.width, band.height, band.format, format, width, height, false};
    if ((!m_prepared || !(key == m_key)) && !prepare(key))
        return -1;
    // The placement chose libswscale, which is not fed in parts here. The context just prepared is
    // kept, so scale() at fast quality with the same sizes and formats can use it.
    if (!m_fused)
        return -1;
    // A chroma row counts as final only when both luma rows it covers are: 33 luma rows give 16
    // chroma rows. In a complete picture of odd height the last chroma row has just one luma row,
    // so there the count rounds up.
    const int chromaRows = band.complete() ? (band.height + 1) / 2 : band.rows / 2;
    const int ready = m_fused->rowsWithin(band.rows, chromaRows);
    // Nothing new can be converted yet; returning the old count keeps the caller's progress from
    // going backwards.
    if (ready <= converted)
        return converted;
    m_fused->convertRows(band.planes, band.strides, pixels + long(m_placement.x) * m_bytesPerPixel, stride,
                         converted, ready);
    return ready;
}
