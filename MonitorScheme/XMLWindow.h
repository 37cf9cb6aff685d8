#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class XMLChannel;

// One pane of a scheme task with the cameras it shows in turn. Owns its channels.
class XMLWindow
{
public:
    explicit XMLWindow(int number);
    ~XMLWindow();
    XMLWindow(const XMLWindow&) = delete;
    XMLWindow& operator=(const XMLWindow&) = delete;

    int number() const { return m_number; } // window index from 0

    // Reading cursor over the channels: null after the last.
    XMLChannel* firstChannel();
    XMLChannel* nextChannel();

    // The channel after the one returned last, wrapping to the first; the first when current is
    // null or empty; null when the window has no channel.
    XMLChannel* cycleNextChannel(const char* current);

    // Takes ownership of channel (null: -1, nothing taken).
    int addChannel(XMLChannel* channel);
    XMLChannel* addChannel(const char* id, int subStream, unsigned int timeSpan, unsigned int presetPos);
    int delChannel(const char* id);
    void clearChannels();
    XMLWindow* clone() const;

    // Index access that leaves the cursors alone.
    int channelCount() const { return static_cast<int>(m_channels.size()); }
    const XMLChannel* channelAt(int index) const;

private:
    int m_number;
    std::vector<std::unique_ptr<XMLChannel>> m_channels;
    size_t m_cursor = 0;
    int m_cycle = -1;
};
