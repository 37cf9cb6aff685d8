#include "XmlAtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QString>

#include <tinyxml2.h>

namespace {

QMutex& stateMutex()
{
    static QMutex mutex;
    return mutex;
}

// Files whose load marked them read in part, by absolute path; under stateMutex.
QSet<QString>& readInPart()
{
    static QSet<QString> paths;
    return paths;
}

XmlAtomicFile::DamageNotice& damageNotice()
{
    static XmlAtomicFile::DamageNotice notice;
    return notice;
}

QString key(const char* path)
{
    return QFileInfo(QString::fromUtf8(path)).absoluteFilePath();
}

bool isNonEmptyFile(const char* path)
{
    const QFileInfo info(QString::fromUtf8(path));
    return info.isFile() && info.size() > 0;
}

// A file that exists, holds something and does not parse as XML.
bool isDamagedXmlFile(const char* path)
{
    if (!isNonEmptyFile(path))
        return false;
    tinyxml2::XMLDocument existing;
    return existing.LoadFile(path) != tinyxml2::XML_SUCCESS;
}

void tell(const QString& file, const QString& copy)
{
    XmlAtomicFile::DamageNotice notice;
    {
        QMutexLocker locker(&stateMutex());
        notice = damageNotice();
    }
    if (notice)
        notice(file, copy);
    else
        qWarning("%s was damaged or read only in part; it is kept as %s", qPrintable(file), qPrintable(copy));
}

} // namespace

const char* XmlAtomicFile::damagedSuffix()
{
    return ".damaged-";
}

QString XmlAtomicFile::DamagedCopyName(const QString& path)
{
    const QString base = path + QLatin1String(damagedSuffix())
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = base;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

void XmlAtomicFile::markReadInPart(const char* path)
{
    if (!path || !*path)
        return;
    QMutexLocker locker(&stateMutex());
    readInPart().insert(key(path));
}

bool XmlAtomicFile::isMarkedReadInPart(const char* path)
{
    if (!path || !*path)
        return false;
    QMutexLocker locker(&stateMutex());
    return readInPart().contains(key(path));
}

void XmlAtomicFile::SetDamageNotice(DamageNotice notice)
{
    QMutexLocker locker(&stateMutex());
    damageNotice() = std::move(notice);
}

bool XmlAtomicFile::save(const tinyxml2::XMLDocument& document, const char* path)
{
    if (!path || !*path)
        return false;
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);

    const bool marked = isMarkedReadInPart(path);
    QString copy;
    if ((marked && isNonEmptyFile(path)) || isDamagedXmlFile(path)) {
        copy = DamagedCopyName(QString::fromUtf8(path));
        if (!QFile::copy(QString::fromUtf8(path), copy))
            return false;
    }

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
    if (!file.commit())
        return false;
    if (marked) {
        QMutexLocker locker(&stateMutex());
        readInPart().remove(key(path));
    }
    if (!copy.isEmpty())
        tell(QString::fromUtf8(path), copy);
    return true;
}
