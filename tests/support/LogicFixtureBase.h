#pragma once

// What the logic and window fixtures share: a fresh application folder that the settings are read
// from (made the current folder where the program reads its data files there), stand-ins for the
// main window and the device tree, every message posted through QCommon recorded (and delivered
// where a fixture asks), the message box answered and recorded, and devices registered in one call.
// tearDownBase puts back what setUpBase changed.

#include "Posted.h"
#include "QCommon.h"
#include "QDevInfo.h"
#include "QDeviceManager.h"
#include "QLogicEvent.h"
#include "QLogicReceivers.h"
#include "QReceiverRegistry.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QTest>

#include <functional>

// A device as a test registers it. Its channels, alarm inputs and alarm outputs carry their ids.
struct TestDevice
{
    quint32 id = 0;
    QString title;
    int32_t login = 0; // the SDK's login handle; 0: not logged in
    int channels = 0;
    int alarmInputs = 0;
    int alarmOutputs = 0;
};

class LogicFixtureBase
{
public:
    struct Post
    {
        const QObject* receiver;
        Posted posted;
    };

    // Registers the device; adjust changes the record before it is stored.
    static void registerDevice(QDeviceManager& registry, const TestDevice& spec,
                               const std::function<void(QDevInfo&)>& adjust = {})
    {
        QDevInfo dev;
        dev.nDevId = spec.id;
        dev.strTitle = spec.title;
        QCOMPARE(registry.AddDevice(dev), 0);
        registry.GetDevice(dev.nDevId, dev);
        dev.nLoginState = spec.login != 0 ? 1 : 0;
        dev.lLoginHandle = spec.login;
        dev.nChannelNum = spec.channels;
        dev.nAlarmInNum = spec.alarmInputs;
        dev.nAlarmOutNum = spec.alarmOutputs;
        for (int k = 0; k < spec.channels; ++k)
            dev.channelInfo[k].nChannelId = QDevInfo::ChannelId(dev.nDevId, k);
        for (int k = 0; k < spec.alarmInputs; ++k)
            dev.alarmInInfo[k].nAlarmChnId = QDevInfo::AlarmInId(dev.nDevId, k);
        for (int k = 0; k < spec.alarmOutputs; ++k)
            dev.alarmOutInfo[k].nAlarmChnId = QDevInfo::AlarmOutId(dev.nDevId, k);
        if (adjust)
            adjust(dev);
        registry.UpdateDevice(dev.nDevId, dev);
    }

    QList<Post> posts() const
    {
        QMutexLocker locker(&m_postsMutex);
        return m_posts;
    }

    QList<Posted> postsTo(const QObject* receiver) const
    {
        QList<Posted> to;
        for (const Post& post : posts()) {
            if (post.receiver == receiver)
                to.append(post.posted);
        }
        return to;
    }

    void clearPosts() { takePosts(); }

    QList<Post> takePosts()
    {
        QMutexLocker locker(&m_postsMutex);
        QList<Post> taken;
        taken.swap(m_posts);
        return taken;
    }

    const QObject* mainWindowStandIn() const { return &m_mainWindow; }
    const QObject* deviceTreeStandIn() const { return &m_deviceTree; }

    QString appDir;
    QStringList boxes; // the texts of the message boxes shown, answered with boxAnswer
    int boxAnswer = QCommon::MsgOk;

protected:
    struct Options
    {
        // The data files are read relative to the current folder, where the program runs.
        bool workInAppDir = false;
        // The build's settings file and skin in the folder, as the windows need them.
        bool skinned = false;
        // The logic reaches the stand-ins for the main window and the device tree.
        bool standInReceivers = false;
        // Name and text of data files written into the folder before the logic reads them.
        QList<QPair<QString, QByteArray>> files;
        // Posts to a receiver for which this holds are delivered as well as recorded.
        std::function<bool(const QObject*)> deliver;
    };

    void setUpBase(const Options& options)
    {
        boxes.clear();
        boxAnswer = QCommon::MsgOk;
        clearPosts();
        Singleton<QSystemInfo>::unInstance();
        appDir = TestSupport::freshScratchDir(QStringLiteral("app"));
        if (options.skinned) {
            QVERIFY(QFile::copy(TestSupport::appDir() + "/Zorv_Config.ini", appDir + "/Zorv_Config.ini"));
            QVERIFY(QFile::link(TestSupport::appDir() + "/Skin", appDir + "/Skin"));
        }
        for (const auto& file : options.files)
            QVERIFY(TestSupport::writeFile(appDir + QLatin1Char('/') + file.first, file.second));
        QSystemInfo::SetApplicationDir(appDir);
        m_savedCurrentDir = options.workInAppDir ? QDir::currentPath() : QString();
        if (options.workInAppDir)
            QDir::setCurrent(appDir);
        if (options.standInReceivers) {
            QLogicReceivers::SetMainWindow(&m_mainWindow);
            QLogicReceivers::SetDeviceTree(&m_deviceTree);
        }
        QCommon::SetPostMessageSink([this, deliver = options.deliver](QObject* receiver, quint32 message,
                                                                       quint32 wParam, quint32 lParam) {
            {
                QMutexLocker locker(&m_postsMutex);
                m_posts.append(Post{receiver, Posted{message, wParam, lParam}});
            }
            if (receiver && deliver && deliver(receiver))
                QReceiverRegistry::Post(receiver, new QLogicEvent(message, wParam, lParam));
        });
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            boxes.append(text);
            return boxAnswer;
        });
    }

    void tearDownBase()
    {
        QCommon::SetShowMsgInfoHook({});
        QCommon::SetPostMessageSink({});
        QLogicReceivers::SetMainWindow(nullptr);
        QLogicReceivers::SetDeviceTree(nullptr);
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
        if (!m_savedCurrentDir.isEmpty())
            QDir::setCurrent(m_savedCurrentDir);
        m_savedCurrentDir.clear();
    }

private:
    QObject m_mainWindow;
    QObject m_deviceTree;
    mutable QMutex m_postsMutex;
    QList<Post> m_posts;
    QString m_savedCurrentDir;
};
