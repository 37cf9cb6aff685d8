#include "VideoDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

VideoDecoder::VideoDecoder()
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return;
    ctx->thread_count = 1;
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    ctx->max_pixels = 8192 * 4320; // bound what a damaged SPS can make us allocate
    m_packet = av_packet_alloc();
    if (!m_packet || avcodec_open2(ctx, codec, nullptr) < 0) {
        av_packet_free(&m_packet);
        avcodec_free_context(&ctx);
        return;
    }
    m_context = ctx;
}

VideoDecoder::~VideoDecoder()
{
    av_packet_free(&m_packet);
    avcodec_free_context(&m_context);
}

void VideoDecoder::decode(const uint8_t* data, size_t size, std::vector<AVFrame*>& pictures)
{
    if (!m_context || !data || size == 0 || size > (64u << 20))
        return;
    if (av_new_packet(m_packet, int(size)) < 0)
        return;
    std::memcpy(m_packet->data, data, size); // av_new_packet zeroes the padding
    avcodec_send_packet(m_context, m_packet); // a damaged unit is refused; later ones still decode
    av_packet_unref(m_packet);
    receive(pictures);
}

void VideoDecoder::receive(std::vector<AVFrame*>& pictures)
{
    for (;;) {
        AVFrame* frame = av_frame_alloc();
        if (!frame)
            return;
        if (avcodec_receive_frame(m_context, frame) < 0) {
            av_frame_free(&frame);
            return;
        }
        if (frame->width > 0 && frame->height > 0)
            pictures.push_back(frame);
        else
            av_frame_free(&frame);
    }
}

void VideoDecoder::flush()
{
    if (m_context)
        avcodec_flush_buffers(m_context);
}

int VideoDecoder::frameRate() const
{
    if (!m_context || m_context->framerate.num <= 0 || m_context->framerate.den <= 0)
        return 0;
    const int rate = int((m_context->framerate.num + m_context->framerate.den / 2) / m_context->framerate.den);
    return rate > 0 && rate <= 240 ? rate : 0;
}
