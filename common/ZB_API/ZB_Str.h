#pragma once

// Copying, appending and formatting NUL-terminated byte strings into fixed-size buffers. Every
// function takes the destination's total size (room for the NUL included), never writes past it and,
// where it writes at all, leaves a terminated string.
class ZB_OS
{
public:
    ZB_OS() = delete;

    // Copies at most size - 1 characters; returns the number copied.
    static unsigned long strncpy(char* dst, const char* src, unsigned long size);
    // As above, taking at most count characters of src.
    static unsigned long strncpy(char* dst, unsigned long size, const char* src, unsigned long count);
    // Appends src until the whole string holds size - 1 characters; returns the number appended.
    static unsigned long strncat(char* dst, const char* src, unsigned long size);
    // vsnprintf bounded by size. Returns the length written; size - 1 means the buffer is full
    // (cut, or filled exactly); -1 for a size below 1.
    static int snprintf_x(char* dst, int size, const char* format, ...)
        __attribute__((format(printf, 3, 4)));
};
