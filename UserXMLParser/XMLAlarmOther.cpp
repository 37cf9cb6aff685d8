/*
 * Copies the whole record by plain assignment, which covers the character arrays too, and stores
 * texts through Utf8Field.
 */
#include "XMLAlarmOther.h"

#include "Utf8Field.h"

int XMLAlarmOther::copy(const XMLAlarmOther* source)
{
    if (!source)
        return -1;
    if (source != this)
        *this = *source;
    return 0;
}

void XMLAlarmOther::setShell(const char* text)
{
    Utf8Field::copy(shell, text);
}

void XMLAlarmOther::setCmdline(const char* text)
{
    Utf8Field::copy(cmdline, text);
}
