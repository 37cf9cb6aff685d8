#pragma once

#include <kelmnetsdk.h>

#include <cstdint>

// The network SDK's answer to a login begun without waiting: a login handle (0 when refused, with the SDK's
// login error code) and the device's reply.
struct QSdkLoginAnswer
{
    int32_t handle = 0;
    int32_t error = 0;
    NET_LOGIN_REPLY reply = {};
};

// What beginning a login gives when its SDK login is under way (the other results end the login at once).
constexpr int kLoginStarted = 1;
