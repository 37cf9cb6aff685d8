#pragma once

// What window tests share: a logic built outside its singleton over the fake SDK and player, in a
// fresh application folder, with the message box, the file dialogs, the posted messages and the
// notices recorded.

#include "FakeNetSdk.h"
#include "FakePlay.h"
#include "QCommon.h"
#include "QDevInfo.h"
#include "QLogicReceivers.h"
#include "QMainWindowServices.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <QDir>
#include <QObject>
#include <QStringList>
#include <QTest>

#include <memory>

struct RecordedPost
{
    quint32 message;
    quint32 wParam;
    quint32 lParam;
    bool operator==(const RecordedPost& o) const
    {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

class WindowLogicFixture : public QMainWindowServices
{
public:
    void setUp()
    {
        messages.clear();
        notices.clear();
        posts.clear();
        fileAnswer.clear();
        Singleton<QSystemInfo>::unInstance();
        appDir = TestSupport::freshScratchDir(QStringLiteral("app"));
        QSystemInfo::SetApplicationDir(appDir);
        m_oldCurrentDir = QDir::currentPath();
        QDir::setCurrent(appDir); // the logic reads ./Device.xml
        QLogicReceivers::SetMainWindow(&m_mainWindow);
        QCommon::SetPostMessageSink([this](QObject*, quint32 message, quint32 wParam, quint32 lParam) {
            posts.append({message, wParam, lParam});
        });
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            messages.append(text);
            return QCommon::MsgOk;
        });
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
        QCommon::SetShowMsgInfoHook({});
        QCommon::SetPostMessageSink({});
        QLogicReceivers::SetMainWindow(nullptr);
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
        QDir::setCurrent(m_oldCurrentDir);
    }

    static QSystemInfo& settings() { return *Singleton<QSystemInfo>::instance(); }

    // A registered device with channels named "<title> cam N" unless names are given, and alarm
    // inputs named "<title> in N".
    void addDevice(quint32 id, const QString& title, int channels, int inputs, const char* type = "DVR",
                   const QStringList& names = {}, int32_t loginHandle = 0)
    {
        auto dev = std::make_unique<QDevInfo>();
        dev->nDevId = id;
        dev->strTitle = title;
        qstrncpy(dev->szDevType, type, sizeof dev->szDevType);
        dev->nChannelNum = channels;
        for (int c = 0; c < channels; ++c) {
            dev->channelInfo[c].strName = c < names.size() ? names[c] : QStringLiteral("%1 cam %2").arg(title).arg(c + 1);
            dev->channelInfo[c].nChannelId = QDevInfo::ChannelId(id, c);
        }
        dev->nAlarmInNum = inputs;
        for (int i = 0; i < inputs; ++i) {
            dev->alarmInInfo[i].strName = QStringLiteral("%1 in %2").arg(title).arg(i + 1);
            dev->alarmInInfo[i].nAlarmChnId = QDevInfo::AlarmInId(id, i);
        }
        dev->nLoginState = loginHandle != 0 ? 1 : 0;
        dev->lLoginHandle = loginHandle;
        QCOMPARE(logic->m_devManager.AddDevice(*dev), 0);
    }

    // A device logged in with that SDK handle.
    void addLoggedInDevice(quint32 id, const QString& title, int channels, int32_t loginHandle)
    {
        addDevice(id, title, channels, 0, "DVR", {}, loginHandle);
    }

    void ShowNotice(const QString& title, const QString& text, int, uint32_t, uint32_t, uint32_t) override
    {
        notices.append(title + QLatin1Char(' ') + text);
    }
    void SetAlarmLinkVideoWndTitle(int, const QString&) override {}

    std::unique_ptr<QZorvLogic> logic;
    QString appDir;
    QStringList messages;
    QStringList notices;
    QList<RecordedPost> posts;
    QString fileAnswer; // what the next file dialog answers ("" for cancelled)

private:
    QObject m_mainWindow;
    QString m_oldCurrentDir;
};
