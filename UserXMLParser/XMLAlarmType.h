#pragma once

#include "CXMLAlarmAction.h"
#include "XMLAlarmPolicy.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The linkage of one alarm type of one alarm source: flags passed on with every linkage entry,
// the policies (cameras to open, in order) and the stored actions.
//
// firstPolicy/nextPolicy (and firstAction/nextAction) walk with a position stored in the record,
// so two such walks over one record must not interleave. Everything else, and policyAt/actionAt
// for readers that must not disturb each other, leaves the positions alone.
class XMLAlarmType
{
public:
    explicit XMLAlarmType(unsigned char type);
    ~XMLAlarmType() = default;

    int firstPolicy(XMLAlarmPolicy& out);
    int nextPolicy(XMLAlarmPolicy& out);
    int firstAction(CXMLAlarmAction& out);
    int nextAction(CXMLAlarmAction& out);

    int policyCount() const { return static_cast<int>(m_policies.size()); }
    const XMLAlarmPolicy* policyAt(int index) const; // null outside 0..count-1
    int actionCount() const { return static_cast<int>(m_actions.size()); }
    const CXMLAlarmAction* actionAt(int index) const;

    int addPolicy(const XMLAlarmPolicy& policy);
    int addAction(const CXMLAlarmAction& action);

    int getPolicy(const char* cameraId, XMLAlarmPolicy& out) const;
    bool isPolicyExist(const char* cameraId) const;
    // With window and action both -1: the first policy of the camera. Otherwise every policy of
    // the camera whose window equals window (window not -1) or whose action equals action (window
    // -1). 0 when one matched, -1 when none did.
    int delPolicy(const char* cameraId, int window, int action);
    int updatePolicy(const char* cameraId, const XMLAlarmPolicy& policy, int window, int action);
    // Removes every policy, or action, of the camera; returns how many went.
    int delAllPolicies(const char* cameraId);
    int delAllActions(const char* cameraId);

    int getAction(const char* cameraId, CXMLAlarmAction& out) const;
    bool isActionExist(const char* cameraId) const;
    int updateAction(const char* cameraId, const CXMLAlarmAction& action);
    int delAction(const char* cameraId);

    void clearPolicys();
    void clearAction();
    bool isEmpty() const;

    int copy(const XMLAlarmType* source); // -1 for a null source
    XMLAlarmType* clone() const;

    void setSoundFile(const char* path); // cut to 255 bytes at a UTF-8 character boundary

    uint8_t type;
    uint8_t resumeTask = 0;
    uint8_t notice = 0;
    uint8_t view = 0;
    uint8_t popVideo = 0; // only stored
    char soundFile[256] = {}; // only stored

private:
    std::vector<XMLAlarmPolicy> m_policies;
    static constexpr size_t AtEnd = static_cast<size_t>(-1);
    size_t m_policyPos = AtEnd;
    std::vector<CXMLAlarmAction> m_actions;
    size_t m_actionPos = AtEnd;
};
