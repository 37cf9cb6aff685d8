/*
 * Cuts a byte stream into framed units and decodes their H.264 payloads, counting the pictures.
 * feed gathers slices until a header and its whole payload are there, then passes the payload to
 * decode. A unit split over several calls waits in m_pending.
 */
#include "H264Probe.h"

#include "kelmplay.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

H264Probe::H264Probe()
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    m_context = avcodec_alloc_context3(codec);
    m_context->thread_count = 1; // every picture comes out of the call that decodes it
    avcodec_open2(m_context, codec, nullptr);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
}

H264Probe::~H264Probe()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

void H264Probe::feed(const QByteArray& bytes)
{
    m_pending.append(bytes);
    for (;;) {
        if (m_pending.size() < int(sizeof(PLAY_FRAME_HEADER)))
            return;
        PLAY_FRAME_HEADER header;
        std::memcpy(&header, m_pending.constData(), sizeof header);
        if (header.magic != PLAY_FRAME_MAGIC) {
            // Drops one byte and looks again, so a stream that starts in mid-frame is picked up at
            // the next header.
            m_pending.remove(0, 1);
            continue;
        }
        const int total = header.headerSize + int(header.payloadSize);
        if (m_pending.size() < total)
            return;
        decode(reinterpret_cast<const uint8_t*>(m_pending.constData()) + header.headerSize, int(header.payloadSize));
        // Removed only after decode returns, because the packet points straight into this buffer.
        m_pending.remove(0, total);
    }
}

void H264Probe::decode(const uint8_t* data, int size)
{
    // Each framed unit is one whole access unit: a packet of its own.
    m_packet->data = const_cast<uint8_t*>(data);
    m_packet->size = size;
    if (avcodec_send_packet(m_context, m_packet) != 0)
        return;
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        ++m_pictures;
        m_size = QSize(m_frame->width, m_frame->height);
    }
}
