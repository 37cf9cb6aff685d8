// What converting each picture while the decoder finishes its rows saves against converting it after
// the whole decode, with the cache pressure of many streams:
//
//   bench_bands [--streams 16] [--size d1|720p] [--pane 425x213] [--seconds 2] [--rounds 5] [--threads]
//
// Each stream (its own picture, encoded as devsim does: one key frame a second) has its own decoder and
// its own pane image; one thread decodes the streams in turn, a picture of each, as 16 players' pictures
// come in, or with --threads each stream has a thread of its own, paced at 25 pictures a second as a
// player's. A pane's picture is converted by the one-pass converter and then copied into a 1920x1080
// 32-bit framebuffer at the pane's place (as the X server does with a put). Per round, in turn:
// - decode: the decode only;
// - whole: the picture converted after its decode (as the player does it today);
// - bands: libavcodec's draw_horiz_band converts every output row whose source rows are final as the
//   decoder reports them, so the rows are read while still in the core's cache.
// Printed: CPU ms per second of video per stream (the thread's CPU), median over the rounds, split into
// decode, conversion and copy by the monotonic clock read around them, and whether the bands gave the
// same bytes as the whole conversion.
#include "FusedConverter.h"
#include "H264Encoder.h"
#include "TestPicture.h"

#include <QGuiApplication>
#include <QStringList>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kFps = 25;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

double threadCpu()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// For the shares within a round: read without a system call (the thread's CPU clock takes one, which
// per band would cost more than what is measured).
double wallClock()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

enum class Mode { Decode, Whole, Bands };
const char* name(Mode mode)
{
    return mode == Mode::Decode ? "decode" : mode == Mode::Whole ? "whole" : "bands";
}

std::vector<QByteArray> encodeStream(const QSize& size, int frames, int index)
{
    H264Encoder::Options options;
    options.keyInterval = kFps;
    H264Encoder encoder(size, options);
    std::vector<QByteArray> units;
    for (int i = 0; i < frames; ++i) {
        const QString clock = QStringLiteral("%1.%2 s").arg(i / kFps, 2, 10, QLatin1Char('0'))
                                  .arg((i % kFps) * 100 / kFps, 2, 10, QLatin1Char('0'));
        if (i == 0)
            encoder.requestKeyFrame();
        for (const H264Encoder::Unit& unit :
             encoder.encodeUnits(TestPicture::draw(size, QStringLiteral("CH%1").arg(index + 1), clock,
                                                   QPoint(index * 7, index * 3))))
            units.push_back(unit.data);
    }
    for (const H264Encoder::Unit& unit : encoder.finish())
        units.push_back(unit.data);
    return units;
}

// One stream: its decoder, its converter and its pane image.
struct Stream
{
    std::vector<QByteArray> units;
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    std::unique_ptr<FusedConverter> converter;
    int paneWidth = 0, paneHeight = 0, stride = 0, paneX = 0, paneY = 0;
    std::vector<uint8_t> pixels;
    Mode mode = Mode::Whole;
    int rowsDone = 0;         // output rows of the picture being decoded converted from its bands
    double convertSeconds = 0;
    double putSeconds = 0;

    ~Stream()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }

    bool ensureConverter(const AVFrame* src)
    {
        if (!converter)
            converter = std::make_unique<FusedConverter>(src->width, src->height, src->format == AV_PIX_FMT_YUVJ420P,
                                                         paneWidth, paneHeight);
        return true;
    }
};

void onBand(AVCodecContext* context, const AVFrame* src, int* /*offset*/, int y, int /*type*/, int height)
{
    auto* stream = static_cast<Stream*>(context->opaque);
    if (stream->mode != Mode::Bands)
        return;
    stream->ensureConverter(src);
    if (y == 0)
        stream->rowsDone = 0;
    const int lumaEnd = y + height;
    const int chromaEnd = lumaEnd >= src->height ? (src->height + 1) / 2 : lumaEnd / 2;
    const int ready = stream->converter->rowsWithin(lumaEnd, chromaEnd);
    if (ready <= stream->rowsDone)
        return;
    const double start = wallClock();
    stream->converter->convertRows(src->data, src->linesize, stream->pixels.data(), stream->stride, stream->rowsDone,
                                   ready);
    stream->convertSeconds += wallClock() - start;
    stream->rowsDone = ready;
}

bool openDecoder(Stream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    stream.context = avcodec_alloc_context3(codec);
    stream.context->thread_count = 1;
    stream.context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    stream.context->opaque = &stream;
    stream.context->draw_horiz_band = onBand;
    stream.context->slice_flags = SLICE_FLAG_CODED_ORDER;
    stream.packet = av_packet_alloc();
    stream.frame = av_frame_alloc();
    return avcodec_open2(stream.context, codec, nullptr) >= 0;
}

// The pane's rows into the framebuffer at its place.
void put(const Stream& stream, std::vector<uint8_t>& framebuffer)
{
    for (int y = 0; y < stream.paneHeight; ++y)
        std::memcpy(framebuffer.data() + (size_t(stream.paneY + y) * kScreenWidth + size_t(stream.paneX)) * 4,
                    stream.pixels.data() + size_t(y) * size_t(stream.stride), size_t(stream.paneWidth) * 4);
}

// Decodes unit i of the stream and shows what comes out.
void step(Stream& stream, size_t i, std::vector<uint8_t>& framebuffer)
{
    const QByteArray& unit = stream.units[i % stream.units.size()];
    av_new_packet(stream.packet, int(unit.size()));
    std::memcpy(stream.packet->data, unit.constData(), size_t(unit.size()));
    stream.rowsDone = 0;
    avcodec_send_packet(stream.context, stream.packet);
    av_packet_unref(stream.packet);
    while (avcodec_receive_frame(stream.context, stream.frame) == 0) {
        if (stream.mode != Mode::Decode) {
            stream.ensureConverter(stream.frame);
            const double start = wallClock();
            const int from = stream.mode == Mode::Bands ? stream.rowsDone : 0;
            stream.converter->convertRows(stream.frame->data, stream.frame->linesize, stream.pixels.data(),
                                          stream.stride, from, stream.converter->outputRows());
            const double converted = wallClock();
            stream.convertSeconds += converted - start;
            put(stream, framebuffer);
            stream.putSeconds += wallClock() - converted;
        }
        av_frame_unref(stream.frame);
    }
}

struct Figures
{
    double total = 0, convert = 0, put = 0; // ms of CPU per second of video per stream
};

// The streams in turn on this thread; their CPU seconds.
double inTurn(std::vector<std::unique_ptr<Stream>>& streams, int frames, std::vector<uint8_t>& framebuffer)
{
    const double start = threadCpu();
    for (int i = 0; i < frames; ++i)
        for (auto& stream : streams)
            step(*stream, size_t(i), framebuffer);
    return threadCpu() - start;
}

// Each stream on a thread of its own at the frame rate; their CPU seconds.
double paced(std::vector<std::unique_ptr<Stream>>& streams, int frames, std::vector<uint8_t>& framebuffer)
{
    std::vector<double> cpu(streams.size(), 0);
    std::vector<std::thread> threads;
    const auto start = std::chrono::steady_clock::now();
    for (size_t s = 0; s < streams.size(); ++s)
        threads.emplace_back([&, s] {
            const double begin = threadCpu();
            for (int i = 0; i < frames; ++i) {
                std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(i) * 1000000 / kFps));
                step(*streams[s], size_t(i), framebuffer);
            }
            cpu[s] = threadCpu() - begin;
        });
    for (std::thread& thread : threads)
        thread.join();
    double total = 0;
    for (const double seconds : cpu)
        total += seconds;
    return total;
}

Figures run(std::vector<std::unique_ptr<Stream>>& streams, Mode mode, int frames, bool threaded,
            std::vector<uint8_t>& framebuffer)
{
    for (auto& stream : streams) {
        stream->mode = mode;
        stream->convertSeconds = 0;
        stream->putSeconds = 0;
        avcodec_flush_buffers(stream->context);
    }
    const double cpu = threaded ? paced(streams, frames, framebuffer) : inTurn(streams, frames, framebuffer);
    const double seconds = double(frames) / kFps * double(streams.size());
    Figures figures;
    figures.total = cpu * 1000 / seconds;
    for (auto& stream : streams) {
        figures.convert += stream->convertSeconds * 1000 / seconds;
        figures.put += stream->putSeconds * 1000 / seconds;
    }
    return figures;
}

// Whether the bands give the bytes the whole conversion gives, over every picture of every stream.
bool sameBytes(std::vector<std::unique_ptr<Stream>>& streams, int frames, std::vector<uint8_t>& framebuffer)
{
    for (auto& stream : streams) {
        std::vector<std::vector<uint8_t>> shown[2];
        for (const Mode mode : {Mode::Whole, Mode::Bands}) {
            stream->mode = mode;
            avcodec_flush_buffers(stream->context);
            for (int i = 0; i < frames; ++i) {
                std::fill(stream->pixels.begin(), stream->pixels.end(), uint8_t(0x55));
                step(*stream, size_t(i), framebuffer);
                shown[mode == Mode::Bands].push_back(stream->pixels);
            }
        }
        if (shown[0] != shown[1])
            return false;
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    auto option = [&](const QString& key, const QString& fallback) {
        const int at = int(args.indexOf(key));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
    };
    const int streamCount = std::max(1, option(QStringLiteral("--streams"), QStringLiteral("16")).toInt());
    const QString sizeName = option(QStringLiteral("--size"), QStringLiteral("d1"));
    const QSize size = sizeName == QLatin1String("720p") ? QSize(1280, 720) : QSize(720, 576);
    const QStringList pane = option(QStringLiteral("--pane"), QStringLiteral("425x213")).split(QLatin1Char('x'));
    const int paneWidth = pane.value(0).toInt() & ~1, paneHeight = pane.value(1).toInt(); // drawn even, as the player
    const int frames = std::max(1, option(QStringLiteral("--seconds"), QStringLiteral("2")).toInt()) * kFps;
    const int rounds = std::max(1, option(QStringLiteral("--rounds"), QStringLiteral("5")).toInt());
    const bool threaded = args.contains(QStringLiteral("--threads"));
    if (paneWidth <= 0 || paneHeight <= 0 || !FusedConverter::covers(size.width(), size.height(), paneWidth, paneHeight)) {
        std::fprintf(stderr, "bench_bands: the one-pass converter does not take %dx%d\n", paneWidth, paneHeight);
        return 2;
    }

    std::vector<std::unique_ptr<Stream>> streams;
    const int columns = std::max(1, kScreenWidth / paneWidth);
    for (int s = 0; s < streamCount; ++s) {
        auto stream = std::make_unique<Stream>();
        stream->units = encodeStream(size, frames, s);
        stream->paneWidth = paneWidth;
        stream->paneHeight = paneHeight;
        stream->stride = paneWidth * 4;
        stream->paneX = (s % columns) * paneWidth;
        stream->paneY = std::min((s / columns) * paneHeight, kScreenHeight - paneHeight);
        stream->pixels.assign(size_t(stream->stride) * size_t(paneHeight), 0);
        if (!openDecoder(*stream)) {
            std::fprintf(stderr, "bench_bands: no H.264 decoder\n");
            return 1;
        }
        streams.push_back(std::move(stream));
    }
    std::vector<uint8_t> framebuffer(size_t(kScreenWidth) * kScreenHeight * 4, 0);

    const bool same = sameBytes(streams, frames, framebuffer);
    std::printf("%d streams of %dx%d into %dx%d, %s, %d s a round, %d rounds; bands give the same bytes: %s\n",
                streamCount, size.width(), size.height(), paneWidth, paneHeight,
                threaded ? "a paced thread each" : "in turn on one thread", frames / kFps, rounds, same ? "yes" : "NO");
    std::vector<double> totals[3], converts[3], puts[3];
    for (int r = 0; r < rounds; ++r)
        for (const Mode mode : {Mode::Decode, Mode::Whole, Mode::Bands}) {
            const Figures figures = run(streams, mode, frames, threaded, framebuffer);
            totals[int(mode)].push_back(figures.total);
            converts[int(mode)].push_back(figures.convert);
            puts[int(mode)].push_back(figures.put);
        }
    std::printf("%-8s %8s %8s %8s %8s %12s\n", "mode", "ms/s", "decode", "convert", "put", "over decode");
    const double decode = median(totals[int(Mode::Decode)]);
    for (const Mode mode : {Mode::Decode, Mode::Whole, Mode::Bands}) {
        const double total = median(totals[int(mode)]), convert = median(converts[int(mode)]),
                     putting = median(puts[int(mode)]);
        std::printf("%-8s %8.2f %8.2f %8.2f %8.2f %12.2f\n", name(mode), total, total - convert - putting, convert,
                    putting, total - decode);
    }
    std::printf("saved by bands: %.2f ms/s per stream (whole %.2f - bands %.2f)\n",
                median(totals[int(Mode::Whole)]) - median(totals[int(Mode::Bands)]),
                median(totals[int(Mode::Whole)]), median(totals[int(Mode::Bands)]));
    return same ? 0 : 1;
}
