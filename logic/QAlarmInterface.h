#pragma once

class QString;

// What the alarm store asks about an alarm type code (1 to 7): its view flag as the result, and
// in file its wave file when the type's sound is on (empty otherwise). Any other type gives 1.
class QAlarmInterface
{
public:
    virtual int GetGlobalInfo(int type, QString& file) = 0;

protected:
    // Not deleted through the interface.
    ~QAlarmInterface() = default;
};
