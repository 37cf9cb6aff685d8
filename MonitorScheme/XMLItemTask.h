#pragma once

#include <cstdint>

// One step of a scheme project, as held in SchemeTask.xml.
class XMLItemTask
{
public:
    XMLItemTask() = default;
    ~XMLItemTask() = default;

    XMLItemTask* clone() const { return new XMLItemTask(*this); }

    uint32_t id = 0;        // id of the task this step runs
    uint32_t beginTime = 0; // seconds since 1970-01-01 UTC
    uint32_t endTime = 0;
    uint32_t runtime = 0;   // minutes, tour mode
};
