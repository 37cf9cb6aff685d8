/*
 * Puts the process-wide logic, system information, fake SDK and fake player into a known state
 * before a test, and takes the singletons down after it. setUp hooks the message boxes before it
 * registers the two devices, and tearDown removes that hook before it drops the singletons. Tests
 * reach the device table through the logic singleton, change a login there, and build recordings
 * that can be compared byte for byte. As all this state belongs to the process, only one fixture
 * can be set up at a time.
 */
#pragma once

// The logic singleton over the fake SDK and player, with a logged-in device and one that is not,
// for the tests of the playback windows. Message boxes are recorded instead of shown.

#include "FakeNetSdk.h"
#include "FakePlay.h"
#include "QCommon.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <QStringList>
#include <QTest>

#include <cstring>

class PlaybackWindowFixture
{
public:
    static constexpr quint32 kDev = 1001;
    static constexpr quint32 kOfflineDev = 1002;
    static constexpr int32_t kLogin = 77;
    static constexpr int kChannels = 4;

    void setUp()
    {
        FakeNetSdk::reset();
        FakePlay::reset();
        Singleton<QZorvLogic>::unInstance();
        Singleton<QSystemInfo>::unInstance();
        // The build's application directory: its default skin sizes and places the windows.
        QSystemInfo::SetApplicationDir(TestSupport::appDir());
        messages.clear();
        // The hook captures this fixture, so tearDown must clear it before the fixture goes. It
        // answers OK when the box offers OK, and Cancel otherwise.
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int flags) {
            messages.append(text);
            return flags & QCommon::MsgOk ? QCommon::MsgOk : QCommon::MsgCancel;
        });
        addDevice(kDev, QStringLiteral("Hall"), kLogin);
        addDevice(kOfflineDev, QStringLiteral("Gate"), 0);
    }

    void tearDown()
    {
        QCommon::SetShowMsgInfoHook({});
        Singleton<QZorvLogic>::unInstance();
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
    }

    static QZorvLogic* logic() { return Singleton<QZorvLogic>::instance(); }

    static void addDevice(quint32 devId, const QString& name, int32_t login)
    {
        QDevInfo dev;
        dev.nDevId = devId;
        dev.strTitle = name;
        QCOMPARE(logic()->m_devManager.AddDevice(dev), 0);
        // Reads the entry back so that the update below starts from what the manager stored, not
        // from the local copy.
        logic()->m_devManager.GetDevice(devId, dev);
        dev.nLoginState = login != 0 ? 1 : 0;
        dev.lLoginHandle = login;
        dev.nChannelNum = kChannels;
        for (int k = 0; k < kChannels; ++k) {
            dev.channelInfo[k].nChannelId = QDevInfo::ChannelId(devId, k);
            dev.channelInfo[k].strName = QStringLiteral("%1 cam %2").arg(name).arg(k + 1);
        }
        logic()->m_devManager.UpdateDevice(devId, dev);
    }

    static void setLoggedIn(quint32 devId, int32_t login)
    {
        QDevInfo dev;
        logic()->m_devManager.GetDevice(devId, dev);
        dev.nLoginState = login != 0 ? 1 : 0;
        dev.lLoginHandle = login;
        logic()->m_devManager.UpdateDevice(devId, dev);
    }

    static NET_RECORDFILE_INFO record(uint32_t channel, uint32_t hour, uint32_t sizeKB = 1000, uint8_t type = 0)
    {
        NET_RECORDFILE_INFO file;
        // Zeroes padding and the bytes behind the file name too, since same() compares whole
        // structures with memcmp.
        std::memset(&file, 0, sizeof file);
        file.channel = channel;
        // Channel 1 and hour 8 give "/rec/ch01/080000.dav", running from 08:00:00 to 08:59:59.
        std::snprintf(file.fileName, sizeof file.fileName, "/rec/ch%02u/%02u0000.dav", channel, hour);
        file.sizeKB = sizeKB;
        file.startTime = NET_TIME{2012, 3, 5, hour, 0, 0};
        file.endTime = NET_TIME{2012, 3, 5, hour, 59, 59};
        file.type = type;
        return file;
    }

    static bool same(const NET_RECORDFILE_INFO& a, const NET_RECORDFILE_INFO& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }

    QStringList messages;
};
