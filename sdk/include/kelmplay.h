/* Player library: decodes a device's H.264 stream on numbered ports (0-499) and draws it into a
 * native window. Every call returns non-zero on success and 0 on failure unless stated otherwise;
 * a port outside 0-499 always fails. All calls are thread-safe; PLAY_InputData never blocks. */
#ifndef KELMPLAY_H
#define KELMPLAY_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define KELMPLAY_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define KELMPLAY_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#if defined(__GNUC__)
#define KELMPLAY_API __attribute__((visibility("default")))
#else
#define KELMPLAY_API
#endif

/* A native window handle (an X11 window id), as wide as a pointer like Qt's WId. */
typedef uintptr_t PLAY_HWND;
KELMPLAY_STATIC_ASSERT(sizeof(PLAY_HWND) == sizeof(void*), "PLAY_HWND is pointer-sized");

#define PLAY_MAX_PORTS 500

/* Stream open modes (PLAY_SetStreamOpenMode). */
#define PLAY_STREAM_REALTIME 0 /* live: frames shown as they arrive, latency bounded */
#define PLAY_STREAM_FILE 1     /* recording: frames paced by their timestamps, speed steps, pause */

/* Buffer kinds (PLAY_GetBufferValue, PLAY_ResetBuffer). */
#define PLAY_BUF_VIDEO_SRC 1    /* undecoded stream data, in bytes */
#define PLAY_BUF_VIDEO_RENDER 3 /* decoded pictures not yet shown, in frames */

/* Fluency levels (PLAY_AdjustFluency): 0 shows each picture at once, 6 smooths the most. The live
 * picture queue holds level + 1 pictures; further behind, a live port goes on with the newest. */
#define PLAY_FLUENCY_MIN 0
#define PLAY_FLUENCY_DEFAULT 3
#define PLAY_FLUENCY_MAX 6

/* Speed steps (PLAY_Fast, PLAY_Slow): 0..6 for 1/8, 1/4, 1/2, 1, 2, 4 and 8 times normal speed. */
#define PLAY_SPEED_MIN 0
#define PLAY_SPEED_NORMAL 3
#define PLAY_SPEED_MAX 6

/* PLAY_QueryInfo kinds. */
#define PLAY_QUERY_PICTURE 3   /* answer: PLAY_PICTURE_INFO */
#define PLAY_QUERY_LATENCY 100 /* answer: int32_t microseconds from a framed picture's send time to its
                                  drawing, one per picture shown since the last such query */

/* Answer of PLAY_QueryInfo(port, PLAY_QUERY_PICTURE, ...): six little-endian 32-bit words. */
typedef struct {
    int32_t width;         /* size of the last decoded picture, 0 before the first */
    int32_t height;
    int32_t frameRate;     /* pictures shown per second over the last second; the stream's rate before that */
    int32_t nominalRate;   /* the stream's frame rate (frame headers or SPS timing), 0 unknown */
    uint32_t framesShown;  /* since PLAY_OpenStream */
    uint32_t framesDropped;
} PLAY_PICTURE_INFO;
KELMPLAY_STATIC_ASSERT(sizeof(PLAY_PICTURE_INFO) == 24, "PLAY_PICTURE_INFO is 24 bytes");

/* A source rectangle (PLAY_SetDisplayRegion); right and bottom exclusive. */
typedef struct {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} PLAY_RECT;
KELMPLAY_STATIC_ASSERT(sizeof(PLAY_RECT) == 16, "PLAY_RECT is 16 bytes");

/* Stream format accepted by PLAY_InputData: an H.264 Annex B elementary stream, in blocks of any size,
 * optionally framed: each access unit preceded by a PLAY_FRAME_HEADER (all fields little-endian). A
 * framed access unit is complete at once and carries its timestamp; unframed ones are delimited by
 * the next access unit and timed by the stream's frame rate. Damaged data are skipped. */
#define PLAY_FRAME_MAGIC 0x464D4C4Bu /* "KLMF" */
#define PLAY_FRAME_KEY 0x0001u
#define PLAY_FRAME_MAX_PAYLOAD (16u * 1024u * 1024u)
typedef struct {
    uint32_t magic;       /* PLAY_FRAME_MAGIC */
    uint16_t headerSize;  /* sizeof(PLAY_FRAME_HEADER); larger values skip extra fields */
    uint16_t flags;       /* PLAY_FRAME_KEY */
    uint32_t payloadSize; /* bytes of Annex B data that follow, at most PLAY_FRAME_MAX_PAYLOAD */
    uint32_t frameRate;   /* frames per second, 0 unknown */
    int64_t timestampUs;  /* presentation time in microseconds */
    int64_t sendTimeUs;   /* sender's wall clock (CLOCK_REALTIME) in microseconds, 0 unknown */
} PLAY_FRAME_HEADER;
KELMPLAY_STATIC_ASSERT(sizeof(PLAY_FRAME_HEADER) == 32, "PLAY_FRAME_HEADER is 32 bytes");

/* Opening and closing a port. The mode is set while the port is closed. bufferSize is the input
 * buffer in bytes (16 KB to 64 MB): it bounds the data waiting to be decoded, not the access unit
 * still being received, which may be larger; no stream header is needed (fileHeader may be NULL). */
KELMPLAY_API int32_t PLAY_SetStreamOpenMode(int32_t port, uint32_t mode);
KELMPLAY_API int32_t PLAY_OpenStream(int32_t port, const uint8_t* fileHeader, uint32_t headerSize, uint32_t bufferSize);
KELMPLAY_API int32_t PLAY_CloseStream(int32_t port); /* stops the port first when it plays */

/* Starts decoding; pictures are drawn into a child window that the player creates inside window and
 * keeps at its size. Without an X display, or with window 0, pictures are decoded and counted only. */
KELMPLAY_API int32_t PLAY_Play(int32_t port, PLAY_HWND window);
KELMPLAY_API int32_t PLAY_Stop(int32_t port); /* ends decoding and destroys the child window */

/* Feeds stream data. Returns 0 at once when the port is not open or, in file mode, the buffer cannot
 * take all of it. A live port takes every block (one access unit each): when its buffer is full it drops
 * what waits and every block up to the next key frame. */
KELMPLAY_API int32_t PLAY_InputData(int32_t port, const uint8_t* data, uint32_t size);

/* Playback control: pause 1 holds the picture, 0 resumes; one speed step faster or slower (file mode). */
KELMPLAY_API int32_t PLAY_Pause(int32_t port, uint32_t pause);
KELMPLAY_API int32_t PLAY_Fast(int32_t port);
KELMPLAY_API int32_t PLAY_Slow(int32_t port);

/* Region 0 with enable 0 turns extra display regions off; only that is supported. */
KELMPLAY_API int32_t PLAY_SetDisplayRegion(int32_t port, uint32_t regionNum, const PLAY_RECT* srcRect,
                                           PLAY_HWND destWindow, int32_t enable);

/* Emptying buffers: the input buffer, or a buffer kind. Playing goes on with the next data fed. */
KELMPLAY_API int32_t PLAY_ResetSourceBuffer(int32_t port);
KELMPLAY_API int32_t PLAY_ResetBuffer(int32_t port, uint32_t bufferKind);

/* Buffer queries: bytes not yet decoded, and per kind bytes or pictures not yet shown. Both are 0 once
 * everything fed has been shown (and for a port that is not open). */
KELMPLAY_API uint32_t PLAY_GetSourceBufferRemain(int32_t port);
KELMPLAY_API uint32_t PLAY_GetBufferValue(int32_t port, uint32_t bufferKind);

/* Tuning: fluency level (0-6) and picture quality (0 fast bilinear scaling, non-zero bicubic). */
KELMPLAY_API int32_t PLAY_AdjustFluency(int32_t port, int32_t level);
KELMPLAY_API int32_t PLAY_SetPicQuality(int32_t port, int32_t highQuality);

/* Writes the answer of a query kind into buffer (bufferLength bytes) and its length into *returnLength. */
KELMPLAY_API int32_t PLAY_QueryInfo(int32_t port, int32_t cmdType, char* buffer, int32_t bufferLength,
                                    int32_t* returnLength);

/* Redraws the port's last picture into its window (after the window was laid out again). */
KELMPLAY_API int32_t PLAY_RefreshPlay(int32_t port);

#ifdef __cplusplus
}
#endif

#endif /* KELMPLAY_H */
