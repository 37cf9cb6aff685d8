#include "XmlAtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <tinyxml2.h>

namespace {

// A file that exists, holds something and does not parse as XML.
bool isDamagedXmlFile(const char* path)
{
    QFileInfo info(QString::fromUtf8(path));
    if (!info.isFile() || info.size() == 0)
        return false;
    tinyxml2::XMLDocument existing;
    return existing.LoadFile(path) != tinyxml2::XML_SUCCESS;
}

bool keepDamagedCopy(const char* path)
{
    const QString source = QString::fromUtf8(path);
    const QString copy = source + QString::fromLatin1(XmlAtomicFile::damagedSuffix());
    if (QFile::exists(copy) && !QFile::remove(copy))
        return false;
    return QFile::copy(source, copy);
}

} // namespace

const char* XmlAtomicFile::damagedSuffix()
{
    return ".damaged";
}

bool XmlAtomicFile::save(const tinyxml2::XMLDocument& document, const char* path)
{
    if (!path || !*path)
        return false;
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);

    if (isDamagedXmlFile(path) && !keepDamagedCopy(path))
        return false;

    QSaveFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 length = printer.CStrSize() - 1; // without the terminating NUL
    // A short write (a full disk, a file size limit) must not reach the rename: QSaveFile's commit
    // alone does not always notice that its final flush failed.
    if (file.write(printer.CStr(), length) != length || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
