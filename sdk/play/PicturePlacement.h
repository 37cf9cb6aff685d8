#pragma once

// Where a picture goes in a target of a given size, and how it gets there. At fast quality a 4:2:0
// picture that is scaled, into 32-bit BGR, and that FusedConverter takes goes through it, at the target's
// width rounded down to even (the last column of an odd width is background). Otherwise libswscale does
// it: its fast paths want an output width that is a multiple of 8 (an odd width costs several times as
// much), so the picture is drawn that wide, centred, and the 1 to 7 columns left over are background.
// libswscale is cheapest when it does not scale vertically, so at fast quality a 4:2:0 picture that
// shrinks is brought to the target's height first, in its planes: an exact 2:1 reduction averages 2x2
// blocks and converts at the same size (libswscale's unscaled path); other heights average rows
// (RowResampler) and libswscale scales the rows only. Everything else is one libswscale pass with the
// filter of the quality. bench_scaler measured these: at fast quality the cheapest within the tolerance.
struct PicturePlacement
{
    enum class Path {
        Fused,   // FusedConverter: scaled and converted in one pass per row
        OnePass, // libswscale alone
        Halved,  // planes halved in both directions, then converted at the same size
        RowsFirst // planes brought to the drawn height, then scaled along the rows
    };

    int x = 0;          // left edge of the picture in the target
    int width = 0;      // drawn width: the target's rounded down to even, or (libswscale) to a multiple of 8
    int height = 0;     // the target's
    Path path = Path::OnePass;
    int filter = 0;     // SWS_* flags of the libswscale pass

    static PicturePlacement of(int srcWidth, int srcHeight, int srcFormat, int dstFormat, int dstWidth, int dstHeight,
                               bool smooth);
    static constexpr int kWidthAlign = 8;
};
