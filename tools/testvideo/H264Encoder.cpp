/*
 * Turns QImages into H.264 access units through libavcodec, with libswscale converting RGB to YUV
 * 4:2:0. The constructor opens the codec and sets m_context only when everything succeeded, so a
 * null context marks a closed encoder and the encoding calls then return nothing. Each image goes
 * through send(), which fills the one reused frame, and then receive(), which drains the packets
 * that are ready. finish() takes the same path with a null image to flush what the codec still
 * holds.
 */
#include "H264Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

H264Encoder::Options lowLatency(int fps, int keyInterval)
{
    H264Encoder::Options options;
    options.fpsNum = fps > 0 ? fps : 25;
    options.keyInterval = keyInterval;
    return options;
}

} // namespace

H264Encoder::H264Encoder(const QSize& size, int fps, int keyInterval) : H264Encoder(size, lowLatency(fps, keyInterval))
{
}

// Width and height are rounded down to even because 4:2:0 chroma has half the luma size: 641x481
// becomes 640x480.
H264Encoder::H264Encoder(const QSize& size, const Options& options)
    : m_size(QSize(size.width() & ~1, size.height() & ~1)), m_options(options)
{
    if (m_options.fpsNum <= 0 || m_options.fpsDen <= 0) {
        m_options.fpsNum = 25;
        m_options.fpsDen = 1;
    }
    // Rounds to the nearest whole rate: 30000/1001 gives 30500/1001 = 30, where plain division
    // would give 29.
    m_fps = qMax(1, (m_options.fpsNum + m_options.fpsDen / 2) / m_options.fpsDen);
    if (m_size.width() < 16 || m_size.height() < 16)
        return;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return;
    ctx->width = m_size.width();
    ctx->height = m_size.height();
    ctx->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so a frame index can serve directly as pts.
    ctx->time_base = AVRational{m_options.fpsDen, m_options.fpsNum};
    ctx->framerate = AVRational{m_options.fpsNum, m_options.fpsDen};
    ctx->gop_size = m_options.keyInterval > 0 ? m_options.keyInterval : m_fps;
    ctx->max_b_frames = qMax(0, m_options.bFrames);
    ctx->thread_count = 1;
    if (ctx->priv_data) {
        const bool bFrames = m_options.bFrames > 0;
        av_opt_set(ctx->priv_data, "preset", bFrames ? "veryfast" : "ultrafast", 0);
        if (!bFrames)
            av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "profile", qPrintable(m_options.profile), 0);
        av_opt_set(ctx->priv_data, "crf", qPrintable(QString::number(m_options.crf)), 0);
        av_opt_set(ctx->priv_data, "forced-idr", "1", 0);
        // SPS/PPS in band on every key frame (Annex B, no global header).
        const QString params = QStringLiteral("repeat-headers=1:scenecut=0:b-pyramid=%1")
                                   .arg(m_options.bPyramid ? QStringLiteral("normal") : QStringLiteral("none"));
        av_opt_set(ctx->priv_data, "x264-params", qPrintable(params), 0);
    }
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return;
    }
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_frame) {
        m_frame->format = ctx->pix_fmt;
        m_frame->width = ctx->width;
        m_frame->height = ctx->height;
    }
    if (!m_frame || !m_packet || av_frame_get_buffer(m_frame, 0) < 0) {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&ctx);
        return;
    }
    // Set last, so isOpen() is true only with frame and packet allocated.
    m_context = ctx;
}

H264Encoder::~H264Encoder()
{
    sws_freeContext(m_sws);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_context);
}

QByteArray H264Encoder::encode(const QImage& image, bool* keyFrame)
{
    if (keyFrame)
        *keyFrame = false;
    QByteArray out;
    for (const Unit& unit : encodeUnits(image)) {
        out += unit.data;
        if (keyFrame && unit.key)
            *keyFrame = true;
    }
    return out;
}

QList<H264Encoder::Unit> H264Encoder::encodeUnits(const QImage& image)
{
    if (!m_context || image.isNull() || !send(&image))
        return {};
    return receive();
}

// The null frame puts the codec into draining mode; later sends fail, so further calls return an
// empty list.
QList<H264Encoder::Unit> H264Encoder::finish()
{
    if (!m_context || !send(nullptr))
        return {};
    return receive();
}

bool H264Encoder::send(const QImage* image)
{
    if (!image)
        return avcodec_send_frame(m_context, nullptr) >= 0;
    QImage source = image->convertToFormat(QImage::Format_RGB32);
    m_sws = sws_getCachedContext(m_sws, source.width(), source.height(), AV_PIX_FMT_RGB32,
                                 m_size.width(), m_size.height(), AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The codec may still reference the buffers of an earlier image, so they are replaced if
    // shared before being overwritten.
    if (!m_sws || av_frame_make_writable(m_frame) < 0)
        return false;
    const uint8_t* srcData[4] = {source.constBits(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {int(source.bytesPerLine()), 0, 0, 0};
    sws_scale(m_sws, srcData, srcStride, 0, source.height(), m_frame->data, m_frame->linesize);

    m_frame->pts = m_frameIndex++;
    // The frame is reused, so the type must go back to NONE or every later picture would be forced
    // too.
    m_frame->pict_type = m_forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    m_forceKey = false;
    return avcodec_send_frame(m_context, m_frame) >= 0;
}

QList<H264Encoder::Unit> H264Encoder::receive()
{
    QList<Unit> units;
    // Stops when the codec needs more input or is fully drained.
    while (avcodec_receive_packet(m_context, m_packet) == 0) {
        Unit unit;
        unit.data = QByteArray(reinterpret_cast<const char*>(m_packet->data), m_packet->size);
        unit.key = (m_packet->flags & AV_PKT_FLAG_KEY) != 0;
        // Multiplies before dividing to keep precision: pts 3 at 30000/1001 gives 100100
        // microseconds.
        unit.timestampUs = m_packet->pts * 1000000 * m_options.fpsDen / m_options.fpsNum;
        units << unit;
        av_packet_unref(m_packet);
    }
    return units;
}
