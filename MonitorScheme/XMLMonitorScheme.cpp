/*
 * Turns the scheme document into an in-memory model and back. loadFile and formStream empty the
 * lists and hand a parsed document to parseXmlInside, which walks the block, the tasks with their
 * windows and channels, and then the projects. saveFile and toStream build a fresh document
 * through packetXmlInside without changing the model. Reading tolerates faults: bad entries are
 * skipped or trimmed while m_readFault and m_errorText keep the first fault. Projects refer to
 * tasks by id only, so deleting a task also removes its steps from the projects.
 */
#include "XMLMonitorScheme.h"

#include "XMLChannel.h"
#include "XMLItemTask.h"
#include "XMLProject.h"
#include "XMLTask.h"
#include "XMLWindow.h"

#include "XmlAtomicFile.h"
#include "XmlDataFile.h"
#include "XmlNumber.h"
#include "XmlPrint.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// No element of the file has more than nine attributes (the on-screen text block's); far more
// bytes than the tasks and projects an operator keeps.
constexpr XmlDataBounds kFileBounds{9, 64 << 20};

// Restarts the walk. The cursor is set to 0 even for an empty list, so a position left from an
// earlier walk cannot leak into this one.
template <typename T>
T* cursorFirst(const std::vector<std::unique_ptr<T>>& list, size_t& cursor)
{
    cursor = 0;
    return list.empty() ? nullptr : list.front().get();
}

// Steps first and reads afterwards, so a walk must begin with cursorFirst or entry 0 is skipped.
// With two entries, first gives entry 0, next gives entry 1, and the following next moves the
// cursor to 2 and gives null. From there the first test keeps the cursor in place, so further
// calls stay null.
template <typename T>
T* cursorNext(const std::vector<std::unique_ptr<T>>& list, size_t& cursor)
{
    if (cursor >= list.size())
        return nullptr;
    ++cursor;
    return cursor < list.size() ? list[cursor].get() : nullptr;
}

template <typename T>
T* itemAtIndex(const std::vector<std::unique_ptr<T>>& list, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// Nodes belong to the document that creates them, so parent must be part of the same document.
// Nothing here is freed by the caller.
XMLElement* addElement(XMLDocument& document, XMLElement* parent, const char* name)
{
    XMLElement* element = document.NewElement(name);
    parent->InsertEndChild(element);
    return element;
}

} // namespace

XMLMonitorScheme::XMLMonitorScheme()
    : m_errorText{}
{
}

// Defined here because the header only forward-declares XMLTask and XMLProject, and unique_ptr
// needs the complete types to delete them.
XMLMonitorScheme::~XMLMonitorScheme() = default;

int XMLMonitorScheme::fail(int code, const char* text)
{
    // The text goes in as an argument, not as the format, so a percent sign in it is harmless. A
    // text longer than the array is cut and still terminated.
    std::snprintf(m_errorText, sizeof m_errorText, "%s", text);
    return code;
}

// A null path is refused before anything is cleared, so the model survives it. Any later failure
// leaves tasks and projects empty, or partly filled when parseXmlInside reports a fault; a nonzero
// result therefore does not mean that nothing was read.
int XMLMonitorScheme::loadFile(const char* path)
{
    if (!path)
        return fail(-101, "Invalid Param");
    clearTasks();
    clearProjects();
    XMLDocument document;
    const XmlDataFile::Outcome outcome = XmlDataFile::load(path, kFileBounds, document);
    // Only the Damaged outcome sets the file aside. It happens before returning because a later
    // saveFile to the same path would replace the content.
    if (outcome == XmlDataFile::Damaged)
        XmlAtomicFile::keepDamaged(path);
    if (outcome != XmlDataFile::Parsed)
        return fail(-102, "Load File Failed");
    return parseXmlInside(document);
}

// Follows the same steps as loadFile for text already in memory. The text must be null-terminated,
// since strlen gives its length.
int XMLMonitorScheme::formStream(const char* text)
{
    if (!text)
        return fail(-101, "Invalid Param");
    clearTasks();
    clearProjects();
    XMLDocument document;
    if (XmlDataFile::parse(text, std::strlen(text), kFileBounds, document) != XmlDataFile::Parsed)
        return fail(-102, "Document Parse Data Failed, Maybe Invalid XML Format");
    return parseXmlInside(document);
}

// The document is built completely before the file is touched, and the model stays as it is
// whether or not the save works.
int XMLMonitorScheme::saveFile(const char* path)
{
    if (!path)
        return fail(-101, "Invalid Param");
    XMLDocument document;
    packetXmlInside(document);
    if (!XmlAtomicFile::save(document, path))
        return fail(-102, "Save File Failed");
    return 0;
}

int XMLMonitorScheme::toStream(char* buffer, int size, int& length)
{
    if (!buffer)
        return fail(-101, "Invalid Param");
    XMLDocument document;
    packetXmlInside(document);
    if (!DocToString(document, buffer, size, length))
        return fail(-102, "Document to String Failed");
    return 0;
}

int XMLMonitorScheme::packetXmlInside(XMLDocument& document)
{
    // The declaration goes in before the root because XML allows it only at the very start of a
    // document.
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    XMLElement* root = document.NewElement("MonitorScheme");
    document.InsertEndChild(root);

    // A block with enable 0 is not written at all, so its position, colours and font values are
    // not in the saved file.
    if (m_osd.enable != 0) {
        XMLElement* osd = addElement(document, root, "OsdTxt");
        osd->SetAttribute("enable", m_osd.enable);
        osd->SetAttribute("posX", static_cast<int>(m_osd.posX));
        osd->SetAttribute("posY", static_cast<int>(m_osd.posY));
        SetAttribute(osd, "color", static_cast<unsigned int>(m_osd.color));
        osd->SetAttribute("fontSize", m_osd.fontSize);
        osd->SetAttribute("font", m_osd.font);
        osd->SetAttribute("bold", m_osd.bold);
        osd->SetAttribute("transparent", m_osd.transparent);
        SetAttribute(osd, "bkcolor", static_cast<unsigned int>(m_osd.bkcolor));
    }

    if (!m_tasks.empty()) {
        XMLElement* tasks = addElement(document, root, "Tasks");
        // The counter is saved along with the tasks, so that after a reload addTask continues
        // above ids already given out, including those of deleted tasks. With no tasks left the
        // whole element is omitted, and a reload then starts counting from 0.
        SetAttribute(tasks, "idCreator", static_cast<unsigned int>(m_idCreator));
        for (const auto& task : m_tasks) {
            XMLElement* taskElement = addElement(document, tasks, "Task");
            SetAttribute(taskElement, "id", static_cast<unsigned int>(task->id()));
            taskElement->SetAttribute("name", task->name());
            taskElement->SetAttribute("windows", task->windowCount());
            // The stored count can exceed the slots, because addTask(name, windows) takes any
            // number. A count of 300 is written as 300 in the attribute, but only slots 0..255 are
            // visited.
            const int slots = std::min(task->windowCount(), XMLTask::MaxWindows);
            for (int index = 0; index < slots; ++index) {
                const XMLWindow* window = task->getWindow(index);
                // An empty slot writes no element. The windows after it keep their numbers because
                // each one carries its own wndNO.
                if (!window)
                    continue;
                XMLElement* windowElement = addElement(document, taskElement, "Window");
                // Slots count from 0 and the file counts from 1: slot 0 is written as wndNO 1, and
                // parseTask subtracts the 1 again.
                windowElement->SetAttribute("wndNO", index + 1);
                for (int c = 0; c < window->channelCount(); ++c) {
                    const XMLChannel* channel = window->channelAt(c);
                    XMLElement* channelElement = addElement(document, windowElement, "Channel");
                    channelElement->SetAttribute("id", channel->id);
                    channelElement->SetAttribute("subStream", channel->subStream);
                    SetAttribute(channelElement, "timeSpan", static_cast<unsigned int>(channel->timeSpan));
                    channelElement->SetAttribute("presetPos", channel->presetPos);
                    // The four attributes from here on are written only when they differ from the
                    // XMLChannel constructor's values. Reading a channel without them gives back
                    // those same values, so the defaults here and in the constructor must change
                    // together.
                    if (channel->deviceId[0])
                        channelElement->SetAttribute("deviceId", channel->deviceId);
                    if (channel->no != -1)
                        channelElement->SetAttribute("no", channel->no);
                    if (channel->devType != 0)
                        channelElement->SetAttribute("devType", channel->devType);
                    if (channel->text[0])
                        channelElement->SetAttribute("text", channel->text);
                }
            }
        }
    }

    if (!m_projects.empty()) {
        XMLElement* projects = addElement(document, root, "Projects");
        for (const auto& project : m_projects) {
            XMLElement* projectElement = addElement(document, projects, "Project");
            projectElement->SetAttribute("name", project->name());
            projectElement->SetAttribute("mode", project->mode());
            for (int i = 0; i < project->itemCount(); ++i) {
                const XMLItemTask* item = project->itemAt(i);
                XMLElement* itemElement = addElement(document, projectElement, "ITask");
                SetAttribute(itemElement, "id", static_cast<unsigned int>(item->id));
                SetAttribute(itemElement, "beginTime", static_cast<unsigned int>(item->beginTime));
                SetAttribute(itemElement, "endTime", static_cast<unsigned int>(item->endTime));
                SetAttribute(itemElement, "runtime", static_cast<unsigned int>(item->runtime));
            }
        }
    }
    return 0;
}

int XMLMonitorScheme::parseXmlInside(XMLDocument& document)
{
    // Each read starts without a fault, or noteFault would keep reporting one from an earlier
    // read. m_errorText is not cleared, so it describes this read only when the result is not 0.
    m_readFault = 0;
    const XMLElement* root = document.FirstChildElement("MonitorScheme");
    if (!root)
        return fail(-201, "Not Found Root Node");
    // Each of the three sections may be absent without counting as a fault. Only the first element
    // of each name is read.
    if (const XMLElement* osd = root->FirstChildElement("OsdTxt"))
        parseOsd(osd);
    if (const XMLElement* tasks = root->FirstChildElement("Tasks"))
        parseTasks(tasks);
    if (const XMLElement* projects = root->FirstChildElement("Projects"))
        parseProjects(projects);
    return m_readFault;
}

void XMLMonitorScheme::noteFault(int code, const char* kind, const char* name)
{
    // Later faults are dropped so that code and text describe the same fault. If a task lacks its
    // name and a later one has a bad wndNO, the result stays -202 with the text \"Not Found
    // Attribute=[name]\".
    if (m_readFault == 0) {
        m_readFault = code;
        std::snprintf(m_errorText, sizeof m_errorText, "%s=[%s]", kind, name);
    }
}

void XMLMonitorScheme::missingAttribute(const char* name)
{
    noteFault(-202, "Not Found Attribute", name);
}

void XMLMonitorScheme::invalidAttribute(const char* name)
{
    noteFault(-203, "Invalid Attribute", name);
}

template <typename T>
bool XMLMonitorScheme::requiredNumber(const XMLElement* element, const char* name, T& out)
{
    const char* text = element->Attribute(name);
    if (!text) {
        missingAttribute(name);
        return false;
    }
    // The attribute is known to be present here, so this call can only fail on its value. That way
    // one element never yields both a missing and an invalid fault for the same name.
    return optionalNumber(element, name, out);
}

template <typename T>
bool XMLMonitorScheme::optionalNumber(const XMLElement* element, const char* name, T& out)
{
    const char* text = element->Attribute(name);
    // The type of out sets the accepted range: posX is a uint16_t, so 70000 does not fit and gives
    // -203. An absent attribute returns true with out unchanged, so callers must set out to the
    // default before the call.
    if (!text || XmlNumber::readInRange(text, out))
        return true;
    invalidAttribute(name);
    return false;
}

void XMLMonitorScheme::noteIfCut(const char* field, const char* text, const char* name)
{
    // The copy only ever drops bytes from the end, so unequal lengths mean a cut. A 40-byte
    // channel id cannot fit its 32-byte field: the shortened text is kept and -203 noted.
    if (std::strlen(field) != std::strlen(text))
        invalidAttribute(name);
}

void XMLMonitorScheme::parseOsd(const XMLElement* element)
{
    // A broken block is left out whole: the block keeps what it held.
    XMLOsdTxt osd;
    // The chain stops at the first bad attribute, and m_osd is assigned only when all nine were
    // read. Reading into a local is what keeps a half-read block out of the model.
    if (requiredNumber(element, "enable", osd.enable) && requiredNumber(element, "posX", osd.posX)
        && requiredNumber(element, "posY", osd.posY) && requiredNumber(element, "color", osd.color)
        && requiredNumber(element, "fontSize", osd.fontSize) && requiredNumber(element, "font", osd.font)
        && requiredNumber(element, "bold", osd.bold) && requiredNumber(element, "transparent", osd.transparent)
        && requiredNumber(element, "bkcolor", osd.bkcolor))
        m_osd = osd;
}

void XMLMonitorScheme::parseTasks(const XMLElement* element)
{
    uint32_t idCreator = 0;
    // A missing or bad counter is noted but does not stop the tasks from being read. m_idCreator
    // then keeps its value, which is 0 after clearTasks.
    if (requiredNumber(element, "idCreator", idCreator))
        m_idCreator = idCreator;
    for (const XMLElement* task = element->FirstChildElement("Task"); task; task = task->NextSiblingElement("Task"))
        parseTask(task);
}

void XMLMonitorScheme::parseTask(const XMLElement* element)
{
    // A task without its id, window count or name, or with a number out of range, is left out alone.
    uint32_t id = 0;
    int32_t windows = 0;
    if (!requiredNumber(element, "id", id) || !requiredNumber(element, "windows", windows))
        return;
    const char* name = element->Attribute("name");
    if (!name) {
        missingAttribute("name");
        return;
    }

    // The wall shows at most 16 panes: a hand-edited count is held to what it can run.
    const int windowCount = std::clamp(windows, MinFileWindows, MaxFileWindows);
    if (windowCount != windows)
        invalidAttribute("windows");
    auto* task = new XMLTask(id, name, windowCount);
    // The list owns the task from here on, before its windows are read, so a faulty window or
    // channel further down cannot remove the task.
    m_tasks.emplace_back(task);
    noteIfCut(task->name(), name, "name");
    // The windows must exist before the loop below, because getWindow gives null for an empty slot
    // and each wndNO would then be refused.
    task->createWindows(windowCount);

    for (const XMLElement* windowElement = element->FirstChildElement("Window"); windowElement;
         windowElement = windowElement->NextSiblingElement("Window")) {
        int32_t windowNumber = 0;
        if (!requiredNumber(windowElement, "wndNO", windowNumber))
            continue;
        // The range is tested before 1 is subtracted, so the subtraction cannot overflow on an
        // extreme number. With 4 windows, 1..4 map to slots 0..3, while 0 and 5 are refused.
        const bool named = windowNumber >= 1 && windowNumber <= task->windowCount();
        XMLWindow* window = named ? task->getWindow(windowNumber - 1) : nullptr;
        if (!window) {
            invalidAttribute("wndNO"); // names no window of the task: left out with its channels
            continue;
        }
        // Two Window elements with the same wndNO reach the same window object, so both pass their
        // channels to it.
        for (const XMLElement* channel = windowElement->FirstChildElement("Channel"); channel;
             channel = channel->NextSiblingElement("Channel"))
            parseChannel(channel, window);
    }
}

void XMLMonitorScheme::parseChannel(const XMLElement* element, XMLWindow* window)
{
    // A channel without a required value, or with a number out of range, is left out alone.
    const char* id = element->Attribute("id");
    if (!id) {
        missingAttribute("id");
        return;
    }
    // The unique_ptr frees the half-filled channel on the early return below. That is why the
    // numbers can be read straight into its fields, with no and devType keeping their constructor
    // values when absent.
    auto channel = std::make_unique<XMLChannel>();
    if (!requiredNumber(element, "subStream", channel->subStream)
        || !requiredNumber(element, "timeSpan", channel->timeSpan)
        || !requiredNumber(element, "presetPos", channel->presetPos) || !optionalNumber(element, "no", channel->no)
        || !optionalNumber(element, "devType", channel->devType))
        return;
    channel->setId(id);
    noteIfCut(channel->id, id, "id");
    if (const char* deviceId = element->Attribute("deviceId")) {
        channel->setDeviceId(deviceId);
        noteIfCut(channel->deviceId, deviceId, "deviceId");
    }
    if (const char* text = element->Attribute("text")) {
        channel->setText(text);
        noteIfCut(channel->text, text, "text");
    }
    // release gives up the ownership held here, so the channel passes to the window. It comes
    // last, once nothing can reject the channel any more.
    window->addChannel(channel.release());
}

void XMLMonitorScheme::parseProjects(const XMLElement* element)
{
    // A project without a name, or an item without its values or with a number out of range, is
    // left out alone.
    for (const XMLElement* projectElement = element->FirstChildElement("Project"); projectElement;
         projectElement = projectElement->NextSiblingElement("Project")) {
        const char* name = projectElement->Attribute("name");
        int32_t mode = 0;
        if (!name) {
            missingAttribute("name");
            continue;
        }
        // An absent mode means 0. A mode that cannot be read drops the project with all its items,
        // as it is tested before the project is added.
        if (!optionalNumber(projectElement, "mode", mode))
            continue;
        XMLProject* project = addProject(name);
        noteIfCut(project->name(), name, "name");
        project->setMode(mode);

        uint32_t runtime = 0; // a missing runtime repeats the previous item's
        for (const XMLElement* item = projectElement->FirstChildElement("ITask"); item;
             item = item->NextSiblingElement("ITask")) {
            uint32_t id = 0;
            uint32_t beginTime = 0;
            uint32_t itemRuntime = runtime;
            if (!requiredNumber(item, "id", id) || !requiredNumber(item, "beginTime", beginTime)
                || !optionalNumber(item, "runtime", itemRuntime))
                continue;
            // Carried forward only after the item passed all its checks. Runtimes 30, absent, 45
            // give 30, 30, 45; a rejected item with runtime 50 in between would not change what
            // the next one inherits.
            runtime = itemRuntime;
            project->addTaskItem(id, beginTime, 0, runtime);
        }
    }
}

XMLTask* XMLMonitorScheme::firstTask()
{
    // Tasks and projects have separate cursors, so a walk over one can run inside a walk over the
    // other. Two nested walks over the tasks would share one position; taskAt avoids that.
    return cursorFirst(m_tasks, m_taskCursor);
}

XMLTask* XMLMonitorScheme::nextTask()
{
    return cursorNext(m_tasks, m_taskCursor);
}

XMLProject* XMLMonitorScheme::firstProject()
{
    return cursorFirst(m_projects, m_projectCursor);
}

XMLProject* XMLMonitorScheme::nextProject()
{
    return cursorNext(m_projects, m_projectCursor);
}

XMLTask* XMLMonitorScheme::taskAt(int index) const
{
    return itemAtIndex(m_tasks, index);
}

XMLProject* XMLMonitorScheme::projectAt(int index) const
{
    return itemAtIndex(m_projects, index);
}

XMLTask* XMLMonitorScheme::getTask(unsigned int id) const
{
    for (const auto& task : m_tasks) {
        if (task->id() == id)
            return task.get();
    }
    return nullptr;
}

// Compares bytes exactly and returns the first match, since names need not be unique. Stored names
// hold at most 63 bytes, so searching with a longer, uncut name finds nothing.
XMLTask* XMLMonitorScheme::getTask(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& task : m_tasks) {
        if (std::strcmp(task->name(), name) == 0)
            return task.get();
    }
    return nullptr;
}

bool XMLMonitorScheme::isTaskExist(const char* name) const
{
    return getTask(name) != nullptr;
}

int XMLMonitorScheme::addTask(XMLTask* task)
{
    if (!task)
        return -1;
    // Overwrites whatever id the task had. The counter is raised first, so a counter of 7 gives id
    // 8, and the first task of an empty model gets 1. A null task uses up no id.
    task->setId(++m_idCreator);
    m_tasks.emplace_back(task);
    return 0;
}

// Only stores the window count; the slots stay empty until createWindows or addWindow fills them.
// The returned task remains owned by the list.
XMLTask* XMLMonitorScheme::addTask(const char* name, int windows)
{
    if (!name)
        return nullptr;
    m_tasks.push_back(std::make_unique<XMLTask>(++m_idCreator, name, windows));
    return m_tasks.back().get();
}

int XMLMonitorScheme::delTask(unsigned int id)
{
    auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                           [id](const std::unique_ptr<XMLTask>& task) { return task->id() == id; });
    if (it == m_tasks.end())
        return -1;
    // Destroys the task, so pointers to it end here. The id was passed by value and can still be
    // used to clear the projects. The counter is not lowered, so the id is not given out again
    // before clearTasks.
    m_tasks.erase(it);
    delTaskInProjects(id);
    return 0;
}

int XMLMonitorScheme::delTask(const char* name)
{
    if (!name)
        return 0;
    const XMLTask* task = getTask(name);
    if (!task)
        return -1;
    return delTask(task->id());
}

void XMLMonitorScheme::delTaskInProjects(unsigned int id)
{
    for (const auto& project : m_projects)
        project->delTaskItem(id);
}

// Restarts the numbering as well, so new tasks begin at id 1. Project items are not touched and
// would then refer to ids given out anew, which is why both readers clear the projects too.
void XMLMonitorScheme::clearTasks()
{
    m_tasks.clear();
    m_taskCursor = 0;
    m_idCreator = 0;
}

XMLProject* XMLMonitorScheme::getProject(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& project : m_projects) {
        if (std::strcmp(project->name(), name) == 0)
            return project.get();
    }
    return nullptr;
}

bool XMLMonitorScheme::isProjectExist(const char* name) const
{
    return getProject(name) != nullptr;
}

int XMLMonitorScheme::addProject(XMLProject* project)
{
    if (!project)
        return -1;
    m_projects.emplace_back(project);
    return 0;
}

XMLProject* XMLMonitorScheme::addProject(const char* name)
{
    if (!name)
        return nullptr;
    m_projects.push_back(std::make_unique<XMLProject>(name));
    return m_projects.back().get();
}

int XMLMonitorScheme::delProject(const char* name)
{
    if (!name)
        return -1;
    auto it = std::find_if(m_projects.begin(), m_projects.end(), [name](const std::unique_ptr<XMLProject>& project) {
        return std::strcmp(project->name(), name) == 0;
    });
    if (it != m_projects.end())
        m_projects.erase(it);
    return 0;
}

void XMLMonitorScheme::clearProjects()
{
    m_projects.clear();
    m_projectCursor = 0;
}
