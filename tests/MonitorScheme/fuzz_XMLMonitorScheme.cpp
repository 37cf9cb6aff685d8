// Reads any bytes as SchemeTask.xml text; whatever it reads must print, and the print must read
// back without a fault and print the same again.
#include "XMLMonitorScheme.h"

#include "FuzzDocumentPrint.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLMonitorScheme document;
    document.formStream(text.c_str());

    std::string first;
    if (!printDocument(document, first))
        return 0;
    XMLMonitorScheme again;
    if (again.formStream(first.c_str()) != 0)
        std::abort();
    std::string second;
    if (!printDocument(again, second) || second != first)
        std::abort();
    return 0;
}
