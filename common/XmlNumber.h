#pragma once

#include <cstdint>
#include <limits>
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
    // The sign and size of the leading integer; false when it does not fit 64 bits. A null text or
    // one without digits is 0.
    static bool leadingMagnitude(const char* text, bool& negative, uint64_t& magnitude);

    // The leading integer when it fits T, else false with out untouched. A 32-bit field also takes
    // the other signedness's range ("4294967295" in an int32 is -1), as such fields are written so.
    template <typename T>
    static bool readInRange(const char* text, T& out)
    {
        static_assert(std::is_integral_v<T>, "XmlNumber reads integers only");
        bool negative = false;
        uint64_t magnitude = 0;
        if (!leadingMagnitude(text, negative, magnitude))
            return false;
        using Limits = std::numeric_limits<T>;
        const bool wide32 = sizeof(T) == 4;
        const uint64_t maxPositive = wide32 ? uint64_t(UINT32_MAX) : uint64_t(Limits::max());
        const uint64_t maxNegative = Limits::is_signed || wide32 ? uint64_t(1) << (sizeof(T) * 8 - 1) : 0;
        if (negative ? magnitude > maxNegative : magnitude > maxPositive)
            return false;
        out = static_cast<T>(negative ? ~magnitude + 1u : magnitude);
        return true;
    }

    // The leading integer when it is not below 0 and fits the unsigned T, else false with out
    // untouched: for fields written unsigned, where "-1" is damage rather than the largest value.
    template <typename T>
    static bool readUnsigned(const char* text, T& out)
    {
        static_assert(std::is_integral_v<T> && std::is_unsigned_v<T>, "XmlNumber::readUnsigned reads unsigned fields");
        bool negative = false;
        uint64_t magnitude = 0;
        if (!leadingMagnitude(text, negative, magnitude) || (negative && magnitude != 0)
            || magnitude > uint64_t(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(magnitude);
        return true;
    }

    // The leading integer cut to the width of T.
    template <typename T>
    static T read(const char* text)
    {
        static_assert(std::is_integral_v<T>, "XmlNumber reads integers only");
        return static_cast<T>(leading(text));
    }
};
