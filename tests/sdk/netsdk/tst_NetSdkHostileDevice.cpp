// The network SDK against a hand-made device that speaks the protocol badly: slow or wrong login
// replies, replies to nothing asked, a live stream that goes silent, and a flood of device messages.
#include "SdkEvents.h"
#include "kelmnetsdk.h"
#include "wire/WireMessages.h"
#include "wire/WireSocket.h"

#include <QElapsedTimer>
#include <QTest>

#include <arpa/inet.h>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kelmwire;

namespace {

// The wait time in milliseconds that initTestCase gives the SDK. The tests derive their delays and
// limits from it, so changing it moves them together.
constexpr int kWaitMs = 1000;

// A loopback device whose connections each run a script of their own, in order of arrival.
class HandMadeDevice
{
public:
    using Script = std::function<void(WireSocket&)>;

    // The address keeps port 0, so the system picks a free port, which getsockname then reads back
    // for port(). Listening starts before the thread does, so a client may connect as soon as the
    // constructor returns.
    explicit HandMadeDevice(std::vector<Script> scripts)
    {
        m_server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_server, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_server, 4);
        socklen_t length = sizeof address;
        ::getsockname(m_server, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this, scripts = std::move(scripts)] {
            for (const Script& script : scripts) {
                // The limit of 10 seconds lets the acceptor end, and with it the join in the
                // destructor, when a test fails before it makes every connection that has a
                // script.
                pollfd waiting{m_server, POLLIN, 0};
                if (::poll(&waiting, 1, 10000) != 1)
                    return; // the client never came
                const int fd = ::accept(m_server, nullptr, nullptr);
                // Each connection gets its own thread because scripts may have to run side by
                // side: the live stream test keeps its login connection open while the second one
                // serves the stream. The descriptor and the script are captured by copy, as the
                // loop moves on at once.
                m_connections.emplace_back([fd, script] {
                    WireSocket socket(fd);
                    script(socket);
                    Message rest;
                    // Reading on after the script keeps the connection open, so the client sees a
                    // silent device and not a closed one. Any result other than a message ends the
                    // loop.
                    while (socket.read(rest, 10000) == WireSocket::ReadResult::Message) {
                    } // until the client hangs up
                });
            }
        });
    }

    ~HandMadeDevice()
    {
        // The acceptor must be joined first, since it is the thread that adds to m_connections;
        // only then can the list be walked without a race.
        m_acceptor.join();
        for (std::thread& connection : m_connections)
            connection.join();
        ::close(m_server);
    }

    int port() const { return m_port; }

private:
    int m_server = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};

const uint8_t kToken[kTokenSize] = {7, 7, 7};

// The device speaks first: its hello goes out before the login is read. It answers no request,
// hence sequence number 0.
void sayHello(WireSocket& socket)
{
    socket.write(Hello, 0, encode(HelloMsg()), 1000);
}

// Hello, the client's login and a reply with the given sequence number and type.
void answerLogin(WireSocket& socket, int seqShift = 0, uint16_t replyType = Login | kReplyBit)
{
    sayHello(socket);
    Message login;
    socket.read(login, 5000);
    LoginReply reply;
    reply.channelCount = 1;
    std::memcpy(reply.token, kToken, sizeof kToken);
    // With the default arguments this is a correct reply. A shift of 5 turns a login numbered n
    // into a reply numbered n + 5, which matches nothing the client sent.
    socket.write(replyType, login.seq + uint32_t(seqShift), encode(reply), 1000);
}

int32_t loginTo(const HandMadeDevice& device, int32_t* error = nullptr)
{
    // Starts at a value of its own, so a call that leaves the error code unwritten shows up in the
    // comparison.
    int32_t code = -1;
    const int32_t h = CLIENT_LoginEx("127.0.0.1", device.port(), "admin", "x", 0, nullptr, nullptr, &code);
    if (error)
        *error = code;
    return h;
}

ChannelNamesReply oneName()
{
    ChannelNamesReply names;
    names.names = {"Gate"};
    return names;
}

// The wait time belongs to this one call, so a test can choose one shorter or longer than kWaitMs.
bool queryNames(int32_t login, int waitMs)
{
    char names[32 * 16] = {};
    int32_t count = 0;
    return CLIENT_QueryChannelName(login, names, sizeof names, &count, waitMs) != 0;
}

// Holds the first device message's callback until released; records every message.
struct HeldMessages
{
    // Guards both flags. The condition variable serves both directions: the callback announces
    // holding, the test announces released.
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool holding = false;

    // One shared object, because the SDK takes a plain function pointer that cannot capture
    // anything. The flags are not reset, so once released the callback no longer blocks.
    static HeldMessages& instance()
    {
        static HeldMessages held;
        return held;
    }

    static int32_t callback(int32_t command, int32_t login, char* body, uint32_t length, char*, int32_t, uintptr_t)
    {
        HeldMessages& self = instance();
        {
            std::unique_lock<std::mutex> lock(self.mutex);
            self.holding = true;
            self.changed.notify_all();
            // Waiting gives up the mutex, which lets the device thread see holding and the test
            // set released. For later messages the predicate is already true and the wait returns
            // at once.
            self.changed.wait(lock, [&] { return self.released; });
        }
        // Recorded after the lock's scope has ended, so the mutex is not held while SdkEvents does
        // its work.
        return SdkEvents::CALLBACK_message(command, login, body, length, nullptr, 0, 0);
    }
};

} // namespace

class tst_NetSdkHostileDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SdkEvents::registerGlobalCallbacks();
        NET_TIMINGS timings;
        // Fields not set below are passed as zero instead of indeterminate values.
        std::memset(&timings, 0, sizeof timings);
        timings.nWaitTime = kWaitMs;
        timings.nTiming2 = 1000;
        CLIENT_SetNetworkParam(&timings);
    }

    // Qt Test runs this before each test function and each data row, so events of an earlier one
    // cannot satisfy a later wait or count.
    void init() { SdkEvents::instance().clear(); }

    void cleanupTestCase() { CLIENT_Cleanup(); }

    // Each row breaks one thing only: the first has the right type with a wrong sequence number,
    // the second the right number with a wrong type.
    void loginReplyMustAnswerTheLogin_data()
    {
        QTest::addColumn<int>("seqShift");
        QTest::addColumn<int>("replyType");
        QTest::newRow("another sequence number") << 5 << int(Login | kReplyBit);
        QTest::newRow("a reply of another request") << 0 << int(QueryChannelNames | kReplyBit);
    }

    void loginReplyMustAnswerTheLogin()
    {
        QFETCH(int, seqShift);
        QFETCH(int, replyType);
        // The script captures locals by reference. They must be declared before the device, whose
        // destructor joins the threads that use them.
        HandMadeDevice device({[&](WireSocket& s) { answerLogin(s, seqShift, uint16_t(replyType)); }});
        int32_t error = -1;
        const int32_t h = loginTo(device, &error);
        // Logs out before the comparisons, because a failing QCOMPARE returns from the test and
        // would leave the unexpected session open.
        if (h)
            CLIENT_Logout(h);
        QCOMPARE(h, 0);
        QCOMPARE(error, int32_t(KELM_LOGIN_ERROR_OTHER));
    }

    void slowHelloAndSlowReplyShareTheWaitTime()
    {
        // 600 ms for each of two delays: either fits into the 1000 ms wait, but together they take
        // 1200 ms. A client that restarted its wait at each step would log in successfully here.
        const int slowMs = kWaitMs * 6 / 10;
        HandMadeDevice device({[&](WireSocket& s) {
            std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
            sayHello(s);
            Message login;
            s.read(login, 5000);
            std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
            LoginReply reply;
            s.write(Login | kReplyBit, login.seq, encode(reply), 1000);
        }});
        QElapsedTimer clock;
        clock.start();
        int32_t error = -1;
        const int32_t h = loginTo(device, &error);
        const qint64 took = clock.elapsed();
        if (h)
            CLIENT_Logout(h);
        QCOMPARE(h, 0);
        QCOMPARE(error, int32_t(KELM_LOGIN_ERROR_TIMEOUT));
        QVERIFY2(took < kWaitMs + 500, qPrintable(QString::number(took)));
    }

    void replyToNothingAskedDropsTheConnection_data()
    {
        QTest::addColumn<int>("seqShift");
        QTest::addColumn<int>("replyType");
        QTest::newRow("another sequence number") << 7 << int(QueryChannelNames | kReplyBit);
        QTest::newRow("a reply of another request") << 0 << int(QueryState | kReplyBit);
    }

    void replyToNothingAskedDropsTheConnection()
    {
        QFETCH(int, seqShift);
        QFETCH(int, replyType);
        HandMadeDevice device({[&](WireSocket& s) {
            answerLogin(s);
            Message query;
            s.read(query, 5000);
            s.write(uint16_t(replyType), query.seq + uint32_t(seqShift), encode(oneName()), 1000);
        }});
        const int32_t h = loginTo(device);
        QVERIFY(h);
        QElapsedTimer clock;
        clock.start();
        // The call may wait 3000 ms but must fail within 2000 ms, which tells a dropped connection
        // from a request that merely ran out of time.
        QVERIFY(!queryNames(h, 3 * kWaitMs));
        QVERIFY2(clock.elapsed() < 2 * kWaitMs, "the call waited for its time-out");
        QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_NETWORK);
        QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Disconnect, h, 1));
        CLIENT_Logout(h);
    }

    void lateReplyOfARequestThatGaveUpIsIgnored()
    {
        constexpr int callWaitMs = 200;
        HandMadeDevice device({[&](WireSocket& s) {
            answerLogin(s);
            Message first;
            s.read(first, 5000);
            Message second;
            // Reading the second request before answering the first makes the late reply arrive
            // while another call is waiting, so it must be neither taken for that call's answer
            // nor treated as a reply to nothing asked.
            s.read(second, 5000); // sent after the first call gave up
            s.write(QueryChannelNames | kReplyBit, first.seq, encode(oneName()), 1000);
            s.write(QueryChannelNames | kReplyBit, second.seq, encode(oneName()), 1000);
        }});
        const int32_t h = loginTo(device);
        QVERIFY(h);
        QVERIFY(!queryNames(h, callWaitMs));
        QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_TIMEOUT);
        QVERIFY(queryNames(h, 3 * kWaitMs));
        // Checked after the second call succeeded: its reply was sent behind the late one on the
        // same connection, so the late one has been received by then.
        QVERIFY(SdkEvents::instance().of(SdkEvent::Disconnect, h).isEmpty());
        CLIENT_Logout(h);
    }

    void silentLiveStreamIsReportedLost()
    {
        // Scripts are matched by order of arrival: the login connection takes the first, the
        // connection opened for live play the second.
        HandMadeDevice device({[&](WireSocket& s) { answerLogin(s); },
                               [&](WireSocket& s) {
                                   sayHello(s);
                                   Message open;
                                   s.read(open, 5000);
                                   s.write(OpenLive | kReplyBit, open.seq, encode(StatusReply()), 1000);
                                   const uint8_t unit[] = {0, 0, 0, 1, 0x65};
                                   LiveFrameHeader header;
                                   header.flags = FrameKey;
                                   s.write(LiveFrame, 0, encode(header, unit, sizeof unit), 1000);
                                   // ... and nothing more, the connection kept open.
                               }});
        const int32_t h = loginTo(device);
        QVERIFY(h);
        const int32_t stream = CLIENT_RealPlayEx(h, 0, 0, 0);
        QVERIFY(stream);
        QElapsedTimer clock;
        clock.start();
        // Waits up to 5000 ms although the limit below is 2000 ms, so a report that comes too late
        // fails with its measured time.
        QVERIFY(SdkEvents::instance().waitFor(
            [&](const QList<SdkEvent>& events) {
                for (const SdkEvent& e : events) {
                    if (e.kind == SdkEvent::SubDisconnect && e.handle == stream)
                        return true;
                }
                return false;
            },
            5 * kWaitMs));
        QVERIFY2(clock.elapsed() < 2 * kWaitMs, qPrintable(QString::number(clock.elapsed())));
        const SdkEvent lost = SdkEvents::instance().of(SdkEvent::SubDisconnect, stream).first();
        // For this event, other carries the login handle and total the kind of connection that was
        // lost.
        QCOMPARE(lost.other, h);
        QCOMPARE(lost.total, uint32_t(KELM_SUBCONN_REALPLAY));
        CLIENT_StopRealPlay(stream);
        CLIENT_Logout(h);
    }

    // The dispatcher is held in the warm-up message while one input message and 1500 motion
    // messages pile up behind it. At most 1 + 1024 may be delivered, so at least 477 of the 1501
    // waiting must go. The input message is the oldest of them and would be the first lost if age
    // alone decided.
    void aFloodOfOneKindKeepsTheOtherKindsMessage()
    {
        constexpr uint32_t kWarmUp = 0x2105, kInput = 0x2101, kMotion = 0x2102;
        constexpr int kFlood = 1500;
        CLIENT_SetDVRMessCallBack(&HeldMessages::callback, 0);
        HeldMessages& held = HeldMessages::instance();
        HandMadeDevice device({[&](WireSocket& s) {
            answerLogin(s);
            // The value travels as the four body bytes, which lets the test tell later which
            // motion message it received.
            auto send = [&](uint32_t command, uint32_t value) {
                DeviceMessageMsg message;
                message.command = command;
                message.body.resize(4);
                std::memcpy(message.body.data(), &value, 4);
                s.write(DeviceMessage, 0, encode(message), 1000);
            };
            send(kWarmUp, 0);
            {
                // The client's dispatcher is held in the first message's callback.
                std::unique_lock<std::mutex> lock(held.mutex);
                // The predicate is tested before waiting, so nothing is missed if the callback was
                // entered before this thread took the lock.
                held.changed.wait_for(lock, std::chrono::seconds(10), [&] { return held.holding; });
            }
            send(kInput, 1);
            for (int i = 0; i < kFlood; ++i)
                send(kMotion, uint32_t(i));
            // A reply to nothing asked: the client drops the connection once it has read every message.
            s.write(QueryChannelNames | kReplyBit, 999, encode(oneName()), 1000);
        }});
        const int32_t h = loginTo(device);
        QVERIFY(h);
        // The reader has taken everything once the connection is lost; the dispatcher still waits.
        QTRY_VERIFY_WITH_TIMEOUT(!queryNames(h, 10) && CLIENT_GetLastError() == KELM_NET_ERROR_NETWORK, 10000);
        {
            // The flag changes under the mutex, so the callback cannot test it, miss the
            // notification and then sleep on.
            std::lock_guard<std::mutex> lock(held.mutex);
            held.released = true;
        }
        held.changed.notify_all();
        QVERIFY(SdkEvents::instance().waitForCount(SdkEvent::Disconnect, h, 1));
        CLIENT_Logout(h);
        CLIENT_SetDVRMessCallBack(nullptr, 0);

        const QList<SdkEvent> messages = SdkEvents::instance().of(SdkEvent::Message, h);
        QVERIFY(messages.size() <= 1 + 1024);
        int inputs = 0;
        uint32_t lastMotion = 0;
        for (const SdkEvent& m : messages) {
            inputs += uint32_t(m.other) == kInput ? 1 : 0;
            // Overwritten by each motion message in order of delivery, so it ends with the last
            // one. That must be number 1499: the newest message of the flood has to survive.
            if (uint32_t(m.other) == kMotion)
                std::memcpy(&lastMotion, m.bytes.constData(), 4);
        }
        QCOMPARE(inputs, 1);
        QCOMPARE(lastMotion, uint32_t(kFlood - 1));
    }
};

QTEST_GUILESS_MAIN(tst_NetSdkHostileDevice)
#include "tst_NetSdkHostileDevice.moc"
