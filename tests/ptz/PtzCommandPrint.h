#pragma once

#include "QPtzCommand.h"

#include <QByteArray>
#include <QMetaType>

// QCOMPARE's text for a PTZ command: "cmd(p1,p2,p3) stop s".
inline char* toString(const QPtzCommand& c)
{
    return qstrdup(QByteArray::number(c.command) + "(" + QByteArray::number(c.p1) + "," + QByteArray::number(c.p2)
                   + "," + QByteArray::number(c.p3) + ") stop " + QByteArray::number(c.stop));
}

Q_DECLARE_METATYPE(QPtzCommand)
