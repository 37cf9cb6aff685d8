#pragma once

#include "PictureBand.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// A picture out of the decoder, in display order, with the times of the unit it was decoded from.
struct DecodedPicture
{
    AVFrame* frame = nullptr;  // the caller frees it with av_frame_free
    bool timed = false;        // the unit carried a timestamp
    int64_t timestampUs = 0;
    int64_t sendTimeUs = 0;    // 0 unknown
};

// An H.264 decoder over libavcodec (one thread): one access unit in, the pictures it completes out.
// A unit's timestamp and send time travel through the decoder with it, so that pictures that come out
// in display order (B-frames) keep their own. A stream joined between key frames, and one that goes on
// after a flush, is decoded from its next IDR picture with its parameter sets: the units before it
// reference pictures the decoder never had, so they are passed over instead of failing one by one.
class VideoDecoder
{
public:
    static constexpr int64_t kNoTime = INT64_MIN;

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    bool isOpen() const { return m_context != nullptr; }
    // Decodes one access unit (timestampUs kNoTime: untimed); appends the pictures it yields. False when
    // the unit was passed over on the way to a key frame (or could not be taken at all).
    bool decode(const uint8_t* data, size_t size, int64_t timestampUs, int64_t sendTimeUs,
                std::vector<DecodedPicture>& pictures);
    // End of the data: appends the pictures the decoder still holds back for reordering, then starts afresh.
    void drain(std::vector<DecodedPicture>& pictures);
    void flush(); // forget references, e.g. after a jump in the stream; wait for the next key frame
    bool awaitingKeyFrame() const { return m_awaitingKey; }
    // The stream's frame interval from its SPS timing, 0 unknown.
    int64_t frameIntervalUs() const;

    // Reports, while a unit is decoded, the rows of its picture that are final, from the first on, for frame
    // pictures of at least minPictureBytes (width x height x 1.5, 4:2:0) from a stream without reordering. A picture whose
    // rows may still change after their band (a gap, a field, any message the decoder logs meanwhile, a
    // concealed picture) is reported void again (rows 0), as is the previous one when the next unit's decode
    // begins. The listener runs on the decoding thread, inside decode().
    using BandListener = std::function<void(const PictureBand& band)>;
    void reportBands(BandListener listener, size_t minPictureBytes);

private:
    static void onBand(AVCodecContext* context, const AVFrame* picture, int offset[], int y, int type, int height);
    void band(const AVFrame* picture, int y, int type, int height);
    void voidBand(); // the picture being reported is no longer final anywhere; no more bands for it
    void receive(std::vector<DecodedPicture>& pictures);
    bool fillPacket(const uint8_t* data, size_t size);
    bool admits(const uint8_t* data, size_t size); // the key-frame gate; notes the parameter sets it sees

    AVCodecContext* m_context = nullptr;
    AVPacket* m_packet = nullptr;
    AVBufferRef* m_unitBuffer = nullptr; // the packets' bytes, kept from unit to unit
    AVFrame* m_spare = nullptr;          // a frame the decoder had no picture for, for the next call
    bool m_awaitingKey = true;
    bool m_haveSps = false; // parameter sets the decoder was given (libavcodec keeps them over a flush)
    bool m_havePps = false;
    std::deque<std::pair<int64_t, int64_t>> m_sendTimes; // (timestamp, send time) of units in the decoder
    BandListener m_bandListener;
    size_t m_bandMinBytes = 0;
    PictureBand m_band;       // of the unit being decoded
    bool m_bandVoid = false;  // no more bands in this unit
    uint64_t m_logMark = 0;   // messages logged on this thread when the unit's decode began
};
