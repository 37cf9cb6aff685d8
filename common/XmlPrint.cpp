/*
 * Turns a tinyxml2 tree into indented text inside a fixed buffer by recursion: DocToString starts
 * at length 0, and Printe picks a print function by node type, which calls Printe again for
 * children and attributes. The levels share one length through a reference, so a piece lands right
 * behind the one before it. A failure at any depth stops the print and passes up as a negative
 * code, with the text so far left in the buffer. The SetAttribute helpers stand apart and store
 * unsigned values as decimal text.
 */
#include "XmlPrint.h"

#include "ZB_API/ZB_Str.h"

#include <tinyxml2.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

using namespace tinyxml2;

namespace {

// Escapes text, attribute names and values as saved files do; a hexadecimal character reference
// ("&#x41;") passes through unchanged.
std::string escape(const char* text)
{
    std::string out;
    if (!text)
        return out;
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '&') {
            if (i + 3 < n && text[i + 1] == '#' && text[i + 2] == 'x') {
                size_t j = i + 3;
                while (j < n && std::isxdigit(static_cast<unsigned char>(text[j])))
                    ++j;
                // For a six-character reference starting at i = 0, j stops on the semicolon at 5,
                // six characters are copied, and the loop goes on behind it. Without a hex digit
                // or the semicolon, the ampersand is escaped like any other.
                if (j > i + 3 && j < n && text[j] == ';') {
                    out.append(text + i, j - i + 1);
                    i = j;
                    continue;
                }
            }
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '\'') {
            out += "&apos;";
        } else if (c < 32 || c == 127) {
            // A newline, byte 10, becomes a reference with the two digits 0A: six characters and
            // the NUL, which fit the 8 bytes.
            char ref[8];
            std::snprintf(ref, sizeof ref, "&#x%02X;", c);
            out += ref;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Writes pieces at buffer + length through ZB_OS::snprintf_x.
class Output
{
public:
    Output(char* buffer, int size, int& length) : m_buffer(buffer), m_size(size), m_length(length) {}

    // A length of size - 1 still counts as usable: only the NUL fits there, and the first piece
    // then reports full.
    bool usable() const { return m_buffer && m_size >= 1 && m_length >= 0 && m_length < m_size; }

    // Writes one piece; true when the buffer is now full (the piece was cut or filled it exactly).
    bool full(const char* text)
    {
        const int n = ZB_OS::snprintf_x(m_buffer + m_length, m_size - m_length, "%s", text);
        if (n < 0)
            return true;
        m_length += n;
        // snprintf_x returns the same number for a cut piece and an exact fit, so the two cannot
        // be told apart here. In a buffer of 8, a text of 7 characters counts as full although
        // nothing was lost.
        return m_length == m_size - 1;
    }
    bool full(const std::string& text) { return full(text.c_str()); }

    // Writes 2 * depth spaces; false when they would not fit.
    bool indent(int depth)
    {
        const int spaces = 2 * (depth < 0 ? 0 : depth);
        // Checked before writing, so indentation is never cut: at size 10 and length 4, depth 2
        // reaches 8 and fits, while depth 3 would reach 10 and fails.
        if (m_length + spaces > m_size - 1)
            return false;
        m_length += ZB_OS::snprintf_x(m_buffer + m_length, m_size - m_length, "%*s", spaces, "");
        return true;
    }

    char* buffer() const { return m_buffer; }
    int size() const { return m_size; }
    int& length() { return m_length; }

private:
    char* m_buffer;
    int m_size;
    int& m_length;
};

int printChild(const XMLNode* child, Output& out, int depth)
{
    // The child builds its own Output around the same length variable, so out already stands
    // behind the child's text when the call returns. The child's own code is dropped; callers
    // learn only that it failed.
    return Printe(child, out.buffer(), out.size(), depth, out.length()) < 0 ? XmlPrintChildFailed : XmlPrintOk;
}

int printDocument(const XMLDocument* doc, Output& out, int depth)
{
    for (const XMLNode* child = doc->FirstChild(); child; child = child->NextSibling()) {
        if (printChild(child, out, depth) != XmlPrintOk)
            return XmlPrintChildFailed;
        // The newline follows every top-level node, so a completely printed document that is not
        // empty ends with one, and length counts it.
        if (out.full("\n"))
            return XmlPrintFull;
    }
    return XmlPrintOk;
}

// Finds name="value" (or 'value') in a declaration's text.
std::string declarationValue(const char* text, const char* name)
{
    const std::string s = text ? text : "";
    const std::string key = name;
    size_t pos = 0;
    while ((pos = s.find(key, pos)) != std::string::npos) {
        // A match inside a longer word does not count: "version" in "myversion" is passed over and
        // the search goes on behind it.
        const bool startsWord = pos == 0 || std::isspace(static_cast<unsigned char>(s[pos - 1]));
        size_t p = pos + key.size();
        while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p])))
            ++p;
        if (startsWord && p < s.size() && s[p] == '=') {
            ++p;
            while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p])))
                ++p;
            if (p < s.size() && (s[p] == '"' || s[p] == '\'')) {
                // The closing quote must be the same character as the opening one, so a value in
                // double quotes may contain a single quote. If it is not closed, the search goes
                // on for a later match.
                const size_t end = s.find(s[p], p + 1);
                if (end != std::string::npos)
                    return s.substr(p + 1, end - p - 1);
            }
        }
        pos += key.size();
    }
    return std::string();
}

bool isXmlDeclaration(const char* text)
{
    // Once strncmp has matched three characters, text[3] is at worst the NUL and can be read. Its
    // test keeps "xml-stylesheet" from passing as the declaration.
    return text && std::strncmp(text, "xml", 3) == 0 && (text[3] == '\0' || std::isspace(static_cast<unsigned char>(text[3])));
}

int printDeclaration(const XMLDeclaration* decl, Output& out, int depth)
{
    const char* text = decl->Value();
    if (!isXmlDeclaration(text)) {
        // A processing instruction other than the XML declaration: kept as it was read.
        if (!out.indent(depth))
            return XmlPrintIndentTooDeep;
        return out.full(std::string("<?") + (text ? text : "") + "?>") ? XmlPrintFull : XmlPrintOk;
    }
    // The declaration is rebuilt rather than copied: the three known values come out in this fixed
    // order with double quotes, absent or empty ones are left out, and anything else in it is
    // dropped. Each value brings its own trailing space, so one also stands before the closing
    // mark. Depth plays no part here.
    if (out.full("<?xml "))
        return XmlPrintFull;
    static const char* const names[] = {"version", "encoding", "standalone"};
    for (const char* name : names) {
        const std::string value = declarationValue(text + 3, name);
        if (value.empty())
            continue;
        if (out.full(std::string(name) + "=\"" + value + "\" "))
            return XmlPrintFull;
    }
    return out.full("?>") ? XmlPrintFull : XmlPrintOk;
}

int printElement(const XMLElement* element, Output& out, int depth)
{
    if (!out.indent(depth))
        return XmlPrintIndentTooDeep;
    if (out.full(std::string("<") + element->Name()))
        return XmlPrintFull;
    for (const XMLAttribute* attr = element->FirstAttribute(); attr; attr = attr->Next()) {
        if (out.full(" "))
            return XmlPrintFull;
        // The attribute is written through the shared length too, so the next space or the end of
        // the tag follows directly.
        if (Printe(attr, out.buffer(), out.size(), depth, out.length()) < 0)
            return XmlPrintChildFailed;
    }
    const XMLNode* first = element->FirstChild();
    if (!first)
        return out.full(" />") ? XmlPrintFull : XmlPrintOk;

    const std::string closing = std::string("</") + element->Name() + ">";
    if (out.full(">"))
        return XmlPrintFull;
    // A lone text child stays on one line with both tags, since a line break or indentation beside
    // it would become part of the text when the file is read again.
    if (first->ToText() && !first->NextSibling()) {
        if (printChild(first, out, depth + 1) != XmlPrintOk)
            return XmlPrintChildFailed;
        return out.full(closing) ? XmlPrintFull : XmlPrintOk;
    }
    for (const XMLNode* child = first; child; child = child->NextSibling()) {
        // The break comes before a child, not after it, and a text child gets none; the last
        // child's line is ended by the newline after the loop.
        if (!child->ToText() && out.full("\n"))
            return XmlPrintFull;
        if (printChild(child, out, depth + 1) != XmlPrintOk)
            return XmlPrintChildFailed;
    }
    if (out.full("\n"))
        return XmlPrintFull;
    if (!out.indent(depth))
        return XmlPrintIndentTooDeep;
    return out.full(closing) ? XmlPrintFull : XmlPrintOk;
}

int printIndented(const std::string& text, Output& out, int depth)
{
    if (!out.indent(depth))
        return XmlPrintIndentTooDeep;
    return out.full(text) ? XmlPrintFull : XmlPrintOk;
}

} // namespace

int Printe(const XMLNode* node, char* buffer, int size, int depth, int& length)
{
    // Output only stores its arguments, so it can be built before they are checked; usable() then
    // guards the first write.
    Output out(buffer, size, length);
    if (!node || !out.usable())
        return XmlPrintFull;
    if (const XMLDocument* doc = node->ToDocument())
        return printDocument(doc, out, depth);
    if (const XMLElement* element = node->ToElement())
        return printElement(element, out, depth);
    if (const XMLDeclaration* decl = node->ToDeclaration())
        return printDeclaration(decl, out, depth);
    if (const XMLComment* comment = node->ToComment())
        return printIndented(std::string("<!--") + comment->Value() + "-->", out, depth);
    if (const XMLUnknown* unknown = node->ToUnknown())
        return printIndented(std::string("<!") + unknown->Value() + ">", out, depth);
    if (const XMLText* text = node->ToText())
        return out.full(escape(text->Value())) ? XmlPrintFull : XmlPrintOk;
    return XmlPrintOk;
}

int Printe(const XMLAttribute* attribute, char* buffer, int size, int /*depth*/, int& length)
{
    Output out(buffer, size, length);
    if (!attribute || !out.usable())
        return XmlPrintFull;
    return out.full(escape(attribute->Name()) + "=\"" + escape(attribute->Value()) + "\"") ? XmlPrintFull : XmlPrintOk;
}

bool DocToString(const XMLDocument& document, char* buffer, int size, int& length)
{
    length = 0;
    if (!buffer || size < 1)
        return false;
    // A document without nodes prints nothing, so the empty string has to be in place beforehand.
    buffer[0] = '\0';
    return Printe(&document, buffer, size, 0, length) >= 0;
}

void SetAttribute(XMLElement* element, const char* name, unsigned int value)
{
    if (!element || !name)
        return;
    // The largest 32-bit value, 4294967295, takes 10 digits and the NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    element->SetAttribute(name, text);
}

void SetAttribute(XMLElement* element, const char* name, unsigned long long value)
{
    if (!element || !name)
        return;
    // The largest 64-bit value, 18446744073709551615, takes 20 digits and the NUL.
    char text[24];
    std::snprintf(text, sizeof text, "%llu", value);
    element->SetAttribute(name, text);
}
