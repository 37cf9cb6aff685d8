#include "Utf8Field.h"

#include "ZB_API/ZB_Str.h"

namespace {

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

} // namespace

size_t Utf8Field::copy(char* field, const char* text, size_t size)
{
    if (!field || size == 0)
        return 0;
    size_t kept = ZB_OS::strncpy(field, text, size);
    if (!text || text[kept] == '\0')
        return kept;
    // Cut: step back over the bytes of a character that was split (a UTF-8 character has at most
    // three continuation bytes).
    size_t cut = kept;
    for (int step = 0; step < 3 && cut > 0 && isContinuationByte(text[cut]); ++step)
        --cut;
    if (isContinuationByte(text[cut]))
        return kept; // not UTF-8 here: keep the plain byte cut
    field[cut] = '\0';
    return cut;
}
