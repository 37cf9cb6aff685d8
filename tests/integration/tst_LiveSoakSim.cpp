// Four live panes of a device that is dropped 50 times and whose simulator is killed 5 times: every
// time all four play again soon after the device answers.

#include "LiveSoak.h"

#include <QTest>

using namespace LogicSim;

class tst_LiveSoakSim : public QObject
{
    Q_OBJECT

private slots:
    void panesComeBackAfterEveryDropAndKill()
    {
        constexpr int kDrops = 50;
        constexpr int kKills = 5;
        constexpr int kRecoveryMs = 5000;
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.loginBoth());
        LiveSoak soak(rig);
        QVERIFY(soak.open());

        for (int round = 0; round < kDrops + kKills; ++round) {
            // Every eleventh round kills the simulator.
            const bool kill = round % 11 == 10;
            QString error;
            const qint64 took = soak.round(kill, kRecoveryMs, error);
            QVERIFY2(took >= 0, qPrintable(QStringLiteral("round %1 (%2): %3")
                                               .arg(round)
                                               .arg(kill ? QStringLiteral("kill") : QStringLiteral("drop"), error)));
        }
        QVERIFY(rig.logic->GetRealRestoreList().isEmpty());
        QVERIFY(rig.loggedIn(rig.yard));
    }
};

QTEST_MAIN(tst_LiveSoakSim)
#include "tst_LiveSoakSim.moc"
