#pragma once

// The real main window over the fake SDK and player, in a scratch application folder that borrows
// the build's settings file and skin. Message boxes are answered by the fixture and recorded; the
// messages posted to the main window are recorded instead of delivered (the others are delivered).

#include "FakeNetSdk.h"
#include "FakePlay.h"
#include "QCommon.h"
#include "QLogicEvent.h"
#include "QPaneWall.h"
#include "QReceiverRegistry.h"
#include "QSystemInfo.h"
#include "QVideoWnd.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QTest>

struct PostedToMain
{
    quint32 message;
    quint32 wParam;
    quint32 lParam;
    bool operator==(const PostedToMain& o) const
    {
        return message == o.message && wParam == o.wParam && lParam == o.lParam;
    }
};

inline char* toString(const PostedToMain& p)
{
    return qstrdup(QByteArray::number(p.message) + "(" + QByteArray::number(p.wParam) + ",0x"
                   + QByteArray::number(p.lParam, 16) + ")");
}

class MainWindowFixture
{
public:
    static constexpr quint32 kGate = 1001;     // logged in, 4 channels
    static constexpr quint32 kOffline = 1002;  // known, not logged in
    static constexpr int32_t kGateLogin = 77;

    // dataFiles: files (name, bytes) put into the application folder before the logic reads it.
    void setUp(const QMap<QString, QByteArray>& dataFiles = {})
    {
        FakeNetSdk::reset();
        FakePlay::reset();
        boxes.clear();
        boxAnswer = QCommon::MsgOk;
        {
            QMutexLocker locker(&m_mutex);
            m_posted.clear();
        }
        appDir = TestSupport::freshScratchDir(QStringLiteral("app"));
        QVERIFY(QFile::copy(TestSupport::appDir() + "/Zorv_Config.ini", appDir + "/Zorv_Config.ini"));
        QVERIFY(QFile::link(TestSupport::appDir() + "/Skin", appDir + "/Skin"));
        QFile list(appDir + "/Device.xml");
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Organization grade=\"1\"/>\n");
        list.close();
        for (auto file = dataFiles.cbegin(); file != dataFiles.cend(); ++file)
            QVERIFY(TestSupport::writeFile(appDir + QLatin1Char('/') + file.key(), file.value()));
        m_savedDir = QDir::currentPath();
        QDir::setCurrent(appDir);
        QSystemInfo::SetApplicationDir(appDir);
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            boxes.append(text);
            return boxAnswer;
        });
        QCommon::SetPostMessageSink([this](QObject* receiver, quint32 message, quint32 w, quint32 l) {
            if (receiver && receiver == m_dlg) {
                QMutexLocker locker(&m_mutex);
                m_posted.append(PostedToMain{message, w, l});
                return;
            }
            if (receiver)
                QReceiverRegistry::Post(receiver, new QLogicEvent(message, w, l));
        });
        logic = Singleton<QZorvLogic>::instance();
        logic->Init();
        addDevice(kGate, QStringLiteral("Gate"), kGateLogin, 4);
        addDevice(kOffline, QStringLiteral("Yard"), 0, 2);
        m_dlg = new QZorvClientDlg(nullptr);
        theApp.SetMainDlg(m_dlg);
        m_dlg->resize(1024, 753);
    }

    void tearDown()
    {
        deleteWindow();
        Singleton<QZorvLogic>::unInstance();
        logic = nullptr;
        QCommon::SetPostMessageSink({});
        QCommon::SetShowMsgInfoHook({});
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
        QDir::setCurrent(m_savedDir);
    }

    void addDevice(quint32 devId, const QString& name, int32_t login, int channels)
    {
        QDevInfo dev;
        dev.nDevId = devId;
        dev.strTitle = name;
        QCOMPARE(logic->m_devManager.AddDevice(dev), 0);
        logic->m_devManager.GetDevice(devId, dev);
        setLogin(dev, login);
        dev.nChannelNum = channels;
        for (int k = 0; k < channels; ++k)
            dev.channelInfo[k].nChannelId = QDevInfo::ChannelId(devId, k);
        logic->m_devManager.UpdateDevice(devId, dev);
    }

    void setLoggedIn(quint32 devId, int32_t login)
    {
        QDevInfo dev;
        logic->m_devManager.GetDevice(devId, dev);
        setLogin(dev, login);
        logic->m_devManager.UpdateDevice(devId, dev);
    }

    // The main window's shutdown: stops the panes, logs the devices off, writes the device list.
    void deleteWindow()
    {
        theApp.SetMainDlg(nullptr);
        delete m_dlg;
        m_dlg = nullptr;
    }

    QZorvClientDlg* dlg() const { return m_dlg; }
    QPaneWall* grid() const { return m_dlg->GetRealPaneWall(); }

    // The surface and title of the live pane at that index.
    QVideoWnd* surface(int pane) const
    {
        for (QVideoWnd* w : m_dlg->findChildren<QVideoWnd*>()) {
            if (w->accessibleName() == QStringLiteral("Video pane %1").arg(pane + 1))
                return w;
        }
        return nullptr;
    }
    QString title(int pane) const
    {
        for (QLabel* l : m_dlg->findChildren<QLabel*>()) {
            if (l->accessibleName() == QStringLiteral("Pane title %1").arg(pane + 1))
                return l->text();
        }
        return QStringLiteral("<no pane>");
    }

    int32_t paneStream(int pane) const
    {
        QWndOpenInfo info;
        logic->GetRealPlayWndOpenInfo(pane, info);
        return info.channels[0].lHandle;
    }

    QList<PostedToMain> posted()
    {
        QMutexLocker locker(&m_mutex);
        return m_posted;
    }
    void clearPosted()
    {
        QMutexLocker locker(&m_mutex);
        m_posted.clear();
    }

    QZorvLogic* logic = nullptr;
    QString appDir;
    QStringList boxes;
    int boxAnswer = QCommon::MsgOk;

private:
    static void setLogin(QDevInfo& dev, int32_t login)
    {
        dev.nLoginState = login != 0 ? 1 : 0;
        dev.lLoginHandle = login;
    }

    QZorvClientDlg* m_dlg = nullptr;
    QString m_savedDir;
    QMutex m_mutex;
    QList<PostedToMain> m_posted;
};
