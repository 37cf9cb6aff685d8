#pragma once

#include <cstdint>

// The rows of a picture still being decoded that are final: rows [0, rows) of its planes will not change
// again. The planes are those of the frame the decoder gives out later (the same data pointers), width and
// height the frame's. rows 0: nothing of the picture is reported final (any earlier band is void).
struct PictureBand
{
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
    int width = 0;
    int height = 0;
    int format = -1;
    int rows = 0;

    bool complete() const { return rows > 0 && rows >= height; }
    // Whether this is the band of the picture whose planes these are.
    bool of(const uint8_t* const otherPlanes[], const int otherStrides[]) const
    {
        for (int i = 0; i < 3; ++i)
            if (planes[i] != otherPlanes[i] || strides[i] != otherStrides[i])
                return false;
        return true;
    }
};
