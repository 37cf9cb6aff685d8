// Alarms raised on devsim's control interface reach the logic through the real network SDK: they
// are stored and their monitoring links queued, and a flood of messages leaves the history
// bounded with the newest records complete.

#include "DevsimLogic.h"

#include "LogicMessages.h"
#include "QCommon.h"
#include "QLogicReceivers.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QMutex>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

// The type number the enable, notice and link settings take for motion; stored records are asked
// for by 0x2102 instead.
constexpr int kMotionType = 3;

} // namespace

// The tests run in the order they are declared and share one simulator and one logic: the flood
// test starts from the single record that the first test leaves behind.
class tst_AlarmSim : public QObject
{
    Q_OBJECT

private:
    DevsimProcess m_sim;
    std::unique_ptr<QZorvLogic> m_logic;
    quint32 m_devId = 0;
    // Atomic, so that the sink can count on whichever thread posts while the test thread polls the
    // value.
    std::atomic<int> m_linkMessages{0};
    QObject m_mainWindow;

    // A fresh copy of the history, of all types unless one is given. The newest record comes
    // first, which the flood test relies on.
    QVector<QAlarmInfo> stored(int type = QAlarm::AllAlarms)
    {
        QVector<QAlarmInfo> out;
        m_logic->m_alarm.GetAlarmInfo(type, 0, out, false);
        return out;
    }

    bool ok(const QString& command) { return m_sim.command(command).startsWith(QLatin1String("ok")); }

private slots:
    void initTestCase()
    {
        DevsimLogic::useFreshAppDir();
        QLogicReceivers::SetMainWindow(&m_mainWindow);
        // The sink is set before the logic exists, so no link message is missed. It captures this
        // object and is therefore taken out again in cleanupTestCase.
        QCommon::SetPostMessageSink([this](QObject*, quint32 message, quint32, quint32) {
            if (message == MsgAlarmWndOpen)
                ++m_linkMessages;
        });
        QVERIFY2(m_sim.start(QString::fromLatin1(DevsimLogic::kHallConfig)), qPrintable(m_sim.error()));

        m_logic = std::make_unique<QZorvLogic>();
        m_logic->Init();
        QString error;
        // A device id of 0 means that adding or logging in failed, and error then holds the
        // reason.
        m_devId = DevsimLogic::addAndLogin(*m_logic, m_sim, QStringLiteral("hall"), QStringLiteral("Hall"), error).nDevId;
        QVERIFY2(m_devId != 0, qPrintable(error));

        // Motion armed everywhere and listed under its type; motion on channel 0 opens channel 1.
        XMLAlarmGlobal global;
        XMLAlarmEnable enable;
        XMLAlarmLink link;
        // The edits start from copies of the current settings, so the save at the end hands back
        // everything not touched here as it was.
        m_logic->CopyAlarmGlobal(global);
        m_logic->CopyAlarmEnable(enable);
        m_logic->CopyAlarmLink(link);
        enable.setTypeEnable(kMotionType, 2);
        global.getNotice()->getAlarmOption(kMotionType)->view = 1;
        XMLAlarmPolicy policy;
        policy.setCameraId(QByteArray::number(QDevInfo::ChannelId(m_devId, 1)).constData());
        link.addSource(XMLAlarmSource::makeId(m_devId, 0, 0).c_str())->addAlarmType(kMotionType)->addPolicy(policy);
        m_logic->SaveAlarmConfig(global, enable, link);
    }

    void cleanupTestCase()
    {
        // The logic goes first, while the simulator, the sink and the window it works with are
        // still there.
        m_logic.reset();
        m_sim.stop();
        QCommon::SetPostMessageSink({});
        QLogicReceivers::SetMainWindow(nullptr);
        Singleton<QSystemInfo>::unInstance();
    }

    void raisedAlarmIsStoredAndLinked()
    {
        QVERIFY(ok(QStringLiteral("alarm hall motion 0 1")));
        // The alarm arrives over the network some time after the command is answered, hence the
        // polling.
        QTRY_COMPARE_WITH_TIMEOUT(stored(0x2102).size(), 1, 10000);
        const QAlarmInfo record = stored().first();
        QCOMPARE(record.nDevId, m_devId);
        QCOMPARE(record.nChannelNo, 0);
        QCOMPARE(record.nAlarmState, 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_linkMessages.load(), 1, 10000);
        AlarmLinkInfo link;
        // 0 means a link was taken from the queue; the second call below returns -1 because the
        // one alarm queued one link.
        QCOMPARE(m_logic->GetAlarmLinkInfo(link), 0);
        QCOMPARE(quint32(link.nCameraDevId), m_devId);
        QCOMPARE(link.nCameraChannel, 1);
        QCOMPARE(quint32(link.nAlarmDevId), m_devId);
        QCOMPARE(m_logic->GetAlarmLinkInfo(link), -1);
        // Ending the alarm adds no record: the next test still finds a single one.
        QVERIFY(ok(QStringLiteral("alarm hall motion 0 0")));
    }

    void floodKeepsNewestRecords()
    {
        constexpr int kMax = 100;
        constexpr int kBegins = 500; // 1000 messages: each alarm begins and ends
        m_logic->m_alarm.SetMaxAlarmNum(kMax);
        QTRY_COMPARE_WITH_TIMEOUT(stored().size(), 1, 10000);
        const int firstSeq = stored().first().nSeqNo;

        for (int i = 0; i < kBegins; ++i) {
            QVERIFY(ok(QStringLiteral("alarm hall motion 2 1")));
            QVERIFY(ok(QStringLiteral("alarm hall motion 2 0")));
        }
        // A begin takes one sequence number and an end takes none. With firstSeq 1 the last is
        // 501, and the 100 records kept run from 501 down to 402.
        const int lastSeq = firstSeq + kBegins;
        QTRY_COMPARE_WITH_TIMEOUT(stored().first().nSeqNo, lastSeq, 30000);

        const QVector<QAlarmInfo> all = stored();
        QCOMPARE(all.size(), kMax);
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(all.at(i).nSeqNo, lastSeq - i);
            QCOMPARE(all.at(i).nChannelNo, 2);
        }
        QCOMPARE(stored(0x2102).size(), kMax);
    }
};

QTEST_GUILESS_MAIN(tst_AlarmSim)
#include "tst_AlarmSim.moc"
