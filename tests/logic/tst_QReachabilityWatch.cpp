/*
 * Runs TCP reachability tests against loopback sockets that answer, refuse or drop the connection
 * attempt. Start registers a test under a key, Wait moves finished ones into a result list, and
 * Count tells how many are still pending. The long time limits make sure that a result seen here
 * comes from the event under test and not from a time-out.
 */
#include "LoopbackSocket.h"
#include "QReachabilityWatch.h"

#include <QTest>

#include <memory>
#include <sys/eventfd.h>

namespace {

// The address is in network byte order, as inet_pton writes it, and Start takes it in that form.
uint32_t Loopback()
{
    uint32_t address = 0;
    ::inet_pton(AF_INET, "127.0.0.1", &address);
    return address;
}

} // namespace

class tst_QReachabilityWatch : public QObject
{
    Q_OBJECT

private slots:
    // Tests run side by side: one that answers ends while those whose attempts are dropped still
    // wait, each with its own time.
    void testsRunSideBySide()
    {
        // Declared before the watch, so the sockets are destroyed after it and keep their ports
        // while tests are pending.
        std::vector<std::unique_ptr<LoopbackSocket>> dropping;
        QReachabilityWatch watch(60000);
        for (uint32_t key = 1; key <= 20; ++key) {
            dropping.push_back(std::make_unique<LoopbackSocket>(0));
            dropping.back()->fillQueue();
            QVERIFY(watch.Start(key, {Loopback()}, dropping.back()->port()));
        }
        LoopbackSocket answering(8);
        QVERIFY(watch.Start(99, {Loopback()}, answering.port()));
        QCOMPARE(watch.Count(), 21);

        std::vector<QReachabilityWatch::Result> ended;
        // Wait may return without a finished test, so it is repeated until there is one.
        while (ended.empty())
            watch.Wait(-1, -1, ended);
        QCOMPARE(ended.size(), size_t(1));
        QCOMPARE(ended[0].key, 99u);
        QVERIFY(ended[0].answered);
        QCOMPARE(QByteArray(ended[0].address), QByteArray("127.0.0.1"));
        // The ended test has left the watch: 21 started, 1 reported, 20 still waiting.
        QCOMPARE(watch.Count(), 20);

        watch.Clear();
        QCOMPARE(watch.Count(), 0);
    }

    void wakeDescriptorEndsTheWait()
    {
        LoopbackSocket dropping(0);
        dropping.fillQueue();
        QReachabilityWatch watch(600000);
        QVERIFY(watch.Start(1, {Loopback()}, dropping.port()));
        // An eventfd with a start value of 1 is readable at once, so the wait has a reason to end
        // immediately.
        const int wake = ::eventfd(1, EFD_CLOEXEC);
        std::vector<QReachabilityWatch::Result> ended;
        watch.Wait(-1, wake, ended); // would wait ten minutes
        ::close(wake);
        QVERIFY(ended.empty());
        // Being woken does not end the test; it stays pending for a later Wait.
        QCOMPARE(watch.Count(), 1);
    }

    // Tests that cannot wait end at the next Wait without blocking it.
    void testsThatEndAtOnce_data()
    {
        QTest::addColumn<int>("kind"); // 0 no address, 1 port out of range, 2 refused
        QTest::newRow("no address") << 0;
        QTest::newRow("port out of range") << 1;
        QTest::newRow("refused") << 2;
    }

    void testsThatEndAtOnce()
    {
        QFETCH(int, kind);
        LoopbackSocket closed(-1);
        LoopbackSocket dropping(0);
        dropping.fillQueue();
        QReachabilityWatch watch(600000);
        // This test stays pending for ten minutes, so Wait would block if it did not notice that
        // the other one is already over.
        QVERIFY(watch.Start(1, {Loopback()}, dropping.port()));
        const std::vector<uint32_t> addresses = kind == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{Loopback()};
        // 70000 lies above 65535, the highest port. Start still accepts the test; the failure
        // comes as a result with answered false.
        QVERIFY(watch.Start(2, addresses, kind == 1 ? 70000 : closed.port()));
        std::vector<QReachabilityWatch::Result> ended;
        while (ended.empty())
            watch.Wait(-1, -1, ended);
        QCOMPARE(ended.size(), size_t(1));
        QCOMPARE(ended[0].key, 2u);
        QVERIFY(!ended[0].answered);
    }
};

QTEST_GUILESS_MAIN(tst_QReachabilityWatch)
#include "tst_QReachabilityWatch.moc"
