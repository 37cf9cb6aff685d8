/*
 * Opens live streams through the network SDK and lets several users share one by counting them.
 * RealPlay first looks for a stream already open; when there is none it maps the channel to the
 * SDK's numbers, opens the stream and records it with one user. StopRealPlay takes a user away and
 * stops the SDK stream once the last has gone. Each successful RealPlay therefore needs its own
 * StopRealPlay.
 */
#include "QReal.h"

#include "QDevInfo.h"

namespace {


struct MultiPictureStream
{
    int thousands; // channel / 1000
    int32_t playType;
};

const MultiPictureStream kMultiPictureStreams[] = {
    {4, KELM_PLAY_MULTI4},   {6, KELM_PLAY_MULTI6},   {8, KELM_PLAY_MULTI8},
    {9, KELM_PLAY_MULTI9},   {12, KELM_PLAY_MULTI12}, {16, KELM_PLAY_MULTI16},
};

bool IsMultiPicture(int channel)
{
    return channel >= QDevInfo::MultiPictureChannelBase;
}

} // namespace

QReal::QReal(fRealDataCallBack onData, uintptr_t user)
    : m_onData(onData), m_user(user)
{
}

bool QReal::SdkStreamOf(int channel, int streamType, int32_t& sdkChannel, int32_t& playType)
{
    if (channel < 0)
        return false;
    if (!IsMultiPicture(channel)) {
        sdkChannel = channel;
        // A stream type other than 1 or 2 falls back to the main stream.
        playType = streamType == 1 ? KELM_PLAY_EXTRA1 : streamType == 2 ? KELM_PLAY_EXTRA2 : KELM_PLAY_MAIN;
        return true;
    }
    // With a base of 1000, channel 4002 gives thousands 4, so SDK channel 2 with the play type of
    // the 4-picture row. Channel 5001 finds no row and is refused.
    const int thousands = channel / QDevInfo::MultiPictureChannelBase;
    for (const MultiPictureStream& stream : kMultiPictureStreams) {
        if (stream.thousands == thousands) {
            sdkChannel = channel - thousands * QDevInfo::MultiPictureChannelBase;
            playType = stream.playType;
            return true;
        }
    }
    return false;
}

int QReal::GetOpenedChannelHandle(int32_t loginHandle, int channel, int& streamType, int32_t& handle)
{
    QMutexLocker locker(&m_mutex);
    for (RealHandleInfo& info : m_realHandles) {
        if (info.lLoginID != loginHandle)
            continue;
        // An ordinary channel is searched for past the login's other streams. A multi-picture
        // request is settled by the first multi-picture stream found: with 4000 open, asking for
        // 4001 gives -2, while asking for channel 3 is not hindered.
        if (!IsMultiPicture(channel)) {
            if (info.nChannel == channel) {
                ++info.nRefCount;
                streamType = info.nStreamType;
                handle = info.lRealHandle;
                return 0;
            }
            continue;
        }
        if (!IsMultiPicture(info.nChannel))
            continue;
        if (info.nChannel != channel)
            return -2; // one multi-picture stream per login
        ++info.nRefCount;
        handle = info.lRealHandle;
        return 0;
    }
    return -1;
}

int32_t QReal::RealPlay(int32_t loginHandle, int channel, int& streamType)
{
    int32_t shared = 0;
    // The lookup and the added user are one locked step, so another user's stop cannot end the
    // stream before its handle is returned.
    const int opened = GetOpenedChannelHandle(loginHandle, channel, streamType, shared);
    if (opened == 0)
        return shared;
    if (opened == -2)
        return 0;

    int32_t sdkChannel = 0;
    int32_t playType = 0;
    if (!SdkStreamOf(channel, streamType, sdkChannel, playType))
        return 0;
    const int32_t handle = CLIENT_RealPlayEx(loginHandle, sdkChannel, 0, playType);
    if (handle == 0)
        return 0;
    CLIENT_SetRealDataCallBack(handle, m_onData, m_user);

    QMutexLocker locker(&m_mutex);
    RealHandleInfo& info = m_realHandles[handle];
    info.lLoginID = loginHandle;
    info.nChannel = channel;
    info.nStreamType = streamType;
    info.lRealHandle = handle;
    info.nRefCount = 1;
    return handle;
}

int QReal::ReleaseHandle(int32_t handle)
{
    QMutexLocker locker(&m_mutex);
    auto found = m_realHandles.find(handle);
    if (found == m_realHandles.end())
        return -1;
    // Counting down under the lock lets just one caller see the last user go, and that caller
    // stops the stream.
    if (--found->nRefCount > 0)
        return 1;
    m_realHandles.erase(found);
    return 0;
}

int QReal::StopRealPlay(int32_t handle)
{
    const int released = ReleaseHandle(handle);
    // Both 0 and -1 go on to the SDK call, by which time ReleaseHandle has let go of the lock.
    if (released == 1)
        return 1;
    CLIENT_StopRealPlay(handle);
    return released;
}

int QReal::GetRealHandleInfo(int32_t handle, int& channel)
{
    QMutexLocker locker(&m_mutex);
    auto found = m_realHandles.constFind(handle);
    if (found == m_realHandles.constEnd())
        return -1;
    channel = found->nChannel;
    return 0;
}

int32_t QReal::GetFlux(int32_t loginHandle, int32_t handle)
{
    return CLIENT_GetStatiscFlux(loginHandle, handle);
}

int QReal::RefCount(int32_t handle)
{
    QMutexLocker locker(&m_mutex);
    auto found = m_realHandles.constFind(handle);
    return found == m_realHandles.constEnd() ? 0 : found->nRefCount;
}
