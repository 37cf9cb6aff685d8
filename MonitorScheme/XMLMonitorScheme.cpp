#include "XMLMonitorScheme.h"

#include "XMLChannel.h"
#include "XMLItemTask.h"
#include "XMLProject.h"
#include "XMLTask.h"
#include "XMLWindow.h"

#include "XmlAtomicFile.h"
#include "XmlNumber.h"
#include "XmlPrint.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

template <typename T>
T* cursorFirst(const std::vector<std::unique_ptr<T>>& list, size_t& cursor)
{
    cursor = 0;
    return list.empty() ? nullptr : list.front().get();
}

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

XMLMonitorScheme::~XMLMonitorScheme() = default;

int XMLMonitorScheme::fail(int code, const char* text)
{
    std::snprintf(m_errorText, sizeof m_errorText, "%s", text);
    return code;
}

int XMLMonitorScheme::missingAttribute(const char* name)
{
    std::snprintf(m_errorText, sizeof m_errorText, "Not Found Attribute=[%s]", name);
    return -202;
}

int XMLMonitorScheme::loadFile(const char* path)
{
    if (!path)
        return fail(-101, "Invalid Param");
    clearTasks();
    clearProjects();
    XMLDocument document;
    if (document.LoadFile(path) != tinyxml2::XML_SUCCESS)
        return fail(-102, "Load File Failed");
    return parseXmlInside(document);
}

int XMLMonitorScheme::formStream(const char* text)
{
    if (!text)
        return fail(-101, "Invalid Param");
    clearTasks();
    clearProjects();
    XMLDocument document;
    if (document.Parse(text) != tinyxml2::XML_SUCCESS)
        return fail(-102, "Document Parse Data Failed, Maybe Invalid XML Format");
    return parseXmlInside(document);
}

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
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    XMLElement* root = document.NewElement("MonitorScheme");
    document.InsertEndChild(root);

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
        SetAttribute(tasks, "idCreator", static_cast<unsigned int>(m_idCreator));
        for (const auto& task : m_tasks) {
            XMLElement* taskElement = addElement(document, tasks, "Task");
            SetAttribute(taskElement, "id", static_cast<unsigned int>(task->id()));
            taskElement->SetAttribute("name", task->name());
            taskElement->SetAttribute("windows", task->windowCount());
            const int slots = std::min(task->windowCount(), XMLTask::MaxWindows);
            for (int index = 0; index < slots; ++index) {
                const XMLWindow* window = task->getWindow(index);
                if (!window)
                    continue;
                XMLElement* windowElement = addElement(document, taskElement, "Window");
                windowElement->SetAttribute("wndNO", index + 1);
                for (int c = 0; c < window->channelCount(); ++c) {
                    const XMLChannel* channel = window->channelAt(c);
                    XMLElement* channelElement = addElement(document, windowElement, "Channel");
                    channelElement->SetAttribute("id", channel->id);
                    channelElement->SetAttribute("subStream", channel->subStream);
                    SetAttribute(channelElement, "timeSpan", static_cast<unsigned int>(channel->timeSpan));
                    channelElement->SetAttribute("presetPos", channel->presetPos);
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
    const XMLElement* root = document.FirstChildElement("MonitorScheme");
    if (!root)
        return fail(-201, "Not Found Root Node");
    if (const XMLElement* osd = root->FirstChildElement("OsdTxt")) {
        if (int result = parseOsd(osd))
            return result;
    }
    if (const XMLElement* tasks = root->FirstChildElement("Tasks")) {
        if (int result = parseTasks(tasks))
            return result;
    }
    if (const XMLElement* projects = root->FirstChildElement("Projects")) {
        if (int result = parseProjects(projects))
            return result;
    }
    return 0;
}

int XMLMonitorScheme::parseOsd(const XMLElement* element)
{
    static const char* const names[] = {"enable", "posX", "posY", "color", "fontSize",
                                        "font", "bold", "transparent", "bkcolor"};
    const char* values[9];
    for (size_t i = 0; i < 9; ++i) {
        values[i] = element->Attribute(names[i]);
        if (!values[i])
            return missingAttribute(names[i]);
    }
    m_osd.enable = XmlNumber::read<int32_t>(values[0]);
    m_osd.posX = XmlNumber::read<uint16_t>(values[1]);
    m_osd.posY = XmlNumber::read<uint16_t>(values[2]);
    m_osd.color = XmlNumber::read<uint32_t>(values[3]);
    m_osd.fontSize = XmlNumber::read<int32_t>(values[4]);
    m_osd.font = XmlNumber::read<int32_t>(values[5]);
    m_osd.bold = XmlNumber::read<int32_t>(values[6]);
    m_osd.transparent = XmlNumber::read<int32_t>(values[7]);
    m_osd.bkcolor = XmlNumber::read<uint32_t>(values[8]);
    return 0;
}

int XMLMonitorScheme::parseTasks(const XMLElement* element)
{
    const char* idCreator = element->Attribute("idCreator");
    if (!idCreator)
        return missingAttribute("idCreator");
    m_idCreator = XmlNumber::read<uint32_t>(idCreator);
    for (const XMLElement* task = element->FirstChildElement("Task"); task;
         task = task->NextSiblingElement("Task")) {
        if (int result = parseTask(task))
            return result;
    }
    return 0;
}

int XMLMonitorScheme::parseTask(const XMLElement* element)
{
    const char* id = element->Attribute("id");
    if (!id)
        return missingAttribute("id");
    const char* windows = element->Attribute("windows");
    if (!windows)
        return missingAttribute("windows");
    const char* name = element->Attribute("name");
    if (!name)
        return missingAttribute("name");

    // The wall shows at most 16 panes: a hand-edited count is held to what it can run.
    const int windowCount = std::clamp(XmlNumber::read<int32_t>(windows), MinFileWindows, MaxFileWindows);
    auto* task = new XMLTask(XmlNumber::read<uint32_t>(id), name, windowCount);
    m_tasks.emplace_back(task);
    task->createWindows(windowCount);

    for (const XMLElement* windowElement = element->FirstChildElement("Window"); windowElement;
         windowElement = windowElement->NextSiblingElement("Window")) {
        const char* number = windowElement->Attribute("wndNO");
        if (!number)
            return missingAttribute("wndNO");
        const int32_t windowNumber = XmlNumber::read<int32_t>(number);
        if (windowNumber < 1 || windowNumber > task->windowCount())
            continue;
        XMLWindow* window = task->getWindow(windowNumber - 1);
        if (!window)
            continue;
        for (const XMLElement* channel = windowElement->FirstChildElement("Channel"); channel;
             channel = channel->NextSiblingElement("Channel")) {
            if (int result = parseChannel(channel, window))
                return result;
        }
    }
    return 0;
}

int XMLMonitorScheme::parseChannel(const XMLElement* element, XMLWindow* window)
{
    static const char* const required[] = {"id", "subStream", "timeSpan", "presetPos"};
    const char* values[4];
    for (size_t i = 0; i < 4; ++i) {
        values[i] = element->Attribute(required[i]);
        if (!values[i])
            return missingAttribute(required[i]);
    }
    auto* channel = new XMLChannel;
    channel->setId(values[0]);
    channel->subStream = XmlNumber::read<int32_t>(values[1]);
    channel->timeSpan = XmlNumber::read<uint32_t>(values[2]);
    channel->presetPos = XmlNumber::read<int32_t>(values[3]);
    if (const char* deviceId = element->Attribute("deviceId"))
        channel->setDeviceId(deviceId);
    if (const char* no = element->Attribute("no"))
        channel->no = XmlNumber::read<int32_t>(no);
    if (const char* devType = element->Attribute("devType"))
        channel->devType = XmlNumber::read<int32_t>(devType);
    if (const char* text = element->Attribute("text"))
        channel->setText(text);
    window->addChannel(channel);
    return 0;
}

int XMLMonitorScheme::parseProjects(const XMLElement* element)
{
    for (const XMLElement* projectElement = element->FirstChildElement("Project"); projectElement;
         projectElement = projectElement->NextSiblingElement("Project")) {
        const char* name = projectElement->Attribute("name");
        if (!name)
            return missingAttribute("name");
        XMLProject* project = addProject(name);
        const char* mode = projectElement->Attribute("mode");
        project->setMode(mode ? XmlNumber::read<int32_t>(mode) : 0);

        uint32_t runtime = 0; // a missing runtime repeats the previous item's
        for (const XMLElement* item = projectElement->FirstChildElement("ITask"); item;
             item = item->NextSiblingElement("ITask")) {
            const char* id = item->Attribute("id");
            if (!id)
                return missingAttribute("id");
            const char* beginTime = item->Attribute("beginTime");
            if (!beginTime)
                return missingAttribute("beginTime");
            if (const char* value = item->Attribute("runtime"))
                runtime = XmlNumber::read<uint32_t>(value);
            project->addTaskItem(XmlNumber::read<uint32_t>(id), XmlNumber::read<uint32_t>(beginTime), 0, runtime);
        }
    }
    return 0;
}

XMLTask* XMLMonitorScheme::firstTask()
{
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
    task->setId(++m_idCreator);
    m_tasks.emplace_back(task);
    return 0;
}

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
