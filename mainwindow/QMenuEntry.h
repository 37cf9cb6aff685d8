#pragma once

#include <QString>
#include <QVector>

// One entry of a pop-up menu as plain data: a window's menu builder returns these, QPopupMenu shows
// them and answers the data of the chosen entry, and the window carries that choice out.
struct QMenuEntry
{
    QString text;
    int data = 0;
    bool checkable = false;
    bool checked = false;
    bool enabled = true;
    bool separator = false;

    static QMenuEntry Action(const QString& text, int data)
    {
        QMenuEntry entry;
        entry.text = text;
        entry.data = data;
        return entry;
    }
    static QMenuEntry Separator()
    {
        QMenuEntry entry;
        entry.separator = true;
        return entry;
    }
};

using QMenuEntries = QVector<QMenuEntry>;
