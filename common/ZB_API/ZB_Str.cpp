/*
 * Bounded string helpers that work from the destination's total size and keep its last byte for
 * the NUL; the counts they return leave the NUL out.
 */
#include "ZB_Str.h"

#include <cstdarg>
#include <cstdio>

unsigned long ZB_OS::strncpy(char* dst, const char* src, unsigned long size)
{
    if (dst && src && size >= 2) {
        unsigned long i = 0;
        for (; i < size - 1; ++i) {
            dst[i] = src[i];
            if (src[i] == '\0')
                return i;
        }
        dst[size - 1] = '\0';
        return size - 1;
    }
    if (dst && size >= 1)
        dst[0] = '\0';
    return 0;
}

unsigned long ZB_OS::strncpy(char* dst, unsigned long size, const char* src, unsigned long count)
{
    // With count 3 and size 10 the bound becomes 4, three characters and the NUL. Comparing first
    // also keeps count + 1 from wrapping.
    return strncpy(dst, src, count < size ? count + 1 : size);
}

unsigned long ZB_OS::strncat(char* dst, const char* src, unsigned long size)
{
    if (!dst || !src || size == 0)
        return 0;
    unsigned long end = 0;
    while (end < size - 1 && dst[end] != '\0')
        ++end;
    // No NUL before the last byte: the string is ended there and nothing is appended.
    if (end == size - 1) {
        dst[size - 1] = '\0';
        return 0;
    }
    unsigned long added = 0;
    while (end + added < size - 1 && src[added] != '\0') {
        dst[end + added] = src[added];
        ++added;
    }
    dst[end + added] = '\0';
    return added;
}

int ZB_OS::snprintf_x(char* dst, int size, const char* format, ...)
{
    if (size < 1 || !dst)
        return -1;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(dst, static_cast<size_t>(size), format, args);
    va_end(args);
    // vsnprintf returns the length the whole text needs, so a larger n means it was cut.
    if (n >= 0 && n <= size - 1)
        return n;
    dst[size - 1] = '\0';
    return size - 1;
}
