#pragma once

#include <cstdint>

// The other options of AlarmGlobal.xml. They are only loaded, copied and written back: in
// particular the shell and command line are never run.
class XMLAlarmOther
{
public:
    XMLAlarmOther() = default;
    ~XMLAlarmOther() = default;

    int copy(const XMLAlarmOther* source); // -1 for a null source
    void setShell(const char* text);       // cut to 255 bytes at a UTF-8 character boundary
    void setCmdline(const char* text);

    uint32_t videoStay = 0;      // VideoStay
    uint32_t alarmStay = 0;      // AlarmStay
    uint32_t playSoundLoop = 0;  // PlaySoundLoop
    uint32_t autoSelWnd = 0;     // AutoSelWnd
    uint32_t changeWndNum = 0;   // ChangeWndNum
    uint32_t coverPrevious = 0;  // CoverPrevious
    uint32_t shellEnable = 0;    // ShellExecute enable
    char shell[256] = {};        // ShellExecute shell
    char cmdline[256] = {};      // ShellExecute cmdline
    uint32_t linkVideoAlone = 0; // AlarmLinkVideoAlone
};
