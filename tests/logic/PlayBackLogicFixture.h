/*
 * Lets a test make up recordings and read back what playback did with them. Recordings come from
 * at() and record(), slot() copies a pane's first channel out of the logic for handleOf() and
 * isIdle() to judge, and openPorts() works from the fake player's call log instead of the logic.
 * setUp() has to run first, because it builds the logic that the pane helpers read.
 */
#pragma once

// A logic built outside its singleton over the fake SDK and player, with one logged-in device
// and one that is not. Shared by the playback and download-list tests.

#include "FakeLogicFixture.h"

#include <cstring>
#include <set>

class PlayBackLogicFixture : public FakeLogicFixture
{
public:
    static constexpr quint32 kDev = 7;
    static constexpr quint32 kOfflineDev = 8;
    // setUp() registers no device under this id.
    static constexpr quint32 kUnknownDev = 99;
    static constexpr int32_t kLogin = 501;
    static constexpr WId kWindow = 0x4200001;

    void setUp()
    {
        // Without Init the logic starts as constructed, with no settings or data files read.
        setUpLogic(false, {});
        addDevice(kDev, kLogin);
        addDevice(kOfflineDev, 0);
    }

    void tearDown() { tearDownLogic(); }

    void addDevice(quint32 devId, int32_t login)
    {
        registerDevice(logic->m_devManager, {devId, QStringLiteral("Recorder %1").arg(devId), login, 8});
    }

    static NET_TIME at(uint32_t hour, uint32_t minute = 0)
    {
        return NET_TIME{2026, 12, 18, hour, minute, 0};
    }

    // For example, record(2, 5) is /mnt/dvr/ch02/050000.dav, from 05:00 to 05:59, with 0x1005 in
    // deviceData[0].
    static NET_RECORDFILE_INFO record(uint32_t channel, uint32_t hour, uint32_t sizeKB = 1000)
    {
        NET_RECORDFILE_INFO file;
        // Gives the unset fields and the bytes after the file name a fixed value, since same()
        // compares every byte.
        std::memset(&file, 0, sizeof file);
        file.channel = channel;
        std::snprintf(file.fileName, sizeof file.fileName, "/mnt/dvr/ch%02u/%02u0000.dav", channel, hour);
        file.sizeKB = sizeKB;
        file.startTime = at(hour);
        file.endTime = at(hour, 59);
        file.deviceData[0] = 0x1000u + hour;
        file.type = 0;
        return file;
    }

    static bool same(const NET_RECORDFILE_INFO& a, const NET_RECORDFILE_INFO& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    QDecoderChannelInfo slot(int pane) const
    {
        QWndOpenInfo info;
        logic->GetPlayBackWndOpenInfo(pane, info);
        return info.channels[0];
    }

    int32_t handleOf(int pane) const { return slot(pane).lHandle; }

    // Player ports opened and not closed again.
    static std::set<int32_t> openPorts()
    {
        // Replays the log in order: opening ports 1 and 2 and then closing 1 leaves {2}.
        std::set<int32_t> open;
        for (const FakePlay::Call& call : FakePlay::calls()) {
            if (call.function == "PLAY_OpenStream")
                open.insert(call.port);
            else if (call.function == "PLAY_CloseStream")
                open.erase(call.port);
        }
        return open;
    }

    // Idle is not all zeros: the port must be -1 and the speed 3.
    static bool isIdle(const QDecoderChannelInfo& s)
    {
        return s.lHandle == 0 && s.nState == 0 && s.nDevId == 0 && s.nDecoderPort == -1 && s.nSpeed == 3
            && !s.bPause && s.nPos == 0 && s.nTotal == 0 && s.nDataLen == 0 && s.recordFile.sizeKB == 0;
    }
};
