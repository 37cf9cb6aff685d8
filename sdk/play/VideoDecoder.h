#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// An H.264 decoder over libavcodec (one thread, low delay): one access unit in, its pictures out.
class VideoDecoder
{
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    bool isOpen() const { return m_context != nullptr; }
    // Decodes one access unit; appends the pictures it yields (caller frees them with av_frame_free).
    void decode(const uint8_t* data, size_t size, std::vector<AVFrame*>& pictures);
    void flush(); // forget references, e.g. after a jump in the stream
    int frameRate() const; // from the stream's SPS timing, 0 unknown

private:
    void receive(std::vector<AVFrame*>& pictures);

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
};
