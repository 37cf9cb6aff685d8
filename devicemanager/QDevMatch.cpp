/*
 * Compares records field by field without changing them; the duplicate test builds on the
 * same-device test, while the login test stands apart.
 */
#include "QDevMatch.h"

#include "QDevInfo.h"

#include <cstring>

namespace {

constexpr int kCardLoginType = 2;

template <size_t N>
bool SameText(const char (&a)[N], const char (&b)[N])
{
    // The bound N keeps the comparison inside the arrays even when a text fills its field without
    // a terminator.
    return std::strncmp(a, b, N) == 0;
}

} // namespace

bool QDevMatch::IsSameDevice(const QDevInfo& a, const QDevInfo& b)
{
    if (a.nLoginType != b.nLoginType || a.nPort != b.nPort)
        return false;
    return a.nLoginType == kCardLoginType || SameText(a.szIp, b.szIp);
}

bool QDevMatch::IsDeviceNeedReLogin(const QDevInfo& a, const QDevInfo& b)
{
    return a.nLoginState != 0 && (!SameText(a.szUser, b.szUser) || !SameText(a.szPassword, b.szPassword));
}

bool QDevMatch::IsDuplicate(const QDevInfo& a, const QDevInfo& b)
{
    return a.strTitle == b.strTitle || IsSameDevice(a, b);
}
