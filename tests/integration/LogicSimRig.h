#pragma once

// The whole logic over the real network SDK and player against devsim, with the login queue and a
// stand-in for the main window that does with the logic's messages what the main window does.

#include "DevsimProcess.h"
#include "QAutoRun.h"
#include "QZorvLogic.h"

#include "LogicMessages.h"
#include "QCommon.h"
#include "QLogicEvent.h"
#include "QLogicReceivers.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "TestSupport.h"
#include "PlayerPictures.h"
#include "Utf8Field.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <kelmnetsdk.h>
#include <kelmplay.h>

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QMutex>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>

namespace LogicSim {

// Two devices: "hall", a recorder with four channels, alarm inputs and recordings of yesterday,
// and "yard", a camera with two channels.
inline const char kConfig[] =
    "[hall]\n"
    "port=0\n"
    "users=admin:admin\n"
    "typeCode=1\n"
    "channels=4\n"
    "alarmInputs=2\n"
    "alarmOutputs=1\n"
    "channelNames=Entrance, Hall, Stairs, Yard\n"
    "size=qcif\n"
    "fps=10\n"
    "loopSeconds=1\n"
    "recordDays=1\n"
    "[yard]\n"
    "port=0\n"
    "users=admin:admin\n"
    "typeCode=20\n"
    "channels=2\n"
    "alarmInputs=1\n"
    "alarmOutputs=1\n"
    "channelNames=Gate, Lane\n"
    "size=qcif\n"
    "fps=10\n"
    "loopSeconds=1\n"
    "recordDays=0\n";

constexpr int kWait = 30000;
constexpr int kMotionType = 3;
constexpr int kGotoPreset = 10;

struct Message
{
    quint32 message;
    quint32 wParam;
    quint32 lParam;
};

// Does with the logic's messages what the main window does: re-login on a lost connection with the
// live panes remembered, reopening them on the next login, and alarm links opened in alarm panes.
class MainWindowStandIn : public QObject
{
public:
    MainWindowStandIn(QZorvLogic& logic, QAutoRun& queue)
        : m_logic(logic)
        , m_queue(queue)
    {
        QLogicReceivers::SetMainWindow(this);
    }
    ~MainWindowStandIn() override { QLogicReceivers::SetMainWindow(nullptr); }

    QList<Message> messages;

    int count(quint32 message, quint32 wParam, quint32 lParam) const
    {
        int n = 0;
        for (const Message& m : messages)
            n += m.message == message && m.wParam == wParam && m.lParam == lParam ? 1 : 0;
        return n;
    }

    // Where alarm links go instead of the stand-in's own opening (a real alarm-linked video window).
    std::function<void(const AlarmLinkInfo&)> alarmLinkWindow;

    // The alarm-linked video window's opening of a link: the pane that shows it already, else a free
    // one; the camera goes to the link's preset once its video is open.
    void OpenAlarmLink(const AlarmLinkInfo& link)
    {
        if (alarmLinkWindow) {
            alarmLinkWindow(link);
            return;
        }
        int pane = m_logic.AlarmWndSameAlarmLinkOpenDeal(link);
        if (pane < 0) {
            pane = m_logic.GetUnUsedAlarmWndNum();
            if (pane < 0 || m_logic.PlayAlarmWndLinkVideo(pane, 0, link) != 0) {
                m_logic.AddUnDealAlarmLink(3, link, false);
                return;
            }
            m_logic.RemoveSameUnDealAlarmLink(3, link);
        }
        if (link.nPrePoint != AlarmLinkInfo::NoPreset)
            m_logic.RunWndAlarmPTZ(pane, kGotoPreset, 0, link.nPrePoint, 0, 0);
    }

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() != QLogicEvent::EventType)
            return;
        const auto* posted = static_cast<QLogicEvent*>(event);
        messages.append({posted->message, posted->wParam, posted->lParam});
        switch (posted->message) {
        case MsgAddReloginDev:
            if (posted->lParam == 0 && m_logic.TakeLostLogin(posted->wParam)) {
                m_logic.DeviceLogoff(posted->wParam, false);
                QDevInfo dev;
                m_logic.GetDevice(posted->wParam, dev);
                m_queue.AddReLoginDeviceInfo(dev);
            }
            break;
        case MsgDevConnectInfoChange:
            if (posted->lParam == 1)
                Reopen(posted->wParam);
            break;
        case MsgAlarmWndOpen: {
            AlarmLinkInfo link;
            if (m_logic.GetAlarmLinkInfo(link) == 0 && m_logic.m_bInited)
                OpenAlarmLink(link);
            break;
        }
        default:
            break;
        }
    }

private:
    void Reopen(quint32 deviceId)
    {
        QVector<QRealRestoreInfo> panes;
        m_logic.GetRealRestoreInfo(deviceId, panes);
        for (const QRealRestoreInfo& entry : panes)
            m_logic.RealPlay(entry.nDevId, entry.nChannel, entry.nWnd, 0, entry.nStreamType);
        QVector<QUnDealAlarmLink> links;
        m_logic.GetUnDealAlarmLink(links, deviceId, -1);
        for (const QUnDealAlarmLink& pending : links) {
            if (pending.nKind == 3 && pending.alarmLink.nAction == 0 && m_logic.m_bInited)
                OpenAlarmLink(pending.alarmLink);
        }
    }

    QZorvLogic& m_logic;
    QAutoRun& m_queue;
};

// devsim, the logic with both devices registered, the login queue running and the stand-in main
// window. Every message the logic posts is handed on to the stand-in; once the logic is gone, a
// message counts as late.
class Rig
{
public:
    bool start()
    {
        const QString appDir = TestSupport::freshScratchDir(QStringLiteral("app"));
        QDir::setCurrent(appDir);
        QSystemInfo::SetApplicationDir(appDir);
        if (!sim.start(QString::fromLatin1(kConfig))) {
            qWarning("devsim: %s", qPrintable(sim.error()));
            return false;
        }
        QCommon::SetPostMessageSink([this](QObject* receiver, quint32 message, quint32 wParam, quint32 lParam) {
            if (m_logicGone.load())
                ++m_lateMessages;
            if (receiver)
                QCoreApplication::postEvent(receiver, new QLogicEvent(message, wParam, lParam));
        });

        logic = std::make_unique<QZorvLogic>();
        logic->Init();
        hall = addDevice(QStringLiteral("hall"));
        yard = addDevice(QStringLiteral("yard"));
        queue = std::make_unique<QAutoRun>();
        queue->SetRetryInterval(200);
        window = std::make_unique<MainWindowStandIn>(*logic, *queue);
        queue->StartDevLoginThread();
        return hall != 0 && yard != 0;
    }

    // Both devices logged in through the queue.
    bool loginBoth()
    {
        for (quint32 id : {hall, yard}) {
            QDevInfo dev = device(id);
            queue->AddLoginDeviceInfo(dev);
        }
        return QTest::qWaitFor([&] { return loggedIn(hall) && loggedIn(yard); }, kWait);
    }

    // The main window's part of shutting down, then the logic's.
    void shutDown()
    {
        if (!logic)
            return;
        for (int pane = 0; pane < QZorvLogic::m_nVideoWndMaxCount; ++pane)
            logic->StopRealWndPlay(pane, -1, false);
        QVector<QDevInfo> devices;
        logic->GetAllDevice(devices);
        for (const QDevInfo& dev : devices) {
            if (dev.nLoginState == 1)
                logic->DeviceLogoff(dev.nDevId, true);
        }
        logic->m_devManager.WriteDeviceInfoToXML(QString());
        window.reset();
        queue.reset();
        logic.reset();
        m_logicGone.store(true);
    }

    ~Rig()
    {
        shutDown();
        sim.stop();
        QCommon::SetPostMessageSink({});
        Singleton<QSystemInfo>::unInstance();
        QSystemInfo::SetApplicationDir(QString());
    }

    QDevInfo device(quint32 id)
    {
        QDevInfo dev;
        logic->GetDevice(id, dev);
        return dev;
    }

    bool loggedIn(quint32 id) { return device(id).nLoginState == 1; }

    bool ok(const QString& command) { return sim.command(command).startsWith(QLatin1String("ok")); }

    QDecoderChannelInfo liveSlot(int pane)
    {
        QWndOpenInfo info;
        logic->GetRealPlayWndOpenInfo(pane, info);
        return info.channels[0];
    }

    QDecoderChannelInfo alarmSlot(int pane)
    {
        QWndOpenInfo info;
        logic->GetAlarmWndOpenedInfo(pane, info);
        return info.channels[0];
    }

    // Whether the live pane shows the device channel and its decoder shows frames.
    bool livePlays(int pane, quint32 devId, int channel, uint32_t frames = 5)
    {
        const QDecoderChannelInfo slot = liveSlot(pane);
        return slot.nState == QDecoderChannelInfo::Live && slot.nDevId == devId && slot.nChannel == channel
            && framesShown(slot.nDecoderPort) >= frames;
    }

    // A monitoring link from motion on a channel of the device to a camera, with a preset.
    void linkMotion(quint32 alarmDev, int alarmChannel, quint32 cameraDev, int cameraChannel, int preset,
                    int staySeconds = 600)
    {
        XMLAlarmGlobal global;
        XMLAlarmEnable enable;
        XMLAlarmLink link;
        logic->CopyAlarmGlobal(global);
        logic->CopyAlarmEnable(enable);
        logic->CopyAlarmLink(link);
        enable.setTypeEnable(kMotionType, 2);
        XMLAlarmPolicy policy;
        policy.setCameraId(QByteArray::number(QDevInfo::ChannelId(cameraDev, cameraChannel)).constData());
        policy.prePoint = uint8_t(preset);
        policy.stay = uint16_t(staySeconds);
        const std::string source = XMLAlarmSource::makeId(alarmDev, 0, alarmChannel);
        XMLAlarmSource* entry = link.getSource(source.c_str());
        if (!entry)
            entry = link.addSource(source.c_str());
        XMLAlarmType* type = entry->getAlarmType(kMotionType);
        if (!type)
            type = entry->addAlarmType(kMotionType);
        type->addPolicy(policy);
        logic->SaveAlarmConfig(global, enable, link);
    }

    int lateMessages() const { return m_lateMessages.load(); }

    DevsimProcess sim;
    std::unique_ptr<QZorvLogic> logic;
    std::unique_ptr<QAutoRun> queue;
    std::unique_ptr<MainWindowStandIn> window;
    quint32 hall = 0;
    quint32 yard = 0;

private:
    quint32 addDevice(const QString& name)
    {
        QDevInfo dev;
        dev.strTitle = name;
        Utf8Field::copy(dev.szIp, "127.0.0.1");
        Utf8Field::copy(dev.szUser, "admin");
        Utf8Field::copy(dev.szPassword, "admin");
        dev.nPort = quint16(sim.port(name));
        if (dev.nPort == 0 || logic->m_devManager.AddDevice(dev) != 0)
            return 0;
        return dev.nDevId;
    }

    std::atomic<bool> m_logicGone{false};
    std::atomic<int> m_lateMessages{0};
};

} // namespace LogicSim
