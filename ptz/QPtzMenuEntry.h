#pragma once

#include "QPtzCommand.h"

#include <QString>

// What a panel does: send a command for the selected pane, with the run buttons' texts set before
// and after (a value for SetRunButtonText_Tour_Pattern; -1 leaves them).
struct QPtzPanelAction
{
    bool send = false; // false: a requirement is missing and nothing happens
    QPtzCommand command;
    int textBefore = -1;
    int textAfter = PtzCmd::None;
};

// One entry of a panel's context menu and what choosing it does.
struct QPtzMenuEntry
{
    enum Kind { SendCommand, OpenAuxDialog, OpenMenuDialog };

    QString text;
    bool enabled = true;
    Kind kind = SendCommand;
    QPtzPanelAction action; // SendCommand only
};
