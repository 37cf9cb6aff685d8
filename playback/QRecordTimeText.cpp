/*
 * Formats device times through one shared helper; the two public texts differ in their year
 * padding alone.
 */
#include "QRecordTimeText.h"

namespace {

// A pattern needs six unsigned conversions, ordered from year to second.
QString format(const char* pattern, const NET_TIME& t)
{
    return QString::asprintf(pattern, t.year, t.month, t.day, t.hour, t.minute, t.second);
}

} // namespace

QString QRecordTimeText::Row(const NET_TIME& time)
{
    return format("%u-%02u-%02u %02u:%02u:%02u", time);
}

QString QRecordTimeText::PaddedYear(const NET_TIME& time)
{
    return format("%04u-%02u-%02u %02u:%02u:%02u", time);
}
