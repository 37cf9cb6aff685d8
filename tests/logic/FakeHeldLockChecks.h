#pragma once

#include "HeldLockChecker.h"

#include "FakeNetSdk.h"
#include "FakePlay.h"

#include <string>

// Every fake SDK call, PTZ pause, player open and player close asks the armed checker, if any.
inline void CheckHeldLocksInFakes()
{
    FakeNetSdk::setEntryCheck([](const std::string& function) { HeldLockChecker::Check(function.c_str()); });
    FakePlay::setEntryCheck([](const std::string& function) {
        if (function == "PLAY_OpenStream" || function == "PLAY_Play" || function == "PLAY_Stop"
            || function == "PLAY_CloseStream")
            HeldLockChecker::Check(function.c_str());
    });
}
