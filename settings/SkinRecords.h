#pragma once

// The seven skin records of the settings singleton. The skin readers fill them from the skin
// directory's INI files; the fields of _skinmainconfig_tag listed here come from Zorv_Config.ini.

#include <QString>

struct _skinmainconfig_tag
{
    QString strSkinDir;
    QString strStyleSheetFile;
    QString strAppLanFile;
    QString strQtLanFile;
    int nCalendarLanCode = 31;
    QString strVideoDialogPosition;
    QString strMainWindowSize;
};

struct _skindevmanageconfig_tag
{
};

struct _skinalarmconfig_tag
{
};

struct _skinrecordmanage_tag
{
};

struct _skinschememanage_tag
{
};

struct _skinalarmhistory_tag
{
};

struct _skin_alarm_linkvideo_dlg_setting_tag
{
};
