#pragma once

#include "XMLAlarmTypeEnable.h"

#include <map>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

class XMLAlarmDevice;

// The document of AlarmEnable.xml: the arming value of each alarm type and the arming records of
// the devices, keyed by device id text (byte order). Owns its device records.
//
// Results: 0 success; -1 copy from a null source or no such record; -101 a null path or buffer,
// or a text that does not parse; -102 the file cannot be read, written or printed into the buffer;
// -201 no AlarmEnable; -202 no ByType; -203 no ByDevice; -401 a missing harddisk or Channel
// attribute; -402 a missing Device id or outside. Loading first deletes every device record; a
// reading fault keeps what was read before it.
class XMLAlarmEnable
{
public:
    XMLAlarmEnable();
    ~XMLAlarmEnable();
    XMLAlarmEnable(const XMLAlarmEnable&) = delete;
    XMLAlarmEnable& operator=(const XMLAlarmEnable&) = delete;

    // 0 when the type has no value.
    unsigned char getTypeEnable(unsigned char type) const;
    void setTypeEnable(unsigned char type, unsigned char value);

    XMLAlarmDevice* getDevice(const char* id) const;
    // A new empty record stored under its id, replacing a record of that id; null for a null id.
    XMLAlarmDevice* addDevice(const char* id);
    int delDevice(const char* id);
    void clearDevices();
    int deviceCount() const { return static_cast<int>(m_devices.size()); }

    // Copying a document onto itself changes nothing.
    int copy(const XMLAlarmEnable* source);
    XMLAlarmEnable* clone() const;

    int loadFile(const char* path);
    int saveFile(const char* path) const; // atomic: a failed save leaves the old file
    int fromStream(const char* text);
    int toStream(char* buffer, int size, int& length) const;

    int packetXmlInside(tinyxml2::XMLDocument& document) const;
    int parseXmlInside(tinyxml2::XMLDocument& document);

    // One type element under ByType: written only when the type has a value; read as 0 when the
    // element is missing, left as it was when the element has no enable.
    void packetTypeEnable(tinyxml2::XMLElement* parent, int type, const char* name) const;
    void parseTypeEnable(const tinyxml2::XMLElement* parent, const char* name, int type);

private:
    int readAndClear(tinyxml2::XMLDocument& document);
    int parseDevice(const tinyxml2::XMLElement* element);

    std::map<unsigned char, XMLAlarmTypeEnable> m_types;
    std::map<std::string, std::unique_ptr<XMLAlarmDevice>> m_devices;
};
