// Logins begun without waiting (CLIENT_StartLoginEx), the blocking logins built on them, and their
// cancels, against loopback devices of the test's own: ones that accept and never answer, and one that
// answers its login.
#include "LoopbackSocket.h"
#include "kelmnetsdk.h"
#include "wire/WireMessages.h"
#include "wire/WireSocket.h"

#include <QElapsedTimer>
#include <QTest>

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace kelmwire;

namespace {

constexpr int kWaitMs = 1000;

// A device that accepts one connection, says hello and accepts the login with one channel.
class AnsweringDevice
{
public:
    AnsweringDevice() : m_listener(4)
    {
        m_thread = std::thread([this] {
            pollfd waiting{m_listener.fd(), POLLIN, 0};
            if (::poll(&waiting, 1, 10000) != 1)
                return;
            WireSocket socket(::accept(m_listener.fd(), nullptr, nullptr));
            socket.write(Hello, 0, encode(HelloMsg()), 1000);
            Message login;
            if (socket.read(login, 5000) != WireSocket::ReadResult::Message)
                return;
            LoginReply reply;
            reply.channelCount = 1;
            reply.deviceTypeCode = 20;
            socket.write(Login | kReplyBit, login.seq, encode(reply), 1000);
            Message rest;
            while (socket.read(rest, 10000) == WireSocket::ReadResult::Message) {
            } // until the client hangs up
        });
    }
    ~AnsweringDevice() { m_thread.join(); }

    int port() const { return m_listener.port(); }

private:
    LoopbackSocket m_listener;
    std::thread m_thread;
};

struct Result
{
    int32_t handle = 0;
    int32_t error = -1;
    uint32_t netError = 0;
    uint8_t channels = 0;
    bool onCallersThread = false;
};

// The results of logins begun, by request, as their callbacks brought them.
class Results
{
public:
    static void callback(int32_t request, int32_t handle, int32_t error, uint32_t netError, NET_LOGIN_REPLY* reply,
                         uintptr_t user)
    {
        auto* self = reinterpret_cast<Results*>(user);
        Result result;
        result.handle = handle;
        result.error = error;
        result.netError = netError;
        result.channels = reply ? reply->channelCount : 0;
        result.onCallersThread = std::this_thread::get_id() == self->m_caller;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_results.emplace(request, result);
        self->m_changed.notify_all();
    }

    int32_t start(int port)
    {
        return CLIENT_StartLoginEx("127.0.0.1", port, "admin", "admin", 0, nullptr, &Results::callback,
                                   uintptr_t(this));
    }

    // Waits until count results have come, at most timeoutMs.
    bool waitFor(size_t count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                  [&] { return m_results.size() >= count; });
    }

    std::map<int32_t, Result> all()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }

private:
    std::thread::id m_caller = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int32_t, Result> m_results;
};

// Listeners that accept connections into their queue and never speak.
std::vector<std::unique_ptr<LoopbackSocket>> hungDevices(int count)
{
    std::vector<std::unique_ptr<LoopbackSocket>> devices;
    for (int k = 0; k < count; ++k)
        devices.push_back(std::make_unique<LoopbackSocket>(8));
    return devices;
}

} // namespace

class tst_NetSdkStartLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        NET_TIMINGS timings;
        std::memset(&timings, 0, sizeof timings);
        timings.nWaitTime = kWaitMs;
        timings.nTiming2 = 1000;
        CLIENT_SetNetworkParam(&timings);
    }

    void cleanupTestCase() { CLIENT_Cleanup(); }

    // Logins to devices that never answer run out their wait times side by side, while a device that
    // answers is logged in meanwhile; every outcome comes on the SDK's thread.
    void hungLoginsWaitTogether()
    {
        const auto hung = hungDevices(30);
        AnsweringDevice answering;
        Results results;
        QElapsedTimer clock;
        clock.start();
        std::vector<int32_t> requests;
        for (const auto& device : hung)
            requests.push_back(results.start(device->port()));
        const int32_t good = results.start(answering.port());
        QVERIFY(good > 0);
        QVERIFY(results.waitFor(hung.size() + 1, 30 * kWaitMs));
        const qint64 took = clock.elapsed();
        // One after another they would take 30 wait times.
        QVERIFY2(took < 5 * kWaitMs, qPrintable(QString::number(took)));
        const std::map<int32_t, Result> all = results.all();
        for (int32_t request : requests) {
            QVERIFY(request > 0);
            QCOMPARE(all.at(request).handle, 0);
            QCOMPARE(all.at(request).error, int32_t(KELM_LOGIN_ERROR_TIMEOUT));
            QCOMPARE(all.at(request).netError, KELM_NET_ERROR_TIMEOUT);
        }
        const Result& logged = all.at(good);
        QVERIFY(logged.handle != 0);
        QCOMPARE(logged.error, 0);
        QCOMPARE(logged.netError, KELM_NET_NOERROR);
        QCOMPARE(logged.channels, uint8_t(1));
        for (const auto& entry : all)
            QVERIFY(!entry.second.onCallersThread);
        QCOMPARE(CLIENT_Logout(logged.handle), 1);
    }

    void refusedAndMissingStarts()
    {
        Results results;
        QCOMPARE(CLIENT_StartLoginEx(nullptr, 1, "a", "b", 0, nullptr, &Results::callback, uintptr_t(&results)), 0);
        QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_PARAMETER);
        QCOMPARE(CLIENT_StartLoginEx("127.0.0.1", 1, "a", "b", 0, nullptr, nullptr, 0), 0);
        // A closed port and an unknown host: outcomes like CLIENT_LoginEx's, through the callback.
        LoopbackSocket closed(-1);
        const int32_t refused = results.start(closed.port());
        const int32_t unknown = CLIENT_StartLoginEx("no-such-host.invalid", 37777, "a", "b", 0, nullptr,
                                                    &Results::callback, uintptr_t(&results));
        QVERIFY(refused > 0 && unknown > 0);
        QVERIFY(results.waitFor(2, 10 * kWaitMs));
        for (int32_t request : {refused, unknown}) {
            QCOMPARE(results.all().at(request).handle, 0);
            QCOMPARE(results.all().at(request).error, int32_t(KELM_LOGIN_ERROR_OTHER));
            QCOMPARE(results.all().at(request).netError, KELM_NET_ERROR_NETWORK);
        }
    }

    // A cancelled login gives no outcome; a cancel after the outcome changes nothing.
    void cancelEndsALoginInProgress()
    {
        LoopbackSocket hung(8);
        AnsweringDevice answering;
        Results results;
        const int32_t waiting = results.start(hung.port());
        const int32_t good = results.start(answering.port());
        QVERIFY(results.waitFor(1, 10 * kWaitMs));
        QCOMPARE(CLIENT_CancelLogin(waiting), 1);
        QCOMPARE(CLIENT_CancelLogin(waiting), 0);
        QCOMPARE(CLIENT_CancelLogin(good), 0);
        QTest::qWait(2 * kWaitMs); // past the cancelled login's wait time
        QCOMPARE(results.all().size(), size_t(1));
        QVERIFY(results.all().at(good).handle != 0);
        QCOMPARE(CLIENT_Logout(results.all().at(good).handle), 1);
    }

    // The blocking login waits on the same machinery and ends at once on its cancel descriptor, raised
    // before the call or during it.
    void blockingLoginEndsOnItsCancel_data()
    {
        QTest::addColumn<int>("raiseAfterMs");
        QTest::newRow("before the call") << -1;
        QTest::newRow("while waiting") << 100;
    }

    void blockingLoginEndsOnItsCancel()
    {
        QFETCH(int, raiseAfterMs);
        LoopbackSocket hung(8);
        const int cancel = ::eventfd(0, EFD_CLOEXEC);
        const uint64_t one = 1;
        if (raiseAfterMs < 0)
            QCOMPARE(::write(cancel, &one, sizeof one), ssize_t(sizeof one));
        std::thread raiser([&] {
            if (raiseAfterMs < 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(raiseAfterMs));
            [[maybe_unused]] const ssize_t written = ::write(cancel, &one, sizeof one);
        });
        QElapsedTimer clock;
        clock.start();
        int32_t error = -1;
        const int32_t handle = CLIENT_LoginExWithCancel("127.0.0.1", hung.port(), "admin", "admin", 0, nullptr,
                                                        nullptr, &error, cancel);
        const qint64 took = clock.elapsed();
        raiser.join();
        ::close(cancel);
        QCOMPARE(handle, 0);
        QCOMPARE(error, int32_t(KELM_LOGIN_ERROR_OTHER));
        QCOMPARE(CLIENT_GetLastError(), KELM_NET_ERROR_CANCELLED);
        QVERIFY2(took < kWaitMs, qPrintable(QString::number(took)));
    }

    // Cleanup gives up the logins in progress without their callbacks and returns without waiting them out.
    void cleanupGivesUpLoginsInProgress()
    {
        const auto hung = hungDevices(5);
        Results results;
        for (const auto& device : hung)
            QVERIFY(results.start(device->port()) > 0);
        QElapsedTimer clock;
        clock.start();
        CLIENT_Cleanup();
        QVERIFY2(clock.elapsed() < kWaitMs, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(kWaitMs + 500);
        QVERIFY(results.all().empty());
        initTestCase(); // the SDK serves again after a cleanup
        AnsweringDevice answering;
        const int32_t good = results.start(answering.port());
        QVERIFY(results.waitFor(1, 10 * kWaitMs));
        QVERIFY(results.all().at(good).handle != 0);
        CLIENT_Logout(results.all().at(good).handle);
    }
};

QTEST_GUILESS_MAIN(tst_NetSdkStartLogin)
#include "tst_NetSdkStartLogin.moc"
