/*
 * Checks, against sockets on the local machine, that QHostReachability reports success only when
 * the port answers, and that it then writes the answering address as dotted text. Each test first
 * fills the address buffer with a marker, so that a failed call can be shown to leave the buffer
 * alone. The sockets are locals of the test function, which keeps their ports held until the call
 * under test has returned.
 */
#include "LoopbackSocket.h"
#include "QHostReachability.h"

#include <QTest>

#include <arpa/inet.h>
#include <cstring>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char kUntouched[16] = "untouched";

} // namespace

class tst_QHostReachability : public QObject
{
    Q_OBJECT

private slots:
    void listeningPortAnswers_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("dotted") << QByteArray("127.0.0.1");
        QTest::newRow("host name") << QByteArray("localhost");
    }

    void listeningPortAnswers()
    {
        QFETCH(QByteArray, host);
        LoopbackSocket server(8);
        char address[16];
        std::memcpy(address, kUntouched, sizeof address);
        QVERIFY(QHostReachability().Test(host.constData(), server.port(), address));
        QCOMPARE(QByteArray(address), QByteArray("127.0.0.1"));
    }

    void silentOrRefusingHostsDoNotAnswer_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("kind"); // 0 refused, 1 silent, 2 unknown name, 3 bad port
        QTest::newRow("refused") << QByteArray("127.0.0.1") << 0;
        QTest::newRow("silent") << QByteArray("127.0.0.1") << 1;
        QTest::newRow("unknown name") << QByteArray("no-such-host.invalid") << 2;
        QTest::newRow("port out of range") << QByteArray("127.0.0.1") << 3;
    }

    void silentOrRefusingHostsDoNotAnswer()
    {
        QFETCH(QByteArray, host);
        QFETCH(int, kind);
        LoopbackSocket closedPort(-1); // bound, not listening: connections are refused
        LoopbackSocket fullQueue(0);
        int port = closedPort.port();
        if (kind == 1) {
            fullQueue.fillQueue();
            port = fullQueue.port();
        } else if (kind == 3) {
            // Past 65535, the highest port; cut to 16 bits it would turn into 4464, a different
            // port.
            port = 70000;
        }
        char address[16];
        std::memcpy(address, kUntouched, sizeof address);
        QVERIFY(!QHostReachability(300).Test(host.constData(), port, address));
        QCOMPARE(QByteArray(address), QByteArray(kUntouched));
    }

    // Each address gets a socket of its own, so one that failed does not spoil the next.
    void laterAddressAnswersAfterAFailedOne_data()
    {
        QTest::addColumn<bool>("silentFirst");
        QTest::newRow("first refused") << false;
        QTest::newRow("first silent") << true;
    }

    void laterAddressAnswersAfterAFailedOne()
    {
        QFETCH(bool, silentFirst);
        // The port free on 127.0.0.2 may be in use on 127.0.0.1 by another program: then one that
        // is free on both.
        std::unique_ptr<LoopbackSocket> answering;
        std::unique_ptr<LoopbackSocket> first;
        for (int attempt = 0; attempt < 50 && !(first && first->bound()); ++attempt) {
            // Lets go of the socket that failed to bind before the next try. If all 50 tries fail,
            // the loop leaves an unbound socket and the check below fails the test.
            first.reset();
            answering = std::make_unique<LoopbackSocket>(8, "127.0.0.2");
            first = std::make_unique<LoopbackSocket>(silentFirst ? 0 : -1, "127.0.0.1", answering->port());
        }
        QVERIFY(first->bound());
        if (silentFirst)
            first->fillQueue();
        uint32_t one = 0;
        uint32_t two = 0;
        ::inet_pton(AF_INET, "127.0.0.1", &one);
        ::inet_pton(AF_INET, "127.0.0.2", &two);
        char address[16];
        std::memcpy(address, kUntouched, sizeof address);
        QVERIFY(QHostReachability(300).TestAddresses({one, two}, answering->port(), address));
        QCOMPARE(QByteArray(address), QByteArray("127.0.0.2"));
    }
};

QTEST_GUILESS_MAIN(tst_QHostReachability)
#include "tst_QHostReachability.moc"
