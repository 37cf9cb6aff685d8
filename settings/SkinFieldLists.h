/*
 * Keeps each skin value's field name, section, key, default and kind in one entry, so that the
 * record members and the reading tables come from the same text. A list macro yields nothing until
 * it is used with the name of a five-argument macro, which it applies to each entry in turn.
 * SkinRecords.h passes one that keeps only the field name and makes a QString member of it, so
 * entry order becomes member order. Two entries with the same field name in one record would
 * declare a member twice and stop the build.
 */
#pragma once

// Field lists of the skin records, one list per skin file (split where a file's fields stand in two
// places of _skinmainconfig_tag). Each entry is
//     X(field, section, key, default, kind)
// where the field is named <file>_<section without blanks>_<key>, and kind is one of
//     Image   the value is a file name, stored joined to the skin directory
//     Rect    "left,top,right,bottom", stored as read
//     Size    "width,height", stored as read
//     Color   "red,green,blue", stored as read
//     Unread  the field exists but its key is never read; it stays empty
// The lists declare the record fields (SkinRecords.h) and build the reading tables (QSkinTables).

// ---- TitleBar_config.ini -----------------------------------------------------------------------
#define ZORV_SKIN_TITLEBAR_FRAME(X) \
    X(TitleBar_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(TitleBar_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Image) \
    X(TitleBar_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Image) \
    X(TitleBar_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Image) \
    X(TitleBar_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "1024,30", Size)

// Kept apart from the frame entries because _skinmainconfig_tag declares
// menumanagecfg_MainSettings_Btn_TextColor between the two groups, and joining them would move
// members. The title entries default to an empty text while the three buttons default to
// "0,0,0,0", so code that reads these fields meets both forms. TiltleInfo is part of the key text
// as well as of the field name: the compiler notices a changed field name where it is used, but
// not a changed key.
#define ZORV_SKIN_TITLEBAR_CONTROLS(X) \
    X(TitleBar_StaticText_TiltleInfo_Position, "StaticText", "TiltleInfo_Position", "", Rect) \
    X(TitleBar_StaticText_TiltleInfo_BackColor, "StaticText", "TiltleInfo_BackColor", "", Color) \
    X(TitleBar_StaticText_TiltleInfo_TextColor, "StaticText", "TiltleInfo_TextColor", "", Color) \
    X(TitleBar_MainButtons_Close_Position, "MainButtons", "Close_Position", "0,0,0,0", Rect) \
    X(TitleBar_MainButtons_SizeSwitch_Position, "MainButtons", "SizeSwitch_Position", "0,0,0,0", Rect) \
    X(TitleBar_MainButtons_Minimize_Position, "MainButtons", "Minimize_Position", "0,0,0,0", Rect)

// The whole file as one list, five frame entries and then six control entries. Nothing separates
// the two halves, so the macro passed as X has to end each entry itself, as the member declaration
// does with its semicolon. A record that already uses the halves must not use this list too, or
// all eleven members would be declared twice.
#define ZORV_SKIN_TITLEBAR(X) ZORV_SKIN_TITLEBAR_FRAME(X) ZORV_SKIN_TITLEBAR_CONTROLS(X)

// ---- LeftBar_config.ini ------------------------------------------------------------------------
#define ZORV_SKIN_LEFTBAR(X) \
    X(LeftBar_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(LeftBar_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Unread) \
    X(LeftBar_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Unread) \
    X(LeftBar_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Unread) \
    X(LeftBar_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "46,609", Size)

// ---- right_config.ini --------------------------------------------------------------------------
#define ZORV_SKIN_RIGHT(X) \
    X(right_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(right_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Unread) \
    X(right_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Unread) \
    X(right_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Unread) \
    X(right_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "162,723", Size) \
    X(right_MainButtons_Deploy_Position, "MainButtons", "Deploy_Position", "135,5,150,19", Rect)

// ---- PTZ8_config.ini ---------------------------------------------------------------------------
#define ZORV_SKIN_PTZ8_STEP(X) \
    X(PTZ8_ComboBox_Step_Position, "ComboBox", "Step_Position", "0,0,0,0", Rect) \
    X(PTZ8_StaticText_Step_Position, "StaticText", "Step_Position", "0,0,0,0", Rect) \
    X(PTZ8_StaticText_Step_BackColor, "StaticText", "Step_BackColor", "", Color) \
    X(PTZ8_StaticText_Step_TextColor, "StaticText", "Step_TextColor", "", Color)

// These 34 entries follow the PTZ list in _skinmainconfig_tag, while the four Step entries stand
// before it, which is why the file has two lists. Zoom, Focus and Aperture have the same five
// entries each: a text with its position and two colours, then an Add and a Reduce button. The
// direction buttons run counter-clockwise from Up to Rightup, with Sit last. Positions default to
// "0,0,0,0", but the two window sizes default to an empty text, so a size has to be checked before
// it is split into numbers.
#define ZORV_SKIN_PTZ8_PAD(X) \
    X(PTZ8_StaticText_Zoom_Position, "StaticText", "Zoom_Position", "0,0,0,0", Rect) \
    X(PTZ8_StaticText_Zoom_BackColor, "StaticText", "Zoom_BackColor", "", Color) \
    X(PTZ8_StaticText_Zoom_TextColor, "StaticText", "Zoom_TextColor", "", Color) \
    X(PTZ8_MainButtons_Addzoom_Position, "MainButtons", "Addzoom_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Reducezoom_Position, "MainButtons", "Reducezoom_Position", "0,0,0,0", Rect) \
    X(PTZ8_StaticText_Focus_Position, "StaticText", "Focus_Position", "0,0,0,0", Rect) \
    X(PTZ8_StaticText_Focus_BackColor, "StaticText", "Focus_BackColor", "", Color) \
    X(PTZ8_StaticText_Focus_TextColor, "StaticText", "Focus_TextColor", "", Color) \
    X(PTZ8_MainButtons_Addfocus_Position, "MainButtons", "Addfocus_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Reducefocus_Position, "MainButtons", "Reducefocus_Position", "0,0,0,0", Rect) \
    X(PTZ8_StaticText_Aperture_Position, "StaticText", "Aperture_Position", "0,0,0,0", Rect) \
    X(PTZ8_StaticText_Aperture_BackColor, "StaticText", "Aperture_BackColor", "", Color) \
    X(PTZ8_StaticText_Aperture_TextColor, "StaticText", "Aperture_TextColor", "", Color) \
    X(PTZ8_MainButtons_Addaperture_Position, "MainButtons", "Addaperture_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Reduceaperture_Position, "MainButtons", "Reduceaperture_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Lock_Position, "MainButtons", "Lock_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(PTZ8_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Image) \
    X(PTZ8_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Image) \
    X(PTZ8_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Image) \
    X(PTZ8_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "", Size) \
    X(PTZ8_MainSettings_MinWindow_Size, "MainSettings", "MinWindow_Size", "", Size) \
    X(PTZ8_StaticText_TiltleInfo_Position, "StaticText", "TiltleInfo_Position", "0,0,0,0", Rect) \
    X(PTZ8_StaticText_TiltleInfo_BackColor, "StaticText", "TiltleInfo_BackColor", "", Color) \
    X(PTZ8_StaticText_TiltleInfo_TextColor, "StaticText", "TiltleInfo_TextColor", "", Color) \
    X(PTZ8_MainButtons_Up_Position, "MainButtons", "Up_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Leftup_Position, "MainButtons", "Leftup_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Left_Position, "MainButtons", "Left_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Leftdown_Position, "MainButtons", "Leftdown_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Down_Position, "MainButtons", "Down_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Rightdown_Position, "MainButtons", "Rightdown_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Right_Position, "MainButtons", "Right_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Rightup_Position, "MainButtons", "Rightup_Position", "0,0,0,0", Rect) \
    X(PTZ8_MainButtons_Sit_Position, "MainButtons", "Sit_Position", "0,0,0,0", Rect)

// Gives the file's 38 entries in one pass, the four Step entries first. PTZ8 and PTZ share many
// section and key pairs, for example MainSettings with BackImage_Up, and an entry does not say
// which file it belongs to. Only the field prefix tells them apart, so whoever uses a list must
// pair it with the right INI file; a mix-up would still compile.
#define ZORV_SKIN_PTZ8(X) ZORV_SKIN_PTZ8_STEP(X) ZORV_SKIN_PTZ8_PAD(X)

// ---- PTZ_config.ini ----------------------------------------------------------------------------
#define ZORV_SKIN_PTZ(X) \
    X(PTZ_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(PTZ_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Image) \
    X(PTZ_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Image) \
    X(PTZ_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Image) \
    X(PTZ_MainSettings_MinWindow_Size, "MainSettings", "MinWindow_Size", "", Size) \
    X(PTZ_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "", Size) \
    X(PTZ_StaticText_TiltleInfo_Position, "StaticText", "TiltleInfo_Position", "0,0,0,0", Rect) \
    X(PTZ_StaticText_TiltleInfo_TextColor, "StaticText", "TiltleInfo_TextColor", "", Color) \
    X(PTZ_MainButtons_Aux_Position, "MainButtons", "Aux_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_Flip_Position, "MainButtons", "Flip_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_AutoScan_Position, "MainButtons", "AutoScan_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_AutoPan_Position, "MainButtons", "AutoPan_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_Light_Position, "MainButtons", "Light_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_Wiper_Position, "MainButtons", "Wiper_Position", "0,0,0,0", Rect) \
    X(PTZ_StaticText_Preset_Position, "StaticText", "Preset_Position", "0,0,0,0", Rect) \
    X(PTZ_StaticText_Preset_TextColor, "StaticText", "Preset_TextColor", "", Color) \
    X(PTZ_ComboBox_Preset_Position, "ComboBox", "Preset_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_GoPreset_Position, "MainButtons", "GoPreset_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_SetupPreset_Position, "MainButtons", "SetupPreset_Position", "0,0,0,0", Rect) \
    X(PTZ_StaticText_AutoTour_Position, "StaticText", "AutoTour_Position", "0,0,0,0", Rect) \
    X(PTZ_StaticText_AutoTour_TextColor, "StaticText", "AutoTour_TextColor", "", Color) \
    X(PTZ_ComboBox_AutoTour_Position, "ComboBox", "AutoTour_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_RunAutoTour_Position, "MainButtons", "RunAutoTour_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_SetupAutoTour_Position, "MainButtons", "SetupAutoTour_Position", "0,0,0,0", Rect) \
    X(PTZ_StaticText_Pattern_Position, "StaticText", "Pattern_Position", "0,0,0,0", Rect) \
    X(PTZ_StaticText_Pattern_TextColor, "StaticText", "Pattern_TextColor", "", Color) \
    X(PTZ_ComboBox_Pattern_Position, "ComboBox", "Pattern_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_RunPattern_Position, "MainButtons", "RunPattern_Position", "0,0,0,0", Rect) \
    X(PTZ_MainButtons_SetupPattern_Position, "MainButtons", "SetupPattern_Position", "0,0,0,0", Rect)

// ---- menutool_config.ini -----------------------------------------------------------------------
#define ZORV_SKIN_MENUTOOL(X) \
    X(menutool_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(menutool_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Image) \
    X(menutool_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Image) \
    X(menutool_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Image) \
    X(menutool_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "162,47", Size) \
    X(menutool_MainSettings_MinWindow_Size, "MainSettings", "MinWindow_Size", "162,25", Size) \
    X(menutool_MainButtons_AlarmLinkVideo_Position, "MainButtons", "AlarmLinkVideo_Position", "", Rect) \
    X(menutool_MainButtons_Menu_Position, "MainButtons", "Menu_Position", "", Rect) \
    X(menutool_StaticText_TiltleInfo_Position, "StaticText", "TiltleInfo_Position", "", Rect)

// ---- menumanagecfg_config.ini ------------------------------------------------------------------
#define ZORV_SKIN_MENUMANAGE_BTNCOLOR(X) \
    X(menumanagecfg_MainSettings_Btn_TextColor, "MainSettings", "Btn_TextColor", "", Color)

// The numeric defaults belong together and should be changed together. The three lower buttons
// share the left edge 30 and the right edge 139, and the last one ends at 96, inside the default
// window height of 99. The Menu button "135,5,153,23" measures 153 - 135 = 18 by 23 - 5 = 18, and
// its bottom edge 23 still fits the minimum height of 25. The four images and the two title
// colours have no such fallback and default to an empty text.
#define ZORV_SKIN_MENUMANAGE_PANEL(X) \
    X(menumanagecfg_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(menumanagecfg_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Image) \
    X(menumanagecfg_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Image) \
    X(menumanagecfg_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Image) \
    X(menumanagecfg_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "162,99", Size) \
    X(menumanagecfg_MainSettings_MinWindow_Size, "MainSettings", "MinWindow_Size", "162,25", Size) \
    X(menumanagecfg_StaticText_TiltleInfo_Position, "StaticText", "TiltleInfo_Position", "21,5,267,22", Rect) \
    X(menumanagecfg_StaticText_TiltleInfo_BackColor, "StaticText", "TiltleInfo_BackColor", "", Color) \
    X(menumanagecfg_StaticText_TiltleInfo_TextColor, "StaticText", "TiltleInfo_TextColor", "", Color) \
    X(menumanagecfg_MainButtons_Menu_Position, "MainButtons", "Menu_Position", "135,5,153,23", Rect) \
    X(menumanagecfg_MainButtons_DevMge_Position, "MainButtons", "DevMge_Position", "30,30,139,45", Rect) \
    X(menumanagecfg_MainButtons_SchMge_Position, "MainButtons", "SchMge_Position", "30,52,139,72", Rect) \
    X(menumanagecfg_MainButtons_AlarmConfig_Position, "MainButtons", "AlarmConfig_Position", "30,76,139,96", Rect)

// Puts the button colour after the 13 panel entries, although _skinmainconfig_tag declares it far
// earlier, between the two title bar groups. That difference is harmless to an expansion that
// reaches the members by name. Code that relied on list order matching member order, such as
// stepping through the record as an array of texts, would go wrong here.
#define ZORV_SKIN_MENUMANAGE(X) ZORV_SKIN_MENUMANAGE_PANEL(X) ZORV_SKIN_MENUMANAGE_BTNCOLOR(X)

// ---- DEV_config.ini ----------------------------------------------------------------------------
#define ZORV_SKIN_DEV(X) \
    X(DEV_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(DEV_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Image) \
    X(DEV_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Image) \
    X(DEV_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Image) \
    X(DEV_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "", Size) \
    X(DEV_MainSettings_MinWindow_Size, "MainSettings", "MinWindow_Size", "", Size) \
    X(DEV_StaticText_TiltleInfo_Position, "StaticText", "TiltleInfo_Position", "0,0,0,0", Rect) \
    X(DEV_StaticText_TiltleInfo_BackColor, "StaticText", "TiltleInfo_BackColor", "", Color) \
    X(DEV_StaticText_TiltleInfo_TextColor, "StaticText", "TiltleInfo_TextColor", "", Color)

// ---- bottom_config.ini -------------------------------------------------------------------------
#define ZORV_SKIN_BOTTOM(X) \
    X(bottom_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(bottom_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Image) \
    X(bottom_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Image) \
    X(bottom_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Image) \
    X(bottom_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "1024,115", Size) \
    X(bottom_MainButtons_RealSmooth_Position, "MainButtons", "RealSmooth_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_1Win_Position, "MainButtons", "1Win_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_4Win_Position, "MainButtons", "4Win_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_6Win_Position, "MainButtons", "6Win_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_7Win_Position, "MainButtons", "7Win_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_8Win_Position, "MainButtons", "8Win_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_9Win_Position, "MainButtons", "9Win_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_16Win_Position, "MainButtons", "16Win_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_13Win_Position, "MainButtons", "13Win_Position", "0,0,0,0", Rect) \
    X(bottom_MainButtons_RecManage_Position, "MainButtons", "RecManage_Position", "0,0,0,0", Rect) \
    X(bottom_StaticText_RecManage_Position, "StaticText", "RecManage_Position", "0,0,0,0", Rect) \
    X(bottom_StaticText_RecManage_TextColor, "StaticText", "RecManage_TextColor", "", Color) \
    X(bottom_MainButtons_AlarmRec_Position, "MainButtons", "AlarmRec_Position", "0,0,0,0", Rect) \
    X(bottom_StaticText_AlarmRec_Position, "StaticText", "AlarmRec_Position", "0,0,0,0", Rect) \
    X(bottom_StaticText_AlarmRec_TextColor, "StaticText", "AlarmRec_TextColor", "", Color) \
    X(bottom_MainButtons_SchemeRun_Position, "MainButtons", "SchemeRun_Position", "0,0,0,0", Rect) \
    X(bottom_StaticText_SchemeRun_Position, "StaticText", "SchemeRun_Position", "0,0,0,0", Rect) \
    X(bottom_StaticText_SchemeRun_TextColor, "StaticText", "SchemeRun_TextColor", "", Color)

// ---- TaskNotification_config.ini ---------------------------------------------------------------
#define ZORV_SKIN_TASKNOTIFICATION(X) \
    X(TaskNotification_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "", Size) \
    X(TaskNotification_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(TaskNotification_StaticText_TiltleInfo_TextColor, "StaticText", "TiltleInfo_TextColor", "", Color) \
    X(TaskNotification_StaticText_TiltleInfo_Position, "StaticText", "TiltleInfo_Position", "0,0,0,0", Rect) \
    X(TaskNotification_StaticText_MessageText_NormalColor, "StaticText", "MessageText_NormalColor", "", Color) \
    X(TaskNotification_StaticText_MessageText_SelectColor, "StaticText", "MessageText_SelectColor", "", Color) \
    X(TaskNotification_StaticText_Message_Position, "StaticText", "Message_Position", "0,0,0,0", Rect)

// ---- Dialog files: the window block shared by the skinned dialogs ------------------------------
// F is the file part of the field names; the block with a size-switch button adds SizeSwitch_Position.
#define ZORV_SKIN_DIALOG_IMAGES(F, X) \
    X(F##_MainSettings_BackImage_Up, "MainSettings", "BackImage_Up", "", Image) \
    X(F##_MainSettings_BackImage_Over, "MainSettings", "BackImage_Over", "", Image) \
    X(F##_MainSettings_BackImage_Down, "MainSettings", "BackImage_Down", "", Image) \
    X(F##_MainSettings_BackImage_Disable, "MainSettings", "BackImage_Disable", "", Image) \
    X(F##_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "", Size)

// The ## operator pastes the prefix onto the rest of the name, so F = TaskEdit gives the field
// TaskEdit_StaticText_TiltleInfo_Position, while the section and key stay the same for every
// dialog. There is no TiltleInfo_BackColor entry here, unlike in the title bar, PTZ8 and DEV
// lists, so a dialog record has no such member to read.
#define ZORV_SKIN_DIALOG_TITLE(F, X) \
    X(F##_StaticText_TiltleInfo_Position, "StaticText", "TiltleInfo_Position", "", Rect) \
    X(F##_StaticText_TiltleInfo_TextColor, "StaticText", "TiltleInfo_TextColor", "", Color)

// Yields eight fields: four images, the window size, the Close button and the two title entries.
// The prefix is used in two ways, pasted directly in the Close entry and handed on to the image
// and title blocks. An argument that is handed on is macro-expanded first and a pasted one is not,
// so a prefix must never be the name of a defined macro. Otherwise one dialog would get fields
// with two different prefixes.
#define ZORV_SKIN_DIALOG_CLOSE(F, X) \
    ZORV_SKIN_DIALOG_IMAGES(F, X) \
    X(F##_MainButtons_Close_Position, "MainButtons", "Close_Position", "", Rect) \
    ZORV_SKIN_DIALOG_TITLE(F, X)

// Yields nine fields. The entries are written out again instead of being built on the block above
// because SizeSwitch_Position stands in the middle, after Close and before the title, and that
// order is also the member order. An entry meant for all dialogs therefore belongs in the image or
// title block; one added beside the Close button has to be added in both blocks.
#define ZORV_SKIN_DIALOG_CLOSE_SWITCH(F, X) \
    ZORV_SKIN_DIALOG_IMAGES(F, X) \
    X(F##_MainButtons_Close_Position, "MainButtons", "Close_Position", "", Rect) \
    X(F##_MainButtons_SizeSwitch_Position, "MainButtons", "SizeSwitch_Position", "", Rect) \
    ZORV_SKIN_DIALOG_TITLE(F, X)

// The prefix is a bare word, not a string, because it becomes part of an identifier: the Close
// entry turns into DEVMGE_MainButtons_Close_Position. X can be handed down through the nested
// blocks unharmed, since the name of a function-like macro is left alone until an opening bracket
// follows it. The eight resulting fields are the whole of _skindevmanageconfig_tag.
#define ZORV_SKIN_DEVMGE(X) ZORV_SKIN_DIALOG_CLOSE(DEVMGE, X)
// Makes up the whole of _skinalarmconfig_tag, with eight fields and no size-switch button.
// AlarmConfig is the file part of the name here; in menumanagecfg_MainButtons_AlarmConfig_Position
// the same word belongs to the key, so a search for it finds both.
#define ZORV_SKIN_ALARMCONFIG(X) ZORV_SKIN_DIALOG_CLOSE(AlarmConfig, X)
// Uses the block with the size switch, so its record _skin_alarm_linkvideo_dlg_setting_tag has
// nine fields. Changing to the plain Close block would remove
// AlarmLinkVideo_MainButtons_SizeSwitch_Position and break any code that names it. The default of
// that entry is an empty text, not the "0,0,0,0" used for the title bar's button of the same key.
#define ZORV_SKIN_ALARMLINKVIDEO(X) ZORV_SKIN_DIALOG_CLOSE_SWITCH(AlarmLinkVideo, X)
// Opens _skinschememanage_tag, which also takes the TaskEdit and ProjectEdit lists and so has 9 +
// 8 + 8 = 25 members. The three lists repeat the same keys, and only their different prefixes keep
// the members from clashing.
#define ZORV_SKIN_SCHMGE(X) ZORV_SKIN_DIALOG_CLOSE_SWITCH(SCHMGE, X)
// Has eight fields, without the SizeSwitch_Position that the SCHMGE list in the same record has.
// Code that treats the dialogs of that record alike must therefore not expect a size-switch
// position from this one.
#define ZORV_SKIN_TASKEDIT(X) ZORV_SKIN_DIALOG_CLOSE(TaskEdit, X)
// Section, key, default and kind are the same as in the TaskEdit list, entry by entry; only the
// field prefix differs. Reading this list from the TaskEdit file would therefore find its keys and
// quietly fill these members with the other dialog's values.
#define ZORV_SKIN_PROJECTEDIT(X) ZORV_SKIN_DIALOG_CLOSE(ProjectEdit, X)
// Supplies the first nine members of _skinrecordmanage_tag; the 34 play entries follow, which
// makes 43. The two lists come from different INI files, so filling that record takes two files,
// and the values of one say nothing about whether the other was found.
#define ZORV_SKIN_RECORDMGE(X) ZORV_SKIN_DIALOG_CLOSE_SWITCH(RecordMGE, X)

// ---- AlarmHistory_config.ini -------------------------------------------------------------------
#define ZORV_SKIN_ALARMHISTORY(X) \
    X(AlarmHistory_TableView_TableView_ColorRow_1_Back, "Table View", "TableView_ColorRow_1_Back", "222,231,209", Color) \
    X(AlarmHistory_TableView_TableView_ColorRow_2_Back, "Table View", "TableView_ColorRow_2_Back", "239,243,234", Color) \
    ZORV_SKIN_DIALOG_CLOSE_SWITCH(AlarmHistory, X)

// ---- play.ini ----------------------------------------------------------------------------------
#define ZORV_SKIN_PLAY_BUTTON(NAME, X) \
    X(play_MainButtons_##NAME##_Position, "MainButtons", #NAME "_Position", "", Rect) \
    X(play_MainButtons_##NAME##_Up, "MainButtons", #NAME "_Up", "", Rect) \
    X(play_MainButtons_##NAME##_Over, "MainButtons", #NAME "_Over", "", Rect) \
    X(play_MainButtons_##NAME##_Down, "MainButtons", #NAME "_Down", "", Rect) \
    X(play_MainButtons_##NAME##_Disable, "MainButtons", #NAME "_Disable", "", Rect)

// Four single entries and six buttons of five entries each give 34 fields. In the button block
// #NAME turns the argument into a string, and adjacent strings join, so Pause gives the key
// "Pause_Position" and the field play_MainButtons_Pause_Position. A button's Up, Over, Down and
// Disable entries are of kind Rect here, not Image as the BackImage states are elsewhere. They
// must stay so: as Image their four numbers would be joined to the skin directory as if they were
// a file name. A new button needs only one more line here.
#define ZORV_SKIN_PLAY(X) \
    X(play_MainSettings_BackImage, "MainSettings", "BackImage", "", Image) \
    X(play_MainSettings_ButtonImage, "MainSettings", "ButtonImage", "", Image) \
    X(play_MainSettings_MainWindow_Size, "MainSettings", "MainWindow_Size", "", Size) \
    X(play_Sliders_StepLength_Position, "Sliders", "StepLength_Position", "0,0,0,0", Rect) \
    ZORV_SKIN_PLAY_BUTTON(Pause, X) \
    ZORV_SKIN_PLAY_BUTTON(Start, X) \
    ZORV_SKIN_PLAY_BUTTON(Stop, X) \
    ZORV_SKIN_PLAY_BUTTON(Fast, X) \
    ZORV_SKIN_PLAY_BUTTON(Slow, X) \
    ZORV_SKIN_PLAY_BUTTON(PlayList, X)
