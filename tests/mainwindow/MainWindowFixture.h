#pragma once

// The real main window over the fake SDK and player, in a scratch application folder that borrows
// the build's settings file and skin, with an empty device list and two devices registered. Message
// boxes are answered by the fixture and recorded; the messages posted to the main window are
// recorded instead of delivered (the others are delivered).

#include "FakeNetSdk.h"
#include "FakePlay.h"
#include "MainWindowFixtureBase.h"

#include <QMap>

class MainWindowFixture : public MainWindowFixtureBase
{
public:
    static constexpr quint32 kGate = 1001;     // logged in, 4 channels
    static constexpr quint32 kOffline = 1002;  // known, not logged in
    static constexpr int32_t kGateLogin = 77;

    // dataFiles: files (name, bytes) put into the application folder before the logic reads it, in
    // place of the empty device list too.
    void setUp(const QMap<QString, QByteArray>& dataFiles = {})
    {
        FakeNetSdk::reset();
        FakePlay::reset();
        QList<QPair<QString, QByteArray>> files{
            {QStringLiteral("Device.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Organization grade=\"1\"/>\n"}};
        for (auto file = dataFiles.cbegin(); file != dataFiles.cend(); ++file)
            files.append({file.key(), file.value()});
        setUpLogic(false, files);
        addDevice(kGate, QStringLiteral("Gate"), kGateLogin, 4);
        addDevice(kOffline, QStringLiteral("Yard"), 0, 2);
        openWindow();
        dlg()->resize(1024, 753);
    }

    void tearDown() { tearDownWindow(); }

    void addDevice(quint32 devId, const QString& name, int32_t login, int channels)
    {
        registerDevice(logic->m_devManager, {devId, name, login, channels});
    }

    void setLoggedIn(quint32 devId, int32_t login)
    {
        QDevInfo dev;
        logic->m_devManager.GetDevice(devId, dev);
        dev.nLoginState = login != 0 ? 1 : 0;
        dev.lLoginHandle = login;
        logic->m_devManager.UpdateDevice(devId, dev);
    }

    int32_t paneStream(int pane) const
    {
        QWndOpenInfo info;
        logic->GetRealPlayWndOpenInfo(pane, info);
        return info.channels[0].lHandle;
    }
};
