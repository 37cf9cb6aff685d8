/*
 * Keeps the ordered steps of one project, each an owned XMLItemTask. A step is identified by task
 * id and begin time together, since the same task may run several times; the overload with the id
 * alone serves the removal of a task from the whole scheme. Reading goes through the shared cursor
 * or by index.
 */
#include "XMLProject.h"

#include "Utf8Field.h"
#include "XMLItemTask.h"

#include <algorithm>

XMLProject::XMLProject(const char* name)
    : m_name{}
    , m_mode(0)
{
    setName(name);
}

XMLProject::~XMLProject() = default;

void XMLProject::setName(const char* name)
{
    Utf8Field::copy(m_name, name);
}

XMLItemTask* XMLProject::firstTaskItem()
{
    m_cursor = 0;
    return m_items.empty() ? nullptr : m_items.front().get();
}

// Moves before reading, so firstTaskItem must come first or item 0 is skipped.
XMLItemTask* XMLProject::nextTaskItem()
{
    if (m_cursor >= m_items.size())
        return nullptr;
    ++m_cursor;
    return m_cursor < m_items.size() ? m_items[m_cursor].get() : nullptr;
}

XMLItemTask* XMLProject::getTaskItem(unsigned int id, unsigned int beginTime) const
{
    for (const auto& item : m_items) {
        if (item->id == id && item->beginTime == beginTime)
            return item.get();
    }
    return nullptr;
}

bool XMLProject::isTaskItemExist(unsigned int id, unsigned int beginTime) const
{
    return getTaskItem(id, beginTime) != nullptr;
}

// Appends without sorting or checking for duplicates, so the caller's order is the step order.
XMLItemTask* XMLProject::addTaskItem(unsigned int id, unsigned int beginTime, unsigned int endTime, unsigned int runtime)
{
    auto item = std::make_unique<XMLItemTask>();
    item->id = id;
    item->beginTime = beginTime;
    item->endTime = endTime;
    item->runtime = runtime;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

int XMLProject::delTaskItem(unsigned int id, unsigned int beginTime)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if ((*it)->id == id && (*it)->beginTime == beginTime) {
            m_items.erase(it);
            return 0;
        }
    }
    return -1;
}

int XMLProject::delTaskItem(unsigned int id)
{
    // remove_if keeps the remaining steps in order. Having no match is not an error, because
    // XMLMonitorScheme calls this on each project.
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [id](const std::unique_ptr<XMLItemTask>& item) { return item->id == id; }),
                  m_items.end());
    return 0;
}

void XMLProject::clearTaskItems()
{
    m_items.clear();
}

int XMLProject::copy(const XMLProject* source)
{
    if (!source)
        return -1;
    // Copying onto itself would append to the vector while iterating over it and invalidate the
    // iterators.
    if (source == this)
        return 0;
    Utf8Field::copy(m_name, source->m_name);
    m_mode = source->m_mode;
    // Existing items stay: copying 2 items into a project holding 3 gives 5.
    for (const auto& item : source->m_items)
        m_items.emplace_back(item->clone());
    return 0;
}

XMLProject* XMLProject::clone() const
{
    // Starts without items, so the appending copy yields an exact duplicate, owned by the caller.
    auto* copy = new XMLProject("");
    copy->copy(this);
    return copy;
}

const XMLItemTask* XMLProject::itemAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_items.size())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}
