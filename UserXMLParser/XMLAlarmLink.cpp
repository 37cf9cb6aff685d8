/*
 * Keeps the linkage of alarm sources in a map and converts it to and from an XML tree. Reading
 * goes from XMLAlarmFileIO through readAndClear to parseXmlInside and on to parseSource, which
 * adds the source and its types and fills them through readPolicy and readAction. Writing goes
 * through packetXmlInside, which builds the type elements with typeElement. Both directions take
 * element names and type codes from the XMLAlarmTypeNames table. The map owns the sources: a
 * pointer from getSource or addSource ends when its source is deleted, replaced or cleared.
 */
#include "XMLAlarmLink.h"

#include "XMLAlarmFileIO.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"
#include "XMLAlarmTypeNames.h"

#include "Utf8Field.h"
#include "XmlNumber.h"

#include <tinyxml2.h>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// No element of the file has more than five attributes (a type's four flags and sound file, a
// policy's camera and four numbers); far more than the linkage of the largest device list.
constexpr XmlDataBounds kFileBounds{5, 64 << 20};

// The new element belongs to the document but hangs nowhere yet; the caller has to insert it.
// Policies and actions are written in list order, which parseSource keeps when it appends them
// again.
XMLElement* typeElement(XMLDocument& document, const char* name, const XMLAlarmType& type)
{
    XMLElement* element = document.NewElement(name);
    element->SetAttribute("resumeTask", static_cast<int>(type.resumeTask));
    element->SetAttribute("notice", static_cast<int>(type.notice));
    element->SetAttribute("view", static_cast<int>(type.view));
    element->SetAttribute("popVideo", static_cast<int>(type.popVideo));
    // An empty path writes no attribute, and on reading a missing soundFile leaves the new
    // record's field empty, so the round trip agrees.
    if (type.soundFile[0])
        element->SetAttribute("soundFile", type.soundFile);
    for (int i = 0; i < type.policyCount(); ++i) {
        const XMLAlarmPolicy* policy = type.policyAt(i);
        XMLElement* child = document.NewElement("Policy");
        child->SetAttribute("cameraId", policy->cameraId);
        child->SetAttribute("window", static_cast<int>(policy->window));
        child->SetAttribute("prePoint", static_cast<int>(policy->prePoint));
        child->SetAttribute("action", static_cast<int>(policy->action));
        child->SetAttribute("stay", static_cast<int>(policy->stay));
        element->InsertEndChild(child);
    }
    for (int i = 0; i < type.actionCount(); ++i) {
        const CXMLAlarmAction* action = type.actionAt(i);
        XMLElement* child = document.NewElement("Action");
        child->SetAttribute("cameraId", action->cameraId);
        child->SetAttribute("action", static_cast<int>(action->action));
        child->SetAttribute("auto", static_cast<int>(action->autoFlag));
        child->SetAttribute("stay", static_cast<int>(action->stay));
        element->InsertEndChild(child);
    }
    return element;
}

// After a non-zero result the policy may hold some of the numbers but not the camera id, so the
// caller must drop it.
int readPolicy(const XMLElement* element, XMLAlarmPolicy& policy)
{
    const char* cameraId = element->Attribute("cameraId");
    if (!cameraId || !Utf8Field::fits(policy.cameraId, cameraId))
        return -402; // a camera id cut to fit would name another camera
    const char* window = element->Attribute("window");
    const char* prePoint = element->Attribute("prePoint");
    const char* action = element->Attribute("action");
    const char* stay = element->Attribute("stay");
    if (!window || !prePoint || !stay)
        return -401;
    if (!XmlNumber::readInRange(window, policy.window) || !XmlNumber::readInRange(prePoint, policy.prePoint)
        || !XmlNumber::readInRange(stay, policy.stay) || (action && !XmlNumber::readInRange(action, policy.action)))
        return -401;
    policy.setCameraId(cameraId);
    // The action alone is optional; a missing one is stored as 0, whatever the caller's policy
    // held before.
    if (!action)
        policy.action = 0;
    return 0;
}

// Unlike in readPolicy, the action number is required here: without it the result is -401 and the
// caller drops the entry.
int readAction(const XMLElement* element, CXMLAlarmAction& action)
{
    const char* cameraId = element->Attribute("cameraId");
    if (!cameraId || !Utf8Field::fits(action.cameraId, cameraId))
        return -402;
    const char* autoFlag = element->Attribute("auto");
    const char* kind = element->Attribute("action");
    const char* stay = element->Attribute("stay");
    if (!autoFlag || !kind || !stay)
        return -401;
    if (!XmlNumber::readInRange(autoFlag, action.autoFlag) || !XmlNumber::readInRange(kind, action.action)
        || !XmlNumber::readInRange(stay, action.stay))
        return -401;
    action.setCameraId(cameraId);
    return 0;
}

// Keeps the first fault of a read that goes on past it.
void noteFault(int& firstFault, int result)
{
    // Results of -402, 0 and -401, in that order, leave firstFault at -402.
    if (result != 0 && firstFault == 0)
        firstFault = result;
}

} // namespace

XMLAlarmLink::XMLAlarmLink() = default;

// Defined here, where XMLAlarmSource is complete; the header only declares it, and unique_ptr
// needs the full type to delete a source.
XMLAlarmLink::~XMLAlarmLink() = default;

XMLAlarmSource* XMLAlarmLink::getSource(const char* id) const
{
    // The lookup builds a std::string from id, which must not be done from null.
    if (!id)
        return nullptr;
    const auto it = m_sources.find(id);
    return it == m_sources.end() ? nullptr : it->second.get();
}

bool XMLAlarmLink::isSourceExist(const char* id) const
{
    return getSource(id) != nullptr;
}

// The key is the id as the source stored it, cut to at most 31 bytes, so two longer ids that agree
// in the stored part replace each other. A caller that cannot accept this checks the length first,
// as parseSource does.
XMLAlarmSource* XMLAlarmLink::addSource(const char* id)
{
    if (!id)
        return nullptr;
    auto source = std::make_unique<XMLAlarmSource>(id);
    // The id has to be read before the move on the next line empties source.
    auto& slot = m_sources[source->id()];
    slot = std::move(source);
    return slot.get();
}

int XMLAlarmLink::delSource(const char* id)
{
    if (!id)
        return -1;
    return m_sources.erase(id) > 0 ? 0 : -1;
}

void XMLAlarmLink::clearSources()
{
    m_sources.clear();
}

// A source or type without the camera is no fault, and a null id matches nothing, so the result is
// 0 in these cases too.
int XMLAlarmLink::delLinkPolicy(const char* cameraId)
{
    for (auto& entry : m_sources)
        entry.second->delLinkPolicy(cameraId);
    return 0;
}

int XMLAlarmLink::delLinkAction(const char* cameraId)
{
    for (auto& entry : m_sources)
        entry.second->delLinkAction(cameraId);
    return 0;
}

int XMLAlarmLink::delAllLinkPolicies(const char* cameraId)
{
    for (auto& entry : m_sources)
        entry.second->delAllLinkPolicies(cameraId);
    return 0;
}

int XMLAlarmLink::delAllLinkActions(const char* cameraId)
{
    for (auto& entry : m_sources)
        entry.second->delAllLinkActions(cameraId);
    return 0;
}

// A deep copy: the sources held so far are deleted, which ends pointers to them, and the others
// are cloned with their types, so the two documents share no records afterwards.
int XMLAlarmLink::copy(const XMLAlarmLink* source)
{
    if (!source)
        return -1;
    // Without this test the clear below would empty the very map that is to be copied.
    if (source == this)
        return 0;
    m_sources.clear();
    for (const auto& entry : source->m_sources) {
        std::unique_ptr<XMLAlarmSource> copy(entry.second->clone());
        const std::string key = copy->id();
        m_sources[key] = std::move(copy);
    }
    return 0;
}

// The caller owns the returned object and has to delete it.
XMLAlarmLink* XMLAlarmLink::clone() const
{
    auto* copy = new XMLAlarmLink;
    copy->copy(this);
    return copy;
}

// Clearing comes first because parseSource refuses an id already held; otherwise loading the same
// document twice would report its sources as duplicates. A document without AlarmLink therefore
// leaves the map empty and gives -201.
int XMLAlarmLink::readAndClear(XMLDocument& document)
{
    clearSources();
    return parseXmlInside(document);
}

int XMLAlarmLink::loadFile(const char* path)
{
    return XMLAlarmFileIO::loadFile(path, kFileBounds, [this](XMLDocument& document) { return readAndClear(document); });
}

int XMLAlarmLink::fromStream(const char* text)
{
    return XMLAlarmFileIO::fromStream(text, kFileBounds, [this](XMLDocument& document) { return readAndClear(document); });
}

int XMLAlarmLink::saveFile(const char* path) const
{
    return XMLAlarmFileIO::saveFile(path, [this](XMLDocument& document) { return packetXmlInside(document); });
}

int XMLAlarmLink::toStream(char* buffer, int size, int& length) const
{
    return XMLAlarmFileIO::toStream(buffer, size, length,
                                    [this](XMLDocument& document) { return packetXmlInside(document); });
}

// Sources come out in the byte order of their ids, so "1000" precedes "999", and types in table
// order. A source without types still gets its AlarmDevice; a type record whose code is not in the
// table is not written.
int XMLAlarmLink::packetXmlInside(XMLDocument& document) const
{
    XMLAlarmFileIO::addDeclaration(document);
    XMLElement* root = document.NewElement("AlarmLink");
    for (const auto& entry : m_sources) {
        const XMLAlarmSource& source = *entry.second;
        XMLElement* device = document.NewElement("AlarmDevice");
        device->SetAttribute("id", source.id());
        for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
            if (const XMLAlarmType* type = source.getAlarmType(XMLAlarmTypeNames::codeAt(i)))
                device->InsertEndChild(typeElement(document, XMLAlarmTypeNames::nameAt(i), *type));
        }
        root->InsertEndChild(device);
    }
    document.InsertEndChild(root);
    return 0;
}

// Called directly, without readAndClear, this adds to the sources already held, and a device whose
// id is present is refused with -401.
int XMLAlarmLink::parseXmlInside(XMLDocument& document)
{
    const XMLElement* root = document.FirstChildElement("AlarmLink");
    if (!root)
        return -201;
    // A bad record is left out alone; the first fault is the result.
    int firstFault = 0;
    for (const XMLElement* device = root->FirstChildElement("AlarmDevice"); device;
         device = device->NextSiblingElement("AlarmDevice"))
        noteFault(firstFault, parseSource(device));
    return firstFault;
}

// Once the id is accepted the source stays, even if its types are refused. Only the first element
// of each type name is read. Types are visited in table order, and policies before actions, so the
// fault returned is the first in that order, not necessarily the first in the text.
int XMLAlarmLink::parseSource(const XMLElement* element)
{
    const char* id = element->Attribute("id");
    if (!id || !Utf8Field::fits(id, XMLAlarmSource::IdSize))
        return -402; // an id cut to fit would name another source
    // The first record wins; addSource would replace it with this one.
    if (getSource(id))
        return -401; // a second record of the source
    XMLAlarmSource* source = addSource(id);
    int firstFault = 0;
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
        const XMLElement* typeNode = element->FirstChildElement(XMLAlarmTypeNames::nameAt(i));
        if (!typeNode)
            continue;
        const char* resumeTask = typeNode->Attribute("resumeTask");
        const char* notice = typeNode->Attribute("notice");
        const char* view = typeNode->Attribute("view");
        const char* popVideo = typeNode->Attribute("popVideo");
        // The flags go into locals first, so a type with a bad flag is never added and its
        // policies and actions are skipped with it. A missing popVideo stays 0.
        uint8_t flags[4] = {};
        if (!resumeTask || !notice || !view || !XmlNumber::readInRange(resumeTask, flags[0])
            || !XmlNumber::readInRange(notice, flags[1]) || !XmlNumber::readInRange(view, flags[2])
            || (popVideo && !XmlNumber::readInRange(popVideo, flags[3]))) {
            noteFault(firstFault, -401);
            continue;
        }
        const char* soundFile = typeNode->Attribute("soundFile");

        XMLAlarmType* type = source->addAlarmType(XMLAlarmTypeNames::codeAt(i));
        type->resumeTask = flags[0];
        type->notice = flags[1];
        type->view = flags[2];
        type->popVideo = flags[3];
        if (soundFile) {
            type->setSoundFile(soundFile);
            // The type is kept and read on: a path of 300 bytes is stored as at most 255, and -402
            // is returned unless an earlier fault was noted.
            if (!Utf8Field::fits(type->soundFile, soundFile))
                noteFault(firstFault, -402); // stored cut
        }

        for (const XMLElement* child = typeNode->FirstChildElement("Policy"); child;
             child = child->NextSiblingElement("Policy")) {
            // A fresh policy for each element keeps numbers of a refused one out of the next.
            XMLAlarmPolicy policy;
            const int result = readPolicy(child, policy);
            noteFault(firstFault, result);
            if (result == 0)
                type->addPolicy(policy);
        }
        for (const XMLElement* child = typeNode->FirstChildElement("Action"); child;
             child = child->NextSiblingElement("Action")) {
            CXMLAlarmAction action;
            const int result = readAction(child, action);
            noteFault(firstFault, result);
            if (result == 0)
                type->addAction(action);
        }
    }
    return firstFault;
}
