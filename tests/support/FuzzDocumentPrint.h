#pragma once

// Prints a document through its toStream(buffer, size, length) into out. The buffer lives as long as
// the thread and grows only when a text does not fit, so a fuzz target pays for no large buffer per
// input. False when the document cannot print, or its text would pass 64 MiB.
#include <cstddef>
#include <string>
#include <vector>

template <typename Document>
bool printDocument(Document& document, std::string& out)
{
    constexpr size_t largest = size_t(64) << 20;
    thread_local std::vector<char> buffer(64 * 1024);
    for (;;) {
        int length = 0;
        const int result = document.toStream(buffer.data(), static_cast<int>(buffer.size()), length);
        if (result == 0) {
            out.assign(buffer.data(), static_cast<size_t>(length));
            return true;
        }
        if (result != -102 || buffer.size() >= largest)
            return false;
        buffer.resize(buffer.size() * 2);
    }
}
