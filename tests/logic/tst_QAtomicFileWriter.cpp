/*
 * Runs QAtomicFileWriter's Write and KeepAside on real files and compares both the returned codes
 * and what is then on disk. Each test takes a scratch folder under its own name, so none relies on
 * files another has left. Results are read back through contents(), independently of the writer.
 */
#include "QAtomicFileWriter.h"

#include "ReadOnlyFolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A file that cannot be opened gives "<missing>", which keeps it distinct from an empty file in a
// failed comparison.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class tst_QAtomicFileWriter : public QObject
{
    Q_OBJECT

private slots:
    void writesAndReplaces();
    void failedWriteLeavesOldFile();
    void missingFolderFails();
    void keepAsideMovesTheFile();
};

void tst_QAtomicFileWriter::writesAndReplaces()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("replace"));
    const QString path = dir + QStringLiteral("/a.xml");
    QCOMPARE(QAtomicFileWriter::Write(path, "first"), int(QAtomicFileWriter::Ok));
    QCOMPARE(contents(path), QByteArray("first"));
    QCOMPARE(QAtomicFileWriter::Write(path, "second, longer"), int(QAtomicFileWriter::Ok));
    QCOMPARE(contents(path), QByteArray("second, longer"));
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("a.xml")}); // no temporary left
}

void tst_QAtomicFileWriter::failedWriteLeavesOldFile()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("readonly"));
    const QString path = dir + QStringLiteral("/a.xml");
    QCOMPARE(QAtomicFileWriter::Write(path, "old contents"), int(QAtomicFileWriter::Ok));
    {
        ReadOnlyFolder readOnly(dir);
        // Only the sign is checked, so the test does not depend on which step of the write fails.
        QVERIFY(QAtomicFileWriter::Write(path, QByteArray(4096, 'x')) < 0);
    }
    QCOMPARE(contents(path), QByteArray("old contents"));
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("a.xml")});
}

void tst_QAtomicFileWriter::missingFolderFails()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("missing"));
    // Write is expected to report the absent parent folders, not to create them.
    QCOMPARE(QAtomicFileWriter::Write(dir + QStringLiteral("/no/such/a.xml"), "x"), int(QAtomicFileWriter::CannotOpen));
}

void tst_QAtomicFileWriter::keepAsideMovesTheFile()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("aside"));
    const QString path = dir + QStringLiteral("/a.xml");
    // The target name is taken beforehand: KeepAside has to replace it, which a plain
    // QFile::rename would refuse to do.
    QAtomicFileWriter::Write(path + QStringLiteral(".bad"), "earlier");
    QAtomicFileWriter::Write(path, "broken <");
    QCOMPARE(QAtomicFileWriter::KeepAside(path, QStringLiteral(".bad")), int(QAtomicFileWriter::Ok));
    QVERIFY(!QFile::exists(path));
    QCOMPARE(contents(path + QStringLiteral(".bad")), QByteArray("broken <"));
    // The first call moved the file away, so this one has no source left.
    QCOMPARE(QAtomicFileWriter::KeepAside(path, QStringLiteral(".bad")), int(QAtomicFileWriter::CannotCommit));
}

QTEST_GUILESS_MAIN(tst_QAtomicFileWriter)
#include "tst_QAtomicFileWriter.moc"
