#pragma once

#include <kelmnetsdk.h>

#include <QString>
#include <QVector>

// What "Play" does with the checked rows of the result table: nothing checked, only a time-span
// entry, one record file or several, the records in row order.
struct QRecordPlayChoice
{
    enum Kind { NothingChecked, ByTimeOnly, One, Several };

    Kind kind = NothingChecked;
    QVector<NET_RECORDFILE_INFO> records;

    // checked[i] belongs to records[i]; rows without a record are not taken.
    static QRecordPlayChoice FromCheckedRows(const QVector<bool>& checked,
                                             const QVector<NET_RECORDFILE_INFO>& records);

    // The text shown for a play result: the logic's text of a negative code; empty (no box) for a
    // success and for a code without a text.
    static QString FailureText(int result);
};
