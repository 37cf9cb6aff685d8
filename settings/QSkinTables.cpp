/*
 * Turns the field lists into one table per skin file and offers them both typed and untyped. Two
 * macros expand each list into a function that returns its table; QSkinReader uses those tables,
 * with their member pointers, to fill records. AllFiles() copies the same tables into a form
 * without the record type, so both views come from one source.
 */
#include "QSkinTables.h"

// Expands one list line into one table entry. The field name is used twice, as text and as member
// pointer, so the two cannot drift apart, and a name missing from the record fails to compile.
// Record is the alias set up by the function that ZORV_SKIN_TABLE defines.
#define ZORV_SKIN_TABLE_ENTRY(field, section, key, defaultValue, kind) \
    QSkinKey<Record>{{#field, section, key, defaultValue, QSkinValueKind::kind}, &Record::field},

// LIST is itself a macro that receives the entry macro and applies it to its lines. The table is a
// local static: it is built on the first call and lives until the program ends, so references and
// pointers to it can be kept.
#define ZORV_SKIN_TABLE(name, RecordType, fileName, LIST) \
    const QSkinFile<RecordType>& QSkinTables::name() \
    { \
        using Record = RecordType; \
        static const QSkinFile<Record> table{fileName, {LIST(ZORV_SKIN_TABLE_ENTRY)}}; \
        return table; \
    }

ZORV_SKIN_TABLE(TitleBar, _skinmainconfig_tag, "TitleBar_config.ini", ZORV_SKIN_TITLEBAR)
ZORV_SKIN_TABLE(LeftBar, _skinmainconfig_tag, "LeftBar_config.ini", ZORV_SKIN_LEFTBAR)
ZORV_SKIN_TABLE(Right, _skinmainconfig_tag, "right_config.ini", ZORV_SKIN_RIGHT)
ZORV_SKIN_TABLE(Bottom, _skinmainconfig_tag, "bottom_config.ini", ZORV_SKIN_BOTTOM)
ZORV_SKIN_TABLE(Dev, _skinmainconfig_tag, "DEV_config.ini", ZORV_SKIN_DEV)
ZORV_SKIN_TABLE(Ptz8, _skinmainconfig_tag, "PTZ8_config.ini", ZORV_SKIN_PTZ8)
ZORV_SKIN_TABLE(Ptz, _skinmainconfig_tag, "PTZ_config.ini", ZORV_SKIN_PTZ)
ZORV_SKIN_TABLE(MenuManageCfg, _skinmainconfig_tag, "menumanagecfg_config.ini", ZORV_SKIN_MENUMANAGE)
ZORV_SKIN_TABLE(TaskNotification, _skinmainconfig_tag, "TaskNotification_config.ini", ZORV_SKIN_TASKNOTIFICATION)
ZORV_SKIN_TABLE(MenuTool, _skinmainconfig_tag, "menutool_config.ini", ZORV_SKIN_MENUTOOL)

ZORV_SKIN_TABLE(DevMge, _skindevmanageconfig_tag, "DEVMGE_config.ini", ZORV_SKIN_DEVMGE)
ZORV_SKIN_TABLE(AlarmHistory, _skinalarmhistory_tag, "AlarmHistory_config.ini", ZORV_SKIN_ALARMHISTORY)
ZORV_SKIN_TABLE(AlarmConfig, _skinalarmconfig_tag, "AlarmConfig_config.ini", ZORV_SKIN_ALARMCONFIG)
ZORV_SKIN_TABLE(AlarmLinkVideo, _skin_alarm_linkvideo_dlg_setting_tag, "AlarmLinkVideo_config.ini",
                ZORV_SKIN_ALARMLINKVIDEO)
ZORV_SKIN_TABLE(SchMge, _skinschememanage_tag, "SCHMGE_config.ini", ZORV_SKIN_SCHMGE)
ZORV_SKIN_TABLE(TaskEdit, _skinschememanage_tag, "TaskEdit_config.ini", ZORV_SKIN_TASKEDIT)
ZORV_SKIN_TABLE(ProjectEdit, _skinschememanage_tag, "ProjectEdit_config.ini", ZORV_SKIN_PROJECTEDIT)
ZORV_SKIN_TABLE(RecordMge, _skinrecordmanage_tag, "RecordMGE_config.ini", ZORV_SKIN_RECORDMGE)
ZORV_SKIN_TABLE(Play, _skinrecordmanage_tag, "play.ini", ZORV_SKIN_PLAY)

std::vector<const QSkinFile<_skinmainconfig_tag>*> QSkinTables::MainFiles()
{
    // This order also decides the order of reading in QSkinReader and the first ten entries of
    // AllFiles(); it differs from the order of the definitions above.
    return {&LeftBar(), &Right(), &TitleBar(), &Bottom(), &Dev(),
            &Ptz8(), &Ptz(), &MenuManageCfg(), &TaskNotification(), &MenuTool()};
}

QString QSkinTables::FieldPrefix(const QString& fileName)
{
    // The longer suffix must be tried first, since "TitleBar_config.ini" ends with both: removing
    // 11 characters leaves "TitleBar", whereas ".ini" would leave "TitleBar_config". "play.ini"
    // matches only the second and gives "play". The comparison is case-sensitive.
    for (const char* suffix : {"_config.ini", ".ini"}) {
        if (fileName.endsWith(QLatin1String(suffix)))
            return fileName.chopped(int(qstrlen(suffix)));
    }
    return fileName;
}

namespace {

template <class Record>
void appendInfo(std::vector<QSkinFileInfo>& out, const QSkinFile<Record>& file)
{
    QSkinFileInfo info;
    info.fileName = QString::fromLatin1(file.fileName);
    info.fieldPrefix = QSkinTables::FieldPrefix(info.fileName);
    // Copying into the base type drops the member pointer, the only part that depends on Record.
    // The text pointers stay valid because they point to string literals.
    for (const QSkinKey<Record>& key : file.keys)
        info.keys.push_back(key);
    out.push_back(std::move(info));
}

} // namespace

std::vector<QSkinFileInfo> QSkinTables::AllFiles()
{
    std::vector<QSkinFileInfo> files;
    for (const QSkinFile<_skinmainconfig_tag>* file : MainFiles())
        appendInfo(files, *file);
    // These nine follow the ten main files. A new table has to be added here by hand, or code that
    // walks all files will not see it.
    appendInfo(files, DevMge());
    appendInfo(files, AlarmHistory());
    appendInfo(files, RecordMge());
    appendInfo(files, Play());
    appendInfo(files, SchMge());
    appendInfo(files, TaskEdit());
    appendInfo(files, ProjectEdit());
    appendInfo(files, AlarmConfig());
    appendInfo(files, AlarmLinkVideo());
    return files;
}
