#pragma once

#include <map>
#include <memory>
#include <string>

class XMLAlarmType;

// The linkage of one alarm source (a video channel or an alarm input of a device) by alarm type.
// Owns its type records.
class XMLAlarmSource
{
public:
    explicit XMLAlarmSource(const char* id);
    ~XMLAlarmSource();
    XMLAlarmSource(const XMLAlarmSource&) = delete;
    XMLAlarmSource& operator=(const XMLAlarmSource&) = delete;

    // The id of a source: device id, kind (0 video channel, 1 alarm input) and the channel or
    // input number in at least three digits. Below 1000 it is the decimal channel id
    // (device id * 10000 + channel) or alarm input id (device id * 10000 + 1000 + input).
    static std::string makeId(unsigned long deviceId, int kind, int number);

    static constexpr size_t IdSize = 32; // at most 31 characters

    const char* id() const { return m_id; }

    XMLAlarmType* getAlarmType(unsigned char type) const;
    bool isTypeExist(unsigned char type) const;
    // A new empty record of that type, replacing one already held.
    XMLAlarmType* addAlarmType(unsigned char type);
    int delAlarmType(unsigned char type);
    void clearAlarmType();
    int typeCount() const { return static_cast<int>(m_types.size()); }

    // In every type record, removes the first policy (action) of the camera; 0.
    int delLinkPolicy(const char* cameraId);
    int delLinkAction(const char* cameraId);
    // In every type record, removes every policy (action) of the camera; 0.
    int delAllLinkPolicies(const char* cameraId);
    int delAllLinkActions(const char* cameraId);

    int copy(const XMLAlarmSource* source); // -1 for a null source
    XMLAlarmSource* clone() const;

private:
    char m_id[IdSize];
    std::map<unsigned char, std::unique_ptr<XMLAlarmType>> m_types;
};
