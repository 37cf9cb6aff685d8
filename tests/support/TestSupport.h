#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TestSupport {

// Folder of the test's own sources (fixtures live in a "data" folder below it).
QString sourceDir();
QString fixture(const QString& relativePath);

// A fresh, empty folder below the test's scratch area; removed and recreated on every call.
QString freshScratchDir(const QString& name);
// The copies kept aside of a damaged data file (path.damaged-*), oldest name first.
QStringList damagedCopies(const QString& path);
// The bytes of a file (empty when it cannot be read); replaces a file with bytes, false on failure.
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

// The application directory of the build (bin/) and the simulator inside it.
QString appDir();
QString devsimPath();

} // namespace TestSupport
