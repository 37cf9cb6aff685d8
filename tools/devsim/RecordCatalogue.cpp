/*
 * Makes up a recording history for each channel and answers searches in it. The constructor builds
 * hourly files up to now; query(), hasRecords() and find() then read m_files, indexed by channel
 * from 0. Times are clock readings labelled as UTC, as wallClock() and fromNetTime() return them,
 * and a time passed in with another time zone would compare wrongly.
 */
#include "RecordCatalogue.h"

#include <cstring>

namespace {

// The type depends on the hour alone, so searches are predictable: hours 2, 8, 14 and 20 are
// alarm, 4, 10, 16 and 22 motion, 5, 11, 17 and 23 card, the rest common.
uint8_t typeForHour(int hour)
{
    switch (hour % 6) {
    case 2: return KELM_RECORD_ALARM;
    case 4: return KELM_RECORD_MOTION;
    case 5: return KELM_RECORD_CARD;
    default: return KELM_RECORD_COMMON;
    }
}

// Ranges that merely touch do not overlap: a file from 10:00 to 11:00 is not found by a search
// starting at 11:00.
bool overlaps(const RecordCatalogue::File& f, const QDateTime& from, const QDateTime& to)
{
    return f.start < to && f.end > from;
}

} // namespace

NET_TIME RecordCatalogue::toNetTime(const QDateTime& t)
{
    NET_TIME n;
    n.year = static_cast<uint32_t>(t.date().year());
    n.month = static_cast<uint32_t>(t.date().month());
    n.day = static_cast<uint32_t>(t.date().day());
    n.hour = static_cast<uint32_t>(t.time().hour());
    n.minute = static_cast<uint32_t>(t.time().minute());
    n.second = static_cast<uint32_t>(t.time().second());
    return n;
}

QDateTime RecordCatalogue::fromNetTime(const NET_TIME& t)
{
    // Checked while still unsigned, before the casts to int. An invalid QDateTime is the answer
    // for a bad time, such as month 13.
    if (t.year < 1970 || t.year > 9999)
        return QDateTime();
    const QDate date(static_cast<int>(t.year), static_cast<int>(t.month), static_cast<int>(t.day));
    const QTime time(static_cast<int>(t.hour), static_cast<int>(t.minute), static_cast<int>(t.second));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QDateTime RecordCatalogue::wallClock()
{
    const QDateTime local = QDateTime::currentDateTime();
    // Keeps the local date and time but drops the zone, so adding 3600 seconds is one hour on the
    // clock even across a daylight saving change.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

RecordCatalogue::RecordCatalogue(int channels, const std::function<int64_t(int, int64_t)>& sizeOf, int days,
                                 const QDateTime& now)
{
    const QDateTime first(now.date().addDays(-days), QTime(0, 0), Qt::UTC);
    const QDateTime lastHour(now.date(), QTime(now.time().hour(), 0), Qt::UTC);
    for (int ch = 0; ch < channels; ++ch) {
        QVector<File> files;
        uint32_t index = 0;
        // With days 2 and now at 10:30, each channel gets 24 + 24 files for the past days and 11
        // for today, the last one ending at 10:30. With days 0 it still gets an empty list, so
        // m_files keeps one entry per channel.
        for (QDateTime start = first; start <= lastHour && days > 0; start = start.addSecs(3600), ++index) {
            File f;
            std::memset(&f.info, 0, sizeof f.info);
            f.start = start;
            f.end = start.addSecs(3600) < now ? start.addSecs(3600) : now;
            // Happens when now is exactly on the hour and the last file would have no length.
            if (f.end <= f.start)
                continue;
            const int hour = start.time().hour();
            f.info.channel = static_cast<uint32_t>(ch);
            const QByteArray name = QStringLiteral("ch%1-%2.h264")
                                        .arg(ch + 1, 2, 10, QLatin1Char('0'))
                                        .arg(start.toString(QStringLiteral("yyyyMMdd-hh")))
                                        .toLatin1();
            // Copies no terminator; the zero bytes left by the memset end the name.
            std::memcpy(f.info.fileName, name.constData(), static_cast<size_t>(name.size()));
            const int64_t kb = sizeOf(ch, f.start.secsTo(f.end)) / 1024;
            f.info.sizeKB = static_cast<uint32_t>(kb < 1 ? 1 : kb);
            f.info.startTime = toNetTime(f.start);
            f.info.endTime = toNetTime(f.end);
            f.info.deviceData[0] = index;
            f.info.deviceData[1] = static_cast<uint32_t>(ch);
            f.info.type = typeForHour(hour);
            // Channel 0 at hour 5 gives 62220105. The day is not part of it, so the number repeats
            // daily.
            if (f.info.type == KELM_RECORD_CARD)
                f.cardNumber = QStringLiteral("6222%1%2").arg(ch + 1, 2, 10, QLatin1Char('0')).arg(hour, 2, 10, QLatin1Char('0'));
            files.append(f);
        }
        m_files.append(files);
    }
}

QVector<NET_RECORDFILE_INFO> RecordCatalogue::query(int channel, int queryType, const QDateTime& from,
                                                    const QDateTime& to, const QString& condition, int maxCount) const
{
    QVector<NET_RECORDFILE_INFO> out;
    if (channel < 0 || channel >= m_files.size())
        return out;
    for (const File& f : m_files[channel]) {
        if (out.size() >= maxCount)
            break;
        if (!overlaps(f, from, to))
            continue;
        bool match = true;
        switch (queryType) {
        case KELM_RECORD_QUERY_ALARM: match = f.info.type == KELM_RECORD_ALARM; break;
        case KELM_RECORD_QUERY_MOTION: match = f.info.type == KELM_RECORD_MOTION; break;
        // Both types accept a part of the number, so 0105 finds 62220105.
        case KELM_RECORD_QUERY_CARD:
        case KELM_RECORD_QUERY_FIELD:
            match = f.info.type == KELM_RECORD_CARD && f.cardNumber.contains(condition);
            break;
        default: break;
        }
        if (match)
            out.append(f.info);
    }
    return out;
}

bool RecordCatalogue::hasRecords(int channel, int recordType, const QDateTime& from, const QDateTime& to) const
{
    if (channel < 0 || channel >= m_files.size())
        return false;
    for (const File& f : m_files[channel]) {
        if (overlaps(f, from, to) && (recordType == 0 || f.info.type == recordType))
            return true;
    }
    return false;
}

const RecordCatalogue::File* RecordCatalogue::find(const NET_RECORDFILE_INFO& record) const
{
    // Compared as unsigned first, so a huge channel cannot turn negative in the cast below.
    if (record.channel >= static_cast<uint32_t>(m_files.size()))
        return nullptr;
    for (const File& f : m_files[static_cast<int>(record.channel)]) {
        // Compares contents because query() hands out copies. The pointer returned leads into
        // m_files, so it must not outlive the catalogue.
        if (std::strncmp(f.info.fileName, record.fileName, sizeof record.fileName) == 0
            && std::memcmp(&f.info.startTime, &record.startTime, sizeof(NET_TIME)) == 0)
            return &f;
    }
    return nullptr;
}

// True as soon as one file overlaps the range, even if the rest of the range has no recording.
bool RecordCatalogue::covers(int channel, const QDateTime& from, const QDateTime& to) const
{
    return hasRecords(channel, 0, from, to);
}
