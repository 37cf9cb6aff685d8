#pragma once

// Where a picture goes in a target of a given size, and how it gets there. libswscale's fast paths
// want an output width that is a multiple of 8 (an odd width costs several times as much), so the
// picture is drawn that wide, centred, and the 1 to 7 columns left over are background. An exact 2:1
// reduction of a 4:2:0 picture at fast quality averages its planes down first and converts at the same
// size (libswscale's unscaled path); other sizes go through one libswscale pass with the filter of the
// quality (measured by bench_scaler: at fast quality the cheapest within the tolerance).
struct PicturePlacement
{
    int x = 0;          // left edge of the picture in the target
    int width = 0;      // drawn width: the target's, rounded down to a multiple of 8 when it is wider than 8
    int height = 0;     // the target's
    int reduction = 1;  // 2: the planes are halved first, 1 none
    int filter = 0;     // SWS_* flags of the libswscale pass

    static PicturePlacement of(int srcWidth, int srcHeight, int srcFormat, int dstWidth, int dstHeight, bool smooth);
    static constexpr int kWidthAlign = 8;
};
