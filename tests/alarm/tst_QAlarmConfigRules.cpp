/*
 * Checks the rules of the alarm configuration that need no window, by calling the static functions
 * of QAlarmConfigRules directly. They cover turning the typed sound duration into a saved one,
 * packing a tree node's kind and source into one key, and validating a policy before it enters the
 * linkage table. CheckPolicy returns a result code and also fills a policy, so the tests look at
 * both, including what a refused input leaves behind.
 */
#include "QAlarmConfigRules.h"

#include "XMLAlarmPolicy.h"

#include <QTest>

using Rules = QAlarmConfigRules;
// Makes the enum known to Qt's meta-type system so that it can be a test data column and be read
// by QFETCH. The macro has to stand outside any namespace or class, and before that use.
Q_DECLARE_METATYPE(Rules::PolicyCheck)

class tst_QAlarmConfigRules : public QObject
{
    Q_OBJECT

private slots:
    void soundDuration_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("saved");
        // The saved value alone cannot tell the lowest valid input from a replaced one, because
        // both give 5; this flag separates them.
        QTest::addColumn<bool>("replaced");
        QTest::newRow("below") << "3" << 5 << true;
        QTest::newRow("above") << "31" << 5 << true;
        QTest::newRow("letters") << "abc" << 5 << true;
        QTest::newRow("empty") << "" << 5 << true;
        QTest::newRow("stored 45") << "45" << 5 << true;
        QTest::newRow("lowest") << "5" << 5 << false;
        QTest::newRow("highest") << "30" << 30 << false;
        QTest::newRow("inside") << "17" << 17 << false;
    }
    void soundDuration()
    {
        QFETCH(QString, text);
        QFETCH(int, saved);
        QFETCH(bool, replaced);
        // Starts as the opposite of the expected value, so the function has to write the flag in
        // both cases and not only when it replaces the text.
        bool wasReplaced = !replaced;
        QCOMPARE(Rules::SoundDurationToSave(text, &wasReplaced), saved);
        QCOMPARE(wasReplaced, replaced);
    }

    // Kind and source id share one 32-bit key, and each must come back unchanged.
    void nodeKeysKeepKindAndSourceApart()
    {
        const quint32 input = Rules::NodeKey(Rules::InputNode, 10011003u);
        QCOMPARE(Rules::NodeKindOf(input), int(Rules::InputNode));
        QCOMPARE(Rules::SourceIdOf(input), 10011003u);
        const quint32 channel = Rules::NodeKey(Rules::ChannelNode, 10010002u);
        QCOMPARE(Rules::NodeKindOf(channel), int(Rules::ChannelNode));
        QCOMPARE(Rules::SourceIdOf(channel), 10010002u);
        // The order matters: AlarmTypeAt picks an alarm type by its position for a node kind. A
        // position past the end, or an unknown kind such as 7, gives -1.
        QCOMPARE(Rules::AlarmTypesOf(Rules::ChannelNode), QVector<int>({3, 1, 4}));
        QCOMPARE(Rules::AlarmTypeAt(Rules::InputNode, 0), 2);
        QCOMPARE(Rules::AlarmTypeAt(Rules::InputNode, 1), -1);
        QCOMPARE(Rules::AlarmTypeAt(7, 0), -1);
    }

    void policyCheck_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<QString>("stay");
        QTest::addColumn<int>("exceptRow");
        QTest::addColumn<Rules::PolicyCheck>("result");
        // These two columns hold what the policy contains afterwards, also on failure. The checks
        // run camera, preset, stay and stop at the first fault: a bad preset leaves 255, meaning
        // none, and the stay at its default 10 although 20 was typed.
        QTest::addColumn<int>("prePoint");
        QTest::addColumn<int>("staySaved");
        // The table holds a Monitor row of camera 10020001 (row 0) and a Record row of 10020002 (row 1).
        QTest::newRow("no camera, other fields bad too") << false << "999" << "1" << -1 << Rules::NoCamera << 255 << 10;
        QTest::newRow("preset below the minimum") << true << "0" << "20" << -1 << Rules::PresetOutOfRange << 255 << 10;
        QTest::newRow("preset above the maximum") << true << "129" << "20" << -1 << Rules::PresetOutOfRange << 255 << 10;
        QTest::newRow("empty preset means none") << true << "" << "20" << -1 << Rules::PolicyOk << 255 << 20;
        QTest::newRow("N/A means none") << true << "N/A" << "20" << -1 << Rules::PolicyOk << 255 << 20;
        QTest::newRow("preset at the minimum") << true << "1" << "5" << -1 << Rules::PolicyOk << 1 << 5;
        // The preset was accepted before the stay was refused, so the policy already holds 2 while
        // the stay remains 10.
        QTest::newRow("stay 4") << true << "2" << "4" << -1 << Rules::StayOutOfRange << 2 << 10;
        // The upper limit is itself allowed, as is the lower limit of 5 in an earlier row; one
        // second beyond either is refused.
        QTest::newRow("stay 43200") << true << "2" << "43200" << -1 << Rules::PolicyOk << 2 << 43200;
        QTest::newRow("stay 43201") << true << "2" << "43201" << -1 << Rules::StayOutOfRange << 2 << 10;
        QTest::newRow("empty stay") << true << "2" << "" << -1 << Rules::StayOutOfRange << 2 << 10;
    }
    void policyCheck()
    {
        QFETCH(bool, chosen);
        QFETCH(QString, preset);
        QFETCH(QString, stay);
        QFETCH(int, exceptRow);
        QFETCH(Rules::PolicyCheck, result);
        QFETCH(int, prePoint);
        QFETCH(int, staySaved);
        const QVector<Rules::PolicyRow> rows = {{false, 10020001u}, {true, 10020002u}};
        XMLAlarmPolicy policy;
        QCOMPARE(Rules::CheckPolicy({chosen, 10030001u, preset, stay}, rows, exceptRow, 1, 128, policy), result);
        QCOMPARE(int(policy.prePoint), prePoint);
        QCOMPARE(int(policy.stay), staySaved);
        // Window 255 and action 0 are expected in every row, whether the check passes or not.
        QCOMPARE(int(policy.window), 255);
        QCOMPARE(int(policy.action), 0);
        // The numeric camera id is stored as decimal text, and this is asserted only for an
        // accepted policy.
        if (result == Rules::PolicyOk)
            QCOMPARE(QByteArray(policy.cameraId), QByteArray("10030001"));
    }

    // The first field of a row is false for Monitor and true for Record. With -1 no row is exempt,
    // so a second Monitor row for 10020001 is refused.
    void secondMonitorOfACameraIsRefused()
    {
        const QVector<Rules::PolicyRow> rows = {{false, 10020001u}, {true, 10020002u}};
        XMLAlarmPolicy policy;
        QCOMPARE(Rules::CheckPolicy({true, 10020001u, "", "20"}, rows, -1, 1, 128, policy), Rules::CameraAlreadyMonitored);
        // The row being modified may keep its camera; a camera with only a Record row may be monitored.
        QCOMPARE(Rules::CheckPolicy({true, 10020001u, "", "20"}, rows, 0, 1, 128, policy), Rules::PolicyOk);
        QCOMPARE(Rules::CheckPolicy({true, 10020002u, "", "20"}, rows, -1, 1, 128, policy), Rules::PolicyOk);
    }

    // A preset of 255 means none, so the configured maximum is capped at 254. With a maximum of
    // 400, 254 still passes and 255 is refused although it is below 400.
    void presetMaximumNeverReachesTheNoneValue()
    {
        QCOMPARE(Rules::EffectivePresetMax(128), 128);
        QCOMPARE(Rules::EffectivePresetMax(300), 254);
        XMLAlarmPolicy policy;
        QCOMPARE(Rules::CheckPolicy({true, 1u, "255", "20"}, {}, -1, 1, 400, policy), Rules::PresetOutOfRange);
        QCOMPARE(Rules::CheckPolicy({true, 1u, "254", "20"}, {}, -1, 1, 400, policy), Rules::PolicyOk);
        // The message names the capped maximum, 254, and not the 400 passed in, so it agrees with
        // what CheckPolicy accepts.
        QCOMPARE(Rules::PolicyCheckMessage(Rules::PresetOutOfRange, 1, 400),
                 QStringLiteral("The presetpoint should be between 1 and 254!"));
        QCOMPARE(Rules::PolicyCheckMessage(Rules::StayOutOfRange, 1, 128),
                 QStringLiteral("The stay time should be between 5 seconds and 43200 seconds(12 hours)"));
    }
};

QTEST_GUILESS_MAIN(tst_QAlarmConfigRules)
#include "tst_QAlarmConfigRules.moc"
