#include "XmlAtomicFile.h"

#include "XmlDataFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSaveFile>
#include <QString>

#include <tinyxml2.h>

#include <optional>

namespace {

// A damaged file as its load found it.
struct KeptFile
{
    QByteArray content; // digest of the bytes found
    QString copy; // empty when the copy could not be made
};

QMutex& stateMutex()
{
    static QMutex mutex;
    return mutex;
}

// Files a load found damaged, by absolute path; under stateMutex.
QHash<QString, KeptFile>& keptFiles()
{
    static QHash<QString, KeptFile> files;
    return files;
}

XmlAtomicFile::DamageNotice& damageNotice()
{
    static XmlAtomicFile::DamageNotice notice;
    return notice;
}

// Copies kept while no notice was set, oldest first; under stateMutex.
QList<QPair<QString, QString>>& untold()
{
    static QList<QPair<QString, QString>> copies;
    return copies;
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

// A digest of the file's bytes; empty when it cannot be read.
QByteArray digest(const char* path)
{
    QFile file(QString::fromUtf8(path));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result();
}

// A file that exists, holds something and does not parse as XML. One that holds an element with
// more attributes than any data file's element has counts as damaged without a parse (which would
// take the XML library minutes for many thousands of them).
bool isDamagedXmlFile(const char* path)
{
    constexpr XmlDataBounds kAnyDataFile{32, qint64(1) << 30};
    tinyxml2::XMLDocument existing;
    return isNonEmptyFile(path) && XmlDataFile::load(path, kAnyDataFile, existing) != XmlDataFile::Parsed;
}

// A copy of the file at path beside it; empty when it cannot be made.
QString keepCopy(const char* path)
{
    const QString file = QString::fromUtf8(path);
    const QString copy = XmlAtomicFile::DamagedCopyName(file);
    if (QFile::copy(file, copy))
        return copy;
    qWarning("%s is damaged, and no copy of it can be kept as %s", qPrintable(file), qPrintable(copy));
    return {};
}

void tell(const QString& file, const QString& copy)
{
    qWarning("%s was damaged or read only in part; it is kept as %s", qPrintable(file), qPrintable(copy));
    XmlAtomicFile::DamageNotice notice;
    {
        QMutexLocker locker(&stateMutex());
        notice = damageNotice();
        if (!notice)
            untold().append({file, copy});
    }
    if (notice)
        notice(file, copy);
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

void XmlAtomicFile::keepDamaged(const char* path)
{
    if (!path || !*path || !isNonEmptyFile(path))
        return;
    const QByteArray content = digest(path);
    {
        QMutexLocker locker(&stateMutex());
        const auto known = keptFiles().constFind(key(path));
        if (known != keptFiles().constEnd() && known->content == content && QFileInfo::exists(known->copy))
            return; // this content was kept and told already
    }
    const QString copy = keepCopy(path);
    {
        QMutexLocker locker(&stateMutex());
        keptFiles().insert(key(path), KeptFile{content, copy});
    }
    if (!copy.isEmpty())
        tell(QString::fromUtf8(path), copy);
}

bool XmlAtomicFile::isKeptDamaged(const char* path)
{
    if (!path || !*path)
        return false;
    QByteArray content;
    {
        QMutexLocker locker(&stateMutex());
        const auto known = keptFiles().constFind(key(path));
        if (known == keptFiles().constEnd())
            return false;
        content = known->content;
    }
    return isNonEmptyFile(path) && digest(path) == content;
}

void XmlAtomicFile::SetDamageNotice(DamageNotice notice)
{
    QList<QPair<QString, QString>> pending;
    {
        QMutexLocker locker(&stateMutex());
        damageNotice() = notice;
        if (notice)
            pending.swap(untold());
    }
    for (const auto& [file, copy] : pending)
        notice(file, copy);
}

bool XmlAtomicFile::save(const tinyxml2::XMLDocument& document, const char* path)
{
    if (!path || !*path)
        return false;
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);

    // A file its load found damaged needs no further copy while it holds what was kept.
    std::optional<KeptFile> known;
    {
        QMutexLocker locker(&stateMutex());
        const auto found = keptFiles().constFind(key(path));
        if (found != keptFiles().constEnd())
            known = *found;
    }
    const bool present = isNonEmptyFile(path);
    const bool keptAtLoad = known && QFileInfo::exists(known->copy) && present && known->content == digest(path);
    QString copy;
    if (!keptAtLoad && ((known && present) || isDamagedXmlFile(path))) {
        copy = keepCopy(path);
        if (copy.isEmpty())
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
    {
        QMutexLocker locker(&stateMutex());
        keptFiles().remove(key(path));
    }
    if (!copy.isEmpty())
        tell(QString::fromUtf8(path), copy);
    return true;
}
