/*
 * Forwards the login queue's calls to the device manager of the running logic. Each call that
 * needs the logic holds its own QLogicUse until it returns, which keeps the logic alive
 * throughout. CancelLogin needs no logic and goes straight to the SDK.
 */
#include "QLogicLoginService.h"

#include "QAutoRun.h"
#include "QLogicUse.h"
#include "QSdkLoginAnswer.h"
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
    // Without a logic, dev is left as the caller passed it.
    if (QZorvLogic* logic = use.Logic())
        logic->GetDevice(deviceId, dev);
}

int QLogicLoginService::BeginLoginTested(uint32_t deviceId, const char* answered, fLoginResultCallBack onResult,
                                         uintptr_t user, int32_t& request)
{
    const QLogicUse use;
    QZorvLogic* logic = use.Logic();
    // With no logic the answer is -1 and request is not written.
    return logic ? logic->m_devManager.BeginLoginTested(deviceId, answered, onResult, user, request) : -1;
}

bool QLogicLoginService::CancelLogin(int32_t request)
{
    return CLIENT_CancelLogin(request) == 1;
}

int QLogicLoginService::CompleteLoginTested(uint32_t deviceId, const QSdkLoginAnswer& answer,
                                            const QLoginCancel& cancel)
{
    const QLogicUse use;
    if (QZorvLogic* logic = use.Logic())
        return logic->m_devManager.CompleteLoginTested(deviceId, answer, cancel);
    // No device record can take over this handle any more, so the session is closed here; a handle
    // of 0 means there is none to close.
    if (answer.handle != 0)
        CLIENT_Logout(answer.handle);
    return -1;
}

QString QLogicLoginService::GetDevLastErrorInfo(uint32_t deviceId)
{
    const QLogicUse use;
    QZorvLogic* logic = use.Logic();
    return logic ? logic->m_devManager.GetDevLastErrorInfo(deviceId) : QString();
}
