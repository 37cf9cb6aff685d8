#pragma once

// Printing a tinyxml2 document into a caller's buffer with a hard bound, two spaces of indentation
// per level and the escaping of saved files; and unsigned SetAttribute helpers.

namespace tinyxml2 {
class XMLAttribute;
class XMLDocument;
class XMLElement;
class XMLNode;
} // namespace tinyxml2

// Result codes of Printe.
constexpr int XmlPrintOk = 0;
constexpr int XmlPrintChildFailed = -2; // a child node or an attribute did not print
constexpr int XmlPrintIndentTooDeep = -5; // length + 2 * depth > size - 1
constexpr int XmlPrintFull = -6;          // a piece brought length to size - 1

// Prints the node and everything below it at buffer + length. size is the buffer's total size,
// depth the indentation level; length is advanced past what was written. The buffer always holds a
// NUL-terminated string up to length, and nothing is written past size - 1 characters and the NUL.
// A missing node or buffer, or a length outside the buffer, gives XmlPrintFull and writes nothing.
int Printe(const tinyxml2::XMLNode* node, char* buffer, int size, int depth, int& length);
int Printe(const tinyxml2::XMLAttribute* attribute, char* buffer, int size, int depth, int& length);

// Prints the whole document into buffer. True when it was printed completely (a complete print needs
// one spare byte beyond the text and its NUL); length holds the text's length. On false the buffer
// holds what was printed up to the failure.
bool DocToString(const tinyxml2::XMLDocument& document, char* buffer, int size, int& length);

// Sets the attribute to the decimal text of an unsigned value ("%u", "%llu").
void SetAttribute(tinyxml2::XMLElement* element, const char* name, unsigned int value);
void SetAttribute(tinyxml2::XMLElement* element, const char* name, unsigned long long value);
