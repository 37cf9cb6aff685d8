#pragma once

#include "kelmnetsdk.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <cstdint>

// The recordings a simulated device reports: per channel one file per hour over the last days, whose
// type follows the hour (alarm, motion, card recordings among common ones).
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

    // bytesPerSecond: the stream rate of each channel, which gives the files' sizes.
    RecordCatalogue(const QVector<int64_t>& bytesPerSecond, int days, const QDateTime& now);

    QVector<NET_RECORDFILE_INFO> query(int channel, int queryType, const QDateTime& from, const QDateTime& to,
                                       const QString& condition, int maxCount) const;
    bool hasRecords(int channel, int recordType, const QDateTime& from, const QDateTime& to) const;
    // The file a record names (channel, name and start as the device reported them), or null.
    const File* find(const NET_RECORDFILE_INFO& record) const;
    // True when the span overlaps a recording of the channel.
    bool covers(int channel, const QDateTime& from, const QDateTime& to) const;

    static NET_TIME toNetTime(const QDateTime& t);
    // Local time; invalid for a time that does not exist.
    static QDateTime fromNetTime(const NET_TIME& t);

private:
    QVector<QVector<File>> m_files; // per channel, oldest first
};
