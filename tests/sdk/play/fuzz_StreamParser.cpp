// Fuzz target for the player's stream parser: the input is cut into blocks whose sizes come from
// the input itself, and the parser's accounting must hold whatever it is given.
#include "StreamParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t block = size_t(data[0] % 64) + 1;
    ++data;
    --size;
    StreamParser parser;
    uint64_t emitted = 0;
    AccessUnit unit;
    for (size_t pos = 0; pos < size; pos += block) {
        const size_t n = size - pos < block ? size - pos : block;
        parser.append(data + pos, n);
        while (parser.next(unit)) {
            if (unit.data.size() > size)
                std::abort();
            emitted += unit.data.size();
        }
    }
    while (parser.flush(unit))
        emitted += unit.data.size();
    if (parser.consumedBytes() + parser.pendingBytes() != size || emitted > size)
        std::abort();
    return 0;
}
