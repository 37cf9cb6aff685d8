#pragma once

// A scratch application folder for window tests: the build's default skin and settings file.

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace SkinnedAppDir {

// A scratch application folder holding a copy of the build's default skin and settings file, made
// once per test program.
inline QString make()
{
    static QString made;
    if (!made.isEmpty())
        return made;
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("skinned-app"));
    const QDir from(TestSupport::appDir());
    QFile::copy(from.filePath(QStringLiteral("Zorv_Config.ini")), dir + QStringLiteral("/Zorv_Config.ini"));
    QDirIterator files(from.filePath(QStringLiteral("Skin")), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = dir + QLatin1Char('/') + from.relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
    made = dir;
    return dir;
}

} // namespace SkinnedAppDir
