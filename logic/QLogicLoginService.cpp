#include "QLogicLoginService.h"

#include "QAutoRun.h"
#include "QLogicUse.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

QAutoRun::QAutoRun()
    : QAutoRun(QLogicLoginService::Instance(),
               QSystemInfo::BoundedLoginPoolSize(Singleton<QSystemInfo>::instance()->sysConfig.nLoginPoolSize))
{
}

QLogicLoginService* QLogicLoginService::Instance()
{
    static QLogicLoginService service;
    return &service;
}

void QLogicLoginService::GetDevice(uint32_t deviceId, QDevInfo& dev)
{
    const QLogicUse use;
    if (QZorvLogic* logic = use.Logic())
        logic->GetDevice(deviceId, dev);
}

int QLogicLoginService::DeviceLoginTested(uint32_t deviceId, const char* answered, const QLoginCancel& cancel)
{
    const QLogicUse use;
    QZorvLogic* logic = use.Logic();
    return logic ? logic->DeviceLoginTested(deviceId, answered, cancel) : -1;
}

QString QLogicLoginService::GetDevLastErrorInfo(uint32_t deviceId)
{
    const QLogicUse use;
    QZorvLogic* logic = use.Logic();
    return logic ? logic->m_devManager.GetDevLastErrorInfo(deviceId) : QString();
}
