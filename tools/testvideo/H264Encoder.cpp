#include "H264Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

H264Encoder::H264Encoder(const QSize& size, int fps, int keyInterval)
    : m_size(QSize(size.width() & ~1, size.height() & ~1)), m_fps(fps > 0 ? fps : 25)
{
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
    ctx->time_base = AVRational{1, m_fps};
    ctx->framerate = AVRational{m_fps, 1};
    ctx->gop_size = keyInterval > 0 ? keyInterval : m_fps;
    ctx->max_b_frames = 0;
    ctx->thread_count = 1;
    if (ctx->priv_data) {
        av_opt_set(ctx->priv_data, "preset", "ultrafast", 0);
        av_opt_set(ctx->priv_data, "tune", "zerolatency", 0);
        av_opt_set(ctx->priv_data, "profile", "baseline", 0);
        av_opt_set(ctx->priv_data, "crf", "23", 0);
        av_opt_set(ctx->priv_data, "forced-idr", "1", 0);
        // SPS/PPS in band on every key frame (Annex B, no global header).
        av_opt_set(ctx->priv_data, "x264-params", "repeat-headers=1:scenecut=0", 0);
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
    if (!m_context || image.isNull())
        return {};
    QImage source = image.convertToFormat(QImage::Format_RGB32);
    m_sws = sws_getCachedContext(m_sws, source.width(), source.height(), AV_PIX_FMT_RGB32,
                                 m_size.width(), m_size.height(), AV_PIX_FMT_YUV420P,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_sws || av_frame_make_writable(m_frame) < 0)
        return {};
    const uint8_t* srcData[4] = {source.constBits(), nullptr, nullptr, nullptr};
    const int srcStride[4] = {int(source.bytesPerLine()), 0, 0, 0};
    sws_scale(m_sws, srcData, srcStride, 0, source.height(), m_frame->data, m_frame->linesize);

    m_frame->pts = m_frameIndex++;
    m_frame->pict_type = m_forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    m_forceKey = false;
    if (avcodec_send_frame(m_context, m_frame) < 0)
        return {};

    QByteArray out;
    while (avcodec_receive_packet(m_context, m_packet) == 0) {
        out.append(reinterpret_cast<const char*>(m_packet->data), m_packet->size);
        if (keyFrame && (m_packet->flags & AV_PKT_FLAG_KEY))
            *keyFrame = true;
        av_packet_unref(m_packet);
    }
    return out;
}
