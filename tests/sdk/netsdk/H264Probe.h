#pragma once

#include <QByteArray>
#include <QSize>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Decodes a framed device stream with libavcodec and counts what comes out, to show that the bytes an
// SDK callback delivered make pictures.
class H264Probe
{
public:
    H264Probe();
    ~H264Probe();

    // Any slice of the stream; frame headers are removed before decoding.
    void feed(const QByteArray& bytes);
    int pictures() const { return m_pictures; }
    QSize size() const { return m_size; }

private:
    void decode(const uint8_t* data, int size);

    QByteArray m_pending;
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    int m_pictures = 0;
    QSize m_size;
};
