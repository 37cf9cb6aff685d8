#pragma once

#include "QMenuEntry.h"
#include "QRightBarPanel.h"

// The tools panel "Tools" of the right bar: opens the main window's alarm-linked video window, by
// its button or from its menu.
class QMenuToolDlg : public QRightBarPanel
{
    Q_OBJECT
public:
    explicit QMenuToolDlg(QWidget* parent);

    static QMenuEntries MenuEntries();
    void OnMenuChoice(int data);

private slots:
    void OnShowAlarmLink();
    void OnShowMenu();
};
