/*
 * Holds type records in a map keyed by type code and passes camera deletions on to each of them.
 * Pointers from getAlarmType and addAlarmType end when their record is deleted or replaced, or
 * when clearAlarmType or copy empties the map.
 */
#include "XMLAlarmSource.h"

#include "XMLAlarmType.h"

#include "Utf8Field.h"

#include <cstdio>

XMLAlarmSource::XMLAlarmSource(const char* id)
    : m_id{}
{
    Utf8Field::copy(m_id, id);
}

XMLAlarmSource::~XMLAlarmSource() = default;

std::string XMLAlarmSource::makeId(unsigned long deviceId, int kind, int number)
{
    // Device 12, kind 1, number 5 gives "121005", which is 12 * 10000 + 1000 + 5. The longest
    // text, 20 digits and two ints of 11 characters, fits.
    char text[48];
    std::snprintf(text, sizeof text, "%lu%d%03d", deviceId, kind, number);
    return text;
}

XMLAlarmType* XMLAlarmSource::getAlarmType(unsigned char type) const
{
    const auto it = m_types.find(type);
    return it == m_types.end() ? nullptr : it->second.get();
}

bool XMLAlarmSource::isTypeExist(unsigned char type) const
{
    return m_types.count(type) > 0;
}

XMLAlarmType* XMLAlarmSource::addAlarmType(unsigned char type)
{
    auto& slot = m_types[type];
    slot = std::make_unique<XMLAlarmType>(type);
    return slot.get();
}

int XMLAlarmSource::delAlarmType(unsigned char type)
{
    return m_types.erase(type) > 0 ? 0 : -1;
}

void XMLAlarmSource::clearAlarmType()
{
    m_types.clear();
}

int XMLAlarmSource::delLinkPolicy(const char* cameraId)
{
    // The two -1 select delPolicy's first-match mode; its -1 for a type without the camera is
    // ignored.
    for (auto& entry : m_types)
        entry.second->delPolicy(cameraId, -1, -1);
    return 0;
}

int XMLAlarmSource::delLinkAction(const char* cameraId)
{
    for (auto& entry : m_types)
        entry.second->delAction(cameraId);
    return 0;
}

int XMLAlarmSource::delAllLinkPolicies(const char* cameraId)
{
    for (auto& entry : m_types)
        entry.second->delAllPolicies(cameraId);
    return 0;
}

int XMLAlarmSource::delAllLinkActions(const char* cameraId)
{
    for (auto& entry : m_types)
        entry.second->delAllActions(cameraId);
    return 0;
}

// Takes over the id as well. The map key in XMLAlarmLink does not follow, so a source held there
// should only be copied from one with the same id.
int XMLAlarmSource::copy(const XMLAlarmSource* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;
    m_types.clear();
    Utf8Field::copy(m_id, source->m_id);
    for (const auto& entry : source->m_types)
        m_types[entry.first].reset(entry.second->clone());
    return 0;
}

XMLAlarmSource* XMLAlarmSource::clone() const
{
    auto* copy = new XMLAlarmSource(m_id);
    copy->copy(this);
    return copy;
}
