// WireSocket's reads over a socket pair: messages in pieces, several in one write, data coming after the
// socket was emptied, silence and a shutdown.
#include "wire/WireSocket.h"

#include <QTest>

#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kelmwire;

namespace {

// The byte pattern steps by 7 modulo 256, so it repeats only after 256 bytes and a lost or shifted
// piece shows up in the comparison. For type 2 the payload starts 2, 9, 16.
std::vector<uint8_t> messageBytes(uint16_t type, size_t payloadSize)
{
    std::vector<uint8_t> payload(payloadSize);
    for (size_t i = 0; i < payloadSize; ++i)
        payload[i] = uint8_t(i * 7 + type);
    return encodeMessage(type, 0, payload);
}

// Sends bytes [from, to). write() may take fewer bytes than asked, so the loop goes on from where
// it stopped; it blocks while the socket's buffer is full.
void send(int fd, const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    while (from < to) {
        const ssize_t n = ::write(fd, bytes.data() + from, to - from);
        QVERIFY(n > 0);
        from += size_t(n);
    }
}

} // namespace

class tst_WireSocket : public QObject
{
    Q_OBJECT

    int m_peer = -1;
    std::unique_ptr<WireSocket> m_socket;

private slots:
    // Runs before each test and each data row, so no bytes are left over from one to the next. The
    // test closes only m_peer itself; the other end is handed to the WireSocket.
    void init()
    {
        int fds[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        m_socket = std::make_unique<WireSocket>(fds[0]);
        m_peer = fds[1];
    }

    void cleanup()
    {
        m_socket.reset();
        ::close(m_peer);
    }

    // A message sent after the previous read emptied the socket, whole or in pieces, is read within the
    // time given, even with no time at all once it is there.
    void readsWhatComesAfterTheSocketWasEmptied_data()
    {
        QTest::addColumn<int>("payload");
        QTest::addColumn<int>("firstPiece"); // bytes sent before the reader starts waiting; the rest later
        QTest::addColumn<int>("timeoutMs");
        // 112 is the whole message: a 12-byte header and 100 bytes of payload.
        QTest::newRow("whole, no wait") << 100 << 112 << 0;
        QTest::newRow("whole, waiting") << 100 << 112 << 1000;
        QTest::newRow("header, then payload") << 100 << 12 << 1000;
        QTest::newRow("half a header") << 100 << 5 << 1000;
        QTest::newRow("nothing yet") << 100 << 0 << 1000;
        // The first 70000 bytes are written before the read begins, so they must fit the socket's
        // buffer. The other 130012 come from the thread, which may block while the reader drains
        // them.
        QTest::newRow("larger than one receive") << 200000 << 70000 << 1000;
    }

    void readsWhatComesAfterTheSocketWasEmptied()
    {
        QFETCH(int, payload);
        QFETCH(int, firstPiece);
        QFETCH(int, timeoutMs);
        const std::vector<uint8_t> first = messageBytes(1, 20);
        send(m_peer, first, 0, first.size());
        Message message;
        QCOMPARE(m_socket->read(message, 1000), WireSocket::ReadResult::Message);
        QCOMPARE(message.type, uint16_t(1));

        const std::vector<uint8_t> second = messageBytes(2, size_t(payload));
        send(m_peer, second, 0, size_t(firstPiece));
        std::thread rest;
        if (size_t(firstPiece) < second.size()) {
            // The delay lets the main thread get into read() first, so the rest arrives while it
            // is waiting.
            rest = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                send(m_peer, second, size_t(firstPiece), second.size());
            });
        }
        // The result is kept and checked only after the join: a failing QCOMPARE returns at once,
        // and destroying a joinable std::thread ends the program.
        const WireSocket::ReadResult result = m_socket->read(message, timeoutMs);
        if (rest.joinable())
            rest.join();
        QCOMPARE(result, WireSocket::ReadResult::Message);
        QCOMPARE(message.type, uint16_t(2));
        QCOMPARE(message.payload.size(), size_t(payload));
        // The size check above keeps std::equal from running past the end of second.
        QVERIFY(std::equal(message.payload.begin(), message.payload.end(), second.begin() + kHeaderSize));
    }

    // Messages that came in one write are taken one by one without waiting.
    void severalInOneWriteNeedNoWait()
    {
        std::vector<uint8_t> bytes;
        for (uint16_t type = 1; type <= 3; ++type) {
            const std::vector<uint8_t> one = messageBytes(type, 10 * type);
            bytes.insert(bytes.end(), one.begin(), one.end());
        }
        send(m_peer, bytes, 0, bytes.size());
        Message message;
        for (uint16_t type = 1; type <= 3; ++type) {
            QCOMPARE(m_socket->read(message, 0), WireSocket::ReadResult::Message);
            QCOMPARE(message.type, type);
        }
        // The peer is still open, so an empty socket must give Timeout and not Closed.
        QCOMPARE(m_socket->read(message, 0), WireSocket::ReadResult::Timeout);
    }

    void silenceTimesOutAndShutdownWakesTheReader()
    {
        Message message;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(m_socket->read(message, 100), WireSocket::ReadResult::Timeout);
        QVERIFY(timer.elapsed() >= 90);

        // Starts as a value the final check rejects, so only the reader's own result can pass. The
        // join makes that result visible here.
        WireSocket::ReadResult result = WireSocket::ReadResult::Message;
        std::thread reader([&] { result = m_socket->read(message, -1); });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_socket->shutdown();
        reader.join();
        QCOMPARE(result, WireSocket::ReadResult::Closed);
    }
};

QTEST_GUILESS_MAIN(tst_WireSocket)
#include "tst_WireSocket.moc"
