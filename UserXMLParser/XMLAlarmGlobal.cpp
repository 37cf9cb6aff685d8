#include "XMLAlarmGlobal.h"

#include "XMLAlarmFileIO.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmTypeNames.h"

#include "XmlNumber.h"
#include "XmlPrint.h"

#include <tinyxml2.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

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

// 0, -205 for a missing required element, -301 for a missing value.
int readValueElement(const XMLElement* other, const ValueElement& entry, XMLAlarmOther& values)
{
    const XMLElement* element = other->FirstChildElement(entry.name);
    if (!element)
        return entry.required ? -205 : 0;
    const char* value = element->Attribute("value");
    if (!value)
        return -301;
    values.*entry.field = XmlNumber::read<uint32_t>(value);
    return 0;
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
    return XMLAlarmFileIO::loadFile(path, [this](XMLDocument& document) { return parseXmlInside(document); });
}

int XMLAlarmGlobal::fromStream(const char* text)
{
    return XMLAlarmFileIO::fromStream(text, [this](XMLDocument& document) { return parseXmlInside(document); });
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
    const XMLElement* notice = root->FirstChildElement("Notice");
    if (!notice)
        return -202;
    if (int result = parseNotice(notice))
        return result;
    const XMLElement* other = root->FirstChildElement("Other");
    if (!other)
        return -204;
    return parseOther(other);
}

int XMLAlarmGlobal::parseNotice(const XMLElement* notice)
{
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
        const unsigned char code = XMLAlarmTypeNames::codeAt(i);
        const XMLElement* element = notice->FirstChildElement(XMLAlarmTypeNames::nameAt(i));
        if (!element) {
            if (isOptionalType(code))
                continue;
            return -203;
        }
        const char* sound = element->Attribute("sound");
        if (!sound)
            return -301;
        const char* view = element->Attribute("view");
        if (!view)
            return -301;
        const char* file = element->Attribute("file");
        if (!file)
            return -302;
        const char* linkPriority = element->Attribute("linkPriorty");
        if (!linkPriority)
            return -301;
        XMLAlarmOption* option = m_notice.getAlarmOption(code);
        option->sound = XmlNumber::read<uint8_t>(sound);
        option->view = XmlNumber::read<uint8_t>(view);
        option->setFile(file);
        option->linkPriority = XmlNumber::read<uint8_t>(linkPriority);
    }
    return 0;
}

int XMLAlarmGlobal::parseOther(const XMLElement* other)
{
    for (const ValueElement& entry : leadingValues) {
        if (int result = readValueElement(other, entry, m_other))
            return result;
    }
    if (const XMLElement* shell = other->FirstChildElement("ShellExecute")) {
        const char* enable = shell->Attribute("enable");
        if (!enable)
            return -301;
        m_other.shellEnable = XmlNumber::read<uint32_t>(enable);
        const char* shellText = shell->Attribute("shell");
        if (!shellText)
            return -302;
        m_other.setShell(shellText);
        const char* cmdline = shell->Attribute("cmdline");
        if (!cmdline)
            return -302;
        m_other.setCmdline(cmdline);
    }
    return readValueElement(other, linkVideoAlone, m_other);
}
