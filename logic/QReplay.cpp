/*
 * Wraps the network SDK's calls on recordings and turns their results into the codes callers get.
 * It keeps only settings: the wait time and the callbacks, which are passed on as they are at the
 * moment of a call, so a play started before they are set gets null callbacks. Handles from the
 * play and download methods go back into RunPlayBackCommand with the matching kind. Methods that
 * take a login turn 0 away before calling the SDK.
 */
#include "QReplay.h"

#include <cstring>

namespace {

constexpr int kRecordSize = int(sizeof(NET_RECORDFILE_INFO));

// A UTF-8 continuation byte (10xxxxxx) never starts a character.
bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}

} // namespace

QByteArray QReplay::Utf8Prefix(const QString& text, int maxBytes)
{
    QByteArray utf8 = text.toUtf8();
    if (maxBytes < 0)
        maxBytes = 0;
    if (utf8.size() <= maxBytes)
        return utf8;
    // The byte at cut is the first one dropped; if it continues a character, the cut moves back to
    // that character's start. For 128 two-byte characters and a limit of 255, byte 255 is a
    // continuation byte, so 254 bytes remain.
    int cut = maxBytes;
    while (cut > 0 && isContinuationByte(utf8.at(cut)))
        --cut;
    utf8.truncate(cut);
    return utf8;
}

int QReplay::PlayBackQueryRecordTime(int32_t login, int channel, NET_TIME& start, NET_TIME& end)
{
    if (login == 0)
        return 0;
    // Starts at 0, which is the answer when the query leaves it alone; the SDK's return value is
    // not looked at.
    int32_t found = 0;
    CLIENT_QueryRecordTime(login, channel, 0, &start, &end, nullptr, &found, m_waitTime.nWaitTime);
    return found;
}

int QReplay::SearchDeviceRecord(int type, int32_t login, int channel, NET_TIME* start, NET_TIME* end,
                                const QString& cardText, NET_RECORDFILE_INFO* records, int maxBytes,
                                int& count)
{
    if (login == 0)
        return -1;

    char condition[ConditionBufferSize];
    std::memset(condition, 0, sizeof condition);
    // One byte is held back so that the zeroed buffer still ends the text after a cut at 255
    // bytes.
    const QByteArray text = Utf8Prefix(cardText, ConditionBufferSize - 1);
    std::memcpy(condition, text.constData(), size_t(text.size()));

    int32_t result = 0;
    int32_t reported = 0;
    // Only a result of 1 ends the tries early, yet any result but 0 counts as success after the
    // last one. reported is reset so that the count belongs to the last try.
    for (int attempt = 0; attempt < SearchTries && result != 1; ++attempt) {
        reported = 0;
        result = CLIENT_QueryRecordFile(login, channel, type, start, end, condition, records, maxBytes,
                                        &reported, m_waitTime.nWaitTime, 0);
    }

    // The count is the SDK's word: never trust it past what the buffer holds.
    const int capacity = (records && maxBytes > 0) ? maxBytes / kRecordSize : 0;
    // Only whole records count: if a record took 300 bytes, a 1000-byte buffer would limit a
    // reported 5 to 3. count is written on a failed search too, but stays untouched when login is
    // 0.
    count = qBound(0, int(reported), capacity);
    return result != 0 ? 0 : -1;
}

int32_t QReplay::PlayBackDeviceRecord(int32_t login, NET_RECORDFILE_INFO& record)
{
    if (login == 0)
        return -1;
    const int32_t handle =
        CLIENT_PlayBackByRecordFileEx(login, &record, 0, m_positionCallBack, 0, m_dataCallBack, 0);
    return handle != 0 ? handle : -1;
}

int32_t QReplay::PlayBackDeviceByTime(int32_t login, int channel, NET_TIME* start, NET_TIME* end)
{
    if (login == 0)
        return -1;
    const int32_t handle =
        CLIENT_PlayBackByTimeEx(login, channel, start, end, 0, m_positionCallBack, 0, m_dataCallBack, 0);
    return handle != 0 ? handle : -1;
}

int QReplay::RunPlayBackCommand(int32_t handle, int kind, int command, uint32_t value)
{
    if (kind == KindPlayBack) {
        switch (command) {
        case CmdStop:
            CLIENT_StopPlayBack(handle);
            break;
        case CmdSeekBySize:
            // The seek takes a time and a size; NoOffset fills the place of the one not asked for.
            CLIENT_SeekPlayBack(handle, NoOffset, value);
            break;
        case CmdSeekByTime:
            CLIENT_SeekPlayBack(handle, value, NoOffset);
            break;
        default:
            break;
        }
    } else if (kind == KindDownload && command == CmdStop) {
        CLIENT_StopDownload(handle);
    }
    return 0;
}

int32_t QReplay::DownloadDeviceRecord(int32_t login, NET_RECORDFILE_INFO& record, const QString& savePath)
{
    if (login == 0)
        return -1;
    const QByteArray path = savePath.toUtf8();
    int32_t handle = 0;
    if (record.type == KELM_RECORD_BY_TIME) {
        handle = CLIENT_DownloadByTime(login, int32_t(record.channel), 0, &record.startTime, &record.endTime,
                                       path.constData(), m_byTimeDownloadCallBack, 0);
    } else {
        handle = CLIENT_DownloadByRecordFile(login, &record, path.constData(), m_positionCallBack, 0);
    }
    if (handle != 0)
        return handle;
    // Read straight after the failed download call, before another SDK call can replace it.
    const uint32_t error = CLIENT_GetLastError();
    return (error == KELM_NET_ERROR_OPEN_CHANNEL || error == KELM_NET_ERROR_CONNECTIONS) ? -1 : -2;
}
