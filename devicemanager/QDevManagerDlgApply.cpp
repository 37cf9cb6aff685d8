// QDevManagerDlg: the working copy (opening, OK, Cancel) and applying it to the logic.

#include "QDevManagerDlg.h"

#include "QCommon.h"
#include "QDevApplyPlan.h"
#include "QDevListApplier.h"
#include "QDevManagerHost.h"
#include "QDeviceManager.h"
#include "QMainWindowServices.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "ui_QDevManagerDlg.h"

#include <QSet>
#include <QStringList>

namespace {

// Reverses the storing in loadAllUserAndDeviceInformation(), where the pointer is kept as an
// integer. A missing item, or one already released, converts to 0 and so gives a null pointer,
// which callers must test.
QDeviceManager* RegistryOf(const QVariant& data)
{
    return reinterpret_cast<QDeviceManager*>(data.value<quintptr>());
}

// Tells the operator what applying left undone: devices kept because the file could not stand for
// the list, and new devices for which no id was free.
void ReportUnapplied(QWidget* parent, const QDevApplyPlan& plan, bool readFailed, quint32 maxCount)
{
    // Held deletions are worth a message only if the operator had in fact removed something.
    if (plan.deletionsHeld && !plan.removed.isEmpty()) {
        QCommon::ShowMsgInfo(parent,
                             readFailed ? QObject::tr("The device list file could not be read, so no device was removed.")
                                        : QObject::tr("The device list file held no device, so no device was removed."),
                             QCommon::MsgOk);
    }
    if (!plan.unplaced.isEmpty()) {
        QStringList titles;
        for (const QDevInfo& dev : plan.unplaced)
            titles << dev.strTitle;
        // The number is put in before the titles, so a percent sign with a digit inside a title is
        // not taken for a placeholder.
        QCommon::ShowMsgInfo(parent,
                             QObject::tr("The device list is full (at most %1 devices), so these devices were not "
                                         "added: %2")
                                 .arg(maxCount)
                                 .arg(titles.join(QStringLiteral(", "))),
                             QCommon::MsgOk);
    }
}

} // namespace

// The order counts: the table needs the registry that was just read, and the view state shows the
// row that filling the table selected. m_bBusy turns away a second call that arrives while the
// first is still running.
void QDevManagerDlg::Init()
{
    if (m_bBusy)
        return;
    m_bBusy = true;
    loadAllUserAndDeviceInformation();
    showCurDeviceList();
    setDeviceEditState(EditStateView);
    m_bBusy = false;
}

int QDevManagerDlg::loadAllUserAndDeviceInformation()
{
    // The user list holds bare pointers, so the registries are deleted before clear() drops the
    // items; the other way round they would leak.
    releaseAllDeviceInfo();
    m_pUi->cmbUserList->clear();
    m_bReadFailed = false;
    m_nReadCount = 0;

    const QSystemInfo* settings = Singleton<QSystemInfo>::instance();
    // For any other user ID the list stays empty, getCurUserDevManger() returns null, and the edit
    // methods do nothing.
    if (settings->sysConfig.superUserInfo.strSUserID == QLatin1String(SuperUserId)) {
        m_pUi->cmbUserList->addItem(
            QStringLiteral("%1 - %2").arg(QLatin1String(SuperUserId), QObject::tr("Super Manage User")));
        auto* devices = new QDeviceManager;
        devices->SetDeviceMaxCount(unsigned(QSystemInfo::BoundedDevMaxCount(settings->sysConfig.nDevMaxCount)));
        // The limit is set before the read so that it is in place when records come in. The result
        // and the record count are kept until OK, where they decide whether removals may be
        // carried out.
        m_bReadFailed = devices->ReadDeviceInfo(QCommon::PatchPath(settings->strAppDir, QStringLiteral("Device.xml"))) != 0;
        QVector<QDevInfo> read;
        devices->GetAllDeviceWithoutSort(read);
        m_nReadCount = int(read.size());
        // The item only carries the pointer and does not own it; releaseAllDeviceInfo() has to
        // delete the registry.
        m_pUi->cmbUserList->setItemData(0, QVariant::fromValue(quintptr(devices)));
    }

    if (m_pUi->cmbUserList->count() > 0)
        m_pUi->cmbUserList->setCurrentIndex(0);
    m_pUi->cmbUserList->setEnabled(m_pUi->cmbUserList->count() > 1);
    return 0;
}

// Null when the list has no item and also after a release, which sets the item's data to 0.
QDeviceManager* QDevManagerDlg::getCurUserDevManger() const
{
    const int current = m_pUi->cmbUserList->currentIndex();
    if (current < 0)
        return nullptr;
    return RegistryOf(m_pUi->cmbUserList->itemData(current));
}

int QDevManagerDlg::releaseAllDeviceInfo()
{
    if (!m_pUi)
        return 0;
    for (int i = 0; i < m_pUi->cmbUserList->count(); ++i) {
        if (QDeviceManager* devices = RegistryOf(m_pUi->cmbUserList->itemData(i))) {
            delete devices;
            // Zeroing the data makes a second release harmless, as when the dialog is closed with
            // OK and destroyed later.
            m_pUi->cmbUserList->setItemData(i, 0);
        }
    }
    return 0;
}

void QDevManagerDlg::copyDeviceInfo(QDevInfo& dst, const QDevInfo& src)
{
    dst.CopyEditedFields(src);
}

void QDevManagerDlg::resetDeviceId(QDevInfo& dev, unsigned long id)
{
    QDevApplyPlan::ResetDeviceId(dev, quint32(id));
}

// Carries the edits over to the logic and writes the file. The return value is 0 in every case;
// the operator learns the outcome from the messages.
int QDevManagerDlg::saveAllDeviceInfo()
{
    int written = QDeviceManager::WriteOk;
    // The user list holds at most one item: the super user's working copy.
    if (QDeviceManager* working = RegistryOf(m_pUi->cmbUserList->itemData(0))) {
        QZorvLogic& live = logic();
        QVector<QDevInfo> edited;
        working->GetAllDevice(edited);
        // Emptied only after the edits have been copied out, because the applier fills the same
        // registry again with what the file is to hold.
        working->Clear();
        QVector<QDevInfo> listed;
        live.GetAllDevice(listed);
        QVector<QDevInfo> all;
        // Collects the records that the logic's registry has but its device list leaves out. With
        // IDs 1, 2 and 3 in the registry and 1 and 3 listed, unlisted ends as {2}.
        live.m_devManager.GetAllDeviceWithoutSort(all);
        QSet<quint32> unlisted;
        for (const QDevInfo& dev : std::as_const(all))
            unlisted.insert(dev.nDevId);
        for (const QDevInfo& dev : std::as_const(listed))
            unlisted.remove(dev.nDevId);

        const QSystemInfo* settings = Singleton<QSystemInfo>::instance();
        // Uses the count taken at opening, not the size of the edited list; otherwise an operator
        // who deletes every device would look like a file that held none.
        const bool hold = QDevApplyPlan::MustHoldDeletions(m_bReadFailed, m_nReadCount, int(listed.size()));
        const quint32 maxCount = quint32(QSystemInfo::BoundedDevMaxCount(settings->sysConfig.nDevMaxCount));
        const QDevApplyPlan plan = QDevApplyPlan::Make(edited, listed, unlisted, maxCount, hold);
        QDevListApplier::Apply(plan, live, *working, m_pHost);
        ReportUnapplied(this, plan, m_bReadFailed, maxCount);
        // Written after Apply(), so the file gets the rebuilt working copy, including devices
        // whose removal was held back.
        written = working->WriteDeviceInfoToXML(QString());
    }

    // Runs even if the write failed, since the logic's registry has already changed by now.
    if (m_pHost)
        m_pHost->RefreshDeviceWindows();
    if (written == QDeviceManager::WriteOk) {
        QMainWindowServices::Notice(QObject::tr("Prompt:"), QStringLiteral("%1 %2").arg(QObject::tr("Device Manage"), QObject::tr("Successfully saved!")),
                                    0, 20, 2000, 20);
    } else {
        QCommon::ShowMsgInfo(this, QObject::tr("The device list could not be saved!"), QCommon::MsgOk);
    }
    return 0;
}

// Saving reads the working copy, so the release has to come second.
void QDevManagerDlg::on_btnConfirm_clicked()
{
    saveAllDeviceInfo();
    releaseAllDeviceInfo();
    hide();
}

// Nothing needs to be undone: the edits went to the working copy alone, and the logic's registry
// was not touched.
void QDevManagerDlg::on_btnCancel_clicked()
{
    releaseAllDeviceInfo();
    hide();
}

// The title bar's close button acts like Cancel and drops the edits.
void QDevManagerDlg::OnClose()
{
    releaseAllDeviceInfo();
    hide();
}
