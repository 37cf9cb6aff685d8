/*
 * Keeps an ordered list of channels and walks it with two separate positions. firstChannel and
 * nextChannel make one pass, so a walk begins with firstChannel, while cycleNextChannel goes round
 * without end. Pointers handed out stay owned by the window and dangle once their channel is
 * deleted or cleared.
 */
#include "XMLWindow.h"

#include "XMLChannel.h"

#include <cstring>

XMLWindow::XMLWindow(int number)
    : m_number(number)
{
}

XMLWindow::~XMLWindow() = default;

XMLChannel* XMLWindow::firstChannel()
{
    m_cursor = 0;
    return m_channels.empty() ? nullptr : m_channels.front().get();
}

XMLChannel* XMLWindow::nextChannel()
{
    if (m_cursor >= m_channels.size())
        return nullptr;
    // The cursor stops at the list size, so further calls keep giving null.
    ++m_cursor;
    return m_cursor < m_channels.size() ? m_channels[m_cursor].get() : nullptr;
}

XMLChannel* XMLWindow::cycleNextChannel(const char* current)
{
    if (m_channels.empty())
        return nullptr;
    // The text of current is not looked up; it only chooses between restart and advance. From -1
    // the first advance gives (-1 + 1) % n = 0; with three channels, 2 goes to 0. The modulo also
    // brings the position back into range after deletions.
    if (!current || !*current)
        m_cycle = 0;
    else
        m_cycle = (m_cycle + 1) % static_cast<int>(m_channels.size());
    return m_channels[static_cast<size_t>(m_cycle)].get();
}

int XMLWindow::addChannel(XMLChannel* channel)
{
    if (!channel)
        return -1;
    m_channels.emplace_back(channel);
    return 0;
}

XMLChannel* XMLWindow::addChannel(const char* id, int subStream, unsigned int timeSpan, unsigned int presetPos)
{
    auto channel = std::make_unique<XMLChannel>();
    channel->setId(id);
    channel->subStream = subStream;
    channel->timeSpan = timeSpan;
    channel->presetPos = static_cast<int32_t>(presetPos);
    m_channels.push_back(std::move(channel));
    return m_channels.back().get();
}

int XMLWindow::delChannel(const char* id)
{
    if (!id)
        return -1;
    for (auto it = m_channels.begin(); it != m_channels.end(); ++it) {
        if (std::strcmp((*it)->id, id) == 0) {
            // Erasing invalidates the iterator, so the loop ends here and a second channel with
            // the same id stays.
            m_channels.erase(it);
            return 0;
        }
    }
    return -1;
}

void XMLWindow::clearChannels()
{
    m_channels.clear();
}

XMLWindow* XMLWindow::clone() const
{
    auto* copy = new XMLWindow(m_number);
    for (const auto& channel : m_channels)
        copy->m_channels.emplace_back(channel->clone());
    return copy;
}

const XMLChannel* XMLWindow::channelAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_channels.size())
        return nullptr;
    return m_channels[static_cast<size_t>(index)].get();
}
