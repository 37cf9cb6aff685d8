/*
 * Edits the sound, wave file, message and link priority of four alarm types, and the duration of
 * the alarm sound. The four groups of controls share one set of methods: m_groups ties a group to
 * its type code and widgets, and OptionOf finds the matching option in the working copy m_global.
 * Clicks change that copy at once, while the duration stays in its controls until SaveConfigData.
 * Init has to run first to load the copy and show it.
 */
#include "QAlarmGlobalPage.h"

#include "ui_QAlarmGlobalPage.h"

#include "QAlarmConfigRules.h"
#include "QCommon.h"
#include "QFormFont.h"
#include "QSystemInfo.h"
#include "QZorvLogic.h"
#include "Singleton.h"
#include "XMLAlarmNotice.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmTypeNames.h"

#include <QIntValidator>

namespace {

QSystemInfo& Settings()
{
    return *Singleton<QSystemInfo>::instance();
}

} // namespace

QAlarmGlobalPage::QAlarmGlobalPage(QWidget* parent)
    : QWidget(parent), m_ui(new Ui_QAlarmGlobalPage)
{
    m_ui->setupUi(this);
    QFormFont::Prepare(this);
    // Accepts 0 to 4 while typing, although the shortest duration is 5; SaveConfigData replaces
    // such a value.
    m_ui->txtAlarmSoundLastTm->setValidator(new QIntValidator(0, 30, m_ui->txtAlarmSoundLastTm));
    // The values follow the field order of TypeGroup: type, sound, path, browse, message,
    // priority. Swapping two check boxes would still compile but would edit the wrong option.
    m_groups[MotionGroup] = {XMLAlarmTypeNames::MotionDetect, m_ui->chkMDSound, m_ui->txtMDSoundFilePath,
                             m_ui->btnMDBrowser, m_ui->chkMDMsgShow, m_ui->chkMDLnkPriority};
    m_groups[LossGroup] = {XMLAlarmTypeNames::VideoLost, m_ui->chkVLSound, m_ui->txtVLSoundFilePath,
                           m_ui->btnVLBrowser, m_ui->chkVLMsgShow, m_ui->chkVLLnkPriority};
    m_groups[MaskGroup] = {XMLAlarmTypeNames::VideoShelter, m_ui->chkCMSound, m_ui->txtCMSoundFilePath,
                           m_ui->btnCMBrowser, m_ui->chkCMMsgShow, m_ui->chkCMLnkPriority};
    m_groups[ExternalGroup] = {XMLAlarmTypeNames::ExternalAlarm, m_ui->chkEASound, m_ui->txtEASoundFilePath,
                               m_ui->btnEABrowser, m_ui->chkEAMsgShow, m_ui->chkEALnkPriority};
}

QAlarmGlobalPage::~QAlarmGlobalPage()
{
    delete m_ui;
}

void QAlarmGlobalPage::Init()
{
    QZorvLogic* logic = QZorvLogic::Active();
    if (logic)
        logic->CopyAlarmGlobal(m_global);
    for (Group group : {MotionGroup, LossGroup, ExternalGroup, MaskGroup})
        ShowGroup(group);
    // The link priority can be changed only while an initialised logic is active; the other
    // controls do not depend on it.
    const bool inited = logic && logic->m_bInited;
    for (const TypeGroup& g : m_groups)
        g.priority->setEnabled(inited);

    const _systemconfig_tag& config = Settings().sysConfig;
    const bool lasting = config.bUseAlarmSoundLast;
    m_ui->chkAlarmSoundTime->setChecked(lasting);
    m_ui->txtAlarmSoundLastTm->setEnabled(lasting);
    // The field is blank while the duration is off, but the stored number stays in the settings.
    m_ui->txtAlarmSoundLastTm->setText(lasting ? QString::number(config.nAlarmSoundLastTime) : QString());
}

// Uses setText and setChecked, which do not emit clicked, so showing an option does not change it.
// Without an option for the type the controls stay as they were.
void QAlarmGlobalPage::ShowGroup(Group group)
{
    const TypeGroup& g = m_groups[group];
    const XMLAlarmOption* option = OptionOf(group);
    if (!option)
        return;
    g.path->setText(QString::fromUtf8(option->file));
    g.path->setEnabled(option->sound != 0);
    g.browse->setEnabled(option->sound != 0);
    g.sound->setChecked(option->sound != 0);
    g.message->setChecked(option->view != 0);
    g.priority->setChecked(option->linkPriority != 0);
}

void QAlarmGlobalPage::SaveConfigData()
{
    _systemconfig_tag& config = Settings().sysConfig;
    config.bUseAlarmSoundLast = m_ui->chkAlarmSoundTime->isChecked();
    // With the box clear the earlier duration is kept in the settings and the text is not
    // examined.
    if (!config.bUseAlarmSoundLast)
        return;
    bool replaced = false;
    const int seconds = QAlarmConfigRules::SoundDurationToSave(m_ui->txtAlarmSoundLastTm->text(), &replaced);
    // Shows the operator what is really saved: an entry of 3 turns into 5 in the field.
    if (replaced)
        m_ui->txtAlarmSoundLastTm->setText(QString::number(seconds));
    config.nAlarmSoundLastTime = seconds;
}

QString QAlarmGlobalPage::GetDefaultAlarmFile() const
{
    return QCommon::PatchPath(Settings().strAppDir, QStringLiteral("AlarmSound.wav"));
}

// The result points into m_global, so writing through it edits the working copy although this
// method is const. Callers must allow for null.
XMLAlarmOption* QAlarmGlobalPage::OptionOf(Group group) const
{
    return m_global.getNotice()->getAlarmOption(m_groups[group].type);
}

// Turning the sound on always starts from the default wave file, and turning it off clears the
// path. A file picked earlier is therefore gone after off and on, and has to be chosen again.
void QAlarmGlobalPage::SoundClicked(Group group)
{
    const TypeGroup& g = m_groups[group];
    XMLAlarmOption* option = OptionOf(group);
    if (!option)
        return;
    const bool on = g.sound->isChecked();
    option->sound = on ? 1 : 0;
    if (on) {
        g.path->setText(GetDefaultAlarmFile());
        // The path is stored as UTF-8, the encoding in which ShowGroup reads it back.
        option->setFile(g.path->text().toUtf8().constData());
    } else {
        option->setFile("");
        g.path->clear();
    }
    g.path->setEnabled(on);
    g.browse->setEnabled(on);
}

void QAlarmGlobalPage::BrowseClicked(Group group)
{
    XMLAlarmOption* option = OptionOf(group);
    if (!option)
        return;
    const QString path = QCommon::GetOpenFileName(this, QObject::tr("Open Wave File"), Settings().strAppDir,
                                                  tr("Wave File (*.wav)"));
    // An empty path means that no file was chosen, so the earlier one stays.
    if (path.isEmpty())
        return;
    option->setFile(path.toUtf8().constData());
    // Reads the path back from the option, so the field shows what the document holds.
    m_groups[group].path->setText(QString::fromUtf8(option->file));
}

void QAlarmGlobalPage::MessageClicked(Group group)
{
    if (XMLAlarmOption* option = OptionOf(group))
        option->view = m_groups[group].message->isChecked() ? 1 : 0;
}

void QAlarmGlobalPage::PriorityClicked(Group group)
{
    if (XMLAlarmOption* option = OptionOf(group))
        option->linkPriority = m_groups[group].priority->isChecked() ? 1 : 0;
}

// Ticking the box offers 5, the shortest duration allowed. The settings do not change until
// SaveConfigData runs.
void QAlarmGlobalPage::on_chkAlarmSoundTime_clicked()
{
    const bool on = m_ui->chkAlarmSoundTime->isChecked();
    m_ui->txtAlarmSoundLastTm->setEnabled(on);
    m_ui->txtAlarmSoundLastTm->setText(on ? QStringLiteral("5") : QString());
}

// Qt connects these slots by name in setupUi, from the object name and the signal, so renaming a
// control or a slot breaks the link without a compile error. They react to clicked, which
// setChecked does not emit.
void QAlarmGlobalPage::on_chkMDSound_clicked() { SoundClicked(MotionGroup); }
void QAlarmGlobalPage::on_btnMDBrowser_clicked() { BrowseClicked(MotionGroup); }
void QAlarmGlobalPage::on_chkMDMsgShow_clicked() { MessageClicked(MotionGroup); }
void QAlarmGlobalPage::on_chkMDLnkPriority_clicked() { PriorityClicked(MotionGroup); }
void QAlarmGlobalPage::on_chkVLSound_clicked() { SoundClicked(LossGroup); }
void QAlarmGlobalPage::on_btnVLBrowser_clicked() { BrowseClicked(LossGroup); }
void QAlarmGlobalPage::on_chkVLMsgShow_clicked() { MessageClicked(LossGroup); }
void QAlarmGlobalPage::on_chkVLLnkPriority_clicked() { PriorityClicked(LossGroup); }
void QAlarmGlobalPage::on_chkCMSound_clicked() { SoundClicked(MaskGroup); }
void QAlarmGlobalPage::on_btnCMBrowser_clicked() { BrowseClicked(MaskGroup); }
void QAlarmGlobalPage::on_chkCMMsgShow_clicked() { MessageClicked(MaskGroup); }
void QAlarmGlobalPage::on_chkCMLnkPriority_clicked() { PriorityClicked(MaskGroup); }
void QAlarmGlobalPage::on_chkEASound_clicked() { SoundClicked(ExternalGroup); }
void QAlarmGlobalPage::on_btnEABrowser_clicked() { BrowseClicked(ExternalGroup); }
void QAlarmGlobalPage::on_chkEAMsgShow_clicked() { MessageClicked(ExternalGroup); }
void QAlarmGlobalPage::on_chkEALnkPriority_clicked() { PriorityClicked(ExternalGroup); }
