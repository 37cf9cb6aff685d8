/*
 * Turns the checked rows of a result table into the records to play and a kind of selection, and
 * negative playback results into text.
 */
#include "QRecordPlayChoice.h"

#include "QReplaySlotView.h"
#include "QZorvLogic.h"

QRecordPlayChoice QRecordPlayChoice::FromCheckedRows(const QVector<bool>& checked,
                                                     const QVector<NET_RECORDFILE_INFO>& records)
{
    QRecordPlayChoice choice;
    // Stops at the shorter list: five checks with three records look at rows 0 to 2.
    const int rows = qMin(checked.size(), records.size());
    for (int row = 0; row < rows; ++row) {
        if (checked[row])
            choice.records.append(records[row]);
    }
    // The by-time type counts only for a lone record; two such records are Several.
    if (choice.records.isEmpty())
        choice.kind = NothingChecked;
    else if (choice.records.size() > 1)
        choice.kind = Several;
    else if (choice.records.first().type == QReplaySlotView::ByTimeRecordType)
        choice.kind = ByTimeOnly;
    else
        choice.kind = One;
    return choice;
}

QString QRecordPlayChoice::FailureText(int result)
{
    return result < 0 ? QZorvLogic::GetPlayBackErrorDesc(result) : QString();
}
