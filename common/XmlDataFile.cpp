#include "XmlDataFile.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <tinyxml2.h>

#include <string_view>

namespace {

// The position just past the end mark, or npos when the text has none.
size_t skipPast(std::string_view text, size_t from, std::string_view mark)
{
    const size_t at = text.find(mark, from);
    return at == std::string_view::npos ? at : at + mark.size();
}

// Counts the attributes of the start tag whose name begins at from; the position past its '>'
// (npos at the end of the text), or npos with within false once the count passes the limit.
size_t scanTag(std::string_view text, size_t from, int maxAttributes, bool& within)
{
    int attributes = 0;
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            if (++attributes > maxAttributes) {
                within = false;
                return std::string_view::npos;
            }
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

} // namespace

bool XmlDataFile::attributesWithin(const char* data, size_t length, int maxAttributes)
{
    if (!data)
        return true;
    const std::string_view text(data, length);
    size_t at = 0;
    bool within = true;
    while (within && (at = text.find('<', at)) != std::string_view::npos) {
        const std::string_view rest = text.substr(at + 1);
        if (rest.substr(0, 3) == "!--")
            at = skipPast(text, at + 4, "-->");
        else if (rest.substr(0, 8) == "![CDATA[")
            at = skipPast(text, at + 9, "]]>");
        else if (rest.substr(0, 1) == "?")
            at = skipPast(text, at + 2, "?>");
        else if (rest.substr(0, 1) == "!")
            at = skipPast(text, at + 2, ">");
        else
            at = scanTag(text, at + 1, maxAttributes, within);
    }
    return within;
}

XmlDataFile::Outcome XmlDataFile::parse(const char* text, size_t length, const XmlDataBounds& bounds,
                                        tinyxml2::XMLDocument& document)
{
    if (!text || length == 0)
        return Empty;
    if (qint64(length) > bounds.maxBytes || !attributesWithin(text, length, bounds.maxAttributes))
        return Damaged;
    return document.Parse(text, length) == tinyxml2::XML_SUCCESS ? Parsed : Damaged;
}

XmlDataFile::Outcome XmlDataFile::load(const char* path, const XmlDataBounds& bounds, tinyxml2::XMLDocument& document)
{
    if (!path || !*path)
        return Missing;
    QFile file(QString::fromUtf8(path));
    if (!QFileInfo::exists(file.fileName()))
        return Missing;
    if (!file.open(QIODevice::ReadOnly))
        return Unreadable;
    // A file beyond the bounds is refused before it is read into memory.
    if (file.size() > bounds.maxBytes)
        return Damaged;
    const QByteArray text = file.read(bounds.maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return Unreadable;
    return parse(text.constData(), size_t(text.size()), bounds, document);
}
