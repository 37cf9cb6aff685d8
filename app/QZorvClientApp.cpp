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

namespace {

// Attaches to the segment and detaches again: the last detach removes a segment nobody holds.
void clearLeftOver(QSharedMemory& memory)
{
    if (memory.attach(QSharedMemory::ReadOnly))
        memory.detach();
}

} // namespace

bool QZorvClientApp::IsRunning()
{
    if (!m_pSharedMemory)
        return false;
    clearLeftOver(*m_pSharedMemory);
    clearLeftOver(*m_pSharedMemory);
    // The segment's key comes from the key file's inode. When a killed instance's key file is
    // gone, a new key file can take the key of that instance's left-over segment: the create
    // then finds it, and a further round clears it (the key file is made anew each time).
    for (int round = 0; round < 4; ++round) {
        if (m_pSharedMemory->create(1, QSharedMemory::ReadWrite))
            return false;
        if (m_pSharedMemory->error() != QSharedMemory::AlreadyExists)
            return true;
        clearLeftOver(*m_pSharedMemory);
    }
    return true;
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
