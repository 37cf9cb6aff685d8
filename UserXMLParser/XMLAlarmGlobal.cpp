#include "XMLAlarmGlobal.h"

#include "XMLAlarmFileIO.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmTypeNames.h"

#include "Utf8Field.h"
#include "XmlNumber.h"
#include "XmlPrint.h"

#include <tinyxml2.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// No element of the file has more than four attributes (an option's sound, view, file and link
// priority); its fixed set of elements, texts of at most 255 bytes, fills a few kilobytes.
constexpr XmlDataBounds kFileBounds{4, 1 << 20};

// The Other children holding one unsigned "value", in file order.
struct ValueElement
{
    const char* name;
    uint32_t XMLAlarmOther::*field;
    bool required;
};

constexpr ValueElement leadingValues[] = {
    {"VideoStay", &XMLAlarmOther::videoStay, true},
    {"AlarmStay", &XMLAlarmOther::alarmStay, true},
    {"PlaySoundLoop", &XMLAlarmOther::playSoundLoop, false},
    {"AutoSelWnd", &XMLAlarmOther::autoSelWnd, false},
    {"ChangeWndNum", &XMLAlarmOther::changeWndNum, false},
    {"CoverPrevious", &XMLAlarmOther::coverPrevious, false},
};
constexpr ValueElement linkVideoAlone = {"AlarmLinkVideoAlone", &XMLAlarmOther::linkVideoAlone, false};

bool isOptionalType(unsigned char code)
{
    return code == XMLAlarmTypeNames::Fiber || code == XMLAlarmTypeNames::Ivs;
}

void addValueElement(XMLDocument& document, XMLElement* other, const ValueElement& entry, const XMLAlarmOther& values)
{
    XMLElement* element = document.NewElement(entry.name);
    SetAttribute(element, "value", static_cast<unsigned int>(values.*entry.field));
    other->InsertEndChild(element);
}

// Keeps the first fault of a read that goes on past it.
void noteFault(int& firstFault, int result)
{
    if (result != 0 && firstFault == 0)
        firstFault = result;
}

// A numeric attribute that fits out; -301 when it is missing or out of range, out then untouched.
// The values are unsigned and written so: a negative one is out of range.
template <typename T>
int readNumber(const XMLElement* element, const char* name, T& out)
{
    const char* text = element->Attribute(name);
    return text && XmlNumber::readUnsigned(text, out) ? 0 : -301;
}

// -302 for a text that its field holds only cut (it is stored cut all the same), else 0.
template <size_t N>
int cutFault(const char (&field)[N], const char* text)
{
    return Utf8Field::fits(field, text) ? 0 : -302;
}

// 0, -205 for a missing required element, -301 for a missing or out-of-range value (the field then
// keeps its value).
int readValueElement(const XMLElement* other, const ValueElement& entry, XMLAlarmOther& values)
{
    const XMLElement* element = other->FirstChildElement(entry.name);
    if (!element)
        return entry.required ? -205 : 0;
    return readNumber(element, "value", values.*entry.field);
}

} // namespace

XMLAlarmGlobal::XMLAlarmGlobal() = default;

XMLAlarmGlobal::~XMLAlarmGlobal() = default;

int XMLAlarmGlobal::copy(const XMLAlarmGlobal* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;
    m_notice.copy(&source->m_notice);
    m_other.copy(&source->m_other);
    return 0;
}

XMLAlarmGlobal* XMLAlarmGlobal::clone() const
{
    auto* copy = new XMLAlarmGlobal;
    copy->copy(this);
    return copy;
}

int XMLAlarmGlobal::loadFile(const char* path)
{
    return XMLAlarmFileIO::loadFile(path, kFileBounds, [this](XMLDocument& document) { return parseXmlInside(document); });
}

int XMLAlarmGlobal::fromStream(const char* text)
{
    return XMLAlarmFileIO::fromStream(text, kFileBounds, [this](XMLDocument& document) { return parseXmlInside(document); });
}

int XMLAlarmGlobal::saveFile(const char* path) const
{
    return XMLAlarmFileIO::saveFile(path, [this](XMLDocument& document) { return packetXmlInside(document); });
}

int XMLAlarmGlobal::toStream(char* buffer, int size, int& length) const
{
    return XMLAlarmFileIO::toStream(buffer, size, length,
                                    [this](XMLDocument& document) { return packetXmlInside(document); });
}

int XMLAlarmGlobal::packetXmlInside(XMLDocument& document) const
{
    XMLAlarmFileIO::addDeclaration(document);
    XMLElement* root = document.NewElement("AlarmGlobal");
    XMLElement* notice = document.NewElement("Notice");
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
        const XMLAlarmOption* option = m_notice.getAlarmOption(XMLAlarmTypeNames::codeAt(i));
        if (!option) {
            document.DeleteNode(root);
            document.DeleteNode(notice);
            return -201;
        }
        XMLElement* element = document.NewElement(XMLAlarmTypeNames::nameAt(i));
        element->SetAttribute("sound", static_cast<int>(option->sound));
        element->SetAttribute("view", static_cast<int>(option->view));
        element->SetAttribute("file", option->file);
        element->SetAttribute("linkPriorty", static_cast<int>(option->linkPriority));
        notice->InsertEndChild(element);
    }
    root->InsertEndChild(notice);

    XMLElement* other = document.NewElement("Other");
    for (const ValueElement& entry : leadingValues)
        addValueElement(document, other, entry, m_other);
    XMLElement* shell = document.NewElement("ShellExecute");
    SetAttribute(shell, "enable", static_cast<unsigned int>(m_other.shellEnable));
    shell->SetAttribute("shell", m_other.shell);
    shell->SetAttribute("cmdline", m_other.cmdline);
    other->InsertEndChild(shell);
    addValueElement(document, other, linkVideoAlone, m_other);
    root->InsertEndChild(other);

    document.InsertEndChild(root);
    return 0;
}

int XMLAlarmGlobal::parseXmlInside(XMLDocument& document)
{
    const XMLElement* root = document.FirstChildElement("AlarmGlobal");
    if (!root)
        return -201;
    // A missing or bad part is left out alone and the rest is read; the first fault is the result.
    int firstFault = 0;
    const XMLElement* notice = root->FirstChildElement("Notice");
    noteFault(firstFault, notice ? parseNotice(notice) : -202);
    const XMLElement* other = root->FirstChildElement("Other");
    noteFault(firstFault, other ? parseOther(other) : -204);
    return firstFault;
}

int XMLAlarmGlobal::parseNotice(const XMLElement* notice)
{
    int firstFault = 0;
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
        const unsigned char code = XMLAlarmTypeNames::codeAt(i);
        const XMLElement* element = notice->FirstChildElement(XMLAlarmTypeNames::nameAt(i));
        if (!element) {
            if (!isOptionalType(code))
                noteFault(firstFault, -203);
            continue;
        }
        // An option is stored only whole: all four values present and the numbers within a byte. A
        // file name cut to fit is stored cut and noted as a fault.
        uint8_t sound = 0;
        uint8_t view = 0;
        uint8_t linkPriority = 0;
        int result = readNumber(element, "sound", sound);
        if (result == 0)
            result = readNumber(element, "view", view);
        const char* file = element->Attribute("file");
        if (result == 0 && !file)
            result = -302;
        if (result == 0)
            result = readNumber(element, "linkPriorty", linkPriority);
        if (result != 0) {
            noteFault(firstFault, result);
            continue;
        }
        XMLAlarmOption* option = m_notice.getAlarmOption(code);
        noteFault(firstFault, cutFault(option->file, file));
        option->sound = sound;
        option->view = view;
        option->setFile(file);
        option->linkPriority = linkPriority;
    }
    return firstFault;
}

int XMLAlarmGlobal::parseOther(const XMLElement* other)
{
    int firstFault = 0;
    for (const ValueElement& entry : leadingValues)
        noteFault(firstFault, readValueElement(other, entry, m_other));
    if (const XMLElement* shell = other->FirstChildElement("ShellExecute")) {
        // Stored only whole; texts cut to fit are stored cut and noted as a fault.
        uint32_t enable = 0;
        const char* shellText = shell->Attribute("shell");
        const char* cmdline = shell->Attribute("cmdline");
        int result = readNumber(shell, "enable", enable);
        if (result == 0 && (!shellText || !cmdline))
            result = -302;
        if (result == 0) {
            m_other.shellEnable = enable;
            m_other.setShell(shellText);
            m_other.setCmdline(cmdline);
            result = cutFault(m_other.shell, shellText);
            if (result == 0)
                result = cutFault(m_other.cmdline, cmdline);
        }
        noteFault(firstFault, result);
    }
    noteFault(firstFault, readValueElement(other, linkVideoAlone, m_other));
    return firstFault;
}
