#pragma once

#include <array>
#include <cstdint>
#include <memory>

class XMLWindow;

// One scheme task: a name, an id and up to 256 windows by number. Owns its windows.
class XMLTask
{
public:
    static constexpr int MaxWindows = 256;

    XMLTask(unsigned int id, const char* name, int windows);
    ~XMLTask();
    XMLTask(const XMLTask&) = delete;
    XMLTask& operator=(const XMLTask&) = delete;

    uint32_t id() const { return m_id; }
    void setId(uint32_t id) { m_id = id; }
    const char* name() const { return m_name; }
    void setName(const char* name); // at most 63 bytes, cut at a UTF-8 character boundary
    int windowCount() const { return m_windowCount; }

    // The window in slot index, or null when the slot is empty or index is outside 0..255.
    XMLWindow* getWindow(int index) const;
    // Puts window into the slot of its own number, replacing a window held there, and takes
    // ownership. Null or a number outside 0..255: -1, nothing taken.
    int addWindow(XMLWindow* window);
    // Sets the window count and creates the missing windows 0..count-1; -1 for a count outside
    // 0..256, nothing changed.
    int createWindows(int count);
    // As createWindows, and deletes the windows from count up.
    int changeWindows(int count);
    void clearWindows();

    int copy(const XMLTask* source);
    XMLTask* clone() const;

private:
    uint32_t m_id;
    char m_name[64];
    int32_t m_windowCount;
    std::array<std::unique_ptr<XMLWindow>, MaxWindows> m_windows;
};
