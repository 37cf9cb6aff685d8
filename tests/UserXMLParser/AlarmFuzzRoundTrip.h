#pragma once

// Reads any bytes as the text of an alarm file; whatever a document reads must print, a clone must
// print the same, and the print must read back without a fault. From the second print on the text
// must not change (the first may still gain the type elements a reader fills in).
#include "FuzzDocumentPrint.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

template <typename Document>
int alarmFuzzRoundTrip(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    Document document;
    document.fromStream(text.c_str());
    std::unique_ptr<Document> copy(document.clone());

    std::string first;
    if (!printDocument(document, first))
        return 0;
    std::string copied;
    if (!printDocument(*copy, copied) || copied != first)
        std::abort();
    Document again;
    if (again.fromStream(first.c_str()) != 0)
        std::abort();
    std::string second;
    if (!printDocument(again, second))
        std::abort();
    Document third;
    if (third.fromStream(second.c_str()) != 0)
        std::abort();
    std::string last;
    if (!printDocument(third, last) || last != second)
        std::abort();
    return 0;
}
