#pragma once

#include <cstdint>

// The on-screen text block of SchemeTask.xml. Nothing shows it; a file's block is carried over
// into every rewritten file while its enable is not 0.
class XMLOsdTxt
{
public:
    XMLOsdTxt() = default;
    ~XMLOsdTxt() = default;

    int copy(const XMLOsdTxt* source);
    XMLOsdTxt* clone() const { return new XMLOsdTxt(*this); }

    int32_t enable = 0;
    uint16_t posX = 0;
    uint16_t posY = 0;
    uint32_t color = 0;
    int32_t fontSize = 0;
    int32_t font = 0;
    int32_t bold = 0;
    int32_t transparent = 0;
    uint32_t bkcolor = 0;
};
