#include "QSystemInfo.h"

#include "QIniFile.h"

// The skin files of the skin directory (sysConfig.skinMain.strSkinDir), each opened with
// OpenSkinIni, into the seven skin records. The settings-file part of skinMain is read before this,
// by ReadSkinMainSetting.
void QSystemInfo::ReadSkinFiles()
{
}
