#pragma once

#include "XMLAlarmNotice.h"
#include "XMLAlarmOther.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

// The document of AlarmGlobal.xml: the per-type options and the other options.
//
// Results: 0 success; -1 copy from a null source; -101 a null path or buffer, or a text that does
// not parse; -102 the file cannot be read, written or printed into the buffer; -201 no
// AlarmGlobal (or, when building, a missing option); -202 no Notice; -203 one of the first five
// type elements is missing; -204 no Other; -205 no VideoStay or AlarmStay; -301 a numeric
// attribute is missing or out of its field's range; -302 a text attribute is missing. Loading
// changes only what the file gives: a faulty option, value or ShellExecute element is left out
// alone (what it would fill keeps its value), the rest is read, and the first fault is the result.
class XMLAlarmGlobal
{
public:
    XMLAlarmGlobal();
    ~XMLAlarmGlobal();
    XMLAlarmGlobal(const XMLAlarmGlobal&) = delete;
    XMLAlarmGlobal& operator=(const XMLAlarmGlobal&) = delete;

    XMLAlarmNotice* getNotice() { return &m_notice; }
    const XMLAlarmNotice* getNotice() const { return &m_notice; }
    XMLAlarmOther* getOther() { return &m_other; }
    const XMLAlarmOther* getOther() const { return &m_other; }

    // Copying a document onto itself changes nothing.
    int copy(const XMLAlarmGlobal* source);
    XMLAlarmGlobal* clone() const;

    int loadFile(const char* path);
    int saveFile(const char* path) const; // atomic: a failed save leaves the old file
    int fromStream(const char* text);
    int toStream(char* buffer, int size, int& length) const;

    int packetXmlInside(tinyxml2::XMLDocument& document) const;
    int parseXmlInside(tinyxml2::XMLDocument& document);

private:
    int parseNotice(const tinyxml2::XMLElement* notice);
    int parseOther(const tinyxml2::XMLElement* other);

    XMLAlarmNotice m_notice;
    XMLAlarmOther m_other;
};
