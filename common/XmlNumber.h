#pragma once

#include <cstdint>
#include <type_traits>

// Numbers held in the attributes of the XML data files.
//
// A number is the decimal integer at the start of the text: leading white space and one sign are
// allowed, reading stops at the first character that is not a digit, and a text without digits
// reads as 0. The value is kept modulo 2^64 while it is read, so no length of digits overflows,
// and is then cut to the width of the field it fills: "256" in a byte reads as 0, "-1" as 255, and
// a 32-bit value written unsigned ("4294967295") reads back as the same 32 bits.
class XmlNumber
{
public:
    // The value of the leading integer modulo 2^64; a null text reads as 0.
    static uint64_t leading(const char* text);

    // The leading integer cut to the width of T.
    template <typename T>
    static T read(const char* text)
    {
        static_assert(std::is_integral_v<T>, "XmlNumber reads integers only");
        return static_cast<T>(leading(text));
    }
};
