#include "XmlAtomicFile.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <tinyxml2.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// A document large enough that no write of it fits a small file size limit.
void fill(tinyxml2::XMLDocument& document)
{
    tinyxml2::XMLElement* root = document.NewElement("Root");
    document.InsertEndChild(root);
    for (int i = 0; i < 50; ++i) {
        tinyxml2::XMLElement* child = document.NewElement("Child");
        child->SetAttribute("name", "A & <B>");
        root->InsertEndChild(child);
    }
}

} // namespace

class tst_XmlAtomicFile : public QObject
{
    Q_OBJECT

private slots:
    void savesWhatTheLibraryPrints();
    void failedWriteLeavesTheOldFile();
    void damagedFileIsKeptBeforeItIsReplaced();
    void unwritablePaths();
};

void tst_XmlAtomicFile::savesWhatTheLibraryPrints()
{
    const QString path = TestSupport::freshScratchDir(QStringLiteral("saves")) + QStringLiteral("/a.xml");
    tinyxml2::XMLDocument document;
    fill(document);
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    QCOMPARE(readFile(path), QByteArray(printer.CStr()));
    QVERIFY(!QFile::exists(path + QLatin1String(XmlAtomicFile::damagedSuffix())));
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QStringLiteral("a.xml")});
}

void tst_XmlAtomicFile::failedWriteLeavesTheOldFile()
{
    const QString path = TestSupport::freshScratchDir(QStringLiteral("failed")) + QStringLiteral("/a.xml");
    writeFile(path, "<Old/>");
    tinyxml2::XMLDocument document;
    fill(document);
    bool saved = true;
    {
        FileSizeLimit limit; // every write beyond a few bytes fails, as on a full disk
        saved = XmlAtomicFile::save(document, path.toUtf8().constData());
    }
    QVERIFY(!saved);
    QCOMPARE(readFile(path), QByteArray("<Old/>"));
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QStringLiteral("a.xml")});
}

void tst_XmlAtomicFile::damagedFileIsKeptBeforeItIsReplaced()
{
    const QString path = TestSupport::freshScratchDir(QStringLiteral("damaged")) + QStringLiteral("/a.xml");
    writeFile(path, "<Old><Unclosed>");
    tinyxml2::XMLDocument document;
    fill(document);
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    QCOMPARE(readFile(path + QStringLiteral(".damaged")), QByteArray("<Old><Unclosed>"));
    tinyxml2::XMLDocument reread;
    QCOMPARE(reread.LoadFile(path.toUtf8().constData()), tinyxml2::XML_SUCCESS);

    // A well-formed file is simply replaced; the earlier copy of a damaged one stays.
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    QCOMPARE(readFile(path + QStringLiteral(".damaged")), QByteArray("<Old><Unclosed>"));
}

void tst_XmlAtomicFile::unwritablePaths()
{
    tinyxml2::XMLDocument document;
    fill(document);
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("unwritable"));
    QVERIFY(!XmlAtomicFile::save(document, nullptr));
    QVERIFY(!XmlAtomicFile::save(document, ""));
    QVERIFY(!XmlAtomicFile::save(document, (dir + QStringLiteral("/missing/a.xml")).toUtf8().constData()));
    QVERIFY(!XmlAtomicFile::save(document, dir.toUtf8().constData())); // a folder
    QVERIFY(QFileInfo(dir).isDir());
}

QTEST_GUILESS_MAIN(tst_XmlAtomicFile)
#include "tst_XmlAtomicFile.moc"
