/*
 * Moves XML between a file or text buffer and a document's reader or builder. The tinyxml2
 * document lives only for the call, so callbacks must copy what they keep and hold no element
 * pointers. Writing builds the whole tree before the file or buffer is touched.
 */
#include "XMLAlarmFileIO.h"

#include "XmlAtomicFile.h"
#include "XmlPrint.h"

#include <tinyxml2.h>

#include <cstring>

int XMLAlarmFileIO::loadFile(const char* path, const XmlDataBounds& bounds, const Reader& read)
{
    if (!path)
        return -101;
    tinyxml2::XMLDocument document;
    const XmlDataFile::Outcome outcome = XmlDataFile::load(path, bounds, document);
    // Only a Damaged outcome is kept aside; other failures give the same -102 without that step.
    if (outcome == XmlDataFile::Damaged)
        XmlAtomicFile::keepDamaged(path);
    if (outcome != XmlDataFile::Parsed)
        return -102;
    // A read that reports a fault left something of the file out.
    const int result = read(document);
    // Any non-zero result counts here, while the builders below stop only on a negative one.
    if (result != 0)
        XmlAtomicFile::keepDamaged(path);
    return result;
}

int XMLAlarmFileIO::fromStream(const char* text, const XmlDataBounds& bounds, const Reader& read)
{
    if (!text)
        return -101;
    tinyxml2::XMLDocument document;
    if (XmlDataFile::parse(text, std::strlen(text), bounds, document) != XmlDataFile::Parsed)
        return -101;
    // With no file behind the text, a reader's fault is only returned.
    return read(document);
}

int XMLAlarmFileIO::saveFile(const char* path, const Builder& build)
{
    if (!path)
        return -101;
    tinyxml2::XMLDocument document;
    // Returning here leaves the existing file as it was.
    if (int result = build(document); result < 0)
        return result;
    return XmlAtomicFile::save(document, path) ? 0 : -102;
}

int XMLAlarmFileIO::toStream(char* buffer, int size, int& length, const Builder& build)
{
    if (!buffer)
        return -101;
    tinyxml2::XMLDocument document;
    if (int result = build(document); result < 0)
        return result;
    return DocToString(document, buffer, size, length) ? 0 : -102;
}

void XMLAlarmFileIO::addDeclaration(tinyxml2::XMLDocument& document)
{
    // InsertEndChild appends, so builders call this on the empty document before adding their
    // root.
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
}
