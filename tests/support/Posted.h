#pragma once

// One message posted to a window, as tests record it.

#include <QByteArray>
#include <QtGlobal>

struct Posted
{
    quint32 message;
    quint32 wParam;
    quint32 lParam;

    bool operator==(const Posted& other) const
    {
        return message == other.message && wParam == other.wParam && lParam == other.lParam;
    }
};

inline char* toString(const Posted& posted)
{
    return qstrdup(QByteArray::number(posted.message) + "(" + QByteArray::number(posted.wParam) + ",0x"
                   + QByteArray::number(posted.lParam, 16) + ")");
}
