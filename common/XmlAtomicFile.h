#pragma once

class QString;

#include <functional>

namespace tinyxml2 {
class XMLDocument;
}

// Writing an XML data file so that a failed write never costs the file it replaces, and a damaged
// file, or one that was read only in part, is never replaced without a copy.
class XmlAtomicFile
{
public:
    // Prints the document the way the XML library prints files and replaces the file at path
    // (UTF-8 bytes) through a temporary file in the same folder and a rename. A file being replaced
    // that is not well-formed XML, or whose load found it damaged while no copy of it as it is now
    // was kept, is first kept beside it (see DamagedCopyName) and the damage notice given. Returns
    // false when anything fails; the file at path is then as it was.
    static bool save(const tinyxml2::XMLDocument& document, const char* path);

    // Called by a load that found the file at path damaged: beyond its format's bounds, not
    // well-formed XML, or read only in part (something of it dropped, cut, merged or altered).
    // Keeps a copy of it now and gives the damage notice, once for each content of the file in a
    // session (loading the same file again keeps no second copy). The next save replaces it without
    // a further copy. An empty or missing file is no damage.
    static void keepDamaged(const char* path);
    // Whether a load found the file at path damaged and it still holds what was kept. A list that
    // holds nothing does not replace such a file: the operator could no longer mend it in place.
    static bool isKeptDamaged(const char* path);

    // The name of a copy kept of a damaged file: path + ".damaged-" and the local time
    // (yyyyMMdd-hhmmss), with "-2", "-3" ... when that name is taken, so no copy replaces another.
    static QString DamagedCopyName(const QString& path);
    static const char* damagedSuffix();

    // Told once for each copy kept: the damaged file and its copy. A copy kept while no notice is
    // set is logged and told to the next notice that is set (the data files are read at start-up,
    // before the window that tells the operator exists).
    using DamageNotice = std::function<void(const QString& file, const QString& copy)>;
    static void SetDamageNotice(DamageNotice notice);
};
