/*
 * Holds a task's windows in fixed slots where the slot index is the window number. The window
 * count is kept apart from the slots: the constructor sets it without creating windows, and
 * addWindow fills a slot without changing it.
 */
#include "XMLTask.h"

#include "Utf8Field.h"
#include "XMLWindow.h"

XMLTask::XMLTask(unsigned int id, const char* name, int windows)
    : m_id(id)
    , m_name{}
    , m_windowCount(windows)
{
    setName(name);
}

XMLTask::~XMLTask()
{
    clearWindows();
}

void XMLTask::setName(const char* name)
{
    Utf8Field::copy(m_name, name);
}

XMLWindow* XMLTask::getWindow(int index) const
{
    if (index < 0 || index >= MaxWindows)
        return nullptr;
    return m_windows[static_cast<size_t>(index)].get();
}

int XMLTask::addWindow(XMLWindow* window)
{
    if (!window || window->number() < 0 || window->number() >= MaxWindows)
        return -1;
    m_windows[static_cast<size_t>(window->number())].reset(window);
    return 0;
}

int XMLTask::createWindows(int count)
{
    if (count < 0 || count > MaxWindows)
        return -1;
    m_windowCount = count;
    for (int i = 0; i < count; ++i) {
        // Windows already present are kept with their content; only empty slots are filled.
        if (!m_windows[static_cast<size_t>(i)])
            m_windows[static_cast<size_t>(i)] = std::make_unique<XMLWindow>(i);
    }
    return 0;
}

int XMLTask::changeWindows(int count)
{
    if (count < 0 || count > MaxWindows)
        return -1;
    // Runs to the last slot, not to the old count, because addWindow may have filled slots beyond
    // it. Going from 16 to 4 clears slots 4..255.
    for (int i = count; i < MaxWindows; ++i)
        m_windows[static_cast<size_t>(i)].reset();
    return createWindows(count);
}

void XMLTask::clearWindows()
{
    for (auto& window : m_windows)
        window.reset();
    m_windowCount = 0;
}

int XMLTask::copy(const XMLTask* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;
    m_id = source->m_id;
    Utf8Field::copy(m_name, source->m_name);
    m_windowCount = source->m_windowCount;
    // Each slot is replaced, including by null, so no earlier window of this task survives, and
    // the clones are independent of the source.
    for (size_t i = 0; i < m_windows.size(); ++i)
        m_windows[i].reset(source->m_windows[i] ? source->m_windows[i]->clone() : nullptr);
    return 0;
}

XMLTask* XMLTask::clone() const
{
    auto* copy = new XMLTask(m_id, m_name, m_windowCount);
    copy->copy(this);
    return copy;
}
