#include "QAtomicFileWriter.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>

int QAtomicFileWriter::Write(const QString& path, const QByteArray& data)
{
    // Unbuffered, so that every failed write is seen before the rename: a buffered write that
    // fails only when flushed at commit would otherwise still replace the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CannotOpen;
    if (file.write(data) != data.size() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit();
        return CannotWrite;
    }
    if (!file.commit())
        return file.error() == QFileDevice::WriteError ? CannotWrite : CannotCommit;
    return Ok;
}

int QAtomicFileWriter::KeepAside(const QString& path, const QString& suffix)
{
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(path + suffix);
    return std::rename(from.constData(), to.constData()) == 0 ? Ok : CannotCommit;
}
