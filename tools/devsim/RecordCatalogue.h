#pragma once

#include "kelmnetsdk.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

// The recordings a simulated device reports: per channel one file per hour over the last days, whose
// type follows the hour (alarm, motion, card recordings among common ones). Times are the device's wall
// clock held as UTC values, so that no time zone conversion runs on the connection threads.
class RecordCatalogue
{
public:
    struct File
    {
        NET_RECORDFILE_INFO info;
        QDateTime start;
        QDateTime end;
        QString cardNumber; // card recordings only
    };

    // sizeOf(channel, seconds): the bytes a recording of that length holds.
    RecordCatalogue(int channels, const std::function<int64_t(int, int64_t)>& sizeOf, int days, const QDateTime& now);

    QVector<NET_RECORDFILE_INFO> query(int channel, int queryType, const QDateTime& from, const QDateTime& to,
                                       const QString& condition, int maxCount) const;
    bool hasRecords(int channel, int recordType, const QDateTime& from, const QDateTime& to) const;
    // The file a record names (channel, name and start as the device reported them), or null.
    const File* find(const NET_RECORDFILE_INFO& record) const;
    // True when the span overlaps a recording of the channel.
    bool covers(int channel, const QDateTime& from, const QDateTime& to) const;

    static NET_TIME toNetTime(const QDateTime& t);
    // Invalid for a time that does not exist.
    static QDateTime fromNetTime(const NET_TIME& t);
    // The device's wall clock now.
    static QDateTime wallClock();

private:
    QVector<QVector<File>> m_files; // per channel, oldest first
};
