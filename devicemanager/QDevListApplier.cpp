/*
 * Carries out a finished plan on the logic's devices and fills the working copy with the resulting
 * list. Kept devices come first, then removed ones, then new ones.
 */
#include "QDevListApplier.h"

#include "QDevManagerHost.h"
#include "QZorvLogic.h"

void QDevListApplier::Apply(const QDevApplyPlan& plan, QZorvLogic& logic, QDeviceManager& working,
                            QDevManagerHost* host)
{
    for (const QDevApplyPlan::Kept& kept : plan.kept) {
        const quint32 id = kept.edited.nDevId;
        if (kept.logoffFirst)
            logic.DeviceLogoff(id, true);
        QDevInfo merged;
        if (logic.m_devManager.UpdateEditedFields(id, kept.edited, &merged) == 0) {
            // The merged record goes into the working copy, not the bare edit.
            working.AddDevice(merged);
        } else {
            QDevInfo edited = kept.edited; // the live device went meanwhile; the file keeps the edit
            working.AddDevice(edited);
        }
    }

    // Must run before the additions: the plan may give a removed device's id to a new one, and
    // deleting by id afterwards would hit the newcomer.
    for (const QDevInfo& removed : plan.removed) {
        QDevInfo dev = removed;
        if (plan.deletionsHeld) {
            working.AddDevice(dev);
            continue;
        }
        if (host)
            host->ForgetQueuedLogins(dev.nDevId);
        logic.DeviceLogoff(dev.nDevId, true);
        logic.m_devManager.DelDevice(dev.nDevId);
        logic.DeleteDeviceSyncConfig(dev);
    }

    for (const QDevInfo& added : plan.added) {
        QDevInfo dev = added;
        dev.SetDefaultState();
        working.AddDevice(dev);
        logic.m_devManager.AddDevice(dev);
    }
}
