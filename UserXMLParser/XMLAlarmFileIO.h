#pragma once

#include "XmlDataFile.h"

#include <functional>

namespace tinyxml2 {
class XMLDocument;
}

// The load, save and stream steps that the three alarm documents share. A document passes its
// reader (called once the XML has parsed, with the result returned as the load's result) or its
// builder (called on a new empty XML document; a negative result is returned unchanged), and the
// bounds of its format: a file or text beyond them is refused before it is parsed.
//
// Results: -101 a null path or buffer, or a text that does not parse or lies beyond the bounds;
// -102 a file that cannot be read, lies beyond the bounds or is not well-formed XML, a file that
// cannot be written (the old file then stays as it was), or a buffer too small for the text.
//
// A file that lies beyond the bounds or does not parse, or whose reader reports a fault, is kept
// aside at once and told (XmlAtomicFile::keepDamaged).
class XMLAlarmFileIO
{
public:
    using Reader = std::function<int(tinyxml2::XMLDocument&)>;
    using Builder = std::function<int(tinyxml2::XMLDocument&)>;

    static int loadFile(const char* path, const XmlDataBounds& bounds, const Reader& read);
    static int fromStream(const char* text, const XmlDataBounds& bounds, const Reader& read);
    static int saveFile(const char* path, const Builder& build);
    static int toStream(char* buffer, int size, int& length, const Builder& build);

    // The declaration every alarm file starts with.
    static void addDeclaration(tinyxml2::XMLDocument& document);
};
