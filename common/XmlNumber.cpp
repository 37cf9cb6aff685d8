/*
 * Reads the decimal integer at the start of an attribute text in two ways: leading lets the value
 * wrap, while leadingMagnitude keeps sign and size apart and refuses what 64 bits cannot hold,
 * which the range-checking templates of the header build on.
 */
#include "XmlNumber.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

uint64_t XmlNumber::leading(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    uint64_t value = 0; // unsigned arithmetic wraps: the result is the true value modulo 2^64
    while (*p >= '0' && *p <= '9') {
        value = value * 10u + static_cast<uint64_t>(*p - '0');
        ++p;
    }
    return negative ? (~value + 1u) : value;
}

bool XmlNumber::leadingMagnitude(const char* text, bool& negative, uint64_t& magnitude)
{
    negative = false;
    magnitude = 0;
    if (!text)
        return true;
    const char* p = text;
    while (isBlank(*p))
        ++p;
    if (*p == '+' || *p == '-') {
        negative = (*p == '-');
        ++p;
    }
    for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Tested before multiplying, as a wrapped product could look small: at 1844674407370955161
        // a further digit 5 still gives UINT64_MAX, while 6 is refused.
        if (magnitude > (UINT64_MAX - digit) / 10u)
            return false;
        magnitude = magnitude * 10u + digit;
    }
    return true;
}
