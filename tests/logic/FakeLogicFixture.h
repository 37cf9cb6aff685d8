#pragma once

// What the logic fixtures share: the logic built outside its singleton over the fake SDK and player,
// and from set-up to tear-down every fake call checked for a watched lock held across it.

#include "FakeHeldLockChecks.h"
#include "FakeNetSdk.h"
#include "FakePlay.h"
#include "LogicFixtureBase.h"
#include "QZorvLogicForTest.h"

#include <QTest>

#include <memory>

class FakeLogicFixture : public LogicFixtureBase
{
public:
    std::unique_ptr<QZorvLogicForTest> logic;
    // Armed from setUp to tearDown: no watched lock is held across a fake SDK or player call.
    HeldLockChecker heldLocks;

protected:
    // init: the logic reads the settings, its data files and the alarm configuration.
    void setUpLogic(bool init, const Options& options)
    {
        FakeNetSdk::reset();
        CheckHeldLocksInFakes();
        heldLocks.arm();
        FakePlay::reset();
        setUpBase(options);
        logic = std::make_unique<QZorvLogicForTest>();
        if (init)
            logic->Init();
    }

    void tearDownLogic()
    {
        logic.reset();
        heldLocks.disarm();
        tearDownBase();
        const QStringList violations = heldLocks.violations();
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(QStringLiteral("; "))));
    }
};
