/*
 * Resolves the paths the tests work with from environment variables, and reads, writes and resets
 * files below them.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace TestSupport {

static QString env(const char* name)
{
    // An unset variable gives an empty string, the same as one set to nothing.
    return QProcessEnvironment::systemEnvironment().value(QString::fromLatin1(name));
}

QString sourceDir()
{
    return env("ZORV_TEST_SOURCE_DIR");
}

QString fixture(const QString& relativePath)
{
    return QDir(sourceDir()).filePath(QStringLiteral("data/") + relativePath);
}

QString freshScratchDir(const QString& name)
{
    QString base = env("ZORV_TEST_SCRATCH");
    if (base.isEmpty())
        base = QDir::tempPath();
    QDir dir(QDir(base).filePath(name));
    // Deletes whatever the folder holds, so the name must be relative and not empty: an empty one
    // resolves to the base folder itself.
    dir.removeRecursively();
    dir.mkpath(QStringLiteral("."));
    return dir.absolutePath();
}

QStringList damagedCopies(const QString& path)
{
    const QFileInfo file(path);
    QStringList copies;
    // The order is by text, so x.damaged-10 comes before x.damaged-2.
    for (const QString& name : file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files,
                                                    QDir::Name))
        copies.append(file.dir().filePath(name));
    return copies;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A write that takes fewer bytes than given counts as failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString appDir()
{
    return env("ZORV_APP_DIR");
}

QString devsimPath()
{
    return env("ZORV_DEVSIM");
}

} // namespace TestSupport
