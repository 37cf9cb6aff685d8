#pragma once

// What the real player reports of a port, for tests that watch pictures being shown.

#include <kelmplay.h>

#include <cstdint>

// Pictures the port has shown; 0 for a port that is not open.
inline uint32_t framesShown(int port)
{
    PLAY_PICTURE_INFO info{};
    int32_t length = 0;
    if (!PLAY_QueryInfo(port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&info), sizeof info, &length))
        return 0;
    return info.framesShown;
}

// Whether the player still has the port open.
inline bool portOpen(int port)
{
    PLAY_PICTURE_INFO info{};
    int32_t length = 0;
    return PLAY_QueryInfo(port, PLAY_QUERY_PICTURE, reinterpret_cast<char*>(&info), sizeof info, &length) != 0;
}
