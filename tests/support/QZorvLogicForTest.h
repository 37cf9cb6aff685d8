#pragma once

#include "QZorvLogic.h"

// The logic as the unit tests build it: the same object, with the state its locks guard reachable for
// setting up and inspecting a case. Window code and the integration tests use the logic's getters.
class QZorvLogicForTest : public QZorvLogic
{
public:
    using QZorvLogic::m_alarmEnable;
    using QZorvLogic::m_alarmGlobal;
    using QZorvLogic::m_alarmLink;
    using QZorvLogic::m_alarmLinkQueue;
    using QZorvLogic::m_alarmWndInfo;
    using QZorvLogic::m_bPlayBackAssociate;
    using QZorvLogic::m_downloadList;
    using QZorvLogic::m_lockAlarmCfg;
    using QZorvLogic::m_lockAlarmWnd;
    using QZorvLogic::m_lockRealWnd;
    using QZorvLogic::m_lockSchRun;
    using QZorvLogic::m_mutexAlarmLink;
    using QZorvLogic::m_mutexPlayBack;
    using QZorvLogic::m_playBackWndInfo;
    using QZorvLogic::m_realRestoreList;
    using QZorvLogic::m_realWndInfo;
    using QZorvLogic::m_replayWndInfo;
    using QZorvLogic::m_schChannelRun;
};
