// The network SDK's logins, queries, controls, device messages and disconnects against devsim.
#include "DevsimProcess.h"
#include "SdkEvents.h"
#include "kelmnetsdk.h"
#include "wire/WireMessages.h"
#include "wire/WireSocket.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The tests below repeat these values: three channels, two alarm inputs and outputs, a lock after
// three wrong passwords, and two connections for the small device. A change here needs the same
// change there. The second channel name is exactly 32 characters long, which fills a name entry
// completely.
const char* kConfig = R"([hall]
port=0
users=admin:secret, guest:guest
typeCode=31
channels=3
alarmInputs=2
alarmOutputs=2
disks=2
channelNames=Entrance, ABCDEFGHIJKLMNOPQRSTUVWXYZ012345
streams=main, extra1
size=qcif
fps=10
loopSeconds=1
recordDays=0
maxConnections=4
lockAfter=3
messageVersion=4
atmTradeTypes=Withdraw, Deposit
atmAbnormalTypes=Card jam

[small]
port=0
users=admin:admin
channels=1
size=qcif
fps=10
loopSeconds=1
recordDays=0
maxConnections=2
)";

} // namespace

// One simulator process serves the whole class. Qt Test calls initTestCase once, and init and
// cleanup around each test and each data row, so a test starts with no recorded events and freshly
// restarted devices.
class tst_NetSdkControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void loginErrors_data();
    void loginErrors();
    void loginReplyDescribesDevice();
    void repeatedWrongPasswordsLockTheUser();
    void connectionLimitRefusesLogin();
    void refusedAndUnansweredLogins();
    void channelNamesQueryAndSetup();
    void deviceStateQueries();
    void alarmOutputControl();
    void ptzCommandsReachTheDevice();
    void deviceMessagesInBothForms();
    void alarmFloodSendsEveryMessageInTurn();
    void logoutWaitsForMessageCallback();
    void droppedControlConnectionReportsDisconnect();
    void malformedMessageDropsConnection();
    void unknownHandlesFail();

private:
    // Logs in to a simulated device by its section name and remembers the handle for cleanup.
    // Returns 0 on failure, with the SDK's code in error if the caller asked for it.
    int32_t login(const char* device = "hall", const char* user = "admin", const char* password = "secret",
                  int32_t* error = nullptr, NET_LOGIN_REPLY* reply = nullptr);

    DevsimProcess m_sim;
    // Open handles in the order of login. A test that logs out by itself takes its handle out of
    // the list first, so cleanup does not log it out again.
    QList<int32_t> m_logins;
};

void tst_NetSdkControl::initTestCase()
{
    QVERIFY2(m_sim.start(QString::fromLatin1(kConfig)), qPrintable(m_sim.error()));
    // Sets up the SDK through CLIENT_Init before the first login is made.
    SdkEvents::registerGlobalCallbacks();
    NET_TIMINGS timings;
    // Clears the whole struct, so that the timings not set below are zero and not whatever was on
    // the stack.
    std::memset(&timings, 0, sizeof timings);
    timings.nWaitTime = 1500;
    timings.nTiming2 = 1000;
    CLIENT_SetNetworkParam(&timings);
}

void tst_NetSdkControl::cleanupTestCase()
{
    // The SDK is shut down while the simulator still runs, so that the end of the simulator is not
    // what cuts its connections.
    CLIENT_Cleanup();
    m_sim.stop();
}

void tst_NetSdkControl::init()
{
    SdkEvents::instance().clear();
}

void tst_NetSdkControl::cleanup()
{
    // Also reached after a failed check, which leaves its test early with logins still open. They
    // are closed before the restarts, which would otherwise cut them.
    for (int32_t h : m_logins)
        CLIENT_Logout(h);
    m_logins.clear();
    // Each test starts with a fresh device state (locks, names, outputs).
    QCOMPARE(m_sim.command(QStringLiteral("restart hall")), QStringLiteral("ok"));
    QCOMPARE(m_sim.command(QStringLiteral("restart small")), QStringLiteral("ok"));
}

int32_t tst_NetSdkControl::login(const char* device, const char* user, const char* password, int32_t* error,
                                 NET_LOGIN_REPLY* reply)
{
    // Starts at -1, so a code of 0 shows that the SDK really wrote it.
    int32_t code = -1;
    NET_LOGIN_REPLY r;
    const int32_t h = CLIENT_LoginEx("127.0.0.1", m_sim.port(QString::fromLatin1(device)), user, password, 0, nullptr,
                                     reply ? reply : &r, &code);
    if (error)
        *error = code;
    if (h)
        m_logins.append(h);
    return h;
}

// Pairs of user and password with the error they must give. The restart in cleanup follows each
// row, so wrong passwords do not add up to a lock across rows.
void tst_NetSdkControl::loginErrors_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("error");
    QTest::newRow("right password") << QByteArray("admin") << QByteArray("secret") << 0;
    QTest::newRow("second user") << QByteArray("guest") << QByteArray("guest") << 0;
    // Differs from the right password only in the case of one letter.
    QTest::newRow("wrong password") << QByteArray("admin") << QByteArray("secreT") << int(KELM_LOGIN_ERROR_PASSWORD);
    // The user exists, so the error is about the password, even though that password would be
    // right for admin.
    QTest::newRow("another user's password") << QByteArray("guest") << QByteArray("secret") << int(KELM_LOGIN_ERROR_PASSWORD);
    QTest::newRow("empty password") << QByteArray("admin") << QByteArray("") << int(KELM_LOGIN_ERROR_PASSWORD);
    QTest::newRow("unknown user") << QByteArray("root") << QByteArray("secret") << int(KELM_LOGIN_ERROR_USER);
    QTest::newRow("user name case") << QByteArray("Admin") << QByteArray("secret") << int(KELM_LOGIN_ERROR_USER);
}

void tst_NetSdkControl::loginErrors()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(int, error);
    int32_t code = -1;
    const int32_t h = login("hall", user.constData(), password.constData(), &code);
    QCOMPARE(code, error);
    // A handle must come back exactly when there is no error.
    QCOMPARE(h != 0, error == 0);
}

void tst_NetSdkControl::loginReplyDescribesDevice()
{
    NET_LOGIN_REPLY reply;
    // Filled with a pattern first: a byte the SDK left alone would read 0xAB, which is 171, and
    // not pass for a plausible count.
    std::memset(&reply, 0xAB, sizeof reply);
    QVERIFY(login("hall", "admin", "secret", nullptr, &reply));
    QCOMPARE(int(reply.channelCount), 3);
    QCOMPARE(int(reply.alarmInCount), 2);
    QCOMPARE(int(reply.alarmOutCount), 2);
    QCOMPARE(int(reply.deviceTypeCode), 31);
    // The simulator's serial number is "SIM-" and the name of the device's section.
    QCOMPARE(QByteArray(reply.serialNumber), QByteArray("SIM-hall"));
}

void tst_NetSdkControl::repeatedWrongPasswordsLockTheUser()
{
    int32_t code = -1;
    // Three attempts, as many as lockAfter allows. The third still reports a wrong password, and
    // the lock shows from the next login on.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(login("hall", "admin", "wrong", &code), 0);
        QCOMPARE(code, int(KELM_LOGIN_ERROR_PASSWORD));
    }
    // Even the right password is refused now, with the lock as the reason.
    QCOMPARE(login("hall", "admin", "secret", &code), 0);
    QCOMPARE(code, int(KELM_LOGIN_ERROR_LOCKED));
    // The lock is per user.
    QVERIFY(login("hall", "guest", "guest", &code));
}

void tst_NetSdkControl::connectionLimitRefusesLogin()
{
    int32_t code = -1;
    QVERIFY(login("small", "admin", "admin"));
    QVERIFY(login("small", "admin", "admin"));
    // The small device takes two connections, so the third login is the first to be refused.
    QCOMPARE(login("small", "admin", "admin", &code), 0);
    QCOMPARE(code, int(KELM_LOGIN_ERROR_MAXCONNECT));
    CLIENT_Logout(m_logins.takeFirst());
    int32_t again = 0;
    // The device may notice the logout a little later, so the login is tried again for up to five
    // seconds. The macro evaluates its expression repeatedly, and testing again first keeps it
    // from logging in once more after a success.
    QTRY_VERIFY_WITH_TIMEOUT(again || (again = login("small", "admin", "admin", &code)) != 0, 5000);
}

void tst_NetSdkControl::refusedAndUnansweredLogins()
{
    int32_t code = -1;
    // The simulator refuses logins with code 7, which the SDK has to report as busy.
    QCOMPARE(m_sim.command(QStringLiteral("refuse hall 7")), QStringLiteral("ok"));
    QCOMPARE(login("hall", "admin", "secret", &code), 0);
    QCOMPARE(code, int(KELM_LOGIN_ERROR_BUSY));

    // Now the device leaves the login unanswered, so it has to end by the SDK's own waiting time.
    QCOMPARE(m_sim.command(QStringLiteral("refuse hall silent")), QStringLiteral("ok"));
    QCOMPARE(login("hall", "admin", "secret", &code), 0);
    QCOMPARE(code, int(KELM_LOGIN_ERROR_TIMEOUT));

    QCOMPARE(m_sim.command(QStringLiteral("refuse hall off")), QStringLiteral("ok"));
    QVERIFY(login("hall", "admin", "secret", &code));

    // Nothing listens on a port of a stopped device.
    int32_t closedPortError = -1;
    // Calls the SDK directly, because the login helper takes its port from a running device. A
    // failed connection is reported as another error, not as a timeout.
    const int32_t h = CLIENT_LoginEx("127.0.0.1", 1, "admin", "secret", 0, nullptr, nullptr, &closedPortError);
    QCOMPARE(h, 0);
    QCOMPARE(closedPortError, int(KELM_LOGIN_ERROR_OTHER));
}

void tst_NetSdkControl::channelNamesQueryAndSetup()
{
    const int32_t h = login();
    QVERIFY(h);
    char names[8192];
    // The pattern makes the zero checks below meaningful: a zero in the buffer must have been
    // written by the query.
    std::memset(names, 0x55, sizeof names);
    int32_t count = -1;
    QCOMPARE(CLIENT_QueryChannelName(h, names, sizeof names, &count, 1000), 1);
    QCOMPARE(count, 3);
    QCOMPARE(QByteArray(names), QByteArray("Entrance"));
    // A 32-byte name fills its entry without a terminating zero.
    QCOMPARE(QByteArray(names + 32, 32), QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    // Entries are 32 bytes, so this is the start of the third. The configuration names two of the
    // three channels, which leaves this one empty.
    QCOMPARE(names[64], '\0');
    QCOMPARE(names[96], '\0'); // entries beyond the channels are zeroed

    // Room for 16 entries of 32 bytes. Offset 64 below is therefore the third channel, and the
    // second is sent with an empty name.
    char setup[512] = {};
    std::strcpy(setup, "Gate");
    std::strcpy(setup + 64, "Car park \xc3\xa9");
    QCOMPARE(CLIENT_SetupChannelName(h, setup, sizeof setup), 1);
    QCOMPARE(CLIENT_QueryChannelName(h, names, sizeof names, &count, 1000), 1);
    QCOMPARE(QByteArray(names), QByteArray("Gate"));
    // An empty entry clears the long name the channel had before; it does not mean "leave
    // unchanged".
    QCOMPARE(QByteArray(names + 32), QByteArray());
    // The last character takes two bytes in UTF-8, and both come back as sent.
    QCOMPARE(QByteArray(names + 64), QByteArray("Car park \xc3\xa9"));

    // A short buffer gets the names that fit.
    char two[64];
    QCOMPARE(CLIENT_QueryChannelName(h, two, sizeof two, &count, 1000), 1);
    // 64 bytes hold two entries of 32, and count gives the names delivered, not the device's three
    // channels.
    QCOMPARE(count, 2);
}

void tst_NetSdkControl::deviceStateQueries()
{
    const int32_t h = login();
    QVERIFY(h);
    NET_STREAM_CAPS caps;
    std::memset(&caps, 0, sizeof caps);
    int32_t returned = 0;
    QCOMPARE(CLIENT_QueryDevState(h, KELM_DEVSTATE_STREAM_CAPS, reinterpret_cast<char*>(&caps), sizeof caps,
                                  &returned, 3000), 1);
    QCOMPARE(returned, 280);
    // The mask 6 keeps bits 1 and 2, so of the streams these stand for only the first extra one
    // may be reported. Other bits are not checked.
    QCOMPARE(caps.streamMask & 6u, uint32_t(KELM_STREAM_EXTRA1));

    int32_t version = 0;
    QVERIFY(CLIENT_QueryDevState(h, KELM_DEVSTATE_MESSAGE_VERSION, reinterpret_cast<char*>(&version), 4, &returned, 1000));
    QCOMPARE(returned, 4);
    QCOMPARE(version, 4);

    // Kept on the heap for its size: the answer alone is 131080 bytes.
    auto atm = std::make_unique<NET_ATM_TYPES>();
    QCOMPARE(CLIENT_QueryDevState(h, KELM_DEVSTATE_ATM_TYPES, reinterpret_cast<char*>(atm.get()), sizeof *atm,
                                  &returned, 1000), 1);
    QCOMPARE(returned, 131080);
    QCOMPARE(atm->tradeTypeCount, 2);
    QCOMPARE(QByteArray(atm->tradeTypes[1]), QByteArray("Deposit"));
    QCOMPARE(atm->abnormalCount, 1);
    QCOMPARE(QByteArray(atm->abnormalTypes[0]), QByteArray("Card jam"));

    // A buffer too small for the answer, and a kind the device does not know, fail.
    char small[100];
    // 100 bytes cannot take the 280 of this answer, and the query fails instead of filling part of
    // the buffer.
    QCOMPARE(CLIENT_QueryDevState(h, KELM_DEVSTATE_STREAM_CAPS, small, sizeof small, &returned, 1000), 0);
    QCOMPARE(CLIENT_QueryDevState(h, 99, small, sizeof small, &returned, 1000), 0);
}

void tst_NetSdkControl::alarmOutputControl()
{
    const int32_t h = login();
    QVERIFY(h);
    // The members are the size of the struct, the output counted from 0, and the wanted state.
    NET_ALARMOUT_CTRL on{12, 1, 1};
    QCOMPARE(CLIENT_ControlDevice(h, KELM_CTRL_ALARMOUT, &on, 1000), 1);
    // The simulator lists the outputs' states in order, so output 0 is off and output 1 on.
    QCOMPARE(m_sim.command(QStringLiteral("outputs hall")), QStringLiteral("ok 0 1"));
    NET_ALARMOUT_CTRL off{12, 1, 0};
    QCOMPARE(CLIENT_ControlDevice(h, KELM_CTRL_ALARMOUT, &off, 1000), 1);
    QCOMPARE(m_sim.command(QStringLiteral("outputs hall")), QStringLiteral("ok 0 0"));
    // Two outputs are numbered 0 and 1, so output 2 does not exist.
    NET_ALARMOUT_CTRL missing{12, 2, 1};
    QCOMPARE(CLIENT_ControlDevice(h, KELM_CTRL_ALARMOUT, &missing, 1000), 0);
    NET_ALARMOUT_CTRL badSize{11, 0, 1};
    QCOMPARE(CLIENT_ControlDevice(h, KELM_CTRL_ALARMOUT, &badSize, 1000), 0);
    QCOMPARE(CLIENT_ControlDevice(h, 5, &on, 1000), 0);
    // None of the three failed calls changed an output.
    QCOMPARE(m_sim.command(QStringLiteral("outputs hall")), QStringLiteral("ok 0 0"));
}

void tst_NetSdkControl::ptzCommandsReachTheDevice()
{
    const int32_t h = login();
    QVERIFY(h);
    QCOMPARE(CLIENT_KELMPTZControlEx(h, 1, KELM_PTZ_TOUR, 0, 0, 96, 0), 1);
    QCOMPARE(CLIENT_KELMPTZControlEx(h, 0, KELM_PTZ_GOTO_PRESET, 0, 7, 0, 0), 1);
    // The last argument is the stop flag, which ends a movement instead of starting one.
    QCOMPARE(CLIENT_KELMPTZControlEx(h, 0, KELM_PTZ_UP, 0, 4, 0, 1), 1);
    QCOMPARE(CLIENT_KELMPTZControlEx(h, 9, KELM_PTZ_UP, 0, 4, 0, 0), 0); // no such channel
    // The simulator lists the commands it received in order. The call for channel 9 is absent, so
    // it did not get through to the device's record.
    QCOMPARE(m_sim.command(QStringLiteral("ptz hall")),
             QStringLiteral("ok ch=1 cmd=13 p1=0 p2=0 p3=96 stop=0; ch=0 cmd=10 p1=0 p2=7 p3=0 stop=0; "
                            "ch=0 cmd=0 p1=0 p2=4 p3=0 stop=1"));
}

void tst_NetSdkControl::deviceMessagesInBothForms()
{
    // Three logins to one device: one listens with a message per kind, one in the combined form,
    // and one does not listen at all.
    const int32_t perKind = login();
    const int32_t combined = login();
    const int32_t silent = login();
    QVERIFY(perKind && combined && silent);
    QCOMPARE(CLIENT_StartListenEx(perKind), 1);
    QCOMPARE(CLIENT_StartListen(combined), 1);

    QCOMPARE(m_sim.command(QStringLiteral("alarm hall motion 1 1")), QStringLiteral("ok"));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, perKind, 1));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, combined, 1));
    const SdkEvent a = SdkEvents::instance().of(SdkEvent::Message, perKind).first();
    QCOMPARE(a.other, int32_t(KELM_MSG_MOTION));
    // One byte per channel, with channel 1 set. The length is given because the text contains
    // zeros.
    QCOMPARE(a.bytes, QByteArray("\x00\x01\x00", 3));
    // The callback runs on a thread of the SDK, not on the one that made the calls.
    QVERIFY(a.thread != std::this_thread::get_id());
    const SdkEvent b = SdkEvents::instance().of(SdkEvent::Message, combined).first();
    QCOMPARE(b.other, int32_t(KELM_MSG_COMBINED_STATE));
    QCOMPARE(b.bytes.size(), int(sizeof(NET_COMBINED_ALARM_STATE)));
    NET_COMBINED_ALARM_STATE state;
    // Copied into a struct of its own, since the bytes of the array need not be aligned for it.
    std::memcpy(&state, b.bytes.constData(), sizeof state);
    QCOMPARE(state.channelCount, 3);
    QCOMPARE(state.alarmInCount, 2);
    QCOMPARE(int(state.motion[1]), 1);
    QCOMPARE(int(state.motion[0]) + int(state.videoLoss[1]) + int(state.alarmIn[0]), 0);

    // Disk errors: a mask in the combined form, a byte per disk per kind; messages come in order.
    QCOMPARE(m_sim.command(QStringLiteral("alarm hall diskerror 1 1")), QStringLiteral("ok"));
    QCOMPARE(m_sim.command(QStringLiteral("alarm hall motion 1 0")), QStringLiteral("ok"));
    QCOMPARE(m_sim.command(QStringLiteral("message hall 0x2108 0102")), QStringLiteral("ok"));
    // Four with the motion message from above, so the new ones are at indexes 1 to 3.
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, perKind, 4));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, combined, 4));
    const auto k = SdkEvents::instance().of(SdkEvent::Message, perKind);
    QCOMPARE(k[1].other, int32_t(KELM_MSG_DISK_ERROR));
    QCOMPARE(k[1].bytes, QByteArray("\x00\x01", 2));
    QCOMPARE(k[2].bytes, QByteArray("\x00\x00\x00", 3));
    QCOMPARE(k[3].other, int32_t(KELM_MSG_SHELTER_ALARM));
    QCOMPARE(k[3].bytes, QByteArray("\x01\x02", 2));
    const auto c = SdkEvents::instance().of(SdkEvent::Message, combined);
    QCOMPARE(c[1].other, int32_t(KELM_MSG_OLD_DISK_ERROR));
    // The mask for disk 1 is 1 << 1, which is 2, sent as four bytes with the lowest first. The
    // login above got one byte per disk for the same event.
    QCOMPARE(c[1].bytes, QByteArray("\x02\x00\x00\x00", 4));

    // Checked after the other two logins have received everything, so a message sent to this one
    // by mistake has had time to arrive.
    QVERIFY(SdkEvents::instance().of(SdkEvent::Message, silent).isEmpty());
    QCOMPARE(m_sim.command(QStringLiteral("alarm hall motion 3 1")), QStringLiteral("error no such alarm source"));
}

// devsim's flood: the asked number of messages, the source's state 1 and 0 in turn; a restart ends it.
void tst_NetSdkControl::alarmFloodSendsEveryMessageInTurn()
{
    const int32_t h = login();
    QVERIFY(h);
    QCOMPARE(CLIENT_StartListenEx(h), 1);
    // The number of seconds is left out, so the simulator answers with its usage text.
    QCOMPARE(m_sim.command(QStringLiteral("flood hall motion 2 3")), QStringLiteral("error usage: flood DEVICE KIND "
                                                                                    "INDEX PER_SECOND(1-100000) "
                                                                                    "SECONDS(1-3600) | flood DEVICE stop"));
    QCOMPARE(m_sim.command(QStringLiteral("flood hall motion 9 100 1")), QStringLiteral("error no such alarm source"));

    QCOMPARE(m_sim.command(QStringLiteral("flood hall motion 2 400 1")), QStringLiteral("ok"));
    // 400 messages a second for one second make 400.
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, h, 400));
    const auto messages = SdkEvents::instance().of(SdkEvent::Message, h);
    for (int i = 0; i < messages.size(); ++i) {
        QCOMPARE(messages[i].other, int32_t(KELM_MSG_MOTION));
        // Even positions carry state 1 for channel 2 and odd ones state 0, so a lost or swapped
        // message breaks the pattern.
        QCOMPARE(messages[i].bytes, i % 2 == 0 ? QByteArray("\x00\x00\x01", 3) : QByteArray("\x00\x00\x00", 3));
    }

    // A long flood ends on "flood hall stop": after a message sent behind it nothing more comes.
    QCOMPARE(m_sim.command(QStringLiteral("flood hall motion 0 1000 3600")), QStringLiteral("ok"));
    // The 400 messages of the first flood are still in the list, so 410 means that ten of the
    // second have come.
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, h, 410));
    QCOMPARE(m_sim.command(QStringLiteral("flood hall stop")), QStringLiteral("ok"));
    QCOMPARE(m_sim.command(QStringLiteral("message hall 0x2108 01")), QStringLiteral("ok"));
    QVERIFY(SdkEvents::instance().waitFor([h](const QList<SdkEvent>& events) {
        // Messages arrive in order, so once this one is last, what the flood sent before it has
        // been recorded too.
        return !events.isEmpty() && events.last().handle == h && events.last().other == 0x2108;
    }));
    const int afterStop = SdkEvents::instance().of(SdkEvent::Message, h).size();
    QTest::qWait(100); // ten flood steps
    QCOMPARE(SdkEvents::instance().of(SdkEvent::Message, h).size(), afterStop);
}

void tst_NetSdkControl::logoutWaitsForMessageCallback()
{
    // Static, because the callback is passed as a plain function pointer and its lambda can
    // therefore capture nothing.
    static std::atomic<int32_t> watched{0};
    static std::atomic<int> inside{0};
    static std::atomic<int> after{0};
    static std::atomic<bool> loggingOut{false};
    static std::atomic<bool> loggedOut{false};
    // The callback of the watched login stays inside until the logout has begun (however late the
    // test thread gets to it), then a while longer, so the logout finds it running. Messages of other
    // logins are recorded.
    CLIENT_SetDVRMessCallBack([](int32_t command, int32_t login, char* body, uint32_t length, char*, int32_t,
                                 uintptr_t) -> int32_t {
        if (login != watched)
            return SdkEvents::CALLBACK_message(command, login, body, length, nullptr, 0, 0);
        // Counts calls for the watched login that begin after its logout has returned. There must
        // be none.
        if (loggedOut)
            ++after;
        ++inside;
        // The limit lets the callback end by itself if the test stops before it sets loggingOut.
        const QDeadlineTimer deadline(20000);
        while (!loggingOut && !deadline.hasExpired())
            QThread::msleep(5);
        QThread::msleep(300);
        --inside;
        return 1;
    }, 0);
    const int32_t h = login();
    QVERIFY(h);
    // Set before listening starts, so the first message already finds its login watched.
    watched = h;
    QCOMPARE(CLIENT_StartListenEx(h), 1);
    QCOMPARE(m_sim.command(QStringLiteral("alarm hall loss 0 1")), QStringLiteral("ok"));
    // The first message is held in the callback, and this second one waits behind it when the
    // logout begins.
    QCOMPARE(m_sim.command(QStringLiteral("alarm hall loss 1 1")), QStringLiteral("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(inside.load(), 1, 10000);
    loggingOut = true;
    QCOMPARE(CLIENT_Logout(m_logins.takeLast()), 1);
    loggedOut = true;
    // The logout returned 1 and the callback has already left, so the logout waited for it.
    QCOMPARE(inside.load(), 0);
    // A login made now gets the next message; the one logged out got neither that nor the one queued
    // behind the message it was handling.
    const int32_t other = login();
    QVERIFY(other);
    QCOMPARE(CLIENT_StartListenEx(other), 1);
    QCOMPARE(m_sim.command(QStringLiteral("alarm hall loss 2 1")), QStringLiteral("ok"));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Message, other, 1));
    QCOMPARE(after.load(), 0);
    // Puts the recording callback back in place of the lambda, which later tests would otherwise
    // still be calling.
    SdkEvents::registerGlobalCallbacks();
}

void tst_NetSdkControl::droppedControlConnectionReportsDisconnect()
{
    const int32_t h = login();
    // A login to a second device, to show that a drop touches only the connection it is meant for.
    const int32_t other = login("small", "admin", "admin");
    QVERIFY(h && other);
    QCOMPARE(m_sim.command(QStringLiteral("drop hall control")), QStringLiteral("ok"));
    QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Disconnect, h, 1));
    const SdkEvent e = SdkEvents::instance().of(SdkEvent::Disconnect, h).first();
    QVERIFY(e.thread != std::this_thread::get_id());
    // Calls on the lost login fail at once; the handle stays until logged out.
    char names[8192];
    int32_t count = 0;
    QCOMPARE(CLIENT_QueryChannelName(h, names, sizeof names, &count, 1000), 0);
    QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_NETWORK);
    // The other login answers a query after the drop: it was not lost with the hall's, and the hall's
    // was reported once.
    QCOMPARE(CLIENT_QueryChannelName(other, names, sizeof names, &count, 3000), 1);
    // Without a handle the events of all logins are counted, so this covers both devices.
    QCOMPARE(SdkEvents::instance().of(SdkEvent::Disconnect).size(), 1);
    // The first login made is the lost one, and logging it out still succeeds, as its handle is
    // valid until then.
    QCOMPARE(CLIENT_Logout(m_logins.takeFirst()), 1);
}

void tst_NetSdkControl::malformedMessageDropsConnection()
{
    using namespace kelmwire;
    // A device of our own that logs the client in and then sends bytes that are no message.
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    // Listening begins before the thread starts and the client connects, so the connection is
    // queued even if the thread gets to accept later.
    QVERIFY(::listen(server, 1) == 0);
    // The address was bound with port 0, so the system chose a free port. getsockname writes it
    // back into address, from where the login takes it.
    socklen_t length = sizeof address;
    ::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);

    std::thread device([server] {
        // A bounded wait instead of a bare accept, so that the join below returns even if the
        // client does not connect.
        pollfd waiting{server, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) != 1)
            return; // the client never came
        const int fd = ::accept(server, nullptr, nullptr);
        WireSocket socket(fd);
        // The device speaks first: its hello goes out before the client's login request is read.
        socket.write(Hello, 0, encode(HelloMsg()), 1000);
        Message m;
        socket.read(m, 5000);
        LoginReply reply;
        reply.channelCount = 1;
        // The reply repeats the sequence number of the request, by which the client can match the
        // two.
        socket.write(Login | kReplyBit, m.seq, encode(reply), 1000);
        // A message claiming a payload far above the limit.
        const std::vector<uint8_t> bad = {0x4B, 0x4C, 0x20, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
        socket.writeRaw(bad, 1000);
        socket.read(m, 5000); // until the client hangs up
    });
    int32_t code = -1;
    const int32_t h = CLIENT_LoginEx("127.0.0.1", ntohs(address.sin_port), "admin", "x", 0, nullptr, nullptr, &code);
    // Waits for the disconnect only after a successful login, since without a handle there is none
    // to wait for.
    const bool dropped = h && SdkEvents::instance().waitForCount(SdkEvent::Disconnect, h, 1);
    // Closes the client's side, which also ends the device thread's last read.
    CLIENT_Logout(h);
    device.join();
    ::close(server);
    // The checks come after the join because a failed one returns from the test, and destroying a
    // thread that has not been joined ends the program.
    QVERIFY2(h, qPrintable(QStringLiteral("login error %1").arg(code)));
    QVERIFY(dropped);
}

void tst_NetSdkControl::unknownHandlesFail()
{
    char buffer[512];
    int32_t n = 0;
    QCOMPARE(CLIENT_QueryChannelName(12345, buffer, sizeof buffer, &n, 100), 0);
    // Read directly after the failed query, before the calls below can set another error.
    QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_HANDLE);
    QCOMPARE(CLIENT_Logout(12345), 0);
    QCOMPARE(CLIENT_StopRealPlay(12345), 0);
    QCOMPARE(CLIENT_StopPlayBack(12345), 0);
    QCOMPARE(CLIENT_SeekPlayBack(12345, 0, 0xFFFFFFFFu), 0);
    // 0 is what a failed login returns, so it must not work as a login handle either.
    QCOMPARE(CLIENT_RealPlayEx(0, 0, 0, 0), 0);
}

// Runs without a GUI application, as the tests use no windows, so no display is needed.
QTEST_GUILESS_MAIN(tst_NetSdkControl)
#include "tst_NetSdkControl.moc"
