/*
 * Runs the bounded XML printer on tinyxml2 documents and compares the bytes, the reported length
 * and the result code. Whole documents mostly go through DocToString, which answers true or false,
 * while single elements go through Printe by way of the print helper, which passes on the XmlPrint
 * codes. The expected layouts indent by two spaces a level, and a print counts as complete when
 * the buffer has room for the text, its terminator and one spare byte. Later slots cover escaping,
 * the way back through the parser and unsigned attribute values.
 */
#include "XmlPrint.h"

#include <QtTest>

#include <tinyxml2.h>

#include <cstring>
#include <vector>

using namespace tinyxml2;

namespace {

const char* const kSample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
    "<Organization grade=\"1\">\n"
    "  <Empty />\n"
    "  <Name>Hall</Name>\n"
    "</Organization>\n";

// A declaration and a root with an empty child and a text child.
void buildSample(XMLDocument& doc)
{
    // The declaration text ends without a space, so the one before "?>" in kSample has to come
    // from the printer. The document owns the nodes it creates, so nothing is deleted here.
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\""));
    XMLElement* root = doc.NewElement("Organization");
    root->SetAttribute("grade", "1");
    doc.InsertEndChild(root);
    root->InsertEndChild(doc.NewElement("Empty"));
    XMLElement* name = doc.NewElement("Name");
    name->SetText("Hall");
    root->InsertEndChild(name);
}

QByteArray print(const XMLNode* node, int size, int depth, int* code = nullptr)
{
    // One byte more than Printe is told about keeps the vector non-empty even for size 0.
    std::vector<char> buf(size_t(size) + 1, '\0');
    int length = 0;
    const int c = Printe(node, buf.data(), size, depth, length);
    if (code)
        *code = c;
    // Takes exactly length bytes instead of stopping at a terminator, so a wrong length shows up
    // in the comparison.
    return QByteArray(buf.data(), length);
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot of the
// same name without that ending.
class tst_XmlPrint : public QObject
{
    Q_OBJECT

private slots:
    void sampleDocumentPrintsFiveLines()
    {
        XMLDocument doc;
        buildSample(doc);
        char buf[512];
        // Starting at -1 shows that DocToString sets the length itself and does not add to what
        // the caller left there.
        int length = -1;
        QVERIFY(DocToString(doc, buf, sizeof buf, length));
        QCOMPARE(QByteArray(buf), QByteArray(kSample));
        QCOMPARE(length, int(std::strlen(kSample)));
    }

    // A complete print needs one spare byte; every smaller buffer fails and holds a terminated prefix,
    // and nothing is written past the buffer.
    void bufferBoundary()
    {
        XMLDocument doc;
        buildSample(doc);
        const int textLength = int(std::strlen(kSample));
        // kSample has 130 characters. Size 131 would hold them and the terminator but must still
        // fail; 132, the last size tried, is the first to succeed.
        for (int size = 1; size <= textLength + 2; ++size) {
            std::vector<char> buf(size_t(size) + 16, 'X');
            int length = -1;
            const bool ok = DocToString(doc, buf.data(), size, length);
            QCOMPARE(ok, size == textLength + 2);
            QVERIFY(length <= size - 1);
            // The terminator must directly follow the last counted character. The prefix may end
            // in the middle of a tag.
            QCOMPARE(int(std::strlen(buf.data())), length);
            QVERIFY(std::strncmp(buf.data(), kSample, size_t(length)) == 0);
            for (size_t i = size_t(size); i < buf.size(); ++i)
                QCOMPARE(buf[i], 'X');
        }
        // With size 0 there is no room even for a terminator, so the byte stays as it was while
        // the length still becomes 0.
        char none = 'X';
        int length = -1;
        QVERIFY(!DocToString(doc, &none, 0, length));
        QCOMPARE(length, 0);
        QCOMPARE(none, 'X');
    }

    void elementLayouts_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("expected");
        // Depth 2 gives four spaces. Printing a single element adds no line feed after it.
        QTest::newRow("empty at depth 2") << QByteArray("<a/>") << 2 << QByteArray("    <a />");
        QTest::newRow("attributes in order") << QByteArray("<a z=\"1\" b=\"2\"/>") << 0
                                             << QByteArray("<a z=\"1\" b=\"2\" />");
        QTest::newRow("text child on one line") << QByteArray("<a>x y</a>") << 1 << QByteArray("  <a>x y</a>");
        // Text that comes first stays beside the opening tag; the element after it starts a new
        // line, and so does the closing tag.
        QTest::newRow("text then element") << QByteArray("<p>hi<b/></p>") << 0
                                           << QByteArray("<p>hi\n  <b />\n</p>");
        QTest::newRow("nested") << QByteArray("<a><b><c/></b></a>") << 0
                                << QByteArray("<a>\n  <b>\n    <c />\n  </b>\n</a>");
        QTest::newRow("comment child") << QByteArray("<a><!--note--></a>") << 0
                                       << QByteArray("<a>\n  <!--note-->\n</a>");
    }
    void elementLayouts()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, depth);
        QFETCH(QByteArray, expected);
        XMLDocument doc;
        // A failed QCOMPARE leaves the slot, so RootElement below is not used on a document that
        // did not parse.
        QCOMPARE(doc.Parse(xml.constData()), XML_SUCCESS);
        int code = -1;
        QCOMPARE(print(doc.RootElement(), 256, depth, &code), expected);
        QCOMPARE(code, XmlPrintOk);
    }

    void otherNodeKinds()
    {
        XMLDocument doc;
        QCOMPARE(doc.Parse("<?xml version='1.0'?><!DOCTYPE r><!--c--><r/>"), XML_SUCCESS);
        char buf[256];
        int length = 0;
        QVERIFY(DocToString(doc, buf, sizeof buf, length));
        // Single quotes in the declaration come out as double quotes, and each top-level node ends
        // with a line feed, unlike an element printed on its own.
        QCOMPARE(QByteArray(buf), QByteArray("<?xml version=\"1.0\" ?>\n<!DOCTYPE r>\n<!--c-->\n<r />\n"));
    }

    void indentationThatDoesNotFit()
    {
        XMLDocument doc;
        QCOMPARE(doc.Parse("<a><b/></a>"), XML_SUCCESS);
        int code = 0;
        // Depth 100 asks for 200 spaces in a buffer of 10.
        print(doc.RootElement(), 10, 100, &code);
        QCOMPARE(code, XmlPrintIndentTooDeep);

        // The root's own indentation fits; its child's does not: the root reports the child.
        const QByteArray printed = print(doc.RootElement(), 20, 4, &code);
        QCOMPARE(code, XmlPrintChildFailed);
        QCOMPARE(printed, QByteArray("        <a>\n"));

        std::vector<char> buf(32, 'X');
        int length = 0;
        buf[0] = '\0';
        // The document hands on its child's failure in the same way. "<a>\n  <b />" has 11
        // characters, so byte 11, the last of the 12 offered, must be the terminator.
        QCOMPARE(Printe(&doc, buf.data(), 12, 0, length), XmlPrintChildFailed);
        QCOMPARE(buf[11], '\0');
    }

    void fullBufferCode()
    {
        XMLDocument doc;
        QCOMPARE(doc.Parse("<abc/>"), XML_SUCCESS);
        int code = 0;
        // The text is whole at both sizes and just the code differs: filling the buffer to size -
        // 1 counts as full even when nothing was cut.
        QCOMPARE(print(doc.RootElement(), 8, 0, &code), QByteArray("<abc />")); // exactly size - 1
        QCOMPARE(code, XmlPrintFull);
        QCOMPARE(print(doc.RootElement(), 9, 0, &code), QByteArray("<abc />"));
        QCOMPARE(code, XmlPrintOk);
    }

    void escaping_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("amp, lt, line feed") << QByteArray("a&b<c\nd") << QByteArray("a&amp;b&lt;c&#x0A;d");
        QTest::newRow("gt and quotes") << QByteArray("1>0 \"q\" 'a'") << QByteArray("1&gt;0 &quot;q&quot; &apos;a&apos;");
        QTest::newRow("tab and DEL") << QByteArray("\t\x7f") << QByteArray("&#x09;&#x7F;");
        // "&#x", hex digits and a semicolon pass through as they stand. The next three rows each
        // break that form, so their ampersand is escaped.
        QTest::newRow("hex reference kept") << QByteArray("&#x41;B") << QByteArray("&#x41;B");
        QTest::newRow("broken reference") << QByteArray("&#xZ;") << QByteArray("&amp;#xZ;");
        QTest::newRow("unterminated reference") << QByteArray("&#x41") << QByteArray("&amp;#x41");
        QTest::newRow("decimal reference escaped") << QByteArray("&#65;") << QByteArray("&amp;#65;");
        QTest::newRow("UTF-8 unchanged") << QByteArray("Caf\xc3\xa9") << QByteArray("Caf\xc3\xa9");
    }
    void escaping()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, expected);
        XMLDocument doc;
        XMLElement* e = doc.NewElement("t");
        doc.InsertEndChild(e);
        e->SetText(text.constData());
        QCOMPARE(print(e, 256, 0), "<t>" + expected + "</t>");
        e->SetText("");
        // With no child left the element prints in its self-closing form, which the attribute
        // check expects.
        e->DeleteChildren();
        e->SetAttribute("v", text.constData());
        QCOMPARE(print(e, 256, 0), "<t v=\"" + expected + "\" />");
    }

    // What is printed reads back as the same data.
    void printedTextParsesBack()
    {
        // Mixes escaped characters with a two-byte UTF-8 letter. It holds no hex reference,
        // because one would be printed unchanged and read back as the character it names.
        const char* const awkward = "<Tom & \"Jerry\">\n\t'x' \xc3\xa9";
        XMLDocument doc;
        XMLElement* e = doc.NewElement("Device");
        doc.InsertEndChild(e);
        e->SetAttribute("title", awkward);
        XMLElement* c = doc.NewElement("Channel");
        c->SetText(awkward);
        e->InsertEndChild(c);
        char buf[512];
        int length = 0;
        QVERIFY(DocToString(doc, buf, sizeof buf, length));
        XMLDocument back;
        QCOMPARE(back.Parse(buf), XML_SUCCESS);
        QCOMPARE(QByteArray(back.RootElement()->Attribute("title")), QByteArray(awkward));
        QCOMPARE(QByteArray(back.RootElement()->FirstChildElement("Channel")->GetText()), QByteArray(awkward));
    }

    void unsignedAttributes()
    {
        XMLDocument doc;
        XMLElement* e = doc.NewElement("Device");
        doc.InsertEndChild(e);
        e->SetAttribute("id", "old");
        // 0x80000000 is the first value that a signed 32-bit conversion would turn negative. It
        // also replaces "old", and id keeps its first place in the print below.
        SetAttribute(e, "id", 0x80000000u);
        QCOMPARE(QByteArray(e->Attribute("id")), QByteArray("2147483648"));
        SetAttribute(e, "max", 0xFFFFFFFFu);
        QCOMPARE(QByteArray(e->Attribute("max")), QByteArray("4294967295"));
        // Cut to 32 bits, this value would read 5.
        SetAttribute(e, "big", (1ull << 40) + 5);
        QCOMPARE(QByteArray(e->Attribute("big")), QByteArray("1099511627781"));
        SetAttribute(e, "top", ~0ull);
        QCOMPARE(QByteArray(e->Attribute("top")), QByteArray("18446744073709551615"));
        QCOMPARE(print(e, 256, 0),
                 QByteArray("<Device id=\"2147483648\" max=\"4294967295\" big=\"1099511627781\" "
                            "top=\"18446744073709551615\" />"));
    }
};

// Supplies a main with a QCoreApplication, so no display is needed. The moc include after it gives
// the class its meta-object, through which the slots are found.
QTEST_GUILESS_MAIN(tst_XmlPrint)
#include "tst_XmlPrint.moc"
