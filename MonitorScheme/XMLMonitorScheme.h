#pragma once

#include "XMLOsdTxt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}

class XMLTask;
class XMLProject;
class XMLWindow;

// The document of SchemeTask.xml: tasks, projects, the id counter and the on-screen text block.
// Owns its tasks and projects; a pointer it hands out lives as long as the entry does.
//
// Results: 0 success; -1 a null argument or no such entry; -101 a null pointer given to a file
// or stream operation; -102 loading, parsing, printing or saving failed; -201 no root element;
// -202 a required attribute is missing; -203 an attribute out of range (a number that does not
// fit its field, a window count outside 1..16, a window number naming no window of its task) or a
// text cut to its field. Every failure of the file and stream operations also sets errorText();
// a read names its first fault.
class XMLMonitorScheme
{
public:
    // A task's window count read from the file is held to this range.
    static constexpr int MinFileWindows = 1;
    static constexpr int MaxFileWindows = 16;

    XMLMonitorScheme();
    ~XMLMonitorScheme();
    XMLMonitorScheme(const XMLMonitorScheme&) = delete;
    XMLMonitorScheme& operator=(const XMLMonitorScheme&) = delete;

    // Empties tasks and projects (the OSD block stays), then reads the file or text.
    int loadFile(const char* path);
    int formStream(const char* text);
    // Replaces the file atomically; on failure the old file stays as it was.
    int saveFile(const char* path);
    // Prints the document into buffer (size bytes in all); length receives the printed length.
    int toStream(char* buffer, int size, int& length);

    int packetXmlInside(tinyxml2::XMLDocument& document);
    // Reads into the model, adding to what it holds. A faulty task, window, channel, project or
    // item (or the on-screen text block) is left out alone and the rest is read; a window count
    // out of range is held to 1..16 and a long text cut, both counted as faults. The result is
    // the first fault (0 when none).
    int parseXmlInside(tinyxml2::XMLDocument& document);

    // Reading cursors: null after the last.
    XMLTask* firstTask();
    XMLTask* nextTask();
    XMLProject* firstProject();
    XMLProject* nextProject();

    XMLTask* getTask(unsigned int id) const;
    XMLTask* getTask(const char* name) const;
    bool isTaskExist(const char* name) const;
    // Gives the task the next id of the counter and takes ownership (null: -1).
    int addTask(XMLTask* task);
    XMLTask* addTask(const char* name, int windows);
    int delTask(unsigned int id);
    int delTask(const char* name);
    void delTaskInProjects(unsigned int id);
    void clearTasks();

    XMLProject* getProject(const char* name) const;
    bool isProjectExist(const char* name) const;
    int addProject(XMLProject* project); // takes ownership (null: -1)
    XMLProject* addProject(const char* name);
    int delProject(const char* name);
    void clearProjects();

    // Index access that leaves the cursors alone.
    int taskCount() const { return static_cast<int>(m_tasks.size()); }
    XMLTask* taskAt(int index) const;
    int projectCount() const { return static_cast<int>(m_projects.size()); }
    XMLProject* projectAt(int index) const;

    uint32_t idCreator() const { return m_idCreator; }
    const char* errorText() const { return m_errorText; }
    XMLOsdTxt& osdTxt() { return m_osd; }
    const XMLOsdTxt& osdTxt() const { return m_osd; }

private:
    int fail(int code, const char* text);
    // Faults of the read under way: the first one gives the result and the error text.
    void noteFault(int code, const char* kind, const char* name);
    void missingAttribute(const char* name);
    void invalidAttribute(const char* name);
    // A number attribute that fits out; false, with the fault noted, when it is missing (required
    // only) or out of range. An absent optional one leaves out as it was.
    template <typename T>
    bool requiredNumber(const tinyxml2::XMLElement* element, const char* name, T& out);
    template <typename T>
    bool optionalNumber(const tinyxml2::XMLElement* element, const char* name, T& out);
    // Notes a fault of the attribute name when field does not hold all of text.
    void noteIfCut(const char* field, const char* text, const char* name);
    void parseOsd(const tinyxml2::XMLElement* element);
    void parseTasks(const tinyxml2::XMLElement* element);
    void parseTask(const tinyxml2::XMLElement* element);
    void parseChannel(const tinyxml2::XMLElement* element, XMLWindow* window);
    void parseProjects(const tinyxml2::XMLElement* element);

    std::vector<std::unique_ptr<XMLProject>> m_projects;
    size_t m_projectCursor = 0;
    std::vector<std::unique_ptr<XMLTask>> m_tasks;
    size_t m_taskCursor = 0;
    uint32_t m_idCreator = 0;
    int m_readFault = 0;
    char m_errorText[1024];
    XMLOsdTxt m_osd;
};
