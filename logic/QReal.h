#pragma once

#include <kelmnetsdk.h>

#include <QMap>
#include <QMutex>

#include <cstdint>

// One SDK live stream, shared by every pane slot that shows it.
struct RealHandleInfo
{
    int32_t lLoginID = 0;    // the device's SDK login handle
    int32_t nChannel = 0;    // channel number as requested (1000 or more: a multi-picture stream)
    int32_t nStreamType = 0; // 0 main, 1 extra stream 1, 2 extra stream 2
    int32_t lRealHandle = 0; // the SDK stream handle
    int32_t nRefCount = 0;   // users of the stream, at least 1 while the entry exists
};

// The live-stream table: one SDK stream per login and channel, keyed by stream handle and shared
// by reference count. The table lock is held only inside these operations, never across an SDK
// call.
class QReal
{
public:
    // Every stream opened gets onData with user value user as its data callback.
    explicit QReal(fRealDataCallBack onData = nullptr, uintptr_t user = 0);
    QReal(const QReal&) = delete;
    QReal& operator=(const QReal&) = delete;

    // The SDK channel and play type of a requested channel and stream type; false when the
    // channel number asks for a stream the SDK does not have.
    static bool SdkStreamOf(int channel, int streamType, int32_t& sdkChannel, int32_t& playType);

    // The stream handle of the login's channel, 0 on failure. A stream already open on the login
    // and channel is shared, and streamType becomes the type it was opened with.
    int32_t RealPlay(int32_t loginHandle, int channel, int& streamType);
    // Gives up one use of the stream: 1 when users remain, 0 when the stream was stopped, -1 when
    // the handle was not in the table (it is stopped all the same).
    int StopRealPlay(int32_t handle);
    // 0 and the stream's channel, or -1 for a handle not in the table.
    int GetRealHandleInfo(int32_t handle, int& channel);
    // The SDK's traffic statistic of the stream, in bytes per second.
    int32_t GetFlux(int32_t loginHandle, int32_t handle);

    // Users of the stream; 0 for a handle not in the table.
    int RefCount(int32_t handle);

private:
    // Under the table lock: a stream of the login showing the channel gets one more user and its
    // handle goes to handle (0); -1 when none is open; -2 when another multi-picture stream holds
    // the login.
    int GetOpenedChannelHandle(int32_t loginHandle, int channel, int& streamType, int32_t& handle);
    // Under the table lock: one user less; 1 users remain, 0 entry removed, -1 not in the table.
    int ReleaseHandle(int32_t handle);

    const fRealDataCallBack m_onData;
    const uintptr_t m_user;
    QMutex m_mutex; // the stream-table lock
    QMap<int32_t, RealHandleInfo> m_realHandles;
};
