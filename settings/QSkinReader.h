#pragma once

// Reads the skin files of one skin directory into the skin records. Every value is read as text;
// image values are joined to the skin directory (also when empty or absent), everything else is
// stored as read. Each file is read through its own QIniFile, opened once by the reader's owner.

#include "QSkinTables.h"

#include <QString>

#include <functional>

class QIniFile;

class QSkinReader
{
public:
    // Returns the file object of the named skin file (the skin directory joined with the name); the
    // caller of the reader owns it and keeps it open as long as it likes.
    using FileOpener = std::function<QIniFile*(const QString& fileName)>;

    QSkinReader(const QString& skinDir, FileOpener open);

    // The ten main-window and panel files into everything of the record but its settings-file group.
    void ReadSkinMainSetting(_skinmainconfig_tag& record);
    void ReadSkinDevManageSetting(_skindevmanageconfig_tag& record);
    void ReadSkinAlarmHistorySetting(_skinalarmhistory_tag& record);
    void ReadSkinRecordManageSetting(_skinrecordmanage_tag& record);
    void ReadSkinSchemeManageSetting(_skinschememanage_tag& record);
    void ReadSkinAlarmConfigSetting(_skinalarmconfig_tag& record);
    void ReadAlarmLinkVideoSetting(_skin_alarm_linkvideo_dlg_setting_tag& record);

private:
    template <class Record>
    QIniFile* Open(const QSkinFile<Record>& file);
    template <class Record>
    void Read(QIniFile& ini, const QSkinFile<Record>& file, Record& record) const;

    QString m_strSkinDir;
    FileOpener m_open;
};
