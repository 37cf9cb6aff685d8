/*
 * Turns the query page's box indexes, query results and record types into search types, messages
 * and row texts. The functions keep no state, so they can be called in any order; the page's texts
 * are looked up in the "QObject" translation context. The last two guard the record buffer: one
 * limits a reported count, the other rewrites a file name field.
 */
#include "QRecordQueryRules.h"

#include "Utf8Field.h"

#include <QCoreApplication>

#include <cstring>

qint16 QRecordQueryRules::SearchTypeOf(int fileKindIndex, int cardKindIndex)
{
    switch (fileKindIndex) {
    case KindAlarm:
        return SearchAlarm;
    case KindMotion:
        return SearchMotion;
    case KindCard:
        // Any card index but CardKindField, even -1 for an empty box, searches by card number.
        return cardKindIndex == CardKindField ? SearchField : SearchCardNumber;
    default:
        return SearchAll;
    }
}

bool QRecordQueryRules::UsesCondition(qint16 searchType)
{
    return searchType == SearchCardNumber || searchType == SearchField;
}

QRecordQueryRules::Check QRecordQueryRules::CheckSearch(int deviceIndex, int channelIndex)
{
    // The device comes first: with both indexes at -1, the device message and focus win.
    if (deviceIndex < 0)
        return {QCoreApplication::translate("QObject", "Please select a device first."), FocusDevice};
    if (channelIndex < 0)
        return {QCoreApplication::translate("QObject", "Please select a channel first."), FocusChannel};
    return {};
}

QString QRecordQueryRules::SearchResultMessage(int result, int rowCount)
{
    if (result < 0)
        return QCoreApplication::translate("QObject", "Query failed.");
    if (rowCount == 0)
        return QCoreApplication::translate("QObject", "No record.");
    return QCoreApplication::translate("QObject", "Query succeeded.");
}

int QRecordQueryRules::UsableRecordCount(int reportedCount, int capacity)
{
    // A negative count gives 0 and 250 with a capacity of 100 gives 100; qMax keeps the upper
    // bound from falling below the lower one.
    return qBound(0, reportedCount, qMax(0, capacity));
}

QString QRecordQueryRules::RecordTypeText(uint8_t type)
{
    switch (type) {
    case 0:
        return QCoreApplication::translate("QObject", "Common Record File");
    case 1:
        return QCoreApplication::translate("QObject", "Alarm Record File");
    case 2:
        return QCoreApplication::translate("QObject", "Motion Detect");
    case 3:
        return QCoreApplication::translate("QObject", "Card Record File");
    case 4:
        return QCoreApplication::translate("QObject", "Picture");
    default:
        return QCoreApplication::translate("QObject", "Other Record File");
    }
}

void QRecordQueryRules::PutConditionInFileName(NET_RECORDFILE_INFO& record, const QString& condition)
{
    // Clears the field first, so no bytes of a longer earlier name stay behind a shorter
    // condition.
    std::memset(record.fileName, 0, sizeof record.fileName);
    Utf8Field::copy(record.fileName, condition.toUtf8().constData());
}
