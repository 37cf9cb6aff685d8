/*
 * Drives QDeviceManager against a fake SDK and checks channel renames, alarm output renames and
 * the ATM state query. Before a test, init clears the fake and builds a manager bound to a device
 * list file that does not exist yet. A test then usually registers one device through addDevice,
 * scripts the fake's answer and calls the manager. The outcome is compared from up to three sides:
 * the calls the fake recorded, the record in memory, and the file as a second manager reads it.
 * The fake's state is shared by the whole program, so answers must be scripted after init and
 * before the call under test.
 */
#include "QDeviceManager.h"

#include "FakeNetSdk.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>

#include <cstring>
#include <memory>

namespace Sdk = FakeNetSdk;

namespace {

// kLogin can be any non-zero number, because addDevice takes 0 to mean logged out; the tests
// expect it back as the first argument of the SDK calls.
constexpr quint32 kDev = 1001;
constexpr int32_t kLogin = 77;
constexpr int kNameBytes = 32;

// The 32-byte name table entry k of a CLIENT_SetupChannelName call.
QByteArray entryOf(const Sdk::Call& call, int k)
{
    // Copies the full width of the entry, zero bytes included, so a comparison also covers the
    // padding. Entry 19 starts at byte 19 * 32 = 608; the caller has to pick a k that lies within
    // the recorded data.
    return QByteArray(reinterpret_cast<const char*>(call.data.data()) + k * kNameBytes, kNameBytes);
}

QByteArray padded(const QByteArray& bytes)
{
    // Expects at most 32 bytes. "Gate" gets 28 zero bytes, and a name of exactly 32 bytes gets
    // none.
    return bytes + QByteArray(kNameBytes - bytes.size(), '\0');
}

// Builds the raw bytes of a device answer. The counts are passed apart from the texts, so a test
// can announce 5000 entries while supplying one. Texts are copied without a terminator: shorter
// ones end at the zeroes set beforehand, and one of 64 bytes fills its slot. The structure is
// large, hence the heap.
std::vector<uint8_t> atmAnswer(int32_t trades, int32_t abnormals, const std::vector<QByteArray>& tradeTexts,
                               const std::vector<QByteArray>& abnormalTexts)
{
    auto reply = std::make_unique<NET_ATM_TYPES>();
    std::memset(reply.get(), 0, sizeof *reply);
    reply->tradeTypeCount = trades;
    reply->abnormalCount = abnormals;
    for (size_t k = 0; k < tradeTexts.size(); ++k)
        std::memcpy(reply->tradeTypes[k], tradeTexts[k].constData(), size_t(tradeTexts[k].size()));
    for (size_t k = 0; k < abnormalTexts.size(); ++k)
        std::memcpy(reply->abnormalTypes[k], abnormalTexts[k].constData(), size_t(abnormalTexts[k].size()));
    const auto* bytes = reinterpret_cast<const uint8_t*>(reply.get());
    return std::vector<uint8_t>(bytes, bytes + sizeof *reply);
}

} // namespace

// Renames of channels and alarm outputs and the card-device state query, over the fake SDK.
class tst_QDeviceManagerChannels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QDeviceManager> m_devices;
    QString m_file;

    // A registered device with three channels and two alarm outputs, logged in unless login is 0.
    void addDevice(int32_t login, int channels = 3)
    {
        // The device is added first and read back before its run-time fields are filled in, so
        // that UpdateDevice gets the record as the registry holds it and not a half-filled one.
        QDevInfo dev;
        dev.nDevId = kDev;
        dev.strTitle = QStringLiteral("Lobby");
        QCOMPARE(m_devices->AddDevice(dev), 0);
        m_devices->GetDevice(kDev, dev);
        // State and handle are set together: login 77 gives state 1 and handle 77, while 0 clears
        // both.
        dev.nLoginState = login != 0 ? 1 : 0;
        dev.lLoginHandle = login;
        dev.nChannelNum = channels;
        for (int k = 0; k < channels; ++k) {
            dev.channelInfo[k].nChannelId = QDevInfo::ChannelId(kDev, k);
            dev.channelInfo[k].strName = QStringLiteral("Cam%1").arg(k);
        }
        dev.nAlarmOutNum = 2;
        for (int k = 0; k < 2; ++k) {
            dev.alarmOutInfo[k].nAlarmChnId = QDevInfo::AlarmOutId(kDev, k);
            dev.alarmOutInfo[k].strName = QStringLiteral("Siren%1").arg(k);
        }
        // Several tests expect no list file after a refused rename, so they depend on neither
        // AddDevice nor UpdateDevice writing it.
        m_devices->UpdateDevice(kDev, dev);
    }

    QDevInfo record()
    {
        QDevInfo dev;
        m_devices->GetDevice(kDev, dev);
        return dev;
    }

    // The record of the device as the device list file holds it now.
    QDevInfo stored()
    {
        // A separate manager does the reading, so names held in the memory of m_devices cannot
        // make a comparison pass.
        QDeviceManager reader;
        reader.LoadDeviceInfoFromXML(m_file);
        QDevInfo dev;
        reader.GetDevice(kDev, dev);
        return dev;
    }

private slots:
    void init()
    {
        // The fake keeps recorded calls and scripted results across tests; without the reset, the
        // call counts below would include those of earlier tests.
        Sdk::reset();
        m_file = TestSupport::freshScratchDir(QStringLiteral("data")) + QStringLiteral("/Device.xml");
        m_devices = std::make_unique<QDeviceManager>();
        m_devices->ReadDeviceInfo(m_file); // no file yet: the registry only remembers the path
    }

    // Destroys the manager while the fake still has this test's state, and not in the next init
    // after the reset.
    void cleanup() { m_devices.reset(); }

    void channelRenameReachesDeviceRecordAndFile()
    {
        addDevice(kLogin);
        QCOMPARE(m_devices->UpdateDevChnlNa(kDev, 1, QStringLiteral("Gate")), 0);

        const auto calls = Sdk::calls("CLIENT_SetupChannelName");
        QCOMPARE(calls.size(), size_t(1));
        // The table has at least 16 entries, so a device with three channels still gets 16 * 32 =
        // 512 bytes. The names of the other channels are sent along with the changed one.
        QCOMPARE(calls[0].args, (std::vector<int64_t>{kLogin, 16 * kNameBytes}));
        QCOMPARE(calls[0].data.size(), size_t(16 * kNameBytes));
        QCOMPARE(entryOf(calls[0], 0), padded("Cam0"));
        QCOMPARE(entryOf(calls[0], 1), padded("Gate"));
        QCOMPARE(entryOf(calls[0], 2), padded("Cam2"));
        for (int k = 3; k < 16; ++k)
            QCOMPARE(entryOf(calls[0], k), QByteArray(kNameBytes, '\0'));

        QCOMPARE(record().channelInfo[1].strName, QStringLiteral("Gate"));
        QCOMPARE(stored().channelInfo[1].strName, QStringLiteral("Gate"));
    }

    // Above 16 channels the table follows the channel count: 20 channels make 20 * 32 = 640 bytes,
    // and the last channel lands in entry 19.
    void nameTableGrowsWithTheChannels()
    {
        addDevice(kLogin, 20);
        QCOMPARE(m_devices->UpdateDevChnlNa(kDev, 19, QStringLiteral("Last")), 0);
        const auto call = Sdk::calls("CLIENT_SetupChannelName").at(0);
        QCOMPARE(call.args.at(1), int64_t(20 * kNameBytes));
        QCOMPARE(entryOf(call, 19), padded("Last"));
    }

    // The limit counts UTF-8 bytes, and the cut falls between whole characters. In the two-byte
    // row, 1 + 15 * 2 = 31 bytes fit, so one zero byte remains at the end of the entry.
    void nameCutForTheDevice_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("40 ASCII bytes: the first 32, no terminator")
            << QString(40, QLatin1Char('x')) << QByteArray(32, 'x');
        QTest::newRow("exactly 32 bytes") << QString(32, QLatin1Char('y')) << QByteArray(32, 'y');
        // "a" and twenty two-byte letters: the sixteenth letter would end at byte 33.
        QTest::newRow("multi-byte letter across the limit")
            << (QStringLiteral("a") + QString(20, QChar(0xE9)))
            << padded(QByteArray("a") + QString(15, QChar(0xE9)).toUtf8());
        // Eight four-byte characters fill 32 bytes; a ninth does not fit.
        QTest::newRow("characters outside the basic plane")
            << QString::fromUtf8(QByteArray(9, '\0').replace('\0', "\xF0\x9F\x93\xB7"))
            << QByteArray(8, '\0').replace('\0', "\xF0\x9F\x93\xB7");
    }

    void nameCutForTheDevice()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, entry);
        addDevice(kLogin);
        QCOMPARE(m_devices->UpdateDevChnlNa(kDev, 0, name), 0);
        QCOMPARE(entryOf(Sdk::calls("CLIENT_SetupChannelName").at(0), 0), entry);
        // The record and the file keep the whole name.
        QCOMPARE(record().channelInfo[0].strName, name);
        QCOMPARE(stored().channelInfo[0].strName, name);
    }

    // The login is checked before the channel number. A bad channel on a logged-in device returns
    // -2 and leaves the file alone; the -1 results still write the list, with the old name in it.
    void failedChannelRename_data()
    {
        QTest::addColumn<int32_t>("login");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int64_t>("deviceAnswer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("asksDevice");
        QTest::addColumn<bool>("fileWritten");
        // QtTest requires each value to have the exact type of its column, hence the int64_t
        // casts.
        QTest::newRow("channel equal to the count") << kLogin << 3 << int64_t(1) << -2 << false << false;
        QTest::newRow("negative channel") << kLogin << -1 << int64_t(1) << -2 << false << false;
        QTest::newRow("not logged in") << 0 << 1 << int64_t(1) << -1 << false << true;
        // Both conditions fail here, and -1 instead of -2 shows which check comes first.
        QTest::newRow("not logged in, channel out of range") << 0 << 7 << int64_t(1) << -1 << false << true;
        QTest::newRow("refused by the device") << kLogin << 1 << int64_t(0) << -1 << true << true;
    }

    void failedChannelRename()
    {
        QFETCH(int32_t, login);
        QFETCH(int, channel);
        QFETCH(int64_t, deviceAnswer);
        QFETCH(int, result);
        QFETCH(bool, asksDevice);
        QFETCH(bool, fileWritten);
        addDevice(login);
        Sdk::setResult("CLIENT_SetupChannelName", deviceAnswer);

        QCOMPARE(m_devices->UpdateDevChnlNa(kDev, channel, QStringLiteral("Gate")), result);
        QCOMPARE(Sdk::count("CLIENT_SetupChannelName"), asksDevice ? 1 : 0);
        // Channel 1 is examined whichever channel the row asked for, so a rename that strayed into
        // another slot of the table would show here.
        QCOMPARE(record().channelInfo[1].strName, QStringLiteral("Cam1"));
        QCOMPARE(QFile::exists(m_file), fileWritten);
        if (fileWritten)
            QCOMPARE(stored().channelInfo[1].strName, QStringLiteral("Cam1"));
    }

    // No device is registered in this test. The result matches the one for a logged-out device:
    // -1, no SDK call, and the list is written nevertheless.
    void channelRenameOfUnknownDeviceWritesTheList()
    {
        QCOMPARE(m_devices->UpdateDevChnlNa(kDev, 0, QStringLiteral("Gate")), -1);
        QCOMPARE(Sdk::count("CLIENT_SetupChannelName"), 0);
        QVERIFY(QFile::exists(m_file));
    }

    void alarmOutputRename_data()
    {
        QTest::addColumn<quint32>("devId");
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("result");
        QTest::newRow("renamed") << kDev << 1 << 0;
        QTest::newRow("output equal to the count") << kDev << 2 << -1;
        QTest::newRow("negative output") << kDev << -1 << -1;
        // kDev + 1 stays a quint32, as the column type demands.
        QTest::newRow("unknown device") << kDev + 1 << 1 << -1;
    }

    void alarmOutputRename()
    {
        QFETCH(quint32, devId);
        QFETCH(int, output);
        QFETCH(int, result);
        // The device is logged out on purpose: renaming an alarm output has to work without a
        // connection.
        addDevice(0);

        QCOMPARE(m_devices->UpdateDevAlarmOutputChnlNa(devId, output, QStringLiteral("Door")), result);
        QCOMPARE(Sdk::calls().size(), size_t(0)); // the device is never told
        // Unlike a channel rename, a refused output rename does not write the list.
        QCOMPARE(QFile::exists(m_file), result == 0);
        const QString expected = result == 0 ? QStringLiteral("Door") : QStringLiteral("Siren1");
        QCOMPARE(record().alarmOutInfo[1].strName, expected);
        if (result == 0)
            QCOMPARE(stored().alarmOutInfo[1].strName, expected);
    }

    void atmStateLists()
    {
        addDevice(kLogin);
        Sdk::setDevState(KELM_DEVSTATE_ATM_TYPES,
                         atmAnswer(2, 1, {"Withdrawal", QByteArray(64, 'w')}, {"Card \xC3\xA9jected"}));
        // One entry is put in beforehand to show that the query appends to the caller's list
        // instead of replacing it.
        QVector<QString> trades{QStringLiteral("kept")};
        QVector<QString> abnormals;

        QCOMPARE(m_devices->GetATMDevState(kDev, trades, abnormals), 0);
        const auto call = Sdk::calls("CLIENT_QueryDevState").at(0);
        // The buffer size 131080 is two lists of 1024 texts of 64 bytes, 131072 bytes, plus 8
        // bytes for the two counts.
        QCOMPARE(call.args, (std::vector<int64_t>{kLogin, 28, 131080, 1000}));
        // Appended; a text that fills its 64 bytes ends there.
        QCOMPARE(trades, (QVector<QString>{QStringLiteral("kept"), QStringLiteral("Withdrawal"), QString(64, QLatin1Char('w'))}));
        QCOMPARE(abnormals, (QVector<QString>{QString::fromUtf8("Card \xC3\xA9jected")}));
    }

    void atmCountsOutsideTheLists_data()
    {
        QTest::addColumn<int32_t>("trades");
        QTest::addColumn<int32_t>("abnormals");
        QTest::addColumn<int>("tradeEntries");
        QTest::addColumn<int>("abnormalEntries");
        // Counts are brought into the range 0 to 1024 instead of failing the query: 5000 and 1025
        // both give 1024 entries, and negative ones give none.
        QTest::newRow("above 1024") << int32_t(5000) << int32_t(1025) << 1024 << 1024;
        // The lowest 32-bit value is written as a subtraction because 2147483648 does not fit an
        // int, so a plain minus before it would give a wider type.
        QTest::newRow("negative") << int32_t(-1) << int32_t(-2147483647 - 1) << 0 << 0;
        QTest::newRow("zero and full") << int32_t(0) << int32_t(1024) << 0 << 1024;
    }

    void atmCountsOutsideTheLists()
    {
        QFETCH(int32_t, trades);
        QFETCH(int32_t, abnormals);
        QFETCH(int, tradeEntries);
        QFETCH(int, abnormalEntries);
        addDevice(kLogin);
        Sdk::setDevState(KELM_DEVSTATE_ATM_TYPES, atmAnswer(trades, abnormals, {"first"}, {"other"}));
        QVector<QString> tradeList, abnormalList;
        QCOMPARE(m_devices->GetATMDevState(kDev, tradeList, abnormalList), 0);
        // Just one text was supplied, so with a count of 5000 the other 1023 entries are blank and
        // still counted.
        QCOMPARE(tradeList.size(), tradeEntries);
        QCOMPARE(abnormalList.size(), abnormalEntries);
    }

    // Success needs a login, a query result of exactly 1 and a complete answer. Each row breaks
    // one of these and leaves the others good.
    void atmStateFailures_data()
    {
        QTest::addColumn<int32_t>("login");
        QTest::addColumn<int64_t>("queryResult");
        QTest::addColumn<int>("answerBytes");
        QTest::addColumn<bool>("asksDevice");
        QTest::newRow("not logged in") << 0 << int64_t(1) << int(sizeof(NET_ATM_TYPES)) << false;
        QTest::newRow("query failed") << kLogin << int64_t(0) << int(sizeof(NET_ATM_TYPES)) << true;
        QTest::newRow("query gives another value than 1") << kLogin << int64_t(2) << int(sizeof(NET_ATM_TYPES)) << true;
        QTest::newRow("short answer") << kLogin << int64_t(1) << 1000 << true;
        QTest::newRow("no answer") << kLogin << int64_t(1) << 0 << true;
    }

    void atmStateFailures()
    {
        QFETCH(int32_t, login);
        QFETCH(int64_t, queryResult);
        QFETCH(int, answerBytes);
        QFETCH(bool, asksDevice);
        addDevice(login);
        std::vector<uint8_t> answer = atmAnswer(1, 1, {"t"}, {"a"});
        // Shortening a valid answer makes its length the single thing wrong with it, for example
        // 1000 bytes of 131080.
        answer.resize(size_t(answerBytes));
        Sdk::setDevState(KELM_DEVSTATE_ATM_TYPES, answer);
        Sdk::setResult("CLIENT_QueryDevState", queryResult);

        QVector<QString> trades{QStringLiteral("kept")};
        QVector<QString> abnormals;
        QCOMPARE(m_devices->GetATMDevState(kDev, trades, abnormals), -1);
        QCOMPARE(Sdk::count("CLIENT_QueryDevState"), asksDevice ? 1 : 0);
        // On failure both lists stay as the caller passed them, without partial entries.
        QCOMPARE(trades, QVector<QString>{QStringLiteral("kept")});
        QVERIFY(abnormals.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_QDeviceManagerChannels)
#include "tst_QDeviceManagerChannels.moc"
