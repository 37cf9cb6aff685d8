#include "QDevTreeAppHost.h"

#include "QDevInfo.h"

QDevTreeHost* QDevTreeAppHost::Instance()
{
    static QDevTreeAppHost host;
    return &host;
}

int QDevTreeAppHost::OpenReal(int, quint32, int, int, bool, bool, bool)
{
    return -1;
}

void QDevTreeAppHost::MoveNextWnd()
{
}

void QDevTreeAppHost::AddLoginDeviceInfo(QDevInfo&)
{
}

void QDevTreeAppHost::ShowDeviceManager()
{
}
