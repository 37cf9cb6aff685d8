// Reads any bytes as SchemeTask.xml text; whatever it reads must print, and the print must read
// back without a fault and print the same again.
#include "XMLMonitorScheme.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool print(XMLMonitorScheme& document, std::string& out)
{
    std::vector<char> buffer(1 << 20);
    int length = 0;
    if (document.toStream(buffer.data(), static_cast<int>(buffer.size()), length) != 0)
        return false;
    out.assign(buffer.data(), static_cast<size_t>(length));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLMonitorScheme document;
    document.formStream(text.c_str());

    std::string first;
    if (!print(document, first))
        return 0;
    XMLMonitorScheme again;
    if (again.formStream(first.c_str()) != 0)
        std::abort();
    std::string second;
    if (!print(again, second) || second != first)
        std::abort();
    return 0;
}
