#pragma once

#include <QtGlobal>

#include <cstddef>

namespace tinyxml2 {
class XMLDocument;
}

// What no file of a data-file format can hold: an element with more attributes than any element of
// the format has, or more bytes than the largest list the program keeps could fill.
struct XmlDataBounds
{
    int maxAttributes;
    qint64 maxBytes;
};

// Reading an XML data file whole and parsing it, refusing a file beyond its format's bounds before
// the XML library sees it (the library's look-up of attributes grows with the square of their
// number, so one element with many attributes would keep a parse busy for minutes).
class XmlDataFile
{
public:
    enum Outcome {
        Parsed,     // the document holds the file
        Missing,    // no file at the path
        Empty,      // a file of no bytes
        Unreadable, // a file that cannot be opened or read
        Damaged,    // beyond the bounds, or not well-formed XML
    };

    // path: UTF-8 bytes. document holds the file only for Parsed.
    static Outcome load(const char* path, const XmlDataBounds& bounds, tinyxml2::XMLDocument& document);
    // The same for a text in memory: Parsed, Empty or Damaged.
    static Outcome parse(const char* text, size_t length, const XmlDataBounds& bounds,
                         tinyxml2::XMLDocument& document);

    // Whether no start tag of the text has more than maxAttributes attributes. Linear in the
    // length; comments, CDATA sections, declarations and quoted values are passed over.
    static bool attributesWithin(const char* text, size_t length, int maxAttributes);
};
