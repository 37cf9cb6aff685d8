#pragma once

// The seven skin records of the settings singleton. The skin readers fill them from the skin
// directory's INI files; the fields of _skinmainconfig_tag listed first come from Zorv_Config.ini.
// Every skin field is a text: image fields hold the skin directory joined with the file name,
// rectangles, sizes and colours hold the text as read. Field names and keys: SkinFieldLists.h.

#include "SkinFieldLists.h"

#include <QString>

#define ZORV_SKIN_DECLARE_FIELD(field, section, key, defaultValue, kind) QString field;

struct _skinmainconfig_tag
{
    QString strSkinDir;
    QString strStyleSheetFile;
    QString strAppLanFile;
    QString strQtLanFile;
    int nCalendarLanCode = 31;
    QString strVideoDialogPosition;
    QString strMainWindowSize;

    ZORV_SKIN_TITLEBAR_FRAME(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_MENUMANAGE_BTNCOLOR(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_TITLEBAR_CONTROLS(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_LEFTBAR(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_RIGHT(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_PTZ8_STEP(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_PTZ(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_PTZ8_PAD(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_MENUTOOL(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_MENUMANAGE_PANEL(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_DEV(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_BOTTOM(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_TASKNOTIFICATION(ZORV_SKIN_DECLARE_FIELD)
};

// DEVMGE_config.ini
struct _skindevmanageconfig_tag
{
    ZORV_SKIN_DEVMGE(ZORV_SKIN_DECLARE_FIELD)
};

// AlarmConfig_config.ini
struct _skinalarmconfig_tag
{
    ZORV_SKIN_ALARMCONFIG(ZORV_SKIN_DECLARE_FIELD)
};

// RecordMGE_config.ini, then play.ini
struct _skinrecordmanage_tag
{
    ZORV_SKIN_RECORDMGE(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_PLAY(ZORV_SKIN_DECLARE_FIELD)
};

// SCHMGE_config.ini, TaskEdit_config.ini, ProjectEdit_config.ini
struct _skinschememanage_tag
{
    ZORV_SKIN_SCHMGE(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_TASKEDIT(ZORV_SKIN_DECLARE_FIELD)
    ZORV_SKIN_PROJECTEDIT(ZORV_SKIN_DECLARE_FIELD)
};

// AlarmHistory_config.ini
struct _skinalarmhistory_tag
{
    ZORV_SKIN_ALARMHISTORY(ZORV_SKIN_DECLARE_FIELD)
};

// AlarmLinkVideo_config.ini
struct _skin_alarm_linkvideo_dlg_setting_tag
{
    ZORV_SKIN_ALARMLINKVIDEO(ZORV_SKIN_DECLARE_FIELD)
};

#undef ZORV_SKIN_DECLARE_FIELD
