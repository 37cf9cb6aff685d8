#pragma once

// A scratch application folder for window tests: the build's default skin and settings file.

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace SkinnedAppDir {

// Copies the build's default skin and settings file into the folder, replacing a settings file there.
inline void copyInto(const QString& dir)
{
    const QDir from(TestSupport::appDir());
    QFile::remove(dir + QStringLiteral("/Zorv_Config.ini"));
    QFile::copy(from.filePath(QStringLiteral("Zorv_Config.ini")), dir + QStringLiteral("/Zorv_Config.ini"));
    QDirIterator files(from.filePath(QStringLiteral("Skin")), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = dir + QLatin1Char('/') + from.relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(file, target);
    }
}

// A scratch application folder holding a copy of the build's default skin and settings file, made
// once per test program.
inline QString make()
{
    static QString made;
    if (!made.isEmpty())
        return made;
    made = TestSupport::freshScratchDir(QStringLiteral("skinned-app"));
    copyInto(made);
    return made;
}

} // namespace SkinnedAppDir
