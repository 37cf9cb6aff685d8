/*
 * Reads a skin directory into a set of records and then flattens the set into a map from field
 * name to value, so that tests can check fields in a loop. ReadSkinRecords fills the set through
 * one QSkinReader and notes the files as they are opened. SkinFieldValues walks the tables in
 * QSkinTables and takes each value from the record its table belongs to.
 */
#pragma once

// Test helpers: the seven skin records read from one directory, and their fields by name.

#include "QIniFile.h"
#include "QSkinReader.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

struct SkinRecordSet
{
    _skinmainconfig_tag main;
    _skindevmanageconfig_tag devManage;
    _skinalarmhistory_tag alarmHistory;
    _skinrecordmanage_tag recordManage;
    _skinschememanage_tag schemeManage;
    _skinalarmconfig_tag alarmConfig;
    _skin_alarm_linkvideo_dlg_setting_tag alarmLinkVideo;
    QStringList openedFiles;  // in opening order
};

// Reads every skin file of skinDir, in the order of the settings singleton.
inline SkinRecordSet ReadSkinRecords(const QString& skinDir)
{
    SkinRecordSet set;
    // The reader is handed plain pointers, so the files are kept alive here until reading is done.
    // Holding them by unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<QIniFile>> files;
    QSkinReader reader(skinDir, [&](const QString& fileName) {
        set.openedFiles << fileName;
        files.push_back(std::make_unique<QIniFile>(skinDir + QLatin1Char('/') + fileName));
        return files.back().get();
    });
    reader.ReadSkinMainSetting(set.main);
    reader.ReadSkinDevManageSetting(set.devManage);
    reader.ReadSkinAlarmHistorySetting(set.alarmHistory);
    reader.ReadSkinRecordManageSetting(set.recordManage);
    reader.ReadSkinSchemeManageSetting(set.schemeManage);
    reader.ReadSkinAlarmConfigSetting(set.alarmConfig);
    reader.ReadAlarmLinkVideoSetting(set.alarmLinkVideo);
    return set;
}

struct SkinFieldValue
{
    QString file;
    // Points at the entry in the key table rather than at a copy.
    const QSkinKeyInfo* key;
    QString value;
};

template <class Record>
void AddSkinFieldValues(QMap<QString, SkinFieldValue>& out, const QSkinFile<Record>& file, const Record& record)
{
    // insert replaces an entry of the same name, so field names have to be unique across the
    // tables; a duplicate would make the map smaller than the field list.
    for (const QSkinKey<Record>& key : file.keys)
        out.insert(QString::fromLatin1(key.field), SkinFieldValue{QString::fromLatin1(file.fileName), &key, record.*(key.member)});
}

// Every skin field of the set by its field name.
inline QMap<QString, SkinFieldValue> SkinFieldValues(const SkinRecordSet& set)
{
    QMap<QString, SkinFieldValue> out;
    for (const QSkinFile<_skinmainconfig_tag>* file : QSkinTables::MainFiles())
        AddSkinFieldValues(out, *file, set.main);
    AddSkinFieldValues(out, QSkinTables::DevMge(), set.devManage);
    AddSkinFieldValues(out, QSkinTables::AlarmHistory(), set.alarmHistory);
    AddSkinFieldValues(out, QSkinTables::RecordMge(), set.recordManage);
    // Several files can fill one record: two go into recordManage and three into schemeManage.
    AddSkinFieldValues(out, QSkinTables::Play(), set.recordManage);
    AddSkinFieldValues(out, QSkinTables::SchMge(), set.schemeManage);
    AddSkinFieldValues(out, QSkinTables::TaskEdit(), set.schemeManage);
    AddSkinFieldValues(out, QSkinTables::ProjectEdit(), set.schemeManage);
    AddSkinFieldValues(out, QSkinTables::AlarmConfig(), set.alarmConfig);
    AddSkinFieldValues(out, QSkinTables::AlarmLinkVideo(), set.alarmLinkVideo);
    return out;
}
