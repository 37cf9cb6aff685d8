#pragma once

#include "XMLAlarmGlobal.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class XMLAlarmOption;
class Ui_QAlarmGlobalPage;

// The first tab of the alarm configuration: per alarm type the sound and its wave file, whether the
// alarms are listed under their type and whether their linked video takes over a pane; and how long
// the alarm sound lasts. Edits a working copy of the logic's alarm options document.
class QAlarmGlobalPage : public QWidget
{
    Q_OBJECT

public:
    explicit QAlarmGlobalPage(QWidget* parent);
    ~QAlarmGlobalPage() override;

    // Loads the page from the logic's options document and the settings.
    void Init();
    // Writes the sound-duration settings into the settings singleton (not to disk).
    void SaveConfigData();
    QString GetDefaultAlarmFile() const;

    XMLAlarmGlobal& WorkingCopy() { return m_global; }

private slots:
    void on_chkMDSound_clicked();
    void on_btnMDBrowser_clicked();
    void on_chkMDMsgShow_clicked();
    void on_chkMDLnkPriority_clicked();
    void on_chkVLSound_clicked();
    void on_btnVLBrowser_clicked();
    void on_chkVLMsgShow_clicked();
    void on_chkVLLnkPriority_clicked();
    void on_chkCMSound_clicked();
    void on_btnCMBrowser_clicked();
    void on_chkCMMsgShow_clicked();
    void on_chkCMLnkPriority_clicked();
    void on_chkEASound_clicked();
    void on_btnEABrowser_clicked();
    void on_chkEAMsgShow_clicked();
    void on_chkEALnkPriority_clicked();
    void on_chkAlarmSoundTime_clicked();

private:
    // The controls of one alarm type's group.
    struct TypeGroup
    {
        unsigned char type;
        QCheckBox* sound;
        QLineEdit* path;
        QPushButton* browse;
        QCheckBox* message;
        QCheckBox* priority;
    };
    enum Group { MotionGroup, LossGroup, MaskGroup, ExternalGroup, GroupCount };

    XMLAlarmOption* OptionOf(Group group) const;
    void ShowGroup(Group group);
    void SoundClicked(Group group);
    void BrowseClicked(Group group);
    void MessageClicked(Group group);
    void PriorityClicked(Group group);

    XMLAlarmGlobal m_global;
    Ui_QAlarmGlobalPage* m_ui;
    TypeGroup m_groups[GroupCount];
};
