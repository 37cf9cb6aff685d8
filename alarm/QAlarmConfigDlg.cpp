/*
 * Builds the skinned alarm configuration window and moves its data between the logic, three tab
 * pages and the settings. Init loads the pages and has to run before the window is shown; the
 * pages then edit their own copies, and ApplyConfig collects those copies together with the
 * settings. OK closes after a successful save, Apply keeps the window open, and Cancel closes
 * without saving.
 */
#include "QAlarmConfigDlg.h"

#include "ui_QAlarmConfigDlg.h"

#include "LogicMessages.h"
#include "PixmapButtonEx.h"
#include "QAlarmEnablePage.h"
#include "QAlarmGlobalPage.h"
#include "QAlarmLinkPage.h"
#include "QCommon.h"
#include "QFormFont.h"
#include "QLogicReceivers.h"
#include "QMainWindowServices.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"

namespace {

QSystemInfo& Settings()
{
    return *Singleton<QSystemInfo>::instance();
}

} // namespace

QAlarmConfigDlg::QAlarmConfigDlg(QWidget* parent)
    : QDlgSkin(parent), m_ui(new Ui_QAlarmConfigDlg)
{
    m_ui->setupUi(this);
    // Before the form fonts are set: a change of window flags resolves every child font again.
    setWindowFlags(windowFlags() | Qt::Dialog);
    QFormFont::Prepare(this);

    const _skinalarmconfig_tag& skin = Settings().sysConfig.skinAlarmConfig;
    InitSkinSetting(skin.AlarmConfig_MainSettings_BackImage_Up, skin.AlarmConfig_MainSettings_BackImage_Over,
                    skin.AlarmConfig_MainSettings_BackImage_Down, skin.AlarmConfig_MainSettings_BackImage_Disable,
                    skin.AlarmConfig_MainSettings_MainWindow_Size, QString());
    setWndMoveable(this, true);

    PixmapButtonEx* close = CreateSkinBtn(QCommon::StringToRect(skin.AlarmConfig_MainButtons_Close_Position),
                                          QObject::tr("Exit"), QString(), QColor());
    close->setAccessibleName(QObject::tr("Exit"));
    connect(close, &QAbstractButton::clicked, this, &QWidget::close);
    CreateTitleLabel(QCommon::StringToRect(skin.AlarmConfig_StaticText_TiltleInfo_Position), QObject::tr("AlarmConfig"),
                     QCommon::StringToColor(skin.AlarmConfig_StaticText_TiltleInfo_TextColor), QColor());

    m_globalPage = new QAlarmGlobalPage(this);
    m_enablePage = new QAlarmEnablePage(this);
    m_linkPage = new QAlarmLinkPage(this);
    m_ui->tabWidget->addTab(m_globalPage, QObject::tr("Global Config"));
    m_ui->tabWidget->addTab(m_enablePage, QObject::tr("Arm/Disarm"));
    m_ui->tabWidget->addTab(m_linkPage, QObject::tr("Activation strategy"));

    // These values hold until Init replaces them from the settings.
    m_ui->chkBoxAlarmArm->setChecked(true);
    m_bRememberedSoundLast = true;
    m_nRememberedSoundTime = 0;
    setRoundMask(5, 7);
}

// The pages go first: deleting a QWidget takes it out of its parent, so the parent does not delete
// it a second time. Deleting m_ui frees the struct of pointers, not the widgets it names.
QAlarmConfigDlg::~QAlarmConfigDlg()
{
    delete m_globalPage;
    m_globalPage = nullptr;
    delete m_enablePage;
    m_enablePage = nullptr;
    delete m_linkPage;
    m_linkPage = nullptr;
    delete m_ui;
}

void QAlarmConfigDlg::Init()
{
    m_ui->tabWidget->setCurrentIndex(0);
    m_globalPage->Init();
    m_enablePage->Init();
    m_linkPage->Init();
    const _systemconfig_tag& config = Settings().sysConfig;
    m_ui->chkBoxAlarmArm->setChecked(config.bDefineAllAlarm);
    // Kept as loaded, so that OK can tell whether the sound settings changed while the window was
    // open.
    m_bRememberedSoundLast = config.bUseAlarmSoundLast;
    m_nRememberedSoundTime = config.nAlarmSoundLastTime;
}

int QAlarmConfigDlg::ApplyConfig()
{
    QSystemInfo& settings = Settings();
    settings.sysConfig.bDefineAllAlarm = m_ui->chkBoxAlarmArm->isChecked();
    // Must precede WriteSystemSetting, because the page puts its sound duration into the settings
    // singleton that is written next.
    m_globalPage->SaveConfigData();
    const bool settingsSaved = settings.WriteSystemSetting();
    // Stays -1 without an active logic, so that case counts as a failed save. The alarm files are
    // attempted even when writing the settings failed.
    int filesSaved = -1;
    if (QZorvLogic* logic = QZorvLogic::Active())
        filesSaved = logic->SaveAlarmConfig(m_globalPage->WorkingCopy(), m_enablePage->WorkingCopy(),
                                            m_linkPage->WorkingCopy());
    if (settingsSaved && filesSaved == 0)
        return 0;
    QCommon::ShowMsgInfo(this, QObject::tr("The alarm configuration could not be saved!"), QCommon::MsgOk);
    return -1;
}

void QAlarmConfigDlg::on_btnApply_clicked()
{
    ApplyConfig();
}

void QAlarmConfigDlg::on_btnOk_clicked()
{
    if (ApplyConfig() != 0)
        return;
    QMainWindowServices::Notice(QObject::tr("Prompt:"),
                                QStringLiteral("%1 %2").arg(QObject::tr("AlarmConfig"), QObject::tr("Successfully saved!")),
                                0, 20, 2000, 20);
    const _systemconfig_tag& config = Settings().sysConfig;
    const bool lasting = config.bUseAlarmSoundLast;
    const int seconds = config.nAlarmSoundLastTime;
    // Compares with the values from Init, not from the last Apply, so a change applied earlier is
    // still posted here: with a lasting sound, 10 seconds at Init and 20 now posts 1 and 20.
    if (m_bRememberedSoundLast != lasting || m_nRememberedSoundTime != seconds)
        QLogicReceivers::PostToMainWindow(MsgChangeAlarmSoundState, lasting ? 1 : 0, quint32(seconds));
    close();
}

void QAlarmConfigDlg::on_btnCancel_clicked()
{
    close();
}
