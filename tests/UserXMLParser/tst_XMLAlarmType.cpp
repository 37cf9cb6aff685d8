/*
 * Checks how XMLAlarmType stores, selects, walks and removes its policies and actions. The
 * selector test is table-driven: a row gives a camera, window and action together with the result
 * code and the lists expected from delPolicy and updatePolicy, which run on separately filled
 * objects so that one cannot affect the other. Lists are compared as text through describe, so
 * both the order and the printed fields count. The remaining tests cover the walk position behind
 * firstPolicy and nextPolicy, removal by camera, and what makes a type non-empty.
 */
#include "XMLAlarmType.h"

#include <QTest>

namespace {

// The window is narrowed to eight bits, so 255 is the largest value that survives; a -1 passed
// here would be stored as 255.
XMLAlarmPolicy policy(const char* camera, int window, uint32_t action, uint16_t stay = 10)
{
    XMLAlarmPolicy p;
    p.setCameraId(camera);
    p.window = static_cast<uint8_t>(window);
    p.action = action;
    p.stay = stay;
    return p;
}

// camera/window/action/stay of every policy, by index.
QString describe(const XMLAlarmType& type)
{
    QStringList parts;
    for (int i = 0; i < type.policyCount(); ++i) {
        // The pointer is used without a null check, which holds only because the index stays below
        // policyCount; policyAt(0) on an empty type gives null.
        const XMLAlarmPolicy* p = type.policyAt(i);
        parts << QStringLiteral("%1/%2/%3/%4").arg(QString::fromUtf8(p->cameraId)).arg(p->window).arg(p->action).arg(p->stay);
    }
    return parts.join(QLatin1Char(' '));
}

// A: window 2 monitor, window 2 record, window 255 record; B: window 2 monitor.
void fill(XMLAlarmType& type)
{
    type.addPolicy(policy("A", 2, 0));
    type.addPolicy(policy("B", 2, 0));
    type.addPolicy(policy("A", 2, 1));
    type.addPolicy(policy("A", 255, 1));
}

} // namespace

class tst_XMLAlarmType : public QObject
{
    Q_OBJECT

private slots:
    void selectors_data();
    void selectors();
    void walksAndLocalAccess();
    void deviceDeletionRemovesEveryPolicyOfTheCamera();
    void actionsAndEmptiness();
};

void tst_XMLAlarmType::selectors_data()
{
    QTest::addColumn<QByteArray>("camera");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("afterDelete");
    QTest::addColumn<QString>("afterUpdate");

    // Two wildcards do not mean every policy of the camera: only A/2/0 goes, while A/2/1 and
    // A/255/1 stay.
    QTest::newRow("both -1: the first of the camera") << QByteArray("A") << -1 << -1 << 0
        << "B/2/0/10 A/2/1/10 A/255/1/10" << "N/7/9/99 B/2/0/10 A/2/1/10 A/255/1/10";
    // A window other than -1 selects by window alone. Action 0 is passed, yet A/2/1 goes together
    // with A/2/0, and A/255/1 stays because its window differs.
    QTest::newRow("window 2 whatever the action") << QByteArray("A") << 2 << 0 << 0
        << "B/2/0/10 A/255/1/10" << "N/7/9/99 B/2/0/10 N/7/9/99 A/255/1/10";
    // With the window at -1 the action decides, so both record policies of A are hit although
    // their windows are 2 and 255.
    QTest::newRow("window -1, action 1: every record policy") << QByteArray("A") << -1 << 1 << 0
        << "A/2/0/10 B/2/0/10" << "A/2/0/10 B/2/0/10 N/7/9/99 N/7/9/99";
    QTest::newRow("window 3: none") << QByteArray("A") << 3 << 0 << -1
        << "A/2/0/10 B/2/0/10 A/2/1/10 A/255/1/10" << "A/2/0/10 B/2/0/10 A/2/1/10 A/255/1/10";
    QTest::newRow("action 1 of a camera without one") << QByteArray("B") << -1 << 1 << -1
        << "A/2/0/10 B/2/0/10 A/2/1/10 A/255/1/10" << "A/2/0/10 B/2/0/10 A/2/1/10 A/255/1/10";
    QTest::newRow("unknown camera") << QByteArray("C") << -1 << -1 << -1
        << "A/2/0/10 B/2/0/10 A/2/1/10 A/255/1/10" << "A/2/0/10 B/2/0/10 A/2/1/10 A/255/1/10";
}

void tst_XMLAlarmType::selectors()
{
    QFETCH(QByteArray, camera);
    QFETCH(int, window);
    QFETCH(int, action);
    QFETCH(int, result);
    QFETCH(QString, afterDelete);
    QFETCH(QString, afterUpdate);

    XMLAlarmType deleted(3);
    fill(deleted);
    QCOMPARE(deleted.delPolicy(camera.constData(), window, action), result);
    QCOMPARE(describe(deleted), afterDelete);

    XMLAlarmType updated(3);
    fill(updated);
    // The replacement differs from the filled policies in all four printed fields, so one that was
    // not taken over would show. It must also land in the place of the policy it replaces.
    QCOMPARE(updated.updatePolicy(camera.constData(), policy("N", 7, 9, 99), window, action), result);
    QCOMPARE(describe(updated), afterUpdate);
}

void tst_XMLAlarmType::walksAndLocalAccess()
{
    XMLAlarmType type(1);
    XMLAlarmPolicy out;
    QCOMPARE(type.firstPolicy(out), -1);
    QCOMPARE(type.nextPolicy(out), -1);
    QVERIFY(!type.policyAt(0));

    fill(type);
    QCOMPARE(type.nextPolicy(out), -1); // the position starts at the end
    QStringList walked;
    // The walk ends at the first nonzero result, and one more nextPolicy must still answer -1
    // instead of starting over.
    for (int r = type.firstPolicy(out); r == 0; r = type.nextPolicy(out))
        walked << QString::fromUtf8(out.cameraId);
    QCOMPARE(walked.join(QLatin1Char(',')), QStringLiteral("A,B,A,A"));
    QCOMPARE(type.nextPolicy(out), -1);

    // Copying, cloning and look-ups leave a walk in progress where it was.
    QCOMPARE(type.firstPolicy(out), 0);
    // Two steps put the walk on B, the second policy, so the next step after the copies and
    // look-ups has to yield A/2/1.
    QCOMPARE(type.nextPolicy(out), 0);
    std::unique_ptr<XMLAlarmType> clone(type.clone());
    XMLAlarmType copy(9);
    QCOMPARE(copy.copy(&type), 0);
    QVERIFY(type.isPolicyExist("B"));
    QCOMPARE(type.getPolicy("A", out), 0);
    QCOMPARE(type.nextPolicy(out), 0);
    QCOMPARE(QByteArray(out.cameraId), QByteArray("A"));
    QCOMPARE(out.action, 1u); // the third policy
    QCOMPARE(describe(*clone), describe(type));
    // The target was built with type 9, so a 1 here shows that copy takes over the type value as
    // well as the policies.
    QCOMPARE(copy.type, uint8_t(1));
    QCOMPARE(copy.nextPolicy(out), -1); // a copy starts a fresh walk
    // Copying an object onto itself must succeed and keep the list; emptying the target before
    // reading the source would lose all four policies.
    QCOMPARE(type.copy(&type), 0);
    QCOMPARE(describe(type), QStringLiteral("A/2/0/10 B/2/0/10 A/2/1/10 A/255/1/10"));

    // A camera id longer than the field matches nothing.
    const QByteArray longId(40, '1');
    // The id is stored cut to 31 characters, so a look-up with all 40 fails while one with the
    // first 31 succeeds.
    type.addPolicy(policy(longId.constData(), 0, 0));
    QVERIFY(!type.isPolicyExist(longId.constData()));
    QVERIFY(type.isPolicyExist(longId.left(31).constData()));
}

void tst_XMLAlarmType::deviceDeletionRemovesEveryPolicyOfTheCamera()
{
    XMLAlarmType type(2);
    fill(type);
    // The result is the number of policies removed, so a camera without any gives 0 here, where
    // delPolicy gives -1.
    QCOMPARE(type.delAllPolicies("A"), 3);
    QCOMPARE(describe(type), QStringLiteral("B/2/0/10"));
    QCOMPARE(type.delAllPolicies("A"), 0);
}

void tst_XMLAlarmType::actionsAndEmptiness()
{
    XMLAlarmType type(4);
    QVERIFY(type.isEmpty());
    CXMLAlarmAction action;
    action.setCameraId("A");
    action.autoFlag = 1;
    QCOMPARE(type.addAction(action), 0);
    // A second action for the same camera is accepted, which leaves two equal entries for the
    // steps below.
    QCOMPARE(type.addAction(action), 0);
    QVERIFY(!type.isEmpty());
    CXMLAlarmAction out;
    QCOMPARE(type.firstAction(out), 0);
    QCOMPARE(type.nextAction(out), 0);
    QCOMPARE(type.nextAction(out), -1);
    CXMLAlarmAction changed = action;
    changed.stay = 30;
    // Only the first match is changed: entry 0 gets 30, and entry 1 keeps 10, the stay a new
    // action has when nothing sets it.
    QCOMPARE(type.updateAction("A", changed), 0);
    QCOMPARE(type.actionAt(0)->stay, uint16_t(30));
    QCOMPARE(type.actionAt(1)->stay, uint16_t(10));
    QCOMPARE(type.updateAction("Z", changed), -1);
    QCOMPARE(type.delAction("A"), 0);
    QCOMPARE(type.actionCount(), 1);
    QCOMPARE(type.delAllActions("A"), 1);
    QCOMPARE(type.delAction("A"), -1);
    QVERIFY(type.isEmpty());
    // No policy or action is left at this point, so the sound file alone has to make the type
    // count as non-empty.
    type.setSoundFile("x.wav");
    QVERIFY(!type.isEmpty());
    type.setSoundFile("");
    type.popVideo = 1;
    QVERIFY(!type.isEmpty());
}

QTEST_GUILESS_MAIN(tst_XMLAlarmType)
#include "tst_XMLAlarmType.moc"
