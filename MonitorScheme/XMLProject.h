#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class XMLItemTask;

// One scheme project: a name, a mode (0 schedule, 1 tour) and its steps in order. Owns its items.
class XMLProject
{
public:
    explicit XMLProject(const char* name);
    ~XMLProject();
    XMLProject(const XMLProject&) = delete;
    XMLProject& operator=(const XMLProject&) = delete;

    const char* name() const { return m_name; }
    void setName(const char* name); // at most 63 bytes, cut at a UTF-8 character boundary
    int32_t mode() const { return m_mode; }
    void setMode(int32_t mode) { m_mode = mode; }

    // Reading cursor over the items: null after the last.
    XMLItemTask* firstTaskItem();
    XMLItemTask* nextTaskItem();

    XMLItemTask* getTaskItem(unsigned int id, unsigned int beginTime) const;
    bool isTaskItemExist(unsigned int id, unsigned int beginTime) const;
    XMLItemTask* addTaskItem(unsigned int id, unsigned int beginTime, unsigned int endTime, unsigned int runtime);
    int delTaskItem(unsigned int id, unsigned int beginTime); // the first match; -1 when none
    int delTaskItem(unsigned int id);                         // every item of that task
    void clearTaskItems();

    // Copies name and mode and appends copies of the source's items.
    int copy(const XMLProject* source);
    XMLProject* clone() const;

    // Index access that leaves the cursor alone.
    int itemCount() const { return static_cast<int>(m_items.size()); }
    const XMLItemTask* itemAt(int index) const;

private:
    char m_name[64];
    int32_t m_mode;
    std::vector<std::unique_ptr<XMLItemTask>> m_items;
    size_t m_cursor = 0;
};
