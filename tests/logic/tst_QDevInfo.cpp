/*
 * Checks the device record QDevInfo: its defaults, copying, the reset of its run state, the merge
 * of edited fields and the arithmetic of its source ids. The record mixes settings a user edits
 * with values that belong to a running login, such as handle, last error and capabilities.
 * SetDefaultState() and CopyEditedFields() each touch only part of it, so their tests fill both
 * kinds of field first and then check what changed and what stayed. Each test works on records of
 * its own and shares nothing with the others.
 */
#include "QDevInfo.h"

#include <QDateTime>
#include <QTest>

#include <cstring>

class tst_QDevInfo : public QObject
{
    Q_OBJECT

private slots:
    void newRecordHasDefaults();
    void copyIsIndependent();
    void setDefaultStateResetsRunStateOnly();
    void copyEditedFieldsKeepsRunStateAndIds_data();
    void copyEditedFieldsKeepsRunStateAndIds();
    void idFormulas_data();
    void idFormulas();
};

void tst_QDevInfo::newRecordHasDefaults()
{
    const QDevInfo dev;
    QCOMPARE(dev.nPort, quint16(37777));
    QCOMPARE(dev.nDevId, 0u);
    QCOMPARE(dev.nChannelNum, 0);
    QCOMPARE(dev.nAlarmInNum, 0);
    QCOMPARE(dev.nAlarmOutNum, 0);
    QCOMPARE(dev.nLoginState, 0);
    QCOMPARE(dev.lLoginHandle, 0);
    QVERIFY(dev.strTitle.isEmpty());
    // These are char arrays, so a zero in the first place is what makes them empty strings.
    for (const char* field : {dev.szIp, dev.szDevType, dev.szUser, dev.szPassword, dev.szCardSn})
        QCOMPARE(field[0], '\0');
    for (const QDevChannelInfo& c : dev.channelInfo)
        QVERIFY(c.nChannelId == 0 && c.nStreamCaps == 0 && c.strName.isEmpty());
    for (const QDevAlarmChannelInfo& a : dev.alarmOutInfo)
        QVERIFY(a.nAlarmChnId == 0 && a.byState == 0);
    // This only shows that the state equals a default one; the loop after it checks that the
    // default really is 0 for one of the arrays.
    const QDevAlarmState zero;
    QVERIFY(std::memcmp(&dev.alarmState, &zero, sizeof zero) == 0);
    for (qint32 v : dev.alarmState.nEncoderState)
        QCOMPARE(v, 0);
}

void tst_QDevInfo::copyIsIndependent()
{
    QDevInfo dev;
    dev.strTitle = QStringLiteral("Hall");
    dev.nChannelNum = 2;
    dev.channelInfo[1].strName = QStringLiteral("Back");
    dev.alarmState.nMotionState[1] = 1;
    std::strcpy(dev.szIp, "10.1.2.3");

    // The copy is changed in one field of each kind: string, nested record, number array and char
    // array. A part shared between the two would alter the original as well.
    QDevInfo copy(dev);
    copy.strTitle = QStringLiteral("Other");
    copy.channelInfo[1].strName = QStringLiteral("Changed");
    copy.alarmState.nMotionState[1] = 0;
    std::strcpy(copy.szIp, "1.1.1.1");

    QCOMPARE(dev.strTitle, QStringLiteral("Hall"));
    QCOMPARE(dev.channelInfo[1].strName, QStringLiteral("Back"));
    QCOMPARE(dev.alarmState.nMotionState[1], 1);
    QCOMPARE(QByteArray(dev.szIp), QByteArray("10.1.2.3"));

    // Assignment is a separate operation from the copy constructor above and has to carry the
    // nested arrays too.
    QDevInfo assigned;
    assigned = dev;
    QCOMPARE(assigned.channelInfo[1].strName, QStringLiteral("Back"));
    QCOMPARE(assigned.alarmState.nMotionState[1], 1);
}

void tst_QDevInfo::setDefaultStateResetsRunStateOnly()
{
    QDevInfo dev;
    dev.strTitle = QStringLiteral("Hall");
    std::strcpy(dev.szIp, "192.0.2.7");
    dev.nDevId = 1001;
    // All 256 channels are filled, so a reset that stopped before the end of the table would leave
    // a 6 in nStreamCaps.
    dev.nChannelNum = 256;
    for (int k = 0; k < 256; ++k) {
        dev.channelInfo[k].nChannelId = QDevInfo::ChannelId(1001, k);
        dev.channelInfo[k].strName = QString::number(k);
        dev.channelInfo[k].nStreamCaps = 6;
    }
    dev.nLoginState = 1;
    dev.lLoginHandle = 77;
    dev.nLastError = 3;
    dev.nCapsQueried = 1;
    dev.nLoginTime = 123;
    dev.alarmState.nDiskFullState[0] = 1;

    const quint32 before = quint32(QDateTime::currentSecsSinceEpoch());
    dev.SetDefaultState();
    const quint32 after = quint32(QDateTime::currentSecsSinceEpoch());

    QCOMPARE(dev.nLoginState, 0);
    QCOMPARE(dev.lLoginHandle, 0);
    QCOMPARE(dev.nLastError, 0u);
    QCOMPARE(dev.nCapsQueried, 0u);
    QCOMPARE(dev.nLoginTime, 0u);
    // This time is not cleared like nLoginTime but set to the moment of the reset, so it must lie
    // between the two clock readings.
    QVERIFY(dev.nStateTime >= before && dev.nStateTime <= after);
    for (int k = 0; k < 256; ++k) {
        // Within a channel only the capabilities are reset; id and name belong to the
        // configuration and stay.
        QCOMPARE(dev.channelInfo[k].nStreamCaps, 0u);
        QCOMPARE(dev.channelInfo[k].nChannelId, QDevInfo::ChannelId(1001, k));
        QCOMPARE(dev.channelInfo[k].strName, QString::number(k));
    }
    QCOMPARE(dev.strTitle, QStringLiteral("Hall"));
    QCOMPARE(QByteArray(dev.szIp), QByteArray("192.0.2.7"));
    QCOMPARE(dev.nChannelNum, 256);
    // Alarm states are not part of this reset, so an alarm that is active does not count as new
    // afterwards.
    QCOMPARE(dev.alarmState.nDiskFullState[0], 1);
}

void tst_QDevInfo::copyEditedFieldsKeepsRunStateAndIds_data()
{
    QTest::addColumn<int>("loginType");
    QTest::addColumn<QByteArray>("cardAfter");
    // The card number is taken over only for login type 2; with type 0 the one already in the
    // record stays, whatever the edited record holds.
    QTest::newRow("tcp keeps the card number") << 0 << QByteArray("OLDCARD");
    QTest::newRow("card type takes it") << 2 << QByteArray("NEWCARD");
}

void tst_QDevInfo::copyEditedFieldsKeepsRunStateAndIds()
{
    QFETCH(int, loginType);
    QFETCH(QByteArray, cardAfter);

    // The live and the edited record differ in the fields compared below, so each result tells
    // which of the two it came from.
    QDevInfo live;
    live.nDevId = 1003;
    live.strManufacturer = QStringLiteral("Maker");
    live.nLoginState = 1;
    live.lLoginHandle = 55;
    live.nLastError = 4;
    // The live record has more channels than the edited one, so the merge also has to bring the
    // count down from 4 to 2.
    live.nChannelNum = 4;
    for (int k = 0; k < 4; ++k) {
        live.channelInfo[k].nChannelId = QDevInfo::ChannelId(1003, k);
        live.channelInfo[k].nStreamCaps = 6;
    }
    live.alarmOutInfo[0].byState = 1;
    live.alarmState.nMotionState[0] = 1;
    std::strcpy(live.szCardSn, "OLDCARD");

    QDevInfo edited;
    // A different id, to show that the merge does not move the live record to another device.
    edited.nDevId = 1009;
    edited.strTitle = QStringLiteral("Gate");
    edited.strDesc = QStringLiteral("North");
    std::strcpy(edited.szIp, "10.0.0.9");
    std::strcpy(edited.szUser, "op");
    std::strcpy(edited.szPassword, "pw");
    std::strcpy(edited.szDevType, "NVR");
    std::strcpy(edited.szCardSn, "NEWCARD");
    edited.strModel = QStringLiteral("2th version protocol");
    edited.strManufacturer = QStringLiteral("Other");
    edited.nPort = 8000;
    edited.nLoginType = loginType;
    edited.nChannelNum = 2;
    edited.channelInfo[0].strName = QStringLiteral("Door");
    edited.channelInfo[1].strName = QStringLiteral("Yard");
    edited.nAlarmOutNum = 1;
    edited.alarmOutInfo[0].strName = QStringLiteral("Siren");

    live.CopyEditedFields(edited);

    QCOMPARE(live.strTitle, QStringLiteral("Gate"));
    QCOMPARE(live.strDesc, QStringLiteral("North"));
    QCOMPARE(QByteArray(live.szIp), QByteArray("10.0.0.9"));
    QCOMPARE(QByteArray(live.szUser), QByteArray("op"));
    QCOMPARE(QByteArray(live.szPassword), QByteArray("pw"));
    QCOMPARE(QByteArray(live.szDevType), QByteArray("NVR"));
    QCOMPARE(QByteArray(live.szCardSn), cardAfter);
    QCOMPARE(live.strModel, QStringLiteral("2th version protocol"));
    QCOMPARE(live.nPort, quint16(8000));
    QCOMPARE(live.nLoginType, loginType);
    QCOMPARE(live.nChannelNum, 2);
    QCOMPARE(live.channelInfo[1].strName, QStringLiteral("Yard"));
    QCOMPARE(live.nAlarmOutNum, 1);
    QCOMPARE(live.alarmOutInfo[0].strName, QStringLiteral("Siren"));
    // Run state, ids, capabilities and alarm states are the live record's own.
    QCOMPARE(live.nDevId, 1003u);
    QCOMPARE(live.strManufacturer, QStringLiteral("Maker"));
    QCOMPARE(live.nLoginState, 1);
    QCOMPARE(live.lLoginHandle, 55);
    QCOMPARE(live.nLastError, 4u);
    // Merging goes field by field inside a channel: channel 1 now has the edited name Yard, but
    // still the live id 10030001 and capabilities 6. Copying the whole channel record would set
    // both numbers to the edited record's 0.
    QCOMPARE(live.channelInfo[1].nChannelId, QDevInfo::ChannelId(1003, 1));
    QCOMPARE(live.channelInfo[1].nStreamCaps, 6u);
    // An alarm output is merged the same way, with its name from the edited record and its state
    // from the live one.
    QCOMPARE(live.alarmOutInfo[0].byState, quint8(1));
    QCOMPARE(live.alarmState.nMotionState[0], 1);
}

void tst_QDevInfo::idFormulas_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<quint32>("expected");
    QTest::addColumn<quint32>("inDevicePart");
    QTest::addColumn<quint32>("number");
    // An id is device * 10000 plus a part within the device: channels start at 0, inputs at 1000
    // and outputs at 4000. Input 5 of this device is 10171005.
    const quint32 d = 1017;
    QTest::newRow("channel 0") << QDevInfo::ChannelId(d, 0) << d * 10000 << 0u << 0u;
    QTest::newRow("channel 255") << QDevInfo::ChannelId(d, 255) << d * 10000 + 255 << 255u << 255u;
    QTest::newRow("alarm input 0") << QDevInfo::AlarmInId(d, 0) << d * 10000 + 1000 << 1000u << 0u;
    QTest::newRow("alarm input 5") << QDevInfo::AlarmInId(d, 5) << d * 10000 + 1005 << 1005u << 5u;
    QTest::newRow("alarm output 2") << QDevInfo::AlarmOutId(d, 2) << d * 10000 + 4002 << 4002u << 2u;
    QTest::newRow("alarm output 63") << QDevInfo::AlarmOutId(d, 63) << d * 10000 + 4063 << 4063u << 63u;
}

void tst_QDevInfo::idFormulas()
{
    QFETCH(quint32, id);
    QFETCH(quint32, expected);
    QFETCH(quint32, inDevicePart);
    QFETCH(quint32, number);
    QCOMPARE(id, expected);
    // Takes the id apart again: 10174063 belongs to device 1017, has 4063 as its part in the
    // device and 63 as its number. The thousands of that part tell the kind and are dropped from
    // the number.
    QCOMPARE(QDevInfo::DevIdOf(id), 1017u);
    QCOMPARE(QDevInfo::InDevicePartOf(id), inDevicePart);
    QCOMPARE(QDevInfo::NumberOf(id), number);
}

QTEST_APPLESS_MAIN(tst_QDevInfo)
#include "tst_QDevInfo.moc"
