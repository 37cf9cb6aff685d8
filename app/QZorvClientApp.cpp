#include "QZorvClientApp.h"

#include "QDlgSkin.h"
#include "QIconManager.h"
#include "QSystemInfo.h"
#include "QZorvClientDlg.h"
#include "QZorvLogic.h"
#include "Singleton.h"

#include <QSharedMemory>

QZorvClientApp theApp;

QString QZorvClientApp::InstanceKey()
{
    const QString key = qEnvironmentVariable("ZORV_INSTANCE_KEY");
    return key.isEmpty() ? QStringLiteral("Zorv_QT_SUSE") : key;
}

QZorvClientApp::QZorvClientApp()
    : m_pMainDlg(nullptr)
    , m_pSharedMemory(new QSharedMemory(InstanceKey()))
{
}

bool QZorvClientApp::IsRunning()
{
    if (!m_pSharedMemory)
        return false;
    for (int round = 0; round < 2; ++round) {
        if (m_pSharedMemory->attach(QSharedMemory::ReadOnly))
            m_pSharedMemory->detach();
    }
    return !m_pSharedMemory->create(1, QSharedMemory::ReadWrite);
}

bool QZorvClientApp::InitInstance()
{
    Singleton<QZorvLogic>::instance()->Init();
    m_pMainDlg = new QZorvClientDlg(nullptr);
    m_pMainDlg->_ShowMaximized();
    return true;
}

int QZorvClientApp::ExitInstance()
{
    if (m_pMainDlg) {
        delete m_pMainDlg;
        m_pMainDlg = nullptr;
    }
    Singleton<QZorvLogic>::unInstance();
    Singleton<QSystemInfo>::unInstance();
    QIconManager::unInstance();
    QDlgSkin::ReleaseImageCache();
    if (m_pSharedMemory) {
        if (m_pSharedMemory->isAttached())
            m_pSharedMemory->detach();
        delete m_pSharedMemory;
        m_pSharedMemory = nullptr;
    }
    return 0;
}
