#pragma once

#include <map>
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

class XMLAlarmSource;

// The document of AlarmLink.xml: the linkage of every alarm source, keyed by source id text (byte
// order). Owns its sources.
//
// Results: 0 success; -1 copy from a null source or no such record; -101 a null path or buffer,
// or a text that does not parse; -102 the file cannot be read, written or printed into the buffer;
// -201 no AlarmLink; -401 a missing numeric attribute (resumeTask, notice, view, or one of a
// Policy or Action other than a policy's action); -402 a missing id or cameraId. Loading first
// deletes every source; a reading fault keeps what was read before it.
class XMLAlarmLink
{
public:
    XMLAlarmLink();
    ~XMLAlarmLink();
    XMLAlarmLink(const XMLAlarmLink&) = delete;
    XMLAlarmLink& operator=(const XMLAlarmLink&) = delete;

    XMLAlarmSource* getSource(const char* id) const;
    bool isSourceExist(const char* id) const;
    // A new empty source stored under its id, replacing a source of that id; null for a null id.
    XMLAlarmSource* addSource(const char* id);
    int delSource(const char* id);
    void clearSources();
    int sourceCount() const { return static_cast<int>(m_sources.size()); }

    // In every source, removes the first policy (action) of the camera in each type; 0.
    int delLinkPolicy(const char* cameraId);
    int delLinkAction(const char* cameraId);
    // In every source, removes every policy (action) of the camera; 0. Deleting a device must use
    // these: a camera may be linked more than once in one type.
    int delAllLinkPolicies(const char* cameraId);
    int delAllLinkActions(const char* cameraId);

    // Copying a document onto itself changes nothing.
    int copy(const XMLAlarmLink* source);
    XMLAlarmLink* clone() const;

    int loadFile(const char* path);
    int saveFile(const char* path) const; // atomic: a failed save leaves the old file
    int fromStream(const char* text);
    int toStream(char* buffer, int size, int& length) const;

    int packetXmlInside(tinyxml2::XMLDocument& document) const;
    int parseXmlInside(tinyxml2::XMLDocument& document);

private:
    int readAndClear(tinyxml2::XMLDocument& document);
    int parseSource(const tinyxml2::XMLElement* element);

    std::map<std::string, std::unique_ptr<XMLAlarmSource>> m_sources;
};
