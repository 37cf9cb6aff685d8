/*
 * Feeds H.264 access units to libavcodec and collects the frames that come out. A unit passes the
 * key-frame gate in admits(), is copied into a reference-counted buffer by fillPacket(), and is
 * sent; receive() then empties the decoder and gives the frames their times back. While a unit is
 * being sent, libavcodec may call back through onBand() with finished rows, which band() checks
 * and passes to the listener or voidBand() withdraws. The context pointer is set only once opening
 * has succeeded, so a null one marks a decoder that cannot be used.
 */
#include "VideoDecoder.h"

#include "DecoderLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMaxUnitsInFlight = 64; // more than any reorder depth

// The kinds of NAL units an Annex B access unit holds.
struct NalKinds
{
    bool sps = false, pps = false, idr = false, slice = false;
};

// Searches for the three-byte start code 00 00 01, which also finds the four-byte form by its last
// three bytes. The loop bound keeps the type byte after the code readable, so input shorter than
// four bytes yields no kinds.
NalKinds nalKinds(const uint8_t* data, size_t size)
{
    NalKinds kinds;
    for (size_t i = 0; i + 3 < size; ++i) {
        if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1)
            continue;
        const int type = data[i + 3] & 0x1f;
        kinds.sps |= type == 7;
        kinds.pps |= type == 8;
        kinds.idr |= type == 5;
        // An IDR slice (type 5) sets both idr and slice, so the gate can test for slices first and
        // then ask which sort they are.
        kinds.slice |= type >= 1 && type <= 5;
        i += 3;
    }
    return kinds;
}

} // namespace

VideoDecoder::VideoDecoder()
{
    DecoderLog::install();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return;
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return;
    // Frame threads would delay output, and the band checks compare message counts of the calling
    // thread, so decoding has to stay on it.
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
    av_buffer_unref(&m_unitBuffer);
    av_frame_free(&m_spare);
    avcodec_free_context(&m_context);
}

// Parameter sets may come in an earlier unit than the IDR slice: the two flags carry them over. A
// refused unit returns before they are stored, since the decoder never gets its parameter sets.
bool VideoDecoder::admits(const uint8_t* data, size_t size)
{
    const NalKinds kinds = nalKinds(data, size);
    const bool sps = m_haveSps || kinds.sps, pps = m_havePps || kinds.pps;
    if (m_awaitingKey && kinds.slice) {
        if (!kinds.idr || !sps || !pps)
            return false;
        m_awaitingKey = false;
    }
    // Parameter sets alone are taken while waiting: the key frame after them may come without its own.
    m_haveSps = sps;
    m_havePps = pps;
    return true;
}

bool VideoDecoder::decode(const uint8_t* data, size_t size, int64_t timestampUs, int64_t sendTimeUs,
                          std::vector<DecodedPicture>& pictures)
{
    // The 64 MiB limit also keeps the size within the int that the packet takes.
    if (!m_context || !data || size == 0 || size > (64u << 20))
        return false;
    if (!admits(data, size))
        return false;
    if (!fillPacket(data, size))
        return false;
    // An untimed unit leaves pts at AV_NOPTS_VALUE, to which av_packet_unref() resets it, so its
    // picture comes out untimed.
    if (timestampUs != kNoTime) {
        m_packet->pts = timestampUs;
        m_sendTimes.emplace_back(timestampUs, sendTimeUs);
        if (m_sendTimes.size() > kMaxUnitsInFlight)
            m_sendTimes.pop_front();
    }
    if (m_bandListener) {
        // Withdraws the previous unit's rows first; this sets m_bandVoid, so the flag can only be
        // cleared afterwards.
        voidBand();
        m_bandVoid = false;
        m_logMark = DecoderLog::messagesOnThisThread();
        // Smaller pictures decode as without bands (the size is the stream's so far, 0 before its first SPS).
        const size_t bytes = size_t(m_context->width) * size_t(m_context->height) * 3 / 2;
        m_context->draw_horiz_band = bytes > 0 && bytes >= m_bandMinBytes ? onBand : nullptr;
    }
    avcodec_send_packet(m_context, m_packet); // a damaged unit is refused; later ones still decode
    av_packet_unref(m_packet);
    receive(pictures);
    // Catches messages logged after the last band, which no further band() call would notice.
    if (m_bandListener && DecoderLog::messagesOnThisThread() != m_logMark)
        voidBand();
    return true;
}

void VideoDecoder::reportBands(BandListener listener, size_t minPictureBytes)
{
    m_bandListener = std::move(listener);
    m_bandMinBytes = minPictureBytes;
    m_band = PictureBand();
    if (!m_context)
        return;
    m_context->opaque = m_bandListener ? this : nullptr;
    m_context->draw_horiz_band = nullptr; // set per unit, for the stream's picture size
    // Coded order makes the callback report the picture being decoded rather than one due for
    // display.
    m_context->slice_flags = m_bandListener ? SLICE_FLAG_CODED_ORDER : 0;
}

void VideoDecoder::onBand(AVCodecContext* context, const AVFrame* picture, int* /*offset*/, int y, int type,
                          int height)
{
    static_cast<VideoDecoder*>(context->opaque)->band(picture, y, type, height);
}

// Bands come from the first row down, each right after the last, as rows of the picture become final.
void VideoDecoder::band(const AVFrame* picture, int y, int type, int height)
{
    if (m_bandVoid || height <= 0)
        return;
    const bool fits = type == AV_PICTURE_STRUCTURE_FRAME && m_context->has_b_frames == 0 &&
                      (picture->format == AV_PIX_FMT_YUV420P || picture->format == AV_PIX_FMT_YUVJ420P);
    // Rows must continue without a gap: after rows 0 to 15, the next band has to start at 16.
    if (!fits || y != m_band.rows || DecoderLog::messagesOnThisThread() != m_logMark) {
        voidBand();
        return;
    }
    if (y == 0) {
        for (int i = 0; i < 3; ++i) {
            m_band.planes[i] = picture->data[i];
            m_band.strides[i] = picture->linesize[i];
        }
        m_band.width = m_context->width;
        m_band.height = m_context->height;
        m_band.format = picture->format;
    } else if (picture->data[0] != m_band.planes[0]) {
        voidBand();
        return;
    }
    // Sixteen rows from 1072 in a picture 1080 high end at 1080, not 1088.
    m_band.rows = std::min(y + height, m_band.height);
    m_bandListener(m_band);
}

// The listener hears of it only if rows were reported. That also makes the call valid without a
// listener, as m_band then has no rows.
void VideoDecoder::voidBand()
{
    m_bandVoid = true;
    if (m_band.rows == 0)
        return;
    m_band = PictureBand();
    m_bandListener(m_band);
}

// The unit's bytes in the kept buffer, unless the decoder still holds a reference to it.
bool VideoDecoder::fillPacket(const uint8_t* data, size_t size)
{
    const size_t needed = size + AV_INPUT_BUFFER_PADDING_SIZE;
    // Writable means ours is the only reference. Otherwise the old buffer is let go, living on
    // while the decoder holds it, and one at least as large replaces it.
    if (!m_unitBuffer || !av_buffer_is_writable(m_unitBuffer) || m_unitBuffer->size < needed) {
        const size_t room = m_unitBuffer ? std::max(needed, m_unitBuffer->size) : needed;
        av_buffer_unref(&m_unitBuffer);
        m_unitBuffer = av_buffer_alloc(room);
        if (!m_unitBuffer)
            return false;
    }
    std::memcpy(m_unitBuffer->data, data, size);
    // libavcodec may read past the end of the data, so the padding must exist and be zero.
    std::memset(m_unitBuffer->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    m_packet->buf = av_buffer_ref(m_unitBuffer);
    if (!m_packet->buf)
        return false;
    m_packet->data = m_unitBuffer->data;
    m_packet->size = int(size);
    return true;
}

void VideoDecoder::drain(std::vector<DecodedPicture>& pictures)
{
    if (!m_context)
        return;
    // A null packet starts draining, after which the decoder takes no more input until flush()
    // resets it.
    if (avcodec_send_packet(m_context, nullptr) == 0)
        receive(pictures);
    flush();
}

void VideoDecoder::receive(std::vector<DecodedPicture>& pictures)
{
    for (;;) {
        AVFrame* frame = m_spare ? m_spare : av_frame_alloc();
        m_spare = nullptr;
        if (!frame)
            return;
        if (avcodec_receive_frame(m_context, frame) < 0) {
            m_spare = frame; // left unreferenced by the failed call
            return;
        }
        if (frame->width <= 0 || frame->height <= 0) {
            av_frame_free(&frame);
            continue;
        }
        if (frame->decode_error_flags || (frame->flags & AV_FRAME_FLAG_CORRUPT))
            voidBand(); // concealed: rows changed after their band
        DecodedPicture picture;
        picture.frame = frame;
        if (frame->pts != AV_NOPTS_VALUE) {
            picture.timed = true;
            picture.timestampUs = frame->pts;
            // With duplicate timestamps the oldest entry matches first and is erased, leaving the
            // next for the following picture.
            const auto it = std::find_if(m_sendTimes.begin(), m_sendTimes.end(),
                                         [&](const auto& entry) { return entry.first == frame->pts; });
            if (it != m_sendTimes.end()) {
                picture.sendTimeUs = it->second;
                m_sendTimes.erase(it);
            }
        }
        pictures.push_back(picture);
    }
}

void VideoDecoder::flush()
{
    if (m_context)
        avcodec_flush_buffers(m_context);
    // Units dropped by the flush yield no pictures; a leftover entry could lend its send time to a
    // later unit with the same timestamp.
    m_sendTimes.clear();
    m_awaitingKey = true;
}

int64_t VideoDecoder::frameIntervalUs() const
{
    if (!m_context || m_context->framerate.num <= 0 || m_context->framerate.den <= 0)
        return 0;
    // 25/1 gives 40000 and 30000/1001 gives 33366. Rates outside 1 to 240 per second count as
    // unknown: 300 would give 3333, below the limit of 4166.
    const int64_t interval = int64_t(m_context->framerate.den) * 1000000 / m_context->framerate.num;
    return interval >= 1000000 / 240 && interval <= 1000000 ? interval : 0;
}
