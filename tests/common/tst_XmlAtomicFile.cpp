/*
 * Checks that saving an XML document either replaces the target file whole or leaves it as it was,
 * and that damaged content is copied aside before it is replaced. The tests write files into
 * scratch folders, call save() or keepDamaged(), then compare the bytes on disk, the list of
 * copies and the notices received. The notice callback stays set across calls, so a test that sets
 * it also clears it at its end. Failing writes come from a file size limit that lasts for one
 * block.
 */
#include "XmlAtomicFile.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <tinyxml2.h>

namespace {

// A file that cannot be opened reads as empty, so a comparison with non-empty content also proves
// that the file exists.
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
        // The value holds characters that XML must escape, so the saved file also has to match the
        // printer in its escaping.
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
    void damageFoundAtLoadIsKeptAndToldAtOnce();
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
    // The folder holds nothing but the target, so a save leaves no temporary file behind.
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
        // The inner block lifts the limit before the checks run, so it affects this one save only.
        FileSizeLimit limit; // every write beyond a few bytes fails, as on a full disk
        saved = XmlAtomicFile::save(document, path.toUtf8().constData());
    }
    QVERIFY(!saved);
    QCOMPARE(readFile(path), QByteArray("<Old/>"));
    // A failed save has to clean up as well: no partial file may remain beside the old one.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files), QStringList{QStringLiteral("a.xml")});
}

void tst_XmlAtomicFile::damagedFileIsKeptBeforeItIsReplaced()
{
    const QString path = TestSupport::freshScratchDir(QStringLiteral("damaged")) + QStringLiteral("/a.xml");
    QStringList told;
    // Each notice appends two strings, the file and its copy, so told.size() is twice the number
    // of notices.
    XmlAtomicFile::SetDamageNotice([&](const QString& file, const QString& copy) { told << file << copy; });
    writeFile(path, "<Old><Unclosed>");
    tinyxml2::XMLDocument document;
    fill(document);
    // The old content lacks its closing tags. The save still succeeds, but it must first put these
    // bytes into a copy.
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    QStringList copies = TestSupport::damagedCopies(path);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(copies[0]), QByteArray("<Old><Unclosed>"));
    QCOMPARE(told, (QStringList{path, copies[0]}));
    tinyxml2::XMLDocument reread;
    QCOMPARE(reread.LoadFile(path.toUtf8().constData()), tinyxml2::XML_SUCCESS);

    // A well-formed file is simply replaced; a second damage gets a copy of its own.
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    QCOMPARE(TestSupport::damagedCopies(path), copies);
    writeFile(path, "<Second");
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    copies = TestSupport::damagedCopies(path);
    QCOMPARE(copies.size(), 2);
    // The copies are listed oldest first, and the second damage must not overwrite the first copy.
    QCOMPARE(readFile(copies[0]), QByteArray("<Old><Unclosed>"));
    QCOMPARE(readFile(copies[1]), QByteArray("<Second"));
    QCOMPARE(told.size(), 4);

    // An element with far more attributes than a data file has is damage too, found without a parse.
    QByteArray crowded = "<Old";
    for (int i = 0; i < 100000; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"0\"";
    writeFile(path, crowded + "/>");
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    // Three damaged contents so far give three copies and, at two strings each, six entries in
    // told.
    QCOMPARE(TestSupport::damagedCopies(path).size(), 3);
    QCOMPARE(told.size(), 6);
    // The callback refers to the local told, so it must be removed before told goes out of scope.
    XmlAtomicFile::SetDamageNotice({});
}

void tst_XmlAtomicFile::damageFoundAtLoadIsKeptAndToldAtOnce()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("atload"));
    const QString path = dir + QStringLiteral("/a.xml");
    const QByteArray whole = "<Whole><A/><B/></Whole>";
    writeFile(path, whole);
    QStringList told;
    XmlAtomicFile::SetDamageNotice([&](const QString& file, const QString& copy) { told << file << copy; });

    // The content is well-formed, yet it is copied: keepDamaged() relies on the caller's finding
    // and does not judge the file again.
    XmlAtomicFile::keepDamaged(path.toUtf8().constData());
    const QStringList copies = TestSupport::damagedCopies(path);
    QCOMPARE(copies.size(), 1);
    QCOMPARE(readFile(copies[0]), whole);
    QCOMPARE(told, (QStringList{path, copies[0]}));
    QVERIFY(XmlAtomicFile::isKeptDamaged(path.toUtf8().constData()));

    // Found again as it was (another load of the same file): no second copy, no second notice.
    XmlAtomicFile::keepDamaged(path.toUtf8().constData());
    QCOMPARE(TestSupport::damagedCopies(path), copies);
    QCOMPARE(told.size(), 2);

    // A failed save changes nothing; a save replaces the file without a further copy.
    tinyxml2::XMLDocument document;
    fill(document);
    {
        FileSizeLimit limit;
        QVERIFY(!XmlAtomicFile::save(document, path.toUtf8().constData()));
    }
    // The failed save left the same bytes in place, so the copy made earlier still covers them.
    QVERIFY(XmlAtomicFile::isKeptDamaged(path.toUtf8().constData()));
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    QCOMPARE(TestSupport::damagedCopies(path), copies);
    QCOMPARE(told.size(), 2);
    // The kept state belongs to the content that was copied, not to the path, so it ends once new
    // content is saved.
    QVERIFY(!XmlAtomicFile::isKeptDamaged(path.toUtf8().constData()));

    // A file changed after it was kept is kept again before it is replaced.
    XmlAtomicFile::keepDamaged(path.toUtf8().constData());
    // The file now holds the saved document, which has no copy yet, so this call makes the second
    // one.
    QCOMPARE(TestSupport::damagedCopies(path).size(), 2);
    writeFile(path, "<Changed/>");
    QVERIFY(!XmlAtomicFile::isKeptDamaged(path.toUtf8().constData()));
    // "<Changed/>" is well-formed and would normally be replaced without a copy. Here the path was
    // marked as damaged and its content has changed since, so the save makes a third copy.
    QVERIFY(XmlAtomicFile::save(document, path.toUtf8().constData()));
    QCOMPARE(TestSupport::damagedCopies(path).size(), 3);
    QCOMPARE(readFile(TestSupport::damagedCopies(path).last()), QByteArray("<Changed/>"));

    // An empty or missing file is no damage.
    writeFile(dir + QStringLiteral("/empty.xml"), QByteArray());
    XmlAtomicFile::keepDamaged((dir + QStringLiteral("/empty.xml")).toUtf8().constData());
    XmlAtomicFile::keepDamaged((dir + QStringLiteral("/missing.xml")).toUtf8().constData());
    QCOMPARE(TestSupport::damagedCopies(dir + QStringLiteral("/empty.xml")), QStringList());
    // Three copies at two strings each make six; the empty and the missing file added nothing.
    QCOMPARE(told.size(), 6);

    // Kept while nobody listens: told to the next notice set.
    XmlAtomicFile::SetDamageNotice({});
    const QString early = dir + QStringLiteral("/early.xml");
    writeFile(early, "<Early");
    XmlAtomicFile::keepDamaged(early.toUtf8().constData());
    QCOMPARE(told.size(), 6);
    // Setting the callback delivers the waiting notice during this very call, as the next check
    // reads told straight away.
    XmlAtomicFile::SetDamageNotice([&](const QString& file, const QString& copy) { told << file << copy; });
    // mid(6) skips the three earlier notices. value(0) gives an empty string if there is no copy,
    // so the comparison fails instead of reading past the list.
    QCOMPARE(told.mid(6), (QStringList{early, TestSupport::damagedCopies(early).value(0)}));
    XmlAtomicFile::SetDamageNotice({});
}

void tst_XmlAtomicFile::unwritablePaths()
{
    tinyxml2::XMLDocument document;
    fill(document);
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("unwritable"));
    QVERIFY(!XmlAtomicFile::save(document, nullptr));
    QVERIFY(!XmlAtomicFile::save(document, ""));
    // The parent folder does not exist, and save() must report that instead of creating it.
    QVERIFY(!XmlAtomicFile::save(document, (dir + QStringLiteral("/missing/a.xml")).toUtf8().constData()));
    QVERIFY(!XmlAtomicFile::save(document, dir.toUtf8().constData())); // a folder
    // The refused save must not have put a file in the folder's place.
    QVERIFY(QFileInfo(dir).isDir());
}

QTEST_GUILESS_MAIN(tst_XmlAtomicFile)
#include "tst_XmlAtomicFile.moc"
