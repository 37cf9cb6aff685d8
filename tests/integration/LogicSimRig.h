#pragma once

// The whole program below its operator against devsim: the real main window with its login queue
// and alarm-linked video window, the logic singleton, the real network SDK and player.

#include "DevsimProcess.h"
#include "MainWindowFixtureBase.h"
#include "QAutoRun.h"

#include "LogicMessages.h"
#include "QLogicEvent.h"
#include "PlayerPictures.h"
#include "Utf8Field.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <kelmnetsdk.h>
#include <kelmplay.h>

#include <QEvent>
#include <QList>
#include <QTest>

#include <atomic>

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

// The logic's messages as the main window receives them, each recorded as it arrives, before the
// window handles it.
class ArrivedMessages : public QObject
{
public:
    QList<Posted> messages;

    int count(quint32 message, quint32 wParam, quint32 lParam) const
    {
        return int(messages.count(Posted{message, wParam, lParam}));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QLogicEvent::EventType) {
            const auto* posted = static_cast<QLogicEvent*>(event);
            messages.append({posted->message, posted->wParam, posted->lParam});
        }
        return false;
    }
};

// devsim, the logic with both devices registered and the main window, whose login queue logs them
// in. Every message the logic posts reaches its window; once the logic is gone, a message counts as
// late.
class Rig : public MainWindowFixtureBase
{
public:
    bool start()
    {
        if (!sim.start(QString::fromLatin1(kConfig))) {
            qWarning("devsim: %s", qPrintable(sim.error()));
            return false;
        }
        setUpLogic(true);
        if (QTest::currentTestFailed())
            return false;
        hall = addDevice(QStringLiteral("hall"));
        yard = addDevice(QStringLiteral("yard"));
        openWindow();
        dlg()->installEventFilter(&arrived);
        dlg()->GetAutoRun()->SetRetryInterval(200);
        return hall != 0 && yard != 0;
    }

    // Both devices logged in through the main window's queue.
    bool loginBoth()
    {
        for (quint32 id : {hall, yard}) {
            QDevInfo dev = device(id);
            dlg()->GetAutoRun()->AddLoginDeviceInfo(dev);
        }
        return QTest::qWaitFor([&] { return loggedIn(hall) && loggedIn(yard); }, kWait);
    }

    // The main window's part of shutting down, then the logic's.
    void shutDown()
    {
        if (!logic)
            return;
        deleteWindow();
        Singleton<QZorvLogic>::unInstance();
        logic = nullptr;
        clearPosts();
        m_logicGone.store(true);
    }

    ~Rig()
    {
        shutDown();
        sim.stop();
        tearDownBase();
    }

    // How often the main window has received that message.
    int count(quint32 message, quint32 wParam, quint32 lParam) const { return arrived.count(message, wParam, lParam); }

    // Opens the device channel in the live pane as the device tree does.
    int openLive(int pane, quint32 devId, int channel) { return dlg()->OpenReal(pane, devId, channel, 0, false, false, false); }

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

    int lateMessages() const { return m_logicGone.load() ? int(posts().size()) : 0; }

    DevsimProcess sim;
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

    ArrivedMessages arrived;
    std::atomic<bool> m_logicGone{false};
};

} // namespace LogicSim
