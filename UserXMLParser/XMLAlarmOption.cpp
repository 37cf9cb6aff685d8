/*
 * Sets up and copies the options of one alarm type; the code is fixed at construction, so copying
 * between different types keeps the target's code.
 */
#include "XMLAlarmOption.h"

#include "Utf8Field.h"

XMLAlarmOption::XMLAlarmOption(unsigned char typeCode)
    : linkPriority(0)
    , type(typeCode)
    , sound(0)
    , view(0)
    , file{}
{
}

int XMLAlarmOption::copy(const XMLAlarmOption* source)
{
    if (!source)
        return -1;
    if (source == this)
        return 0;
    linkPriority = source->linkPriority;
    sound = source->sound;
    view = source->view;
    Utf8Field::copy(file, source->file);
    return 0;
}

void XMLAlarmOption::setFile(const char* path)
{
    Utf8Field::copy(file, path);
}
