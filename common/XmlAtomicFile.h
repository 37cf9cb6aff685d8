#pragma once

namespace tinyxml2 {
class XMLDocument;
}

// Writing an XML data file so that a failed write never costs the file it replaces.
class XmlAtomicFile
{
public:
    // Prints the document the way the XML library prints files and replaces the file at path
    // (UTF-8 bytes) through a temporary file in the same folder and a rename. When the file being
    // replaced is not well-formed XML it is first kept beside it as path + ".damaged", so that a
    // damaged file is never lost to a document that could not read it. Returns false when anything
    // fails; the file at path is then as it was.
    static bool save(const tinyxml2::XMLDocument& document, const char* path);

    // The name of the copy kept of a damaged file.
    static const char* damagedSuffix();
};
