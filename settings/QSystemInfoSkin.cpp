#include "QSystemInfo.h"

#include "QIniFile.h"
#include "QSkinReader.h"

// The skin files of the skin directory (sysConfig.skinMain.strSkinDir), each opened with
// OpenSkinIni, into the seven skin records. The settings-file part of skinMain is read before this,
// by ReadSkinMainSetting.
void QSystemInfo::ReadSkinFiles()
{
    QSkinReader reader(sysConfig.skinMain.strSkinDir,
                       [this](const QString& fileName) { return OpenSkinIni(fileName); });
    reader.ReadSkinMainSetting(sysConfig.skinMain);
    reader.ReadSkinDevManageSetting(sysConfig.skinDevManage);
    reader.ReadSkinAlarmHistorySetting(sysConfig.skinAlarmHistory);
    reader.ReadSkinRecordManageSetting(sysConfig.skinRecordManage);
    reader.ReadSkinSchemeManageSetting(sysConfig.skinSchemeManage);
    reader.ReadSkinAlarmConfigSetting(sysConfig.skinAlarmConfig);
    reader.ReadAlarmLinkVideoSetting(sysConfig.skinAlarmLinkVideo);
}
