#include "QLogicLoginService.h"

#include "QAutoRun.h"
#include "QZorvLogic.h"

QAutoRun::QAutoRun()
    : QAutoRun(QLogicLoginService::Instance())
{
}

QLogicLoginService* QLogicLoginService::Instance()
{
    static QLogicLoginService service;
    return &service;
}

void QLogicLoginService::GetDevice(uint32_t deviceId, QDevInfo& dev)
{
    if (QZorvLogic* logic = QZorvLogic::Active())
        logic->GetDevice(deviceId, dev);
}

int QLogicLoginService::DeviceLogin(uint32_t deviceId)
{
    QZorvLogic* logic = QZorvLogic::Active();
    return logic ? logic->DeviceLogin(deviceId) : -1;
}

QString QLogicLoginService::GetDevLastErrorInfo(uint32_t deviceId)
{
    QZorvLogic* logic = QZorvLogic::Active();
    return logic ? logic->m_devManager.GetDevLastErrorInfo(deviceId) : QString();
}
