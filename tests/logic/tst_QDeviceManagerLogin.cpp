/*
 * Drives QDeviceManager through login, logoff, cancel and deletion against a fake network SDK and
 * a real loopback listener, then checks the stored record, the SDK calls and the posted messages.
 * A test stores a device, scripts the fake's answers, runs the login and reads the outcome back.
 * Hooks on SDK calls run code in the middle of a login, which makes races repeatable. The SDK
 * script and the list of posted messages are global, so init() resets both before a test.
 * Scripting must come before the login that uses it.
 */
#include "FakeNetSdk.h"
#include "QDeviceManager.h"
#include "QLoginCancel.h"
#include "QSdkLoginAnswer.h"
#include "Utf8Field.h"

#include "LogicMessages.h"
#include "LoopbackListener.h"
#include "Posted.h"
#include "QCommon.h"

#include <QMutex>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Sdk = FakeNetSdk;

namespace {

// The expected ids are built on this number: id * 10000 plus an offset per table plus the index.
// Channel 1 gives 10010001, alarm input 2 gives 10011002 (offset 1000) and alarm output 0 gives
// 10014000 (offset 4000).
constexpr quint32 kDev = 1001;
// Must not be 0, because a record that is logged off holds handle 0 and the tests tell the two
// apart by it.
constexpr int32_t kHandle = 4711;

// Guards g_posted, which the message sink fills and the tests read, so that a message may be
// posted from a thread other than the test's.
QMutex g_postedMutex;
QList<Posted> g_posted;

// Returns a copy taken under the lock, so a comparison works on a list that later messages cannot
// change.
QList<Posted> posted()
{
    QMutexLocker locker(&g_postedMutex);
    return g_posted;
}

using Listener = LoopbackListener;

// The SDK's answer to a login begun without waiting, as its callback brought it.
class TestedAnswer
{
public:
    // Static because the SDK takes a plain function; the object travels as the integer user and is
    // cast back here. It must therefore be the address of a live TestedAnswer whenever the SDK
    // calls.
    static void store(int32_t, int32_t handle, int32_t error, uint32_t, NET_LOGIN_REPLY* reply, uintptr_t user)
    {
        auto* self = reinterpret_cast<TestedAnswer*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_answer.handle = handle;
        self->m_answer.error = error;
        // The reply is copied because the caller needs it after the callback has returned. With a
        // null reply the stored one keeps its initial value, and handle and error still count.
        if (reply)
            self->m_answer.reply = *reply;
        self->m_came = true;
        // Notified with the lock still held: the waiter cannot leave wait() and destroy this
        // object, which lives on its stack, while notify_all() is still using the condition
        // variable.
        self->m_changed.notify_all();
    }

    // False when it did not come within timeoutMs.
    bool wait(QSdkLoginAnswer& answer, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The flag is tested before sleeping and after each wakeup, so an answer that came before
        // wait() was called is not missed and a spurious wakeup is not taken for an answer.
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_came; }))
            return false;
        answer = m_answer;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QSdkLoginAnswer m_answer;
    bool m_came = false;
};

// The arguments after the login handle.
std::vector<int64_t> argsOf(const std::string& function, int index = 0)
{
    // For calls whose first argument is the login handle; CLIENT_LoginEx has none, so its
    // arguments are compared whole. The at() throws if the function was called fewer than index +
    // 1 times.
    const std::vector<int64_t> args = Sdk::calls(function).at(size_t(index)).args;
    return std::vector<int64_t>(args.begin() + 1, args.end());
}

} // namespace

class tst_QDeviceManagerLogin : public QObject
{
    Q_OBJECT

private:
    // Members and not locals, so that cleanup() frees them even when a failed comparison leaves a
    // test early.
    QDeviceManager* m_devices = nullptr;
    Listener* m_listener = nullptr;

    // The port is that of the running listener, so with the default address the manager's
    // reachability test succeeds until a test closes the listener. A failing comparison in here
    // ends this helper, not the test that called it.
    void addDevice(const char* address = "127.0.0.1", int loginType = 0)
    {
        QDevInfo dev;
        dev.nDevId = kDev;
        dev.strTitle = QStringLiteral("Lobby");
        Utf8Field::copy(dev.szIp, address);
        Utf8Field::copy(dev.szUser, "admin");
        Utf8Field::copy(dev.szPassword, "s3cret!");
        dev.nPort = m_listener->port();
        dev.nLoginType = loginType;
        QCOMPARE(m_devices->AddDevice(dev), 0);
    }

    // The queue's login of the device: begun, its answer awaited from the SDK's thread, completed.
    int testedLogin(const char* answered, const QLoginCancel& cancel)
    {
        TestedAnswer answer;
        qint32 request = 0;
        const int begun =
            m_devices->BeginLoginTested(kDev, answered, &TestedAnswer::store, uintptr_t(&answer), request);
        // When the login was not begun there is no answer to wait for, so the code goes straight
        // back to the test.
        if (begun != kLoginStarted)
            return begun;
        QSdkLoginAnswer came;
        if (!answer.wait(came, 10000))
            return -100;
        return m_devices->CompleteLoginTested(kDev, came, cancel);
    }

    // The device that a device message of handle reaches; 0 when none.
    qint64 messageReaches(int32_t handle)
    {
        const char motion[] = {0, 0};
        QVector<QAlarmInfo> alarms;
        // Uses the alarm update purely as a lookup by handle. Negative results become 0, so a test
        // can compare against either the device id or 0.
        return qMax<qint64>(m_devices->UpdateDeviceAlarmInfo(handle, 0x2102, motion, 2, alarms), 0);
    }

    // Returns a snapshot. Changing it does not change the manager's record; the tests that need
    // that hand it back through UpdateDevice().
    QDevInfo record()
    {
        QDevInfo dev;
        m_devices->GetDevice(kDev, dev);
        return dev;
    }

    // A device that answers every query of a full login.
    void scriptAnsweringDevice(uint8_t typeCode = 20, uint8_t channels = 2)
    {
        // One alarm input and one alarm output go with the given type and channel count. One call
        // queues one login answer, so a test that logs in twice scripts twice.
        Sdk::queueLogin(Sdk::loggedIn(kHandle, typeCode, channels, 1, 1));
        Sdk::setChannelNames({}, 0);
        Sdk::setDevState(17, 1, Sdk::streamCaps(2), 280);
        // Version 5 leads to CLIENT_StartListenEx. Tests that want another answer for a kind
        // override it after calling this helper, otherwise the values set here would replace
        // theirs.
        Sdk::setDevState(8, 1, Sdk::int32Bytes(5), 4);
    }

private slots:
    // Runs before each test function and each data row. The lists are emptied and the sink is
    // installed before the manager exists, so nothing it posts is lost or mixed with messages of
    // the previous row.
    void init()
    {
        Sdk::reset();
        {
            QMutexLocker locker(&g_postedMutex);
            g_posted.clear();
        }
        QCommon::SetPostMessageSink([](QObject*, quint32 message, quint32 wParam, quint32 lParam) {
            QMutexLocker locker(&g_postedMutex);
            g_posted.append(Posted{message, wParam, lParam});
        });
        m_listener = new Listener;
        m_devices = new QDeviceManager;
    }

    // The manager goes first, while the sink is still in place, so a message posted during its
    // destruction still has somewhere to go; the next init() discards it.
    void cleanup()
    {
        delete m_devices;
        delete m_listener;
        QCommon::SetPostMessageSink({});
    }

    // Follows one complete login from the SDK's answers to the record, then checks the calls
    // behind it. A name and an alarm output state are planted beforehand to show that the login
    // overwrites what was stored.
    void fullLoginFillsTheRecord()
    {
        addDevice();
        QDevInfo named = record();
        named.channelInfo[0].strName = QStringLiteral("from the list");
        named.alarmOutInfo[0].byState = 1;
        m_devices->UpdateDevice(kDev, named);
        Sdk::queueLogin(Sdk::loggedIn(kHandle, 20, 2, 3, 1));
        Sdk::setChannelNames({"Front door", ""}, 2);
        Sdk::setDevState(17, 1, Sdk::streamCaps(0xFF), 280);
        Sdk::setDevState(8, 1, Sdk::int32Bytes(5), 4);

        QCOMPARE(m_devices->DeviceLogin(kDev), 0);

        const QDevInfo dev = record();
        QCOMPARE(dev.nLoginState, 1);
        QCOMPARE(dev.lLoginHandle, kHandle);
        QCOMPARE(QByteArray(dev.szDevType), QByteArray("IPC"));
        QVERIFY(dev.nLoginTime > 0);
        QCOMPARE(dev.nChannelNum, 2);
        QCOMPARE(dev.nAlarmInNum, 3);
        QCOMPARE(dev.nAlarmOutNum, 1);
        QCOMPARE(dev.channelInfo[0].nChannelId, 10010000u);
        QCOMPARE(dev.channelInfo[1].nChannelId, 10010001u);
        QCOMPARE(dev.channelInfo[0].strName, QStringLiteral("Front door"));
        // The device sent an empty name for its second channel, so the name is made from the index
        // plus one: index 1 gives Channel2.
        QCOMPARE(dev.channelInfo[1].strName, QStringLiteral("Channel2"));
        QCOMPARE(dev.alarmInInfo[2].nAlarmChnId, 10011002u);
        QCOMPARE(dev.alarmInInfo[0].strName, QStringLiteral("AlarmChannel1"));
        QCOMPARE(dev.alarmOutInfo[0].nAlarmChnId, 10014000u);
        QCOMPARE(dev.alarmOutInfo[0].strName, QStringLiteral("AlarmOutputChannel1"));
        QCOMPARE(dev.alarmOutInfo[0].byState, quint8(0));
        // The script answers 0xFF and 6 is stored, so just the bits worth 2 and 4 are kept.
        QCOMPARE(dev.channelInfo[0].nStreamCaps, 6u);
        // The device has two channels, yet the last table entry is filled too: stream capabilities
        // are stored without regard to the channel count.
        QCOMPARE(dev.channelInfo[255].nStreamCaps, 6u);
        QCOMPARE(dev.nCapsQueried, 1u);

        const Sdk::Call login = Sdk::calls("CLIENT_LoginEx").front();
        QCOMPARE(login.texts, (std::vector<std::string>{"127.0.0.1", "admin", "s3cret!"}));
        QCOMPARE(login.args, (std::vector<int64_t>{m_listener->port(), 0, 0}));
        // The order matters to the failure tests below: names, then capabilities, then message
        // version, then the subscription. A step that fails or is interrupted leaves the later
        // ones out of this list.
        QCOMPARE(Sdk::functions(),
                 (std::vector<std::string>{"CLIENT_LoginEx", "CLIENT_QueryChannelName", "CLIENT_QueryDevState",
                                           "CLIENT_QueryDevState", "CLIENT_StartListenEx"}));
        // 8192 is room for 256 names of 32 bytes, the whole channel table and not just the two
        // channels this device has.
        QCOMPARE(argsOf("CLIENT_QueryChannelName"), (std::vector<int64_t>{8192, 1000}));
        QCOMPARE(argsOf("CLIENT_QueryDevState", 0), (std::vector<int64_t>{17, 280, 3000}));
        QCOMPARE(argsOf("CLIENT_QueryDevState", 1), (std::vector<int64_t>{8, 4, 1000}));
        QCOMPARE(posted(), (QList<Posted>{{MsgDevConnectInfoChange, kDev, 1}}));
    }

    // Codes without a text of their own become DVR. 25 is listed because its neighbours 24 and 26
    // do have one, so a range check in place of single codes would fail here.
    void typeCodeGivesTheTypeText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("3") << 3 << QByteArray("NVS");
        QTest::newRow("21") << 21 << QByteArray("NVS");
        QTest::newRow("24") << 24 << QByteArray("NVS");
        QTest::newRow("19") << 19 << QByteArray("IPSD");
        QTest::newRow("20") << 20 << QByteArray("IPC");
        QTest::newRow("26") << 26 << QByteArray("NVD");
        QTest::newRow("29") << 29 << QByteArray("SVR");
        QTest::newRow("30") << 30 << QByteArray("SVR_BS");
        QTest::newRow("31") << 31 << QByteArray("NVR");
        QTest::newRow("0") << 0 << QByteArray("DVR");
        QTest::newRow("15") << 15 << QByteArray("DVR");
        QTest::newRow("25") << 25 << QByteArray("DVR");
        QTest::newRow("200") << 200 << QByteArray("DVR");
    }

    void typeCodeGivesTheTypeText()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, text);
        addDevice();
        scriptAnsweringDevice(uint8_t(code), 4);
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        const QDevInfo dev = record();
        QCOMPARE(QByteArray(dev.szDevType), text);
        // An NVD has no channels, alarm inputs or outputs of its own.
        QCOMPARE(dev.nChannelNum, code == 26 ? 0 : 4);
        QCOMPARE(dev.nAlarmInNum, code == 26 ? 0 : 1);
    }

    // The counts in the login answer exceed two of the tables: 200 alarm inputs are cut to 128 and
    // 100 outputs to 64, while 255 channels fit. The last entries are checked to show the tables
    // are filled to their end: 10010000 + 1000 + 127 is 10011127.
    void countsAreCutToTheTables()
    {
        addDevice();
        scriptAnsweringDevice();
        Sdk::reset();
        Sdk::queueLogin(Sdk::loggedIn(kHandle, 1, 255, 200, 100));
        Sdk::setDevState(17, 1, Sdk::streamCaps(2), 280);
        Sdk::setDevState(8, 1, Sdk::int32Bytes(5), 4);
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        const QDevInfo dev = record();
        QCOMPARE(dev.nChannelNum, 255);
        QCOMPARE(dev.nAlarmInNum, 128);
        QCOMPARE(dev.nAlarmOutNum, 64);
        QCOMPARE(dev.alarmInInfo[127].nAlarmChnId, 10011127u);
        QCOMPARE(dev.alarmOutInfo[63].nAlarmChnId, 10014063u);
        QCOMPARE(dev.nLoginState, 1);
    }

    void cardLoginGoesToTheLocalAddressWithoutATest()
    {
        addDevice("no-such-host.invalid", 2);
        m_listener->close(); // the test would fail now
        scriptAnsweringDevice();
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        const Sdk::Call login = Sdk::calls("CLIENT_LoginEx").front();
        QCOMPARE(login.texts.front(), std::string("127.0.0.1"));
        QCOMPARE(login.args, (std::vector<int64_t>{m_listener->port(), 0, 0}));
    }

    // The SDK gets the numeric address that the reachability test found, while the record keeps
    // the name the user entered, so the name can be resolved afresh at a later login.
    void hostNameLogsInAtTheAddressThatAnswered()
    {
        addDevice("localhost");
        scriptAnsweringDevice();
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QCOMPARE(Sdk::calls("CLIENT_LoginEx").front().texts.front(), std::string("127.0.0.1"));
        QCOMPARE(QByteArray(record().szIp), QByteArray("localhost"));
    }

    // A failed reachability test has its own result, -2, and stores error 9 without asking the
    // SDK. The state did not change, so no message is posted.
    void unreachableHostIsNotLoggedIn()
    {
        addDevice();
        m_listener->close();
        QCOMPARE(m_devices->DeviceLogin(kDev), -2);
        QCOMPARE(Sdk::count("CLIENT_LoginEx"), 0);
        QCOMPARE(record().nLastError, 9u);
        QCOMPARE(record().nLoginState, 0);
        QCOMPARE(m_devices->GetDevLastErrorInfo(kDev), QStringLiteral("Host is not find!"));
        QVERIFY(posted().isEmpty());
    }

    // The error text describes the last failure, not the current state: refused with 1, then
    // logged in, it still reads as the password text. The logoff sets the code back to 0, whose
    // text is the one for other network errors.
    void lastErrorSurvivesASuccessAndALogoffClearsIt()
    {
        addDevice();
        Sdk::LoginAnswer refused;
        refused.error = 1;
        Sdk::queueLogin(refused);
        QCOMPARE(m_devices->DeviceLogin(kDev), -1);
        QCOMPARE(record().nLoginState, 0);
        QCOMPARE(m_devices->GetDevLastErrorInfo(kDev), QStringLiteral("Password is wrong!"));
        QCOMPARE(Sdk::count("CLIENT_QueryChannelName"), 0);

        scriptAnsweringDevice();
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QCOMPARE(m_devices->GetDevLastErrorInfo(kDev), QStringLiteral("Password is wrong!"));
        QCOMPARE(m_devices->DeviceLogoff(kDev), 0);
        QCOMPARE(m_devices->GetDevLastErrorInfo(kDev), QStringLiteral("Other network error!"));
    }

    // Gaps in the numbering (8, 11 to 15) and codes past the end give an empty text. The huge code
    // would be negative as a signed int, so it catches a bounds check that tests just the upper
    // limit after a conversion.
    void errorTexts_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0u << "Other network error!";
        QTest::newRow("1") << 1u << "Password is wrong!";
        QTest::newRow("2") << 2u << "UserID is wrong!";
        QTest::newRow("3") << 3u << "Time out!";
        QTest::newRow("4") << 4u << "UserID has login!";
        QTest::newRow("5") << 5u << "UserID has been locked!";
        QTest::newRow("6") << 6u << "UserID is in black list!";
        QTest::newRow("7") << 7u << "System busy!";
        QTest::newRow("8") << 8u << "";
        QTest::newRow("9") << 9u << "Host is not find!";
        QTest::newRow("10") << 10u << "Exceed the maximum number of allowed connections!";
        QTest::newRow("11") << 11u << "";
        QTest::newRow("15") << 15u << "";
        QTest::newRow("16") << 16u << "Query DDNS faild!";
        QTest::newRow("17") << 17u << "";
        QTest::newRow("huge") << 0x80000000u << "";
    }

    void errorTexts()
    {
        QFETCH(uint, code);
        QFETCH(QString, text);
        addDevice();
        QDevInfo dev = record();
        dev.nLastError = code;
        m_devices->UpdateDevice(kDev, dev);
        QCOMPARE(m_devices->GetDevLastErrorInfo(kDev), text);
        // An id that is not stored gives an empty text too, so callers cannot tell it from a code
        // without a text.
        QCOMPARE(m_devices->GetDevLastErrorInfo(1002), QString());
        QCOMPARE(m_devices->GetDevLastErrorInfo(0xFFFFFFFFu), QString());
    }

    // The count the SDK returns limits how many names are taken, with two exceptions: 0 means all
    // channels, and 9 is cut to the 3 that exist. With 2, the third channel keeps its stored name.
    // A failed query changes no name and does not fail the login.
    void channelNamesFromTheDevice_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        const QStringList fromDevice{"Gate", "Channel2", "Yard"};
        QTest::newRow("count 0 takes every channel") << 1 << 0 << fromDevice;
        QTest::newRow("count above the channels") << 1 << 9 << fromDevice;
        QTest::newRow("count below the channels") << 1 << 2
                                                  << QStringList{"Gate", "Channel2", "stored 3"};
        QTest::newRow("query failed") << 0 << 3 << QStringList{"stored 1", "stored 2", "stored 3"};
    }

    void channelNamesFromTheDevice()
    {
        QFETCH(int, result);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        addDevice();
        QDevInfo dev = record();
        for (int k = 0; k < 3; ++k)
            dev.channelInfo[k].strName = QStringLiteral("stored %1").arg(k + 1);
        m_devices->UpdateDevice(kDev, dev);
        scriptAnsweringDevice(20, 3);
        // Entry 2 fills all 32 bytes: no terminating zero.
        Sdk::setResult("CLIENT_QueryChannelName", result);
        // Set after scriptAnsweringDevice(), which scripts an empty list. Yard is followed by 28
        // zero bytes, 32 in all, and the expected name is plain Yard: it ends at the first zero
        // and the padding does not become part of it.
        Sdk::setChannelNames({"Gate", "", "Yard" + std::string(28, '\0')}, count);
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        dev = record();
        for (int k = 0; k < 3; ++k)
            QCOMPARE(dev.channelInfo[k].strName, expected.at(k));
    }

    // Names lie back to back in 32-byte entries. Reading the first one up to a zero byte would run
    // on into the second and give 32 x followed by next, so the read has to stop at the entry's
    // size.
    void fullNameEntryHasNoTerminator()
    {
        addDevice();
        scriptAnsweringDevice(20, 2);
        const std::string full(32, 'x');
        Sdk::setChannelNames({full, "next"}, 2);
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QCOMPARE(record().channelInfo[0].strName, QString(32, QLatin1Char('x')));
        QCOMPARE(record().channelInfo[1].strName, QStringLiteral("next"));
    }

    // An answer one byte short of 280 is dropped whole, but the login still returns 0. This
    // differs from a failed query, which ends the login with -5. As nCapsQueried stays 0, the
    // record does not claim capabilities it lacks.
    void capabilityAnswerOfTheWrongLengthStoresNothing()
    {
        addDevice();
        scriptAnsweringDevice();
        Sdk::setDevState(17, 1, Sdk::streamCaps(6), 279);
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QCOMPARE(record().nCapsQueried, 0u);
        QCOMPARE(record().channelInfo[0].nStreamCaps, 0u);

        // The next login asks again.
        QCOMPARE(m_devices->DeviceLogoff(kDev), 0);
        scriptAnsweringDevice();
        Sdk::setDevState(17, 1, Sdk::streamCaps(4), 280);
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QCOMPARE(record().channelInfo[3].nStreamCaps, 4u);
    }

    // Here the queries themselves fail. The result is negative although the device stays logged in
    // with its handle, so a caller must not read a negative result as logged off. No subscription
    // is made, and the login is not ended.
    void failedQueriesLeaveTheDeviceLoggedIn_data()
    {
        QTest::addColumn<int>("failingKind");
        QTest::addColumn<int>("result");
        QTest::newRow("capabilities") << 17 << -5;
        QTest::newRow("message version") << 8 << -8;
    }

    void failedQueriesLeaveTheDeviceLoggedIn()
    {
        QFETCH(int, failingKind);
        QFETCH(int, result);
        addDevice();
        scriptAnsweringDevice();
        Sdk::setDevState(failingKind, 0, {}, 0);
        QCOMPARE(m_devices->DeviceLogin(kDev), result);
        QCOMPARE(record().nLoginState, 1);
        QCOMPARE(record().lLoginHandle, kHandle);
        QCOMPARE(Sdk::count("CLIENT_StartListen") + Sdk::count("CLIENT_StartListenEx"), 0);
        QCOMPARE(Sdk::count("CLIENT_Logout"), 0);
        // Capabilities are queried before the message version, so they are already stored when the
        // version query fails.
        QCOMPARE(record().nCapsQueried, failingKind == 17 ? 0u : 1u);
    }

    // From 5 on the extended subscription is used, below it the plain one. The row with -1 makes
    // sure the four bytes are read as a signed number; unsigned, it would be far above 5.
    void messageVersionChoosesTheSubscription_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("call");
        QTest::newRow("4") << 4 << "CLIENT_StartListen";
        QTest::newRow("-1") << -1 << "CLIENT_StartListen";
        QTest::newRow("5") << 5 << "CLIENT_StartListenEx";
    }

    void messageVersionChoosesTheSubscription()
    {
        QFETCH(int, version);
        QFETCH(QString, call);
        addDevice();
        scriptAnsweringDevice();
        Sdk::setDevState(8, 1, Sdk::int32Bytes(version), 4);
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QCOMPARE(QString::fromStdString(Sdk::functions().back()), call);
        QCOMPARE(Sdk::calls(call.toStdString()).front().args.front(), int64_t(kHandle));
    }

    // An unknown device gives -1, while a second login of a logged-in one gives 0 and leaves the
    // SDK alone. The reset in between drops the first login's calls, so the list must stay empty.
    void noLoginForAnUnknownOrLoggedInDevice()
    {
        QCOMPARE(m_devices->DeviceLogin(kDev), -1);
        addDevice();
        scriptAnsweringDevice();
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        Sdk::reset();
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QVERIFY(Sdk::calls().empty());
    }

    // Device messages and lost connections find the device by the handle of its current login only.
    void handleFindsTheDeviceOnlyWhileItsLoginLasts()
    {
        addDevice();
        scriptAnsweringDevice();
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QCOMPARE(messageReaches(kHandle), qint64(kDev));

        QCOMPARE(m_devices->DeviceLogoff(kDev), 0);
        QCOMPARE(messageReaches(kHandle), qint64(0));

        // A different handle for the second login, since with the same one the test could not tell
        // a stale entry for the old login from the new entry.
        constexpr int32_t kNextHandle = kHandle + 1;
        Sdk::queueLogin(Sdk::loggedIn(kNextHandle, 20, 2, 1, 1));
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QCOMPARE(messageReaches(kHandle), qint64(0));
        QCOMPARE(messageReaches(kNextHandle), qint64(kDev));
        QDevInfo byHandle;
        m_devices->GetDevByHandle(kNextHandle, byHandle);
        QCOMPARE(byHandle.nDevId, kDev);

        QCOMPARE(m_devices->DelDevice(kDev), 0);
        QCOMPARE(messageReaches(kNextHandle), qint64(0));
        // A new device under the same id does not inherit the deleted one's login.
        addDevice();
        QCOMPARE(messageReaches(kNextHandle), qint64(0));
    }

    // The record is read from inside CLIENT_Logout, the one moment that shows the order: state and
    // handle must already be 0 when the SDK ends the login, so nobody can pick up a handle that is
    // about to become invalid.
    void logoffResetsTheRecordBeforeEndingTheLogin()
    {
        addDevice();
        scriptAnsweringDevice();
        QCOMPARE(m_devices->DeviceLogin(kDev), 0);
        QDevInfo dev = record();
        dev.alarmState.nMotionState[1] = 1;
        m_devices->UpdateDevice(kDev, dev);
        // Drops the calls of the login, and the messages are cleared below for the same reason:
        // what is compared afterwards comes from the logoff alone.
        Sdk::reset();
        QDevInfo seenAtLogout;
        Sdk::onCall("CLIENT_Logout", [&] { seenAtLogout = record(); });
        {
            QMutexLocker locker(&g_postedMutex);
            g_posted.clear();
        }

        QCOMPARE(m_devices->DeviceLogoff(kDev), 0);
        QCOMPARE(Sdk::calls("CLIENT_Logout").size(), size_t(1));
        QCOMPARE(Sdk::calls("CLIENT_Logout").front().args.front(), int64_t(kHandle));
        QCOMPARE(seenAtLogout.nLoginState, 0);
        QCOMPARE(seenAtLogout.lLoginHandle, 0);
        dev = record();
        QCOMPARE(dev.nCapsQueried, 0u);
        QCOMPARE(dev.channelInfo[0].nStreamCaps, 0u);
        QCOMPARE(dev.alarmState.nMotionState[1], 0);
        QVERIFY(dev.nStateTime > 0);
        QCOMPARE(dev.nChannelNum, 2); // what the device reported stays
        QCOMPARE(posted(), (QList<Posted>{{MsgDevConnectInfoChange, kDev, 0}}));

        // Only a real logoff posts and logs out.
        QCOMPARE(m_devices->DeviceLogoff(kDev), -1);
        QCOMPARE(m_devices->DeviceLogoff(1002), -1);
        QCOMPARE(Sdk::count("CLIENT_Logout"), 1);
        QCOMPARE(posted().size(), 1);
    }

    // A logoff that comes while the login is still querying the device wins: the record stays
    // logged off, the login is ended once, and the last message says logged off.
    void logoffDuringTheLoginLeavesTheDeviceLoggedOff_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::newRow("channel names") << "CLIENT_QueryChannelName" << 0 << -5;
        QTest::newRow("capabilities") << "CLIENT_QueryDevState" << 17 << -5;
        QTest::newRow("message version") << "CLIENT_QueryDevState" << 8 << -8;
    }

    void logoffDuringTheLoginLeavesTheDeviceLoggedOff()
    {
        QFETCH(QString, during);
        QFETCH(int, kind);
        QFETCH(int, result);
        addDevice();
        scriptAnsweringDevice();
        bool done = false;
        Sdk::onCall(during.toStdString(), [&] {
            // The fake records a call before running its hook, so the last entry is the call in
            // progress. Argument 0 is the handle and argument 1 the queried kind, which separates
            // the two CLIENT_QueryDevState calls; kind 0 accepts whichever call comes.
            const Sdk::Call last = Sdk::calls().back();
            if (done || (kind != 0 && last.args.at(1) != kind))
                return;
            // Set before the logoff so the hook acts once; a second DeviceLogoff() would return -1
            // and fail the comparison.
            done = true;
            QCOMPARE(m_devices->DeviceLogoff(kDev), 0);
        });
        QCOMPARE(m_devices->DeviceLogin(kDev), result);
        QVERIFY(done);
        QCOMPARE(record().nLoginState, 0);
        QCOMPARE(record().lLoginHandle, 0);
        QCOMPARE(messageReaches(kHandle), qint64(0));
        QCOMPARE(record().nCapsQueried, 0u);
        // The logoff has ended the login, so the login that notices it must not end it again.
        QCOMPARE(Sdk::count("CLIENT_Logout"), 1);
        QCOMPARE(Sdk::count("CLIENT_StartListen") + Sdk::count("CLIENT_StartListenEx"), 0);
        // Just the last message is compared, because whether a message of 1 comes before it
        // depends on the step that was interrupted.
        QCOMPARE(posted().back(), (Posted{MsgDevConnectInfoChange, kDev, 0}));
    }

    void deviceDeletedDuringTheLoginLeaksNoLogin_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<int>("result");
        QTest::newRow("login") << "CLIENT_LoginEx" << -1;
        QTest::newRow("channel names") << "CLIENT_QueryChannelName" << -5;
    }

    // When the deletion happens inside CLIENT_LoginEx, the record has no handle yet, so
    // DelDevice() has nothing to log out. The login itself must then find its record gone and end
    // the handle it was just given. In both rows exactly one logout with that handle is expected.
    void deviceDeletedDuringTheLoginLeaksNoLogin()
    {
        QFETCH(QString, during);
        QFETCH(int, result);
        addDevice();
        scriptAnsweringDevice();
        Sdk::onCall(during.toStdString(), [&] { m_devices->DelDevice(kDev); });
        QCOMPARE(m_devices->DeviceLogin(kDev), result);
        QCOMPARE(messageReaches(kHandle), qint64(0));
        QCOMPARE(Sdk::calls("CLIENT_Logout").size(), size_t(1));
        QCOMPARE(Sdk::calls("CLIENT_Logout").front().args.front(), int64_t(kHandle));
        QCOMPARE(Sdk::count("CLIENT_StartListen") + Sdk::count("CLIENT_StartListenEx"), 0);
    }

    // The queue's login in its two halves: begun with the address its own test found, without a test of
    // its own, and completed with the SDK's answer.
    void testedLoginUsesTheAnsweredAddress()
    {
        addDevice("no-such-host.invalid");
        scriptAnsweringDevice();
        QLoginCancel cancel;
        QCOMPARE(testedLogin("127.0.0.7", cancel), 0);
        QCOMPARE(record().lLoginHandle, kHandle);
        const std::vector<Sdk::Call> logins = Sdk::calls("CLIENT_StartLoginEx");
        QCOMPARE(logins.size(), size_t(1));
        QCOMPARE(logins[0].texts[0], std::string("127.0.0.7"));
        QCOMPARE(Sdk::count("CLIENT_LoginEx"), 0);

        QCOMPARE(m_devices->DeviceLogoff(kDev), 0);
        qint32 request = 0;
        // A null address means that the queue's test found no host: the result and the stored
        // error match those of DeviceLogin() for an unreachable host. No login is started, so the
        // callback does not run and 0 will do as its user value.
        QCOMPARE(m_devices->BeginLoginTested(kDev, nullptr, &TestedAnswer::store, 0, request), -2);
        QCOMPARE(record().nLastError, 9u);
        QCOMPARE(Sdk::count("CLIENT_StartLoginEx"), 1);
    }

    // The refusal arrives through the callback and not as a return value, so it is
    // CompleteLoginTested() that stores the error. The result is -1, as for a refused
    // DeviceLogin().
    void testedLoginStoresTheSdksRefusal()
    {
        addDevice();
        Sdk::LoginAnswer refused;
        refused.error = KELM_LOGIN_ERROR_PASSWORD;
        Sdk::queueLogin(refused);
        QLoginCancel cancel;
        QCOMPARE(testedLogin("127.0.0.1", cancel), -1);
        QCOMPARE(record().nLastError, quint32(KELM_LOGIN_ERROR_PASSWORD));
        QCOMPARE(m_devices->GetDevLastErrorInfo(kDev), QStringLiteral("Password is wrong!"));
    }

    // A cancel at any step leaves the device logged off with its login ended, no error stored and no
    // subscription made; a 107 of 1 already posted is followed by one of 0.
    void cancelLeavesNoLoginBehind_data()
    {
        QTest::addColumn<QString>("during");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("logouts");
        QTest::addColumn<bool>("announced");
        QTest::newRow("refused login") << QString() << 0 << 0 << false;
        QTest::newRow("login") << "CLIENT_StartLoginEx" << 0 << 1 << false;
        QTest::newRow("channel names") << "CLIENT_QueryChannelName" << 0 << 1 << false;
        QTest::newRow("capabilities") << "CLIENT_QueryDevState" << 17 << 1 << true;
        QTest::newRow("message version") << "CLIENT_QueryDevState" << 8 << 1 << true;
        QTest::newRow("subscription") << "CLIENT_StartListenEx" << 0 << 1 << true;
    }

    void cancelLeavesNoLoginBehind()
    {
        QFETCH(QString, during);
        QFETCH(int, kind);
        QFETCH(int, logouts);
        QFETCH(bool, announced);
        addDevice();
        QLoginCancel cancel;
        if (during.isEmpty()) {
            Sdk::LoginAnswer refused;
            refused.error = KELM_LOGIN_ERROR_TIMEOUT;
            Sdk::queueLogin(refused);
            // The cancel outranks the refusal: the result is -3 and not -1, and the timeout error
            // is not stored, so a login the user gave up does not show as failed.
            Sdk::onCall("CLIENT_StartLoginEx", [&] { cancel.Cancel(); });
        } else {
            scriptAnsweringDevice();
            Sdk::onCall(during.toStdString(), [&](const Sdk::Call& call) {
                if (kind == 0 || call.args.at(1) == kind)
                    cancel.Cancel();
            });
        }
        QCOMPARE(testedLogin("127.0.0.1", cancel), -3);
        QCOMPARE(record().nLoginState, 0);
        QCOMPARE(record().lLoginHandle, 0);
        QCOMPARE(record().nLastError, 0u);
        QCOMPARE(int(Sdk::calls("CLIENT_Logout").size()), logouts);
        if (logouts)
            QCOMPARE(Sdk::calls("CLIENT_Logout").front().args.front(), int64_t(kHandle));
        // In the subscription row the cancel comes from inside CLIENT_StartListenEx, so that call
        // has been made by then and cannot be counted as absent.
        if (during != QStringLiteral("CLIENT_StartListenEx"))
            QCOMPARE(Sdk::count("CLIENT_StartListen") + Sdk::count("CLIENT_StartListenEx"), 0);
        const QList<Posted> expected = announced
            ? QList<Posted>{{MsgDevConnectInfoChange, kDev, 1}, {MsgDevConnectInfoChange, kDev, 0}}
            : QList<Posted>{};
        QCOMPARE(posted(), expected);
    }

    // DeviceLogin() accepts an NVD and sets its counts to 0, whereas this login refuses it with
    // -9. As the type is known only from the login answer, the handle already exists and has to be
    // logged out, and the type text is left empty.
    void testLoginRefusesAnNvd()
    {
        addDevice();
        scriptAnsweringDevice(26, 4);
        QCOMPARE(m_devices->DeviceLoginNoMsg(kDev), -9);
        QCOMPARE(Sdk::calls("CLIENT_Logout").size(), size_t(1));
        QCOMPARE(Sdk::calls("CLIENT_Logout").front().args.front(), int64_t(kHandle));
        const QDevInfo dev = record();
        QCOMPARE(dev.nLoginState, 0);
        QCOMPARE(dev.lLoginHandle, 0);
        QCOMPARE(QByteArray(dev.szDevType), QByteArray());
    }

    // The call list ends after the capabilities: without a subscription there is no need to ask
    // for the message version. DeviceLogoffNoMsg() ends such a login without a message, and
    // returns -1 when there is none to end.
    void testLoginSendsNoMessageAndSubscribesToNothing()
    {
        addDevice();
        scriptAnsweringDevice(31, 8);
        QCOMPARE(m_devices->DeviceLoginNoMsg(kDev), 0);
        QCOMPARE(record().nLoginState, 1);
        QCOMPARE(QByteArray(record().szDevType), QByteArray("NVR"));
        QCOMPARE(record().nChannelNum, 8);
        QCOMPARE(Sdk::functions(),
                 (std::vector<std::string>{"CLIENT_LoginEx", "CLIENT_QueryChannelName", "CLIENT_QueryDevState"}));
        QCOMPARE(m_devices->DeviceLogoffNoMsg(kDev), 0);
        QCOMPARE(record().nLoginState, 0);
        QCOMPARE(Sdk::count("CLIENT_Logout"), 1);
        QVERIFY(posted().isEmpty());
        QCOMPARE(m_devices->DeviceLogoffNoMsg(kDev), -1);
    }

    void reachabilityThroughTheRegistry()
    {
        // Sixteen bytes hold the longest dotted address, 15 characters and the terminating zero.
        // The preset text shows whether the buffer was written: it is replaced on success and left
        // as it was on failure.
        char address[16] = "unchanged";
        char host[] = "localhost";
        QVERIFY(m_devices->IsConnectedToServer(host, m_listener->port(), address));
        QCOMPARE(QByteArray(address), QByteArray("127.0.0.1"));
        m_listener->close();
        char dotted[] = "127.0.0.1";
        std::strcpy(address, "unchanged");
        QVERIFY(!m_devices->IsConnectedToServer(dotted, m_listener->port(), address));
        QCOMPARE(QByteArray(address), QByteArray("unchanged"));
    }
};

// Supplies main() with a core application, so the test runs without a display. The class with
// Q_OBJECT is defined in this source file, so its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(tst_QDeviceManagerLogin)
#include "tst_QDeviceManagerLogin.moc"
