/*
 * Keeps the ordered policies and actions of one alarm type in two vectors and finds entries by
 * camera id. The templates at the top do the shared work for both lists; delPolicy and
 * updatePolicy add a choice by window and action. Each list has one stored walk position, which
 * the first and next methods move and copy resets. Adding or removing entries can move the others,
 * so pointers from policyAt and actionAt must not be kept across such a change.
 */
#include "XMLAlarmType.h"

#include "Utf8Field.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares the text byte by byte, so "0120001" and "120001" are different cameras. A null id
// matches no entry, which is why the methods below need no null check of their own.
template <typename T>
bool sameCamera(const T& entry, const char* cameraId)
{
    return cameraId && std::strcmp(entry.cameraId, cameraId) == 0;
}

// On an empty list both the position and out stay as they were.
template <typename T>
int walkFirst(const std::vector<T>& list, size_t& position, T& out)
{
    if (list.empty())
        return -1;
    position = 0;
    out = list.front();
    return 0;
}

// The position is the index of the entry last returned. With two entries, walkFirst sets 0, the
// next call returns entry 1, and the one after sets 2 and gives -1, as do later calls. Erasing an
// entry does not adjust the position, so a walk should be started again after a removal or it can
// skip an entry.
template <typename T>
int walkNext(const std::vector<T>& list, size_t& position, T& out)
{
    // Tested before the increment: AtEnd is the largest size_t, and adding 1 would wrap to 0 and
    // start a walk that walkFirst never began.
    if (position >= list.size())
        return -1;
    ++position;
    if (position >= list.size())
        return -1;
    out = list[position];
    return 0;
}

template <typename T>
const T* entryAt(const std::vector<T>& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<size_t>(index)];
}

template <typename T>
typename std::vector<T>::const_iterator findCamera(const std::vector<T>& list, const char* cameraId)
{
    return std::find_if(list.begin(), list.end(), [cameraId](const T& entry) { return sameCamera(entry, cameraId); });
}

// The cameraId must not point into an entry of this list: remove_if moves later entries over
// removed ones, which would change the text being compared midway.
template <typename T>
int eraseAllOfCamera(std::vector<T>& list, const char* cameraId)
{
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(), [cameraId](const T& entry) { return sameCamera(entry, cameraId); }),
               list.end());
    return static_cast<int>(before - list.size());
}

} // namespace

XMLAlarmType::XMLAlarmType(unsigned char typeCode)
    : type(typeCode)
{
}

int XMLAlarmType::firstPolicy(XMLAlarmPolicy& out)
{
    return walkFirst(m_policies, m_policyPos, out);
}

int XMLAlarmType::nextPolicy(XMLAlarmPolicy& out)
{
    return walkNext(m_policies, m_policyPos, out);
}

int XMLAlarmType::firstAction(CXMLAlarmAction& out)
{
    return walkFirst(m_actions, m_actionPos, out);
}

int XMLAlarmType::nextAction(CXMLAlarmAction& out)
{
    return walkNext(m_actions, m_actionPos, out);
}

const XMLAlarmPolicy* XMLAlarmType::policyAt(int index) const
{
    return entryAt(m_policies, index);
}

const CXMLAlarmAction* XMLAlarmType::actionAt(int index) const
{
    return entryAt(m_actions, index);
}

int XMLAlarmType::addPolicy(const XMLAlarmPolicy& policy)
{
    m_policies.push_back(policy);
    return 0;
}

int XMLAlarmType::addAction(const CXMLAlarmAction& action)
{
    m_actions.push_back(action);
    return 0;
}

int XMLAlarmType::getPolicy(const char* cameraId, XMLAlarmPolicy& out) const
{
    const auto it = findCamera(m_policies, cameraId);
    if (it == m_policies.end())
        return -1;
    out = *it;
    return 0;
}

bool XMLAlarmType::isPolicyExist(const char* cameraId) const
{
    return findCamera(m_policies, cameraId) != m_policies.end();
}

namespace {

// Whether a policy of the camera is selected by window and action (not both -1).
bool selectedBy(const XMLAlarmPolicy& policy, int window, int action)
{
    // The window decides alone when given: window 2 with action 1 selects the policies of window 2
    // whatever their action. Callers handle the case of both -1 themselves, so the cast below does
    // not see -1 from them.
    if (window != -1)
        return static_cast<int>(policy.window) == window;
    return policy.action == static_cast<uint32_t>(action);
}

} // namespace

// The same camera may be held more than once, so the first-match mode can leave further policies
// of it behind; delAllPolicies removes them all.
int XMLAlarmType::delPolicy(const char* cameraId, int window, int action)
{
    if (window == -1 && action == -1) {
        const auto it = findCamera(m_policies, cameraId);
        if (it == m_policies.end())
            return -1;
        m_policies.erase(it);
        return 0;
    }
    const size_t before = m_policies.size();
    m_policies.erase(std::remove_if(m_policies.begin(), m_policies.end(),
                                    [&](const XMLAlarmPolicy& policy) {
                                        return sameCamera(policy, cameraId) && selectedBy(policy, window, action);
                                    }),
                     m_policies.end());
    return m_policies.size() < before ? 0 : -1;
}

// Matches are chosen as in delPolicy, but overwritten in place, so the order of the list and the
// walk position stay.
int XMLAlarmType::updatePolicy(const char* cameraId, const XMLAlarmPolicy& policy, int window, int action)
{
    const bool firstOnly = (window == -1 && action == -1);
    bool matched = false;
    for (XMLAlarmPolicy& held : m_policies) {
        if (!sameCamera(held, cameraId) || (!firstOnly && !selectedBy(held, window, action)))
            continue;
        // The whole entry is replaced, camera id included. If several match, they all become equal
        // copies of policy.
        held = policy;
        matched = true;
        if (firstOnly)
            break;
    }
    return matched ? 0 : -1;
}

int XMLAlarmType::delAllPolicies(const char* cameraId)
{
    return eraseAllOfCamera(m_policies, cameraId);
}

int XMLAlarmType::delAllActions(const char* cameraId)
{
    return eraseAllOfCamera(m_actions, cameraId);
}

int XMLAlarmType::getAction(const char* cameraId, CXMLAlarmAction& out) const
{
    const auto it = findCamera(m_actions, cameraId);
    if (it == m_actions.end())
        return -1;
    out = *it;
    return 0;
}

bool XMLAlarmType::isActionExist(const char* cameraId) const
{
    return findCamera(m_actions, cameraId) != m_actions.end();
}

int XMLAlarmType::updateAction(const char* cameraId, const CXMLAlarmAction& action)
{
    for (CXMLAlarmAction& held : m_actions) {
        if (sameCamera(held, cameraId)) {
            held = action;
            return 0;
        }
    }
    return -1;
}

int XMLAlarmType::delAction(const char* cameraId)
{
    const auto it = findCamera(m_actions, cameraId);
    if (it == m_actions.end())
        return -1;
    m_actions.erase(it);
    return 0;
}

void XMLAlarmType::clearPolicys()
{
    m_policies.clear();
}

void XMLAlarmType::clearAction()
{
    m_actions.clear();
}

// The type code does not count, but a single flag does: a record with no entries and notice 1 is
// not empty.
bool XMLAlarmType::isEmpty() const
{
    return m_policies.empty() && m_actions.empty() && resumeTask == 0 && notice == 0 && view == 0
        && popVideo == 0 && soundFile[0] == '\0';
}

// Takes over the type code too, unlike XMLAlarmOption::copy. The walk positions are not copied but
// set to AtEnd, so nextPolicy and nextAction give -1 until a new walk is started.
int XMLAlarmType::copy(const XMLAlarmType* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;
    type = source->type;
    resumeTask = source->resumeTask;
    notice = source->notice;
    view = source->view;
    popVideo = source->popVideo;
    Utf8Field::copy(soundFile, source->soundFile);
    m_policies = source->m_policies;
    m_actions = source->m_actions;
    m_policyPos = AtEnd;
    m_actionPos = AtEnd;
    return 0;
}

// The caller owns the result; XMLAlarmSource::copy puts it straight into a unique_ptr.
XMLAlarmType* XMLAlarmType::clone() const
{
    auto* copy = new XMLAlarmType(type);
    copy->copy(this);
    return copy;
}

void XMLAlarmType::setSoundFile(const char* path)
{
    Utf8Field::copy(soundFile, path);
}
