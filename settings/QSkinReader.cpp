/*
 * Fills skin records by walking the key tables of QSkinTables. Each public method opens the files
 * that belong to its record and hands each one, with its table, to Read(), which looks up the keys
 * and stores the texts. The files come from the FileOpener, which must return a live object
 * because the result is dereferenced; this class never deletes one.
 */
#include "QSkinReader.h"

#include "QCommon.h"
#include "QIniFile.h"

#include <vector>

QSkinReader::QSkinReader(const QString& skinDir, FileOpener open)
    : m_strSkinDir(skinDir), m_open(std::move(open))
{
}

template <class Record>
QIniFile* QSkinReader::Open(const QSkinFile<Record>& file)
{
    return m_open(QString::fromLatin1(file.fileName));
}

// Open() and Read() can be defined here rather than in the header because they are private and
// used only by the methods below.
template <class Record>
void QSkinReader::Read(QIniFile& ini, const QSkinFile<Record>& file, Record& record) const
{
    for (const QSkinKey<Record>& key : file.keys) {
        // The field keeps whatever the record already held.
        if (key.kind == QSkinValueKind::Unread)
            continue;
        const QString value = ini.GetStringValue(QString::fromLatin1(key.section),
                                                 QString::fromLatin1(key.key),
                                                 QString::fromLatin1(key.defaultValue));
        // The table's member pointer selects the field, so a new skin value needs a table entry
        // but no change here.
        record.*(key.member) =
            key.kind == QSkinValueKind::Image ? QCommon::PatchPath(m_strSkinDir, value) : value;
    }
}

void QSkinReader::ReadSkinMainSetting(_skinmainconfig_tag& record)
{
    const auto files = QSkinTables::MainFiles();
    std::vector<QIniFile*> opened;
    for (const QSkinFile<_skinmainconfig_tag>* file : files)
        opened.push_back(Open(*file));
    // opened[i] was made from files[i]; the two must stay in step, or a table would be applied to
    // the wrong file.
    for (size_t i = 0; i < files.size(); ++i)
        Read(*opened[i], *files[i], record);
}

void QSkinReader::ReadSkinDevManageSetting(_skindevmanageconfig_tag& record)
{
    Read(*Open(QSkinTables::DevMge()), QSkinTables::DevMge(), record);
}

void QSkinReader::ReadSkinAlarmHistorySetting(_skinalarmhistory_tag& record)
{
    Read(*Open(QSkinTables::AlarmHistory()), QSkinTables::AlarmHistory(), record);
}

void QSkinReader::ReadSkinRecordManageSetting(_skinrecordmanage_tag& record)
{
    // Two files fill one record, each through its own table; a read touches only the fields its
    // table names.
    QIniFile* recordMge = Open(QSkinTables::RecordMge());
    QIniFile* play = Open(QSkinTables::Play());
    Read(*recordMge, QSkinTables::RecordMge(), record);
    Read(*play, QSkinTables::Play(), record);
}

void QSkinReader::ReadSkinSchemeManageSetting(_skinschememanage_tag& record)
{
    for (const QSkinFile<_skinschememanage_tag>* file :
         {&QSkinTables::SchMge(), &QSkinTables::TaskEdit(), &QSkinTables::ProjectEdit()})
        Read(*Open(*file), *file, record);
}

void QSkinReader::ReadSkinAlarmConfigSetting(_skinalarmconfig_tag& record)
{
    Read(*Open(QSkinTables::AlarmConfig()), QSkinTables::AlarmConfig(), record);
}

void QSkinReader::ReadAlarmLinkVideoSetting(_skin_alarm_linkvideo_dlg_setting_tag& record)
{
    Read(*Open(QSkinTables::AlarmLinkVideo()), QSkinTables::AlarmLinkVideo(), record);
}
