/*
 * Keeps arming values by alarm type and arming records by device id, and turns both into
 * AlarmEnable XML and back. Loading goes through XMLAlarmFileIO to readAndClear, which empties the
 * device map; parseXmlInside then reads the types before the devices and hands Device elements to
 * parseDevice. Saving runs the other way through packetXmlInside, with the same XMLAlarmTypeNames
 * table. Pointers from getDevice and addDevice stay owned by the map and dangle once their record
 * is deleted, replaced or cleared.
 */
#include "XMLAlarmEnable.h"

#include "XMLAlarmDevice.h"
#include "XMLAlarmFileIO.h"
#include "XMLAlarmTypeNames.h"

#include "Utf8Field.h"
#include "XmlNumber.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// No element of the file has more than five attributes (a channel's number and four flags); the
// arming of the largest device list the registry keeps fills a few tens of megabytes at most.
constexpr XmlDataBounds kFileBounds{5, 64 << 20};

// "1" or "0" per alarm input, up to the last armed one; "0" when none is armed.
std::string inputsText(const XMLAlarmDevice& device)
{
    std::string text(XMLAlarmDevice::MaxInputs, '0');
    int last = 0;
    for (int k = 0; k < XMLAlarmDevice::MaxInputs; ++k) {
        if (device.outside[k]) {
            text[static_cast<size_t>(k)] = '1';
            last = k;
        }
    }
    // Trailing zeros are dropped: inputs 0 and 3 armed give "1001". With none armed last is still
    // 0, which leaves the single "0".
    text.resize(static_cast<size_t>(last) + 1);
    return text;
}

// False when the text names more inputs than a device has (the rest is left out).
bool readInputsText(const char* text, XMLAlarmDevice& device)
{
    // Inputs beyond a short text keep their value, which is 0 in the new record that parseDevice
    // passes.
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(XMLAlarmDevice::MaxInputs));
    for (size_t k = 0; k < length; ++k)
        device.outside[k] = text[k] != '0' ? 1 : 0;
    // A text of 300 characters stops at k = 256, where text[256] is not the terminator, so the
    // result is false.
    return text[length] == '\0';
}

bool hasFlag(const XMLAlarmChannel& channel)
{
    return channel.motion || channel.lost || channel.cover || channel.ivs;
}

} // namespace

XMLAlarmEnable::XMLAlarmEnable() = default;

XMLAlarmEnable::~XMLAlarmEnable() = default;

unsigned char XMLAlarmEnable::getTypeEnable(unsigned char type) const
{
    const auto it = m_types.find(type);
    // A type without an entry reads as 0 here, yet it differs from a stored 0: packetTypeEnable
    // writes only types that have an entry.
    return it == m_types.end() ? 0 : it->second.value;
}

void XMLAlarmEnable::setTypeEnable(unsigned char type, unsigned char value)
{
    m_types[type].value = value;
}

XMLAlarmDevice* XMLAlarmEnable::getDevice(const char* id) const
{
    if (!id)
        return nullptr;
    const auto it = m_devices.find(id);
    return it == m_devices.end() ? nullptr : it->second.get();
}

XMLAlarmDevice* XMLAlarmEnable::addDevice(const char* id)
{
    if (!id)
        return nullptr;
    auto device = std::make_unique<XMLAlarmDevice>(id);
    // The key is the id as the record holds it, after any cut, so the map key and the saved id
    // attribute agree.
    auto& slot = m_devices[device->id];
    // Assigning to the slot deletes an earlier record of this id, and pointers to that record
    // dangle.
    slot = std::move(device);
    return slot.get();
}

int XMLAlarmEnable::delDevice(const char* id)
{
    if (!id)
        return -1;
    return m_devices.erase(id) > 0 ? 0 : -1;
}

void XMLAlarmEnable::clearDevices()
{
    m_devices.clear();
}

int XMLAlarmEnable::copy(const XMLAlarmEnable* source)
{
    if (!source)
        return -1;
    // Without this test the clear below would empty the source as well.
    if (source == this)
        return 0;
    m_types = source->m_types;
    m_devices.clear();
    for (const auto& entry : source->m_devices) {
        // Records are cloned, not shared, so later changes to one document do not reach the other.
        std::unique_ptr<XMLAlarmDevice> device(entry.second->clone());
        const std::string key = device->id;
        m_devices[key] = std::move(device);
    }
    return 0;
}

XMLAlarmEnable* XMLAlarmEnable::clone() const
{
    auto* copy = new XMLAlarmEnable;
    // The copy constructor is deleted, so the new document is filled through the copy method,
    // which clones the device records.
    copy->copy(this);
    return copy;
}

int XMLAlarmEnable::readAndClear(XMLDocument& document)
{
    // This runs only once the XML has parsed, so an unreadable file or text leaves the old devices
    // in place. The type values are not cleared here; parseTypeEnable overwrites them one by one.
    clearDevices();
    return parseXmlInside(document);
}

int XMLAlarmEnable::loadFile(const char* path)
{
    return XMLAlarmFileIO::loadFile(path, kFileBounds, [this](XMLDocument& document) { return readAndClear(document); });
}

int XMLAlarmEnable::fromStream(const char* text)
{
    return XMLAlarmFileIO::fromStream(text, kFileBounds, [this](XMLDocument& document) { return readAndClear(document); });
}

int XMLAlarmEnable::saveFile(const char* path) const
{
    return XMLAlarmFileIO::saveFile(path, [this](XMLDocument& document) { return packetXmlInside(document); });
}

int XMLAlarmEnable::toStream(char* buffer, int size, int& length) const
{
    return XMLAlarmFileIO::toStream(buffer, size, length,
                                    [this](XMLDocument& document) { return packetXmlInside(document); });
}

void XMLAlarmEnable::packetTypeEnable(XMLElement* parent, int type, const char* name) const
{
    const auto it = m_types.find(static_cast<unsigned char>(type));
    // The range is tested on the int because the cast above wraps: 256 would look up type 0.
    if (type < 0 || type > 255 || it == m_types.end())
        return;
    XMLElement* element = parent->GetDocument()->NewElement(name);
    element->SetAttribute("enable", static_cast<int>(it->second.value));
    parent->InsertEndChild(element);
}

void XMLAlarmEnable::parseTypeEnable(const XMLElement* parent, const char* name, int type)
{
    const XMLElement* element = parent->FirstChildElement(name);
    const unsigned char code = static_cast<unsigned char>(type);
    if (!element) {
        // This creates the entry if there was none, so a type that the file lacks is written with
        // enable 0 at the next save.
        m_types[code].value = 0;
        return;
    }
    if (const char* enable = element->Attribute("enable"))
        m_types[code].value = XmlNumber::read<uint8_t>(enable);
}

int XMLAlarmEnable::packetXmlInside(XMLDocument& document) const
{
    // Nodes are appended in call order, so the declaration has to be added before the root.
    XMLAlarmFileIO::addDeclaration(document);
    XMLElement* root = document.NewElement("AlarmEnable");
    XMLElement* byType = document.NewElement("ByType");
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i)
        packetTypeEnable(byType, XMLAlarmTypeNames::codeAt(i), XMLAlarmTypeNames::nameAt(i));
    root->InsertEndChild(byType);

    XMLElement* byDevice = document.NewElement("ByDevice");
    for (const auto& entry : m_devices) {
        const XMLAlarmDevice& device = *entry.second;
        XMLElement* element = document.NewElement("Device");
        element->SetAttribute("id", device.id);
        element->SetAttribute("harddisk", static_cast<int>(device.harddisk));
        element->SetAttribute("outside", inputsText(device).c_str());
        for (int k = 0; k < XMLAlarmDevice::MaxChannels; ++k) {
            const XMLAlarmChannel& channel = device.channels[k];
            // Leaving out a channel without flags loses nothing: a load starts from a new record
            // whose flags are all 0.
            if (!hasFlag(channel))
                continue;
            XMLElement* channelElement = document.NewElement("Channel");
            channelElement->SetAttribute("num", k + 1);
            channelElement->SetAttribute("motion", static_cast<int>(channel.motion));
            channelElement->SetAttribute("lost", static_cast<int>(channel.lost));
            channelElement->SetAttribute("cover", static_cast<int>(channel.cover));
            channelElement->SetAttribute("ivs", static_cast<int>(channel.ivs));
            element->InsertEndChild(channelElement);
        }
        byDevice->InsertEndChild(element);
    }
    root->InsertEndChild(byDevice);
    document.InsertEndChild(root);
    return 0;
}

int XMLAlarmEnable::parseXmlInside(XMLDocument& document)
{
    const XMLElement* root = document.FirstChildElement("AlarmEnable");
    if (!root)
        return -201;
    const XMLElement* byType = root->FirstChildElement("ByType");
    if (!byType)
        return -202;
    // Types are stored before ByDevice is looked for, so a result of -203 still leaves the new
    // type values in force.
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i)
        parseTypeEnable(byType, XMLAlarmTypeNames::nameAt(i), XMLAlarmTypeNames::codeAt(i));
    const XMLElement* byDevice = root->FirstChildElement("ByDevice");
    if (!byDevice)
        return -203;
    // A bad record is left out alone; the first fault is the result.
    int firstFault = 0;
    for (const XMLElement* device = byDevice->FirstChildElement("Device"); device;
         device = device->NextSiblingElement("Device")) {
        // parseDevice can report a fault and still have stored the device, for example when only
        // one of its channels is bad.
        const int result = parseDevice(device);
        if (result != 0 && firstFault == 0)
            firstFault = result;
    }
    return firstFault;
}

int XMLAlarmEnable::parseDevice(const XMLElement* element)
{
    const char* id = element->Attribute("id");
    if (!id)
        return -402;
    // The checks from here to addDevice come before anything is stored, so a Device refused by
    // them leaves no record.
    const char* harddisk = element->Attribute("harddisk");
    if (!harddisk)
        return -401;
    const char* outside = element->Attribute("outside");
    if (!outside)
        return -402;
    if (!Utf8Field::fits(id, sizeof XMLAlarmDevice::id))
        return -402; // an id cut to fit would name another device
    uint8_t harddiskValue = 0;
    // The first record of an id wins. When parseXmlInside is called directly, without the clearing
    // in readAndClear, devices already held also count as second records.
    if (!XmlNumber::readInRange(harddisk, harddiskValue) || getDevice(id))
        return -401; // out of range, or a second record of the device
    // The id is not null and is known to fit, so addDevice returns a record stored under exactly
    // this text. The record stays even if a fault follows.
    XMLAlarmDevice* device = addDevice(id);
    device->harddisk = harddiskValue;
    // An overlong outside text is a fault, but its first 256 inputs are kept and the channels are
    // still read.
    int firstFault = readInputsText(outside, *device) ? 0 : -402;

    static const char* const names[] = {"num", "motion", "lost", "cover", "ivs"};
    for (const XMLElement* channel = element->FirstChildElement("Channel"); channel;
         channel = channel->NextSiblingElement("Channel")) {
        // num 1..256 names channels 0..255; a channel with a missing or out-of-range value is left out.
        uint32_t num = 0;
        // Values are gathered here first, so a channel with one bad flag never changes the record
        // halfway.
        uint8_t flags[4] = {};
        bool whole = XmlNumber::readInRange(channel->Attribute(names[0]), num) && num >= 1
                     && num <= XMLAlarmDevice::MaxChannels && channel->Attribute(names[0]);
        // names[0] is the number, so flag i belongs to names[i + 1]: flags[0] is motion and
        // flags[3] is ivs. The loop stops at the first bad value.
        for (size_t i = 0; i < 4 && whole; ++i)
            whole = channel->Attribute(names[i + 1]) && XmlNumber::readInRange(channel->Attribute(names[i + 1]), flags[i]);
        if (!whole) {
            if (firstFault == 0)
                firstFault = -401;
            continue;
        }
        // The test for num >= 1 keeps this unsigned subtraction from wrapping. A later Channel
        // with the same num overwrites the earlier one, unlike a repeated Device, which is
        // refused.
        XMLAlarmChannel& target = device->channels[num - 1];
        target.motion = flags[0];
        target.lost = flags[1];
        target.cover = flags[2];
        target.ivs = flags[3];
    }
    return firstFault;
}
