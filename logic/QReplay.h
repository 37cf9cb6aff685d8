#pragma once

#include "NetWaitTime.h"

#include <QString>

#include <kelmnetsdk.h>

#include <cstdint>

// The recording wrapper: every network SDK call about recordings stored on a device. Record-time
// queries and record-file searches, plays by file or by time, seeking and stopping them, and
// downloads. Its wait time and callbacks are set once, before any other call.
class QReplay
{
public:
    // Kinds of RunPlayBackCommand: the slot state of a play, or a download.
    enum Kind { KindPlayBack = 3, KindDownload = 4 };
    // Commands of RunPlayBackCommand.
    enum Command { CmdStop = 1, CmdSeekBySize = 2, CmdSeekByTime = 7 };

    static constexpr int SearchTries = 3;
    static constexpr int ConditionBufferSize = 256;
    static constexpr uint32_t NoOffset = 0xFFFFFFFFu;

    QReplay() = default;

    void SetWaitTime(NET_WAITTIME wait) { m_waitTime = wait; }
    void SetCallBackFunc(fDownLoadPosCallBack position, fDataCallBack data,
                         fTimeDownLoadPosCallBack byTimeDownloadPosition)
    {
        m_positionCallBack = position;
        m_dataCallBack = data;
        m_byTimeDownloadCallBack = byTimeDownloadPosition;
    }
    int WaitTime() const { return m_waitTime.nWaitTime; }

    // 1 when the device holds recordings of the channel in the span; 0 when not, when the query
    // fails or when login is 0.
    int PlayBackQueryRecordTime(int32_t login, int channel, NET_TIME& start, NET_TIME& end);

    // Searches the channel's record files of the query type (0 all, 1 alarm, 2 motion detection,
    // 5 card number, 10 field condition; the condition text for 5 and 10). Fills at most maxBytes
    // of records and the number written into count. 0, or -1 when login is 0 or every try failed.
    int SearchDeviceRecord(int type, int32_t login, int channel, NET_TIME* start, NET_TIME* end,
                           const QString& cardText, NET_RECORDFILE_INFO* records, int maxBytes,
                           int& count);

    // Start a play; the play handle, or -1.
    int32_t PlayBackDeviceRecord(int32_t login, NET_RECORDFILE_INFO& record);
    int32_t PlayBackDeviceByTime(int32_t login, int channel, NET_TIME* start, NET_TIME* end);

    // Kind 3: command 1 stops the play, 2 seeks to value KB, 7 to value seconds. Kind 4: command 1
    // stops the download. Anything else does nothing. Always 0.
    int RunPlayBackCommand(int32_t handle, int kind, int command, uint32_t value);

    // Starts a download into savePath: by time for a by-time record (type 255), else by file.
    // The download handle; -1 when login is 0 or the device refused the channel or has no
    // connection left; -2 for any other failure.
    int32_t DownloadDeviceRecord(int32_t login, NET_RECORDFILE_INFO& record, const QString& savePath);

    // The UTF-8 form of text cut to at most maxBytes bytes, never inside a character.
    static QByteArray Utf8Prefix(const QString& text, int maxBytes);

private:
    NET_WAITTIME m_waitTime;
    fDownLoadPosCallBack m_positionCallBack = nullptr;
    fDataCallBack m_dataCallBack = nullptr;
    fTimeDownLoadPosCallBack m_byTimeDownloadCallBack = nullptr;
};
