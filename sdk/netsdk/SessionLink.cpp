/*
 * Opens the extra connections that streams use and checks the opening dialogue on them.
 * openStreamConnection() connects, waits for the device's hello, sends the request and waits for
 * its reply, using readExpected() for both reads. Each step runs only if the one before it
 * succeeded, and the socket is returned only when all did.
 */
#include "SessionLink.h"

#include "SdkCore.h"
#include "wire/WireMessages.h"

namespace kelmsdk {

using namespace kelmwire;

std::unique_ptr<WireSocket> openStreamConnection(const std::string& address, int port, uint16_t type,
                                                 const std::vector<uint8_t>& request, Message& reply)
{
    const Timings t = SdkCore::instance().timings();
    WireSocket::ConnectResult connected;
    const int fd = WireSocket::connectTo(address, port, t.connectMs, t.connectAttempts, &connected);
    if (fd < 0) {
        setLastError(connected == WireSocket::ConnectResult::TimedOut ? KELM_NET_ERROR_TIMEOUT
                                                                      : KELM_NET_ERROR_NETWORK);
        return nullptr;
    }
    auto socket = std::make_unique<WireSocket>(fd);
    // Fixed once after connecting, so both reads draw on one budget: with 5000 ms, a hello that
    // takes 3000 ms leaves at most 2000 ms for the reply.
    const int64_t deadline = monotonicMs() + t.waitMs;
    Message hello;
    HelloMsg helloMsg;
    // The hello carries sequence number 0, as it answers no request.
    Expected got = readExpected(*socket, Hello, 0, deadline, hello);
    if (got == Expected::Ok && !decode(hello.payload, helloMsg))
        got = Expected::Wrong;
    if (got == Expected::Ok && !socket->write(type, kOpeningSeq, request, t.waitMs))
        got = Expected::Wrong;
    if (got == Expected::Ok)
        got = readExpected(*socket, type | kReplyBit, kOpeningSeq, deadline, reply);
    if (got == Expected::Ok)
        return socket;
    setLastError(got == Expected::Timeout ? KELM_NET_ERROR_TIMEOUT : KELM_NET_ERROR_NETWORK);
    return nullptr;
}

Expected readExpected(WireSocket& socket, uint16_t type, uint32_t seq, int64_t deadlineMs, Message& message)
{
    // Once the deadline has passed the difference is negative, so the read gets 0 ms instead.
    const int64_t left = deadlineMs - monotonicMs();
    const WireSocket::ReadResult r = socket.read(message, left > 0 ? static_cast<int>(left) : 0);
    if (r == WireSocket::ReadResult::Timeout)
        return Expected::Timeout;
    return r == WireSocket::ReadResult::Message && message.type == type && message.seq == seq ? Expected::Ok
                                                                                             : Expected::Wrong;
}

} // namespace kelmsdk
