#pragma once

// What window tests share: a logic built outside its singleton over the fake SDK and player, in a
// fresh application folder, with the message box, the file dialogs, the posted messages and the
// notices recorded.

#include "FakeNetSdk.h"
#include "FakePlay.h"
#include "LogicFixtureBase.h"
#include "QMainWindowServices.h"
#include "QZorvLogic.h"

#include <memory>

class WindowLogicFixture : public LogicFixtureBase, public QMainWindowServices
{
public:
    void setUp()
    {
        notices.clear();
        fileAnswer.clear();
        Options options;
        options.workInAppDir = true; // the logic reads ./Device.xml
        options.standInReceivers = true;
        setUpBase(options);
        QCommon::SetFileDialogHook([this](QCommon::FileDialogKind, QWidget*, const QString&, const QString&,
                                          const QString&) { return fileAnswer; });
        QMainWindowServices::Install(this);
        FakeNetSdk::reset();
        FakePlay::reset();
        logic = std::make_unique<QZorvLogic>();
        logic->Init();
        logic->m_ptz.SetPauseFunction(FakeNetSdk::notePause);
    }

    void tearDown()
    {
        logic.reset();
        QMainWindowServices::Install(nullptr);
        QCommon::SetFileDialogHook({});
        tearDownBase();
    }

    static QSystemInfo& settings() { return *Singleton<QSystemInfo>::instance(); }

    // A registered device with channels named "<title> cam N" unless names are given, and alarm
    // inputs named "<title> in N".
    void addDevice(quint32 id, const QString& title, int channels, int inputs, const char* type = "DVR",
                   const QStringList& names = {}, int32_t loginHandle = 0)
    {
        registerDevice(logic->m_devManager, {id, title, loginHandle, channels, inputs}, [&](QDevInfo& dev) {
            qstrncpy(dev.szDevType, type, sizeof dev.szDevType);
            for (int c = 0; c < channels; ++c)
                dev.channelInfo[c].strName = c < names.size() ? names[c] : QStringLiteral("%1 cam %2").arg(title).arg(c + 1);
            for (int i = 0; i < inputs; ++i)
                dev.alarmInInfo[i].strName = QStringLiteral("%1 in %2").arg(title).arg(i + 1);
        });
    }

    // A device logged in with that SDK handle.
    void addLoggedInDevice(quint32 id, const QString& title, int channels, int32_t loginHandle)
    {
        addDevice(id, title, channels, 0, "DVR", {}, loginHandle);
    }

    // Every message posted, to whichever receiver.
    QList<Posted> posted() const
    {
        QList<Posted> all;
        for (const Post& post : posts())
            all.append(post.posted);
        return all;
    }

    void ShowNotice(const QString& title, const QString& text, int, uint32_t, uint32_t, uint32_t) override
    {
        notices.append(title + QLatin1Char(' ') + text);
    }
    void SetAlarmLinkVideoWndTitle(int, const QString&) override {}

    std::unique_ptr<QZorvLogic> logic;
    QStringList& messages = boxes; // the texts of the message boxes shown
    QStringList notices;
    QString fileAnswer; // what the next file dialog answers ("" for cancelled)
};
