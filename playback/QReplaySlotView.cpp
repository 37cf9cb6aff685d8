/*
 * Derives what the playback windows show from a copied stream slot, without changing it or keeping
 * state. A handle of 0 means no play, and a record type of ByTimeRecordType rules out progress and
 * seeking; the functions test these themselves, so callers may pass an idle slot.
 */
#include "QReplaySlotView.h"

#include "QRecordTimeText.h"

#include <iterator>

QString QReplaySlotView::SpeedTitleOfIndex(int speedIndex)
{
    static const char* const titles[] = {"X 1/8", "X 1/4", "X 1/2", "X 1", "X 2", "X 4", "X 8"};
    if (speedIndex < 0 || speedIndex >= int(std::size(titles)))
        return QString();
    return QString::fromLatin1(titles[speedIndex]);
}

QString QReplaySlotView::SpeedTitle(const QDecoderChannelInfo& slot)
{
    return slot.lHandle != 0 ? SpeedTitleOfIndex(slot.nSpeed) : QString();
}

bool QReplaySlotView::HasReceivedWholeFile(const QDecoderChannelInfo& slot)
{
    return slot.recordFile.sizeKB != 0 && slot.nState == QDecoderChannelInfo::PlayBack && slot.nPos == -1;
}

QReplaySlotView::Progress QReplaySlotView::ProgressOf(const QDecoderChannelInfo& slot)
{
    Progress progress;
    if (slot.lHandle == 0)
        return progress;
    // Set before the next check, so a time-span entry still reports its real pause state with a
    // value of 0.
    progress.paused = slot.bPause;
    const uint64_t sizeKB = slot.recordFile.sizeKB;
    if (slot.recordFile.type == ByTimeRecordType || sizeKB == 0)
        return progress;
    const uint64_t fedKB = uint64_t(slot.nDataLen) / 1024u;
    // With 512 KB fed of 2048 KB this gives 51200 / 2048 = 25. Fractions are dropped, so 100
    // appears only once the full size has been fed.
    progress.value = fedKB >= sizeKB ? ProgressMax : int(fedKB * ProgressMax / sizeKB);
    return progress;
}

bool QReplaySlotView::AcceptsSeek(const QDecoderChannelInfo& slot, int value)
{
    return value >= 0 && value <= ProgressMax && slot.lHandle != 0
        && slot.recordFile.type != ByTimeRecordType;
}

QString QReplaySlotView::PlayListLabel(const QDecoderChannelInfo& entry)
{
    if (entry.nState != QDecoderChannelInfo::PlayBack)
        return QString();
    return QRecordTimeText::PaddedYear(entry.recordFile.startTime) + QStringLiteral(" -- ")
        + QRecordTimeText::PaddedYear(entry.recordFile.endTime);
}
