#pragma once

#include <QtGlobal>

// One alarm linkage entry: the camera an alarm asks to show, with the options of the policy and
// the alarm type, and the alarm it came from. Built by the alarm handling from a linkage policy,
// queued, embedded in an alarm-linked pane record and handed to the alarm-linked video window.
struct AlarmLinkInfo
{
    static constexpr qint32 NoPreset = 255;
    enum Action : qint32 { Monitor = 0, Record = 1 };

    qint32 nCameraDevId = 0;   // device id of the camera to show
    qint32 nCameraChannel = 0; // its channel number
    qint32 nPrePoint = 0;      // preset to move the camera to; 255 none
    qint32 nStay = 0;          // seconds the video stays in its alarm pane
    qint32 nWindow = 0;        // the policy's window value
    qint32 nResumeTask = 0;    // flags of the alarm type's linkage record
    qint32 nNotice = 0;
    qint32 nView = 0;
    qint32 nOpenTime = 0;      // when shown in an alarm pane (seconds since 1970)
    qint32 nAction = 0;        // Monitor or Record
    qint32 nAlarmDevId = 0;    // the alarm's device, channel or alarm input, and alarm type code
    qint32 nAlarmChannel = 0;
    qint32 nAlarmType = 0;

    // Links of the same alarm source: the same alarm device, channel and type.
    bool IsSameSource(const AlarmLinkInfo& other) const
    {
        return nAlarmDevId == other.nAlarmDevId && nAlarmChannel == other.nAlarmChannel
            && nAlarmType == other.nAlarmType;
    }
    // The same link: the same alarm source showing the same camera.
    bool IsSameLink(const AlarmLinkInfo& other) const
    {
        return IsSameSource(other) && nCameraDevId == other.nCameraDevId && nCameraChannel == other.nCameraChannel;
    }
};

static_assert(sizeof(AlarmLinkInfo) == 13 * 4, "thirteen 32-bit fields");
