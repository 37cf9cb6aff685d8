#pragma once

#include <QString>

// How the result of a live open is told to the operator.
struct QOpenRealReport
{
    QString text;            // the message (translated); empty when nothing is told
    bool inPane = false;     // may be shown as red text in the pane (with a device name)
    bool inBox = false;      // may be shown in a message box
    bool asNotice = false;   // a pop-up notice, whatever the caller asked for
    QString noticeTitle;

    static QOpenRealReport For(int result);
};
