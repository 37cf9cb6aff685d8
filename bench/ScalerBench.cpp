// The cost and the fidelity of converting decoded pictures to pane sizes, per libswscale filter and path:
//
//   bench_scaler [--panes 425x213,352x288,...] [--sizes d1,720p]
//
// A second (25 pictures) of the test picture at D1 and 720p is decoded once; then, for every pane size,
// each filter converts it to 32-bit RGB by these paths: one pass at the pane's exact width, one pass at
// the width rounded down to a multiple of 8 (what the player draws, centred), and on that width: where the
// pane is at most half the picture, the planes halved first and the rest in one pass; where it is lower
// than the picture, the rows averaged down to its height first and libswscale scaling the rows only. Per
// row: CPU ms per second of video (best of three) and the mean and largest difference per channel against a reference (Lanczos,
// accurate rounding, full chroma interpolation) at the same size. Where the pane takes it, the one-pass
// conversion (FusedConverter) follows at the pane's exact width, once per instruction set the CPU has.
// Last comes what PictureScaler does.
// A filter is within the tolerance when its mean difference is at most 2 levels.
#include "FusedConverter.h"
#include "H264Encoder.h"
#include "PictureScaler.h"
#include "PlaneReducer.h"
#include "RowResampler.h"
#include "TestPicture.h"

#include <QGuiApplication>
#include <QStringList>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kFps = 25;
constexpr double kTolerance = 2; // mean difference per channel, levels

double threadCpu()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

std::vector<AVFrame*> decodedSecond(const QSize& size)
{
    H264Encoder encoder(size, kFps);
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->thread_count = 1;
    avcodec_open2(ctx, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    std::vector<AVFrame*> pictures;
    for (int i = 0; i < kFps; ++i) {
        const QByteArray unit = encoder.encode(TestPicture::draw(size, QStringLiteral("CH1"),
                                                                 QStringLiteral("12:00:%1").arg(i, 2, 10, QLatin1Char('0'))));
        av_new_packet(packet, int(unit.size()));
        std::memcpy(packet->data, unit.constData(), size_t(unit.size()));
        avcodec_send_packet(ctx, packet);
        av_packet_unref(packet);
        for (AVFrame* f = av_frame_alloc(); avcodec_receive_frame(ctx, f) == 0; f = av_frame_alloc())
            pictures.push_back(f);
    }
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return pictures;
}

struct Target
{
    int width = 0, height = 0, stride = 0;
    std::vector<uint8_t> pixels;
    Target(int w, int h) : width(w), height(h), stride(((w + 15) & ~15) * 4), pixels(size_t(stride) * size_t(h)) {}
};

void convert(SwsContext* sws, const AVFrame* picture, Target& target)
{
    uint8_t* dst[4] = {target.pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {target.stride, 0, 0, 0};
    sws_scale(sws, picture->data, picture->linesize, 0, picture->height, dst, dstStride);
}

// Mean and largest difference per channel over the picture's columns.
std::pair<double, int> difference(const Target& a, const Target& b)
{
    double sum = 0;
    int worst = 0;
    long count = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width * 4; ++x) {
            if (x % 4 == 3)
                continue;
            const int d = std::abs(int(a.pixels[size_t(y * a.stride + x)]) - int(b.pixels[size_t(y * b.stride + x)]));
            sum += d;
            worst = std::max(worst, d);
            ++count;
        }
    return {count ? sum / double(count) : 0, worst};
}

double bestOfThree(const std::function<void()>& second)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const double start = threadCpu();
        second();
        best = std::min(best, threadCpu() - start);
    }
    return best;
}

// An empty picture of the format at a size, e.g. for a first step to write.
AVFrame* emptyFrame(int format, int width, int height)
{
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    return frame;
}

void halve(const AVFrame* picture, AVFrame* half)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        PlaneReducer::reduce(picture->data[plane], picture->linesize[plane], (picture->width + shift) >> shift,
                             (picture->height + shift) >> shift, half->data[plane], half->linesize[plane],
                             (half->width + shift) >> shift, (half->height + shift) >> shift, 2);
    }
}

struct Filter
{
    const char* name;
    int flags;
};
const Filter kFilters[] = {{"fast-bilinear", SWS_FAST_BILINEAR}, {"bilinear", SWS_BILINEAR}, {"bicubic", SWS_BICUBIC},
                           {"point", SWS_POINT}, {"area", SWS_AREA}};

// The one-pass conversion at the pane's whole width, with each instruction set the CPU has.
void measureFused(const std::vector<AVFrame*>& pictures, const Target& reference, Target& out)
{
    const AVFrame* first = pictures.front();
    for (const RowKernels* kernels : {&RowKernels::plain(), RowKernels::sse2(), RowKernels::avx2()}) {
        if (!kernels)
            continue;
        FusedConverter fused(first->width, first->height, first->format == AV_PIX_FMT_YUVJ420P, out.width, out.height,
                             *kernels);
        const double cpu = bestOfThree([&] {
            for (const AVFrame* picture : pictures)
                fused.convert(picture->data, picture->linesize, out.pixels.data(), out.stride);
        });
        const auto [mean, worst] = difference(out, reference);
        std::printf("  %-14s %-13s %8.1f %6.2f %5d%s\n", "fused", kernels->name,
                    cpu * 1000 * kFps / double(pictures.size()), mean, worst, mean <= kTolerance ? "" : "  over");
    }
}

void measure(const char* source, const std::vector<AVFrame*>& pictures, const QSize& pane)
{
    const AVFrame* first = pictures.front();
    const int srcW = first->width, srcH = first->height;
    const auto format = AVPixelFormat(first->format);
    const int aligned = pane.width() > PicturePlacement::kWidthAlign
                            ? pane.width() / PicturePlacement::kWidthAlign * PicturePlacement::kWidthAlign
                            : pane.width();
    const bool halvable = 2 * pane.width() <= srcW && 2 * pane.height() <= srcH;
    std::printf("\n%s %dx%d to %dx%d (drawn %d wide)\n", source, srcW, srcH, pane.width(), pane.height(), aligned);
    std::printf("  %-14s %-13s %8s %6s %5s\n", "filter", "path", "ms/s", "mean", "max");
    std::vector<int> widths{pane.width()};
    if (aligned != pane.width())
        widths.push_back(aligned);
    for (const int width : widths) {
        Target reference(width, pane.height()), out(width, pane.height());
        SwsContext* exact = sws_getContext(srcW, srcH, format, width, pane.height(), AV_PIX_FMT_BGR0,
                                           SWS_LANCZOS | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        convert(exact, pictures.back(), reference);
        sws_freeContext(exact);
        AVFrame* half = halvable ? emptyFrame(first->format, (srcW + 1) / 2, (srcH + 1) / 2) : nullptr;
        AVFrame* rows = pane.height() < srcH ? emptyFrame(first->format, srcW, pane.height()) : nullptr;
        RowResampler lumaRows(srcH, pane.height());
        RowResampler chromaRows((srcH + 1) / 2, (pane.height() + 1) / 2, double(srcH) / pane.height());
        auto rowsFirst = [&](const AVFrame* picture) {
            for (int plane = 0; plane < 3; ++plane)
                (plane ? chromaRows : lumaRows)
                    .resample(picture->data[plane], picture->linesize[plane], (srcW + (plane ? 1 : 0)) >> (plane ? 1 : 0),
                              rows->data[plane], rows->linesize[plane]);
        };
        enum class Step { None, Halve, Rows };
        for (const Filter& filter : kFilters)
            for (const Step step : {Step::None, Step::Halve, Step::Rows}) {
                AVFrame* stepped = step == Step::Halve ? half : step == Step::Rows ? rows : nullptr;
                if (step != Step::None && (!stepped || width != aligned))
                    continue;
                SwsContext* sws = sws_getContext(stepped ? stepped->width : srcW, stepped ? stepped->height : srcH,
                                                 format, width, pane.height(), AV_PIX_FMT_BGR0, filter.flags, nullptr,
                                                 nullptr, nullptr);
                const double cpu = bestOfThree([&] {
                    for (const AVFrame* picture : pictures) {
                        if (step == Step::Halve)
                            halve(picture, half);
                        else if (step == Step::Rows)
                            rowsFirst(picture);
                        convert(sws, stepped ? stepped : picture, out);
                    }
                });
                const auto [mean, worst] = difference(out, reference);
                const char* path = step == Step::Halve ? "halved+pass"
                                   : step == Step::Rows ? "rows+pass"
                                   : width == pane.width() ? "exact width" : "aligned";
                std::printf("  %-14s %-13s %8.1f %6.2f %5d%s\n", filter.name, path,
                            cpu * 1000 * kFps / double(pictures.size()), mean, worst, mean <= kTolerance ? "" : "  over");
                sws_freeContext(sws);
            }
        av_frame_free(&rows);
        av_frame_free(&half);
        if (width == pane.width() && FusedConverter::covers(srcW, srcH, width, pane.height()))
            measureFused(pictures, reference, out);
    }
    // What the player does.
    Target drawn(pane.width(), pane.height());
    for (const bool smooth : {false, true}) {
        PictureScaler scaler;
        const double cpu = bestOfThree([&] {
            for (const AVFrame* picture : pictures)
                scaler.scale(picture, AV_PIX_FMT_BGR0, drawn.width, drawn.height, smooth, drawn.pixels.data(), drawn.stride);
        });
        const PicturePlacement& p = scaler.placement();
        std::printf("  PictureScaler %s: %.1f ms/s (drawn %dx%d at x %d, %s)\n", smooth ? "smooth" : "fast",
                    cpu * 1000 * kFps / double(pictures.size()), p.width, p.height, p.x,
                    p.path == PicturePlacement::Path::Fused       ? "scaled and converted in one pass per row"
                    : p.path == PicturePlacement::Path::Halved    ? "planes halved, converted at the same size"
                    : p.path == PicturePlacement::Path::RowsFirst ? "rows averaged, then scaled along them"
                    : p.filter == SWS_AREA                        ? "one pass, area"
                                                                  : "one pass, bicubic");
    }
}

QSize sizeOf(const QString& name)
{
    if (name == QLatin1String("cif"))
        return {352, 288};
    if (name == QLatin1String("d1"))
        return {704, 576};
    if (name == QLatin1String("720p"))
        return {1280, 720};
    if (name == QLatin1String("1080p"))
        return {1920, 1080};
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the test picture is drawn with fonts
    QStringList panes{QStringLiteral("425x213"), QStringLiteral("352x288"), QStringLiteral("637x288"),
                      QStringLiteral("320x180"), QStringLiteral("955x433")};
    QStringList sizes{QStringLiteral("d1"), QStringLiteral("720p")};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--panes"))
            panes = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (!std::strcmp(argv[i], "--sizes"))
            sizes = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    std::printf("ms/s: CPU per second of video; mean, max: difference per channel against the reference; "
                "\"over\": mean above %.0f\n", kTolerance);
    for (const QString& name : sizes) {
        const QSize size = sizeOf(name);
        if (!size.isValid())
            continue;
        std::vector<AVFrame*> pictures = decodedSecond(size);
        if (pictures.empty())
            continue;
        for (const QString& pane : panes) {
            const QStringList wh = pane.split(QLatin1Char('x'));
            if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
                measure(qPrintable(name), pictures, QSize(wh[0].toInt(), wh[1].toInt()));
        }
        for (AVFrame*& f : pictures)
            av_frame_free(&f);
    }
    return 0;
}
