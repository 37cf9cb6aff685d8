#pragma once

#include <map>
#include <memory>

class XMLAlarmOption;

// The per-type options of AlarmGlobal.xml: always exactly one option for each code 1..7.
class XMLAlarmNotice
{
public:
    XMLAlarmNotice();
    ~XMLAlarmNotice();
    XMLAlarmNotice(const XMLAlarmNotice&) = delete;
    XMLAlarmNotice& operator=(const XMLAlarmNotice&) = delete;

    // The option of that code, owned by the notice (valid as long as it), or null outside 1..7.
    XMLAlarmOption* getAlarmOption(unsigned char type) const;
    // Copies each option that both notices hold. -1 for a null source.
    int copy(const XMLAlarmNotice* source);

private:
    std::map<unsigned char, std::unique_ptr<XMLAlarmOption>> m_options;
};
