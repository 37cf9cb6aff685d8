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
    Message hello;
    HelloMsg helloMsg;
    WireSocket::ReadResult r = socket->read(hello, t.waitMs);
    if (r == WireSocket::ReadResult::Message && hello.type == Hello && decode(hello.payload, helloMsg)
        && socket->write(type, 1, request, t.waitMs)) {
        r = socket->read(reply, t.waitMs);
        if (r == WireSocket::ReadResult::Message && reply.type == (type | kReplyBit))
            return socket;
    }
    setLastError(r == WireSocket::ReadResult::Timeout ? KELM_NET_ERROR_TIMEOUT : KELM_NET_ERROR_NETWORK);
    return nullptr;
}

} // namespace kelmsdk
