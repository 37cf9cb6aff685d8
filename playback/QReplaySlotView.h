#pragma once

#include "QDecoderChannelInfo.h"

#include <QString>

// What the playback windows read from the first stream slot of a playback pane (a copy the logic
// handed out): the speed title, whether the whole file has arrived, the progress and pause state,
// whether a seek may be sent, and the label of a play-list entry.
class QReplaySlotView
{
public:
    QReplaySlotView() = delete;

    // Record type of a time-span entry; it shows no progress and takes no seek.
    static constexpr uint8_t ByTimeRecordType = 255;
    static constexpr int ProgressMax = 100;

    // "X 1/8" ... "X 8" for the speed indexes 0 to 6 (3 normal); empty for any other index.
    static QString SpeedTitleOfIndex(int speedIndex);
    // The pane title: the speed title while a play runs (SDK handle not 0), else empty.
    static QString SpeedTitle(const QDecoderChannelInfo& slot);

    // The SDK has delivered the whole recording file of a play (size known, position -1).
    static bool HasReceivedWholeFile(const QDecoderChannelInfo& slot);

    struct Progress
    {
        int value = 0;      // 0 to 100
        bool paused = true; // shows the play button rather than the pause button
    };
    // Bytes fed to the decoder against the file's size in kilobytes. Past the end shows 100; no
    // play, an unknown size or a time-span entry show 0. A slot without a play counts as paused.
    static Progress ProgressOf(const QDecoderChannelInfo& slot);

    // A seek to a position of the slider may be sent for the slot.
    static bool AcceptsSeek(const QDecoderChannelInfo& slot, int value);

    // "YYYY-MM-DD hh:mm:ss -- YYYY-MM-DD hh:mm:ss" for a device record file, else empty.
    static QString PlayListLabel(const QDecoderChannelInfo& entry);
};
