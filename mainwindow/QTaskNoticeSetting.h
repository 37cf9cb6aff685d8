#pragma once

#include <QString>
#include <QtGlobal>

// One queued pop-up notice.
struct QTaskNoticeSetting
{
    QString title;
    QString text;
    quint32 type = 0;       // always 0
    quint32 riseStep = 0;   // ms between two rising steps
    quint32 stay = 0;       // ms fully risen
    quint32 hideStep = 0;   // ms between two sinking steps
};
