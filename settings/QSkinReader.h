#pragma once

// Reads the skin files of one skin directory into the skin records. Every value is read as text;
// image values are joined to the skin directory (also when empty or absent), everything else is
// stored as read. Each file gets its own QIniFile, which the reader hands to its owner.

#include "QSkinTables.h"

#include <QString>

#include <memory>
#include <vector>

class QIniFile;

class QSkinReader
{
public:
    explicit QSkinReader(const QString& skinDir);
    ~QSkinReader();

    // The ten main-window and panel files into everything of the record but its settings-file group.
    void ReadSkinMainSetting(_skinmainconfig_tag& record);
    void ReadSkinDevManageSetting(_skindevmanageconfig_tag& record);
    void ReadSkinAlarmHistorySetting(_skinalarmhistory_tag& record);
    void ReadSkinRecordManageSetting(_skinrecordmanage_tag& record);
    void ReadSkinSchemeManageSetting(_skinschememanage_tag& record);
    void ReadSkinAlarmConfigSetting(_skinalarmconfig_tag& record);
    void ReadAlarmLinkVideoSetting(_skin_alarm_linkvideo_dlg_setting_tag& record);

    // The file objects opened so far, in opening order; the reader keeps none of them afterwards.
    std::vector<std::unique_ptr<QIniFile>> TakeFiles();

private:
    template <class Record>
    QIniFile* Open(const QSkinFile<Record>& file);
    template <class Record>
    void Read(QIniFile& ini, const QSkinFile<Record>& file, Record& record) const;

    QString m_strSkinDir;
    std::vector<std::unique_ptr<QIniFile>> m_files;
};
