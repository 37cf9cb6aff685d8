#pragma once

#include "QDevApplyPlan.h"

class QDevManagerHost;
class QDeviceManager;
class QZorvLogic;

// Carries out an apply plan on the logic's registry and rebuilds the working copy from it. Each
// kept record is merged into the logic's record in place, so that a login running meanwhile keeps
// its state and handle; a kept device whose login changed is logged off first, and the dialog does
// not log it in again. Removed devices leave the login queue, are logged off, deleted and taken out
// of the alarm configuration and the schemes, unless the plan holds them, in which case the working
// copy keeps them so that the file does not lose them. New devices are added logged off.
class QDevListApplier
{
public:
    static void Apply(const QDevApplyPlan& plan, QZorvLogic& logic, QDeviceManager& working, QDevManagerHost* host);
};
