#pragma once

class QString;

#include <functional>

namespace tinyxml2 {
class XMLDocument;
}

// Writing an XML data file so that a failed write never costs the file it replaces, and a file that
// was read only in part is never shortened without a copy.
class XmlAtomicFile
{
public:
    // Prints the document the way the XML library prints files and replaces the file at path
    // (UTF-8 bytes) through a temporary file in the same folder and a rename. When the file being
    // replaced is not well-formed XML, or its load marked it as read in part, it is first kept
    // beside it (see DamagedCopyName), and the damage notice is given once. Returns false when
    // anything fails; the file at path is then as it was.
    static bool save(const tinyxml2::XMLDocument& document, const char* path);

    // A load that dropped, cut, merged or altered anything the file holds: the next save of that
    // path keeps the file aside first.
    static void markReadInPart(const char* path);
    static bool isMarkedReadInPart(const char* path);

    // The name of a copy kept of a damaged file: path + ".damaged-" and the local time
    // (yyyyMMdd-hhmmss), with "-2", "-3" ... when that name is taken, so no copy replaces another.
    static QString DamagedCopyName(const QString& path);
    static const char* damagedSuffix();

    // Told once for each copy kept: the damaged file and its copy. Without one, a warning is logged.
    using DamageNotice = std::function<void(const QString& file, const QString& copy)>;
    static void SetDamageNotice(DamageNotice notice);
};
