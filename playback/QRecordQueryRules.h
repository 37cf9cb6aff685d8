#pragma once

#include <kelmnetsdk.h>

#include <QString>

// The decisions of the recording query page: the search type of a kind of recording, the checks
// before a search and their messages, the texts of a result row, and what a search's answer may
// put into the record list.
class QRecordQueryRules
{
public:
    QRecordQueryRules() = delete;

    // Items of the file-type box, in order.
    enum FileKind { KindRecord = 0, KindAlarm = 1, KindMotion = 2, KindCard = 3 };
    // Items of the card-type box, in order.
    enum CardKind { CardKindCard = 0, CardKindField = 1 };
    // Search types of the device query.
    enum SearchType : qint16 {
        SearchAll = 0, SearchAlarm = 1, SearchMotion = 2, SearchCardNumber = 5, SearchField = 10
    };

    static constexpr int MaxRecords = 100;
    static constexpr int RecordBufferBytes = MaxRecords * int(sizeof(NET_RECORDFILE_INFO));

    static qint16 SearchTypeOf(int fileKindIndex, int cardKindIndex);
    static bool UsesCondition(qint16 searchType);

    // Which box a failed check sends the focus to.
    enum Focus { FocusNone, FocusDevice, FocusChannel };
    struct Check
    {
        QString message; // empty: the search may start
        Focus focus = FocusNone;
    };
    static Check CheckSearch(int deviceIndex, int channelIndex);

    // "Query failed." for a failed query, else "No record." or "Query succeeded." by the rows listed.
    static QString SearchResultMessage(int result, int rowCount);

    // The number of records of an answer that may be read from a buffer of capacity records.
    static int UsableRecordCount(int reportedCount, int capacity = MaxRecords);

    // The translated text of a record's type byte.
    static QString RecordTypeText(uint8_t type);

    // A card search lists its condition as the file name: UTF-8, cut to whole characters, zero-filled.
    static void PutConditionInFileName(NET_RECORDFILE_INFO& record, const QString& condition);
};
