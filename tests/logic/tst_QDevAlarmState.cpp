/*
 * Checks how QDevAlarmState turns the raw body of a device message into stored source states and
 * into QAlarmInfo records for alarms that begin. A Device bundles title, id, counts, name tables
 * and one state; its send() passes a body to UpdateDeviceAlarmInfo and hands back the records of
 * that call. The state lives on between calls, so a test sends several bodies to one Device to
 * observe a change and makes a new Device where earlier messages must not count. Functions ending
 * in _data supply the rows that the test of the same name fetches.
 */
#include "QDevAlarmState.h"

#include "QDevAlarmChannelInfo.h"
#include "QDevChannelInfo.h"

#include <QDateTime>
#include <QTest>
#include <QtEndian>

namespace {

using Bytes = QByteArray;

// Takes ints so that callers can list plain numbers; each is cut to one byte, and its position in
// the list is the source index it stands for in a per-source body.
Bytes bytes(std::initializer_list<int> values)
{
    Bytes b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Builds the body of a command that carries one 32-bit number, low byte first on any host: word(5)
// gives 05 00 00 00.
Bytes word(quint32 value)
{
    Bytes b(4, '\0');
    qToLittleEndian(value, b.data());
    return b;
}

// A device as the alarm update sees it.
struct Device
{
    QString title = QStringLiteral("Hall");
    quint32 id = 1001;
    int channels = 4;
    int inputs = 4;
    // Both tables have their full size whatever the counts above say, so a test can raise channels
    // to 256 or inputs to 128 without touching them.
    QDevChannelInfo chn[256];
    QDevAlarmChannelInfo in[128];
    QDevAlarmState state;

    // The list starts empty on each call, so what comes back belongs to this message alone, while
    // state keeps what the message stored.
    QVector<QAlarmInfo> send(quint32 command, const Bytes& body)
    {
        QVector<QAlarmInfo> alarms;
        state.UpdateDeviceAlarmInfo(title, id, channels, chn, inputs, in, command,
                                    reinterpret_cast<const unsigned char*>(body.constData()),
                                    quint32(body.size()), alarms);
        return alarms;
    }
};

// Keeps the order of the records, so a comparison with a list checks their order as well as their
// number.
QList<int> channelsOf(const QVector<QAlarmInfo>& alarms)
{
    QList<int> out;
    for (const QAlarmInfo& a : alarms)
        out << a.nChannelNo;
    return out;
}

// Lays out the combined body: channel count at 0, input count at 4, then three 16-byte fields for
// inputs at 8, motion at 24 and loss at 40, which makes 8 + 3 * 16 = 56 bytes. A field given
// shorter than 16 bytes, or empty, leaves zeros behind it. One longer than 16 would run into the
// next field.
Bytes combined(qint32 channels, qint32 inputs, const Bytes& in, const Bytes& motion, const Bytes& loss)
{
    Bytes b(56, '\0');
    qToLittleEndian(channels, b.data());
    qToLittleEndian(inputs, b.data() + 4);
    b.replace(8, in.size(), in);
    b.replace(24, motion.size(), motion);
    b.replace(40, loss.size(), loss);
    return b;
}

} // namespace

class tst_QDevAlarmState : public QObject
{
    Q_OBJECT

private slots:
    void beginsOnlyFromZeroToOne();
    void otherStatesMustReturnToZero();
    void perSourceCommands_data();
    void perSourceCommands();
    void readsNoFurtherThanCountOrBody();
    void combinedLayoutAndOrder();
    void combinedBoundsByReportedCountsAndLength();
    void diskErrorMask();
    void diskFull_data();
    void diskFull();
    void recordFields();
    void shortBodiesChangeNothing_data();
    void shortBodiesChangeNothing();
    void unnamedSourcesAndNamedOnes();
    void zeroStateReportsActiveAlarmsAnew();
};

void tst_QDevAlarmState::beginsOnlyFromZeroToOne()
{
    Device dev;
    QCOMPARE(channelsOf(dev.send(QDevAlarmState::CmdMotionDetect, bytes({0, 1, 0, 1}))), (QList<int>{1, 3}));
    QVERIFY(dev.send(QDevAlarmState::CmdMotionDetect, bytes({0, 1, 0, 1})).isEmpty());
    // Channel 1 falls back to 0, which is stored but gives no record; channel 3 stays at 1 and is
    // not reported again.
    QVERIFY(dev.send(QDevAlarmState::CmdMotionDetect, bytes({0, 0, 0, 1})).isEmpty());
    // Only channel 1 went from 0 to 1 since the last message, so it alone is reported although
    // channel 3 is active too.
    QCOMPARE(channelsOf(dev.send(QDevAlarmState::CmdMotionDetect, bytes({0, 1, 0, 1}))), QList<int>{1});
    QCOMPARE(dev.state.nMotionState[1], 1);
    QCOMPARE(dev.state.nMotionState[2], 0);
}

void tst_QDevAlarmState::otherStatesMustReturnToZero()
{
    Device dev;
    // A 2 is stored but does not count as a beginning alarm. The step from 2 to 1 that follows is
    // silent as well, because the state before it was not 0.
    QVERIFY(dev.send(QDevAlarmState::CmdVideoLoss, bytes({2})).isEmpty());
    QCOMPARE(dev.state.nVideoLostState[0], 2);
    QVERIFY(dev.send(QDevAlarmState::CmdVideoLoss, bytes({1})).isEmpty());
    QVERIFY(dev.send(QDevAlarmState::CmdVideoLoss, bytes({0})).isEmpty());
    // With a 0 in between, the same 1 now counts as a beginning.
    QCOMPARE(dev.send(QDevAlarmState::CmdVideoLoss, bytes({1})).size(), 1);
    QCOMPARE(dev.state.nVideoLostState[0], 1);
}

void tst_QDevAlarmState::perSourceCommands_data()
{
    QTest::addColumn<quint32>("command");
    QTest::addColumn<quint32>("recordCode");
    QTest::addColumn<int>("field"); // which array the command writes
    QTest::addColumn<QString>("text");
    // The order must match the arrays[] list in perSourceCommands(), which uses these values as
    // indexes.
    enum { In, Motion, Loss, Mask, Sound, DiskErr, Encoder };
    // 0x1101 and 0x1104 are reported under another code, 0x2104 and 0x2105, and fill the same
    // arrays as those commands. The other rows keep their own code in the record.
    QTest::newRow("0x1101") << 0x1101u << 0x2104u << int(Mask) << "[Hall][Channel2] Camera Mask";
    QTest::newRow("0x1104") << 0x1104u << 0x2105u << int(Sound) << "[Hall][Channel2] Sound Detect";
    QTest::newRow("0x2101") << 0x2101u << 0x2101u << int(In) << "[Hall][AlarmChannel2] External Alarm";
    QTest::newRow("0x2102") << 0x2102u << 0x2102u << int(Motion) << "[Hall][Channel2] Motion Detect";
    QTest::newRow("0x2103") << 0x2103u << 0x2103u << int(Loss) << "[Hall][Channel2] Video Loss";
    QTest::newRow("0x2104") << 0x2104u << 0x2104u << int(Mask) << "[Hall][Channel2] Camera Mask";
    QTest::newRow("0x2105") << 0x2105u << 0x2105u << int(Sound) << "[Hall][Channel2] Sound Detect";
    QTest::newRow("0x2107") << 0x2107u << 0x2107u << int(DiskErr) << "[Hall][Disk:2] Disk Error";
    QTest::newRow("0x210A") << 0x210Au << 0x210Au << int(Encoder) << "[Hall][Channel2] Encoder Alarm";
}

void tst_QDevAlarmState::perSourceCommands()
{
    QFETCH(quint32, command);
    QFETCH(quint32, recordCode);
    QFETCH(int, field);
    QFETCH(QString, text);
    Device dev;
    // Source 0 is idle, source 1 begins and source 3's place is not sent; the third byte, 3,
    // belongs to source 2 and is stored without a record. The text counts from 1, so index 1 reads
    // as Channel2 or Disk:2.
    const QVector<QAlarmInfo> alarms = dev.send(command, bytes({0, 1, 3}));
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(alarms[0].nAlarmCmd, recordCode);
    QCOMPARE(alarms[0].nChannelNo, 1);
    QCOMPARE(alarms[0].strAlarmText, text);

    const qint32* arrays[] = {dev.state.nAlarmInState, dev.state.nMotionState, dev.state.nVideoLostState,
                              dev.state.nCameraMaskState, dev.state.nSoundState, dev.state.nDiskErrState,
                              dev.state.nEncoderState};
    // Looks at all seven arrays, so a command that also wrote into a neighbour's array would fail
    // here.
    for (int a = 0; a < 7; ++a) {
        const bool written = a == field;
        QCOMPARE(arrays[a][1], written ? 1 : 0);
        QCOMPARE(arrays[a][2], written ? 3 : 0); // stored as it came
    }
    QCOMPARE(dev.state.nDiskFullState[0], 0);
}

void tst_QDevAlarmState::readsNoFurtherThanCountOrBody()
{
    Device dev;
    // Longer than the channel count: channels 4 and 5 are not read.
    QCOMPARE(channelsOf(dev.send(QDevAlarmState::CmdMotionDetect, bytes({0, 0, 0, 1, 1, 1}))), QList<int>{3});
    QCOMPARE(dev.state.nMotionState[4], 0);
    // Shorter than the channel count: only what the body holds is updated.
    QVERIFY(dev.send(QDevAlarmState::CmdMotionDetect, bytes({1, 0})).size() == 1);
    // The two-byte body reaches channels 0 and 1 only. Channel 0 begins and gives the single
    // record, while channel 3 keeps the 1 from the message before.
    QCOMPARE(dev.state.nMotionState[0], 1);
    QCOMPARE(dev.state.nMotionState[3], 1); // left as it was

    // Counts past the tables are bounded by them.
    Device big;
    big.channels = 100000;
    big.inputs = 100000;
    // The body holds 300 active sources and the counts are far larger, so the number of records
    // shows the table size that stopped the walk: 256 channels, 128 inputs, 32 disks.
    QCOMPARE(big.send(QDevAlarmState::CmdSoundDetect, Bytes(300, '\1')).size(), 256);
    QCOMPARE(big.send(QDevAlarmState::CmdExternalAlarm, Bytes(300, '\1')).size(), 128);
    QCOMPARE(big.send(QDevAlarmState::CmdDiskError, Bytes(300, '\1')).size(), 32);
    Device negative;
    // A negative count has to read as none; taken as unsigned it would become a huge limit.
    negative.channels = -3;
    QVERIFY(negative.send(QDevAlarmState::CmdSoundDetect, Bytes(4, '\1')).isEmpty());
}

void tst_QDevAlarmState::combinedLayoutAndOrder()
{
    Device dev;
    // The message reports 16 of each below, so the device's own smaller counts, 8 and 4, are the
    // limits at work here.
    dev.channels = 8;
    dev.inputs = 4;
    Bytes in(16, '\0'), motion(16, '\0'), loss(16, '\0');
    in[1] = 1;
    in[3] = 1;
    in[4] = 1; // past the device's inputs
    motion[0] = 1;
    motion[7] = 1;
    motion[8] = 1; // past the device's channels
    loss[0] = 1;
    loss[5] = 1;
    const QVector<QAlarmInfo> alarms = dev.send(QDevAlarmState::CmdCombinedState, combined(16, 16, in, motion, loss));

    QStringList got;
    for (const QAlarmInfo& a : alarms)
        got << QStringLiteral("%1:%2").arg(a.nAlarmCmd, 0, 16).arg(a.nChannelNo);
    // Inputs come first, then the channels one by one with motion before loss. That is why loss of
    // channel 5 stands before motion of channel 7.
    QCOMPARE(got, (QStringList{"2101:1", "2101:3", "2102:0", "2103:0", "2103:5", "2102:7"}));
    QCOMPARE(dev.state.nAlarmInState[4], 0);
    QCOMPARE(dev.state.nMotionState[8], 0);
    // An input's source id has 1000 added to keep it apart from channels: input 1 gives 10011001,
    // channel 0 gives 10010000.
    QCOMPARE(alarms[0].nSourceId, 1001u * 10000 + 1000 + 1);
    QCOMPARE(alarms[2].nSourceId, 1001u * 10000);
    QCOMPARE(alarms[0].strAlarmText, QStringLiteral("[Hall][AlarmChannel2] External Alarm"));
}

void tst_QDevAlarmState::combinedBoundsByReportedCountsAndLength()
{
    Device dev;
    dev.channels = 16;
    dev.inputs = 16;
    const Bytes all(16, '\1');
    // The reported counts limit the walk, a negative count reads nothing.
    QCOMPARE(dev.send(QDevAlarmState::CmdCombinedState, combined(2, -1, all, all, all)).size(), 4);
    QCOMPARE(dev.state.nAlarmInState[0], 0);
    QCOMPARE(dev.state.nMotionState[2], 0);

    // Counts beyond 16 stay within the 16-byte fields.
    Device wide;
    wide.channels = 256;
    wide.inputs = 128;
    // 16 inputs plus 16 channels with motion and loss each make 48.
    QCOMPARE(wide.send(QDevAlarmState::CmdCombinedState, combined(200, 200, all, all, all)).size(), 48);
    // Motion byte 16 would lie at offset 24 + 16 = 40, the first loss byte, which is 1 here.
    // Reading past the field would therefore show up as a 1.
    QCOMPARE(wide.state.nMotionState[16], 0);

    // A body cut inside the video-loss field: motion of channel 5 is read, its loss is not.
    Device cut;
    cut.channels = 16;
    cut.inputs = 0;
    // 43 bytes hold the whole motion field but only the loss bytes of channels 0 to 2, hence 16 +
    // 3 records.
    const Bytes body = combined(16, 0, Bytes(), all, all).left(40 + 3);
    const QVector<QAlarmInfo> alarms = cut.send(QDevAlarmState::CmdCombinedState, body);
    QCOMPARE(alarms.size(), 16 + 3);
    QCOMPARE(cut.state.nMotionState[15], 1);
    QCOMPARE(cut.state.nVideoLostState[2], 1);
    QCOMPARE(cut.state.nVideoLostState[3], 0);
}

void tst_QDevAlarmState::diskErrorMask()
{
    Device dev;
    // Each bit stands for one disk: 5 has bits 0 and 2 set, so disks 0 and 2 begin and the texts
    // name them 1 and 3.
    QVector<QAlarmInfo> alarms = dev.send(QDevAlarmState::CmdDiskErrorMask, word(5));
    QCOMPARE(channelsOf(alarms), (QList<int>{0, 2}));
    QCOMPARE(alarms[0].strAlarmText, QStringLiteral("[Hall][Disk:1] Disk Error"));
    QCOMPARE(alarms[1].strAlarmText, QStringLiteral("[Hall][Disk:3] Disk Error"));
    QCOMPARE(alarms[1].nAlarmCmd, 0x2107u);
    // The source id is that of the device without the disk index, so the disk can only be told
    // from nChannelNo and the text.
    QCOMPARE(alarms[1].nSourceId, 1001u * 10000);

    // A clear bit counts as state 0: disk 0 ends without a record and disk 2 merely goes on.
    QVERIFY(dev.send(QDevAlarmState::CmdDiskErrorMask, word(4)).isEmpty());
    QCOMPARE(dev.state.nDiskErrState[0], 0);
    QCOMPARE(dev.state.nDiskErrState[2], 1);

    // Disk 0 begins again after its end, and bit 31 proves that the top bit of the word is read as
    // a disk too.
    QCOMPARE(channelsOf(dev.send(QDevAlarmState::CmdDiskErrorMask, word(0x80000001u))), (QList<int>{0, 31}));
}

void tst_QDevAlarmState::diskFull_data()
{
    QTest::addColumn<quint32>("command");
    QTest::addColumn<QByteArray>("body");
    // The older form is a four-byte word and the other a single byte; both must lead to the same
    // record with code 0x2106.
    QTest::newRow("0x1102 word") << 0x1102u << word(1);
    QTest::newRow("0x2106 byte") << 0x2106u << bytes({1});
}

void tst_QDevAlarmState::diskFull()
{
    QFETCH(quint32, command);
    QFETCH(QByteArray, body);
    Device dev;
    const QVector<QAlarmInfo> alarms = dev.send(command, body);
    QCOMPARE(alarms.size(), 1);
    QCOMPARE(alarms[0].nAlarmCmd, 0x2106u);
    QCOMPARE(alarms[0].nChannelNo, 0);
    QCOMPARE(alarms[0].nSourceId, 1001u * 10000);
    QCOMPARE(alarms[0].strAlarmText, QStringLiteral("[Hall]:Disk Full"));
    // The state outlasts the call, so repeating the message while the disk is still full gives no
    // second record.
    QVERIFY(dev.send(command, body).isEmpty());
}

void tst_QDevAlarmState::recordFields()
{
    Device dev;
    // The exact second of the update is unknown to the test, so the clock is read before and after
    // and the record's time must lie between them.
    const quint32 before = quint32(QDateTime::currentSecsSinceEpoch());
    const QVector<QAlarmInfo> alarms = dev.send(QDevAlarmState::CmdCameraMask, bytes({1, 1}));
    const quint32 after = quint32(QDateTime::currentSecsSinceEpoch());
    QCOMPARE(alarms.size(), 2);
    for (const QAlarmInfo& a : alarms) {
        QCOMPARE(a.nSeqNo, 0);
        QCOMPARE(a.nDevId, 1001u);
        QCOMPARE(a.nAlarmState, 1);
        QCOMPARE(a.nSourceId, 1001u * 10000 + quint32(a.nChannelNo));
        QVERIFY(a.nAlarmTime >= before && a.nAlarmTime <= after);
    }
    // Records of one message share one time.
    QCOMPARE(alarms[0].nAlarmTime, alarms[1].nAlarmTime);
}

void tst_QDevAlarmState::shortBodiesChangeNothing_data()
{
    QTest::addColumn<quint32>("command");
    QTest::addColumn<QByteArray>("body");
    // With an empty body none of these has a source to read, even though the device has channels
    // and inputs.
    const quint32 perSource[] = {0x1101, 0x1104, 0x2101, 0x2102, 0x2103, 0x2104, 0x2105, 0x2106, 0x2107, 0x210A};
    for (quint32 c : perSource)
        QTest::addRow("0x%x empty", c) << c << Bytes();
    // One byte short of the two counts, so not even the header can be read.
    QTest::newRow("0x1100 7 bytes") << 0x1100u << combined(4, 4, Bytes(16, '\1'), Bytes(), Bytes()).left(7);
    // The counts announce four channels and inputs but no state bytes follow.
    QTest::newRow("0x1100 header only") << 0x1100u << combined(4, 4, Bytes(), Bytes(), Bytes()).left(8);
    QTest::newRow("0x1102 3 bytes") << 0x1102u << word(1).left(3);
    QTest::newRow("0x1103 3 bytes") << 0x1103u << word(7).left(3);
    // These rows have plenty of bytes, all 1; the command itself is what must leave the state
    // alone and give no record.
    QTest::newRow("0x2108") << 0x2108u << Bytes(64, '\1');
    QTest::newRow("0x2109") << 0x2109u << Bytes(64, '\1');
    QTest::newRow("0x210F") << 0x210Fu << Bytes(64, '\1');
    QTest::newRow("unknown") << 0x9999u << Bytes(64, '\1');
}

void tst_QDevAlarmState::shortBodiesChangeNothing()
{
    QFETCH(quint32, command);
    QFETCH(QByteArray, body);
    Device dev;
    // Comparing the whole object byte by byte catches a write to any of its arrays, without naming
    // them.
    const QDevAlarmState before = dev.state;
    QVERIFY(dev.send(command, body).isEmpty());
    QVERIFY(std::memcmp(&before, &dev.state, sizeof before) == 0);

    // A null body with a length changes nothing either.
    QVector<QAlarmInfo> alarms;
    // Goes past send(), since constData() of a QByteArray does not return null even when the array
    // is empty.
    dev.state.UpdateDeviceAlarmInfo(dev.title, dev.id, dev.channels, dev.chn, dev.inputs, dev.in, command,
                                    nullptr, 64, alarms);
    QVERIFY(alarms.isEmpty());
    QVERIFY(std::memcmp(&before, &dev.state, sizeof before) == 0);
}

void tst_QDevAlarmState::unnamedSourcesAndNamedOnes()
{
    Device dev;
    // Title and names contain %1 and %2 on purpose. If they were put in by one arg() call after
    // another, a later call would replace the marks inside the names and garble the text.
    dev.title = QStringLiteral("%2 [Gate]");
    dev.chn[0].strName = QStringLiteral("Door");
    dev.in[2].strName = QStringLiteral("Contact %1");
    QVector<QAlarmInfo> alarms = dev.send(QDevAlarmState::CmdMotionDetect, bytes({1, 0, 1}));
    QCOMPARE(alarms[0].strAlarmText, QStringLiteral("[%2 [Gate]][Door] Motion Detect"));
    QCOMPARE(alarms[1].strAlarmText, QStringLiteral("[%2 [Gate]][Channel3] Motion Detect"));
    alarms = dev.send(QDevAlarmState::CmdExternalAlarm, bytes({1, 0, 1}));
    QCOMPARE(alarms[0].strAlarmText, QStringLiteral("[%2 [Gate]][AlarmChannel1] External Alarm"));
    QCOMPARE(alarms[1].strAlarmText, QStringLiteral("[%2 [Gate]][Contact %1] External Alarm"));

    // Without tables every source is unnamed.
    QDevAlarmState state;
    // Without the clear, value(0) could show a record of the earlier calls. For an empty list
    // value(0) gives a default record, so the comparison fails instead of stopping the program.
    alarms.clear();
    const unsigned char on = 1;
    state.UpdateDeviceAlarmInfo(QStringLiteral("Hall"), 1001, 1, nullptr, 0, nullptr, QDevAlarmState::CmdMotionDetect,
                                &on, 1, alarms);
    QCOMPARE(alarms.value(0).strAlarmText, QStringLiteral("[Hall][Channel1] Motion Detect"));
}

void tst_QDevAlarmState::zeroStateReportsActiveAlarmsAnew()
{
    Device dev;
    QCOMPARE(dev.send(QDevAlarmState::CmdMotionDetect, bytes({1})).size(), 1);
    QCOMPARE(dev.send(QDevAlarmState::CmdDiskErrorMask, word(1)).size(), 1);
    // Once the states are 0 again, an alarm that was active all along looks like a new one and the
    // last send reports it.
    dev.state.ZeroState();
    for (qint32 v : dev.state.nMotionState)
        QCOMPARE(v, 0);
    QCOMPARE(dev.state.nDiskErrState[0], 0);
    QCOMPARE(dev.send(QDevAlarmState::CmdMotionDetect, bytes({1})).size(), 1);
}

QTEST_APPLESS_MAIN(tst_QDevAlarmState)
#include "tst_QDevAlarmState.moc"
