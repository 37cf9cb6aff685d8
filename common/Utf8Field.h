#pragma once

#include <cstddef>
#include <cstring>

// Copying texts into the fixed-size character fields of the data-file records.
//
// A field of N bytes keeps at most N - 1 bytes of text and always ends with a NUL. A text that is
// longer is cut before the first UTF-8 character that does not fit whole, so a field never ends
// inside a multi-byte character; ASCII texts are cut at exactly N - 1 bytes.
class Utf8Field
{
public:
    // Copies text into field (size bytes in all). A null text leaves the field empty; a null field
    // or a size of 0 writes nothing. Returns the number of bytes kept.
    static size_t copy(char* field, const char* text, size_t size);

    template <size_t N>
    static size_t copy(char (&field)[N], const char* text)
    {
        return copy(field, text, N);
    }

    // Whether text fits a field of size bytes whole, without being cut (a null text fits).
    static bool fits(const char* text, size_t size) { return !text || std::strlen(text) < size; }
    template <size_t N>
    static bool fits(const char (&)[N], const char* text)
    {
        return fits(text, N);
    }
};
