/*
 * Checks the limits that are applied to an XML data file before the XML library parses it. One
 * test feeds short texts to the attribute counter with a limit of two per start tag. The other
 * loads small files and compares the status returned for sound, oversized, crowded, broken, empty
 * and missing ones, then passes a huge element straight to parse().
 */
#include "XmlDataFile.h"

#include "TestSupport.h"

#include <QTest>

#include <tinyxml2.h>

class tst_XmlDataFile : public QObject
{
    Q_OBJECT

private slots:
    void attributesAreCountedPerStartTag_data();
    void attributesAreCountedPerStartTag();
    void filesBeyondTheBoundsAreRefusedUnparsed();
};

void tst_XmlDataFile::attributesAreCountedPerStartTag_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("within"); // at most two attributes per start tag

    QTest::newRow("two on each") << QByteArray("<A a=\"1\" b='2'><B c=\"3\" d=\"4\"/></A>") << true;
    QTest::newRow("three on one") << QByteArray("<A a=\"1\"><B c=\"3\" d=\"4\" e=\"5\"/></A>") << false;
    // Counting every equals sign would give five here; those inside quoted values must be skipped,
    // which leaves two.
    QTest::newRow("= inside values") << QByteArray("<A a=\"x=y=z\" b='p=q'/>") << true;
    // Only the quote that opened a value closes it, so the apostrophe in "it's" does not start
    // another value.
    QTest::newRow("quote of the other kind inside") << QByteArray("<A a=\"it's\" b='say \"x=1\"'/>") << true;
    QTest::newRow("comment") << QByteArray("<A><!-- <B a=1 b=2 c=3> --></A>") << true;
    QTest::newRow("CDATA") << QByteArray("<A><![CDATA[ <B a=1 b=2 c=3> ]]></A>") << true;
    // The declaration carries three name and value pairs, over the limit of two, but it is not a
    // start tag and so is not counted.
    QTest::newRow("declaration and DOCTYPE")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><!DOCTYPE A><A/>") << true;
    QTest::newRow("after a comment") << QByteArray("<!-- x --><A a=\"1\" b=\"2\" c=\"3\"/>") << false;
    // The third name has no equals sign yet and does not count. In the next row it has one, and
    // the limit is passed although the tag never closes.
    QTest::newRow("unclosed tag") << QByteArray("<A a=\"1\" b=\"2\" c") << true;
    QTest::newRow("unclosed tag, too many") << QByteArray("<A a=\"1\" b=\"2\" c=\"") << false;
    QTest::newRow("unclosed comment") << QByteArray("<A><!-- a=1 b=2 c=3") << true;
    QTest::newRow("empty") << QByteArray() << true;
}

void tst_XmlDataFile::attributesAreCountedPerStartTag()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, within);
    QCOMPARE(XmlDataFile::attributesWithin(text.constData(), size_t(text.size()), 2), within);
}

void tst_XmlDataFile::filesBeyondTheBoundsAreRefusedUnparsed()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("bounds"));
    // At most two attributes per start tag and 64 bytes per file. large.xml has 3 + 60 + 4 = 67
    // bytes, so its size alone refuses it.
    const XmlDataBounds bounds{2, 64};
    const auto load = [&](const QString& name) {
        tinyxml2::XMLDocument document;
        return XmlDataFile::load((dir + QLatin1Char('/') + name).toUtf8().constData(), bounds, document);
    };
    QVERIFY(TestSupport::writeFile(dir + "/whole.xml", "<A a=\"1\" b=\"2\"><B/></A>"));
    QVERIFY(TestSupport::writeFile(dir + "/large.xml", "<A>" + QByteArray(60, ' ') + "</A>"));
    QVERIFY(TestSupport::writeFile(dir + "/crowded.xml", "<A a=\"1\" b=\"2\" c=\"3\"/>"));
    QVERIFY(TestSupport::writeFile(dir + "/broken.xml", "<A><B></A>"));
    QVERIFY(TestSupport::writeFile(dir + "/empty.xml", QByteArray()));
    QCOMPARE(load("whole.xml"), XmlDataFile::Parsed);
    QCOMPARE(load("large.xml"), XmlDataFile::Damaged);
    QCOMPARE(load("crowded.xml"), XmlDataFile::Damaged);
    // This file is within both bounds; it is the parse that fails, on the mismatched closing tag,
    // and the status is the same.
    QCOMPARE(load("broken.xml"), XmlDataFile::Damaged);
    QCOMPARE(load("empty.xml"), XmlDataFile::Empty);
    QCOMPARE(load("missing.xml"), XmlDataFile::Missing);

    // One element with 100,000 attributes is refused at once (parsing it takes the XML library ~40 s).
    QByteArray crowded = "<A";
    for (int i = 0; i < 100000; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"0\"";
    crowded += "/>";
    tinyxml2::XMLDocument document;
    // The size bound is raised to 2^30 bytes so that only the attribute bound can refuse this
    // text.
    QCOMPARE(XmlDataFile::parse(crowded.constData(), size_t(crowded.size()), {2, 1 << 30}, document),
             XmlDataFile::Damaged);
    // An empty document shows that the refusal came before any element was built.
    QVERIFY(!document.RootElement());
}

QTEST_GUILESS_MAIN(tst_XmlDataFile)
#include "tst_XmlDataFile.moc"
