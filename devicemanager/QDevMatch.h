#pragma once

class QDevInfo;

// When two device records stand for one device, duplicate each other or differ in their login.
class QDevMatch
{
public:
    // Same login type and port, and for a login type other than 2 the same IP address text
    // (byte for byte, so "192.168.001.1" is not "192.168.1.1").
    static bool IsSameDevice(const QDevInfo& a, const QDevInfo& b);
    // a is logged in, and the user or the password of a and b differ.
    static bool IsDeviceNeedReLogin(const QDevInfo& a, const QDevInfo& b);
    // Equal names, or the same device.
    static bool IsDuplicate(const QDevInfo& a, const QDevInfo& b);
};
