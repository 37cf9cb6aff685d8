#pragma once

// The reading tables of the 19 skin files: for every key its record field, section, key name,
// default text and kind. Built from the field lists of SkinFieldLists.h, so that the field, the key
// and the section of an entry always stand on one line.

#include "SkinRecords.h"

#include <QString>

#include <vector>

enum class QSkinValueKind
{
    Image,  // a file name below the skin directory; stored joined to it
    Rect,   // "left,top,right,bottom"
    Size,   // "width,height"
    Color,  // "red,green,blue"
    Unread  // the field exists, the key is never read
};

struct QSkinKeyInfo
{
    const char* field;
    const char* section;
    const char* key;
    const char* defaultValue;
    QSkinValueKind kind;
};

template <class Record>
struct QSkinKey : QSkinKeyInfo
{
    QString Record::*member;
};

template <class Record>
struct QSkinFile
{
    const char* fileName;
    std::vector<QSkinKey<Record>> keys;
};

// A skin file's table without its record type, for code that walks all files alike.
struct QSkinFileInfo
{
    QString fileName;
    QString fieldPrefix;  // the file part of its field names
    std::vector<QSkinKeyInfo> keys;
};

class QSkinTables
{
public:
    // _skinmainconfig_tag
    static const QSkinFile<_skinmainconfig_tag>& TitleBar();
    static const QSkinFile<_skinmainconfig_tag>& LeftBar();
    static const QSkinFile<_skinmainconfig_tag>& Right();
    static const QSkinFile<_skinmainconfig_tag>& Bottom();
    static const QSkinFile<_skinmainconfig_tag>& Dev();
    static const QSkinFile<_skinmainconfig_tag>& Ptz8();
    static const QSkinFile<_skinmainconfig_tag>& Ptz();
    static const QSkinFile<_skinmainconfig_tag>& MenuManageCfg();
    static const QSkinFile<_skinmainconfig_tag>& TaskNotification();
    static const QSkinFile<_skinmainconfig_tag>& MenuTool();
    // The ten files of the main record, in the order in which they are opened.
    static std::vector<const QSkinFile<_skinmainconfig_tag>*> MainFiles();

    static const QSkinFile<_skindevmanageconfig_tag>& DevMge();
    static const QSkinFile<_skinalarmhistory_tag>& AlarmHistory();
    static const QSkinFile<_skinalarmconfig_tag>& AlarmConfig();
    static const QSkinFile<_skin_alarm_linkvideo_dlg_setting_tag>& AlarmLinkVideo();
    static const QSkinFile<_skinschememanage_tag>& SchMge();
    static const QSkinFile<_skinschememanage_tag>& TaskEdit();
    static const QSkinFile<_skinschememanage_tag>& ProjectEdit();
    static const QSkinFile<_skinrecordmanage_tag>& RecordMge();
    static const QSkinFile<_skinrecordmanage_tag>& Play();

    // All 19 files, in reading order.
    static std::vector<QSkinFileInfo> AllFiles();

    // The file part of field names: the file name without "_config.ini", or without ".ini".
    static QString FieldPrefix(const QString& fileName);
};
