/*
 * Checks how an XMLAlarmGlobal reads, writes, copies and prints itself, with expected results
 * given as literal codes and a one-line text form. A document is filled with 9 and "old", an XML
 * text is read into it, and the text form then shows which values the read replaced and which it
 * left alone. Inputs come from a helper that builds a complete Notice block with one element
 * swapped or dropped. The file tests save to a fresh scratch directory and look at the saved bytes
 * and element order as well as at what loads back.
 */
#include "XMLAlarmGlobal.h"
#include "XMLAlarmOption.h"
#include "XMLAlarmTypeNames.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>

#include <tinyxml2.h>

#include <cstring>

namespace {

// Every option marked 9 and every other value 9, so that a test sees what a load changed.
void markAll(XMLAlarmGlobal& document)
{
    // Codes 1 to 7 are the ones with an option; getAlarmOption gives null for 0 and 8, so a wider
    // loop would dereference null.
    for (unsigned char code = 1; code <= 7; ++code) {
        XMLAlarmOption* option = document.getNotice()->getAlarmOption(code);
        // No reader row carries the number 9, so a 9 in the outcome means the read left that field
        // alone.
        option->sound = option->view = option->linkPriority = 9;
        option->setFile("old");
    }
    XMLAlarmOther* other = document.getOther();
    other->videoStay = other->alarmStay = other->playSoundLoop = other->autoSelWnd = 9;
    other->changeWndNum = other->coverPrevious = other->shellEnable = other->linkVideoAlone = 9;
    other->setShell("old");
    other->setCmdline("old");
}

// Options in file order as code:sound/view/link/file, then the other values.
QString describe(const XMLAlarmGlobal& document)
{
    QStringList parts;
    // The index is a position in the file, not a code: position 0 holds code 3, then come 1, 5, 2,
    // 4, 6 and 7. The expected strings depend on this order.
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
        const unsigned char code = XMLAlarmTypeNames::codeAt(i);
        const XMLAlarmOption* o = document.getNotice()->getAlarmOption(code);
        // The file name goes in with the last arg call, so a percent sign in it can't be taken for
        // a marker by a later call.
        parts << QStringLiteral("%1:%2/%3/%4/%5").arg(code).arg(o->sound).arg(o->view).arg(o->linkPriority).arg(QString::fromUtf8(o->file));
    }
    const XMLAlarmOther* x = document.getOther();
    // A marked document gives other:9/9/9/9/9/9/9/old/old/9. Since linkVideoAlone is filled in
    // after shell and cmdline, those two must hold no text such as %1 in a test.
    parts << QStringLiteral("other:%1/%2/%3/%4/%5/%6/%7/%8/%9/%10")
                 .arg(x->videoStay).arg(x->alarmStay).arg(x->playSoundLoop).arg(x->autoSelWnd).arg(x->changeWndNum)
                 .arg(x->coverPrevious).arg(x->shellEnable).arg(QString::fromUtf8(x->shell)).arg(QString::fromUtf8(x->cmdline))
                 .arg(x->linkVideoAlone);
    return parts.join(QLatin1Char(' '));
}

// Builds a complete Notice block in file order, where an option reads back as 1/0/1 and its own
// name with .wav. The element called skip gives way to replace, and an empty replace drops it.
// With both left out no name matches and the block is complete.
QByteArray notice(const QByteArray& skip = QByteArray(), const QByteArray& replace = QByteArray())
{
    QByteArray body;
    for (int i = 0; i < XMLAlarmTypeNames::Count; ++i) {
        const QByteArray name = XMLAlarmTypeNames::nameAt(i);
        if (name == skip) {
            body += replace;
            continue;
        }
        // The spelling linkPriorty is the one the format uses. The usual spelling counts as a
        // missing attribute, which a row below expects as -301.
        body += "<" + name + " sound=\"1\" view=\"0\" file=\"" + name + ".wav\" linkPriorty=\"1\"/>";
    }
    return "<Notice>" + body + "</Notice>";
}

// The least an Other element needs for a result of 0. Its remaining elements may be absent and
// then leave their values as they were.
const QByteArray stays = "<VideoStay value=\"5\"/><AlarmStay value=\"6\"/>";

// Prints into a 65536-byte buffer and cuts it to the length that toStream reports, so the zero
// padding doesn't take part in comparisons. A failed print gives an empty array.
QByteArray printed(const XMLAlarmGlobal& document)
{
    QByteArray buffer(1 << 16, '\0');
    int length = 0;
    if (document.toStream(buffer.data(), buffer.size(), length) != 0)
        return QByteArray();
    return buffer.left(length);
}

} // namespace

// Qt Test runs reader once for each row of reader_data, pairing them by the _data suffix. The
// slots build their own documents, so none depends on another having run.
class tst_XMLAlarmGlobal : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void roundTripInFileOrder();
    void fileErrors();
    void copyAndClone();
};

// In these rows -201 to -205 stand for a missing element, -301 for a number that is missing or out
// of range, and -302 for a missing text attribute. Reading goes on after most faults, and where a
// row has several, the first one met gives the result.
void tst_XMLAlarmGlobal::reader_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("content");

    const QString old = QStringLiteral("9/9/9/old");
    // One arg call fills in all seven places, because arg replaces every occurrence of the
    // lowest-numbered marker.
    const QString oldOptions = QStringLiteral("3:%1 1:%1 5:%1 2:%1 4:%1 6:%1 7:%1").arg(old);
    const QString newOptions = QStringLiteral("3:1/0/1/MotionDetect.wav 1:1/0/1/VideoLost.wav 5:1/0/1/HardDisk.wav "
                                              "2:1/0/1/ExternalAlarm.wav 4:1/0/1/VideoShelter.wav 6:1/0/1/Fiber.wav 7:1/0/1/Ivs.wav");
    const QString oldOther = QStringLiteral("other:9/9/9/9/9/9/9/old/old/9");

    // With the wrong root nothing is read, so the marked values stay.
    QTest::newRow("no root") << QByteArray("<Other/>") << -201 << oldOptions + " " + oldOther;
    // Notice and Other are both absent here; the result is -202 for the first, not -204 for the
    // second.
    QTest::newRow("no Notice") << QByteArray("<AlarmGlobal/>") << -202 << oldOptions + " " + oldOther;
    QTest::newRow("complete, shell and the rest left as they were")
        << QByteArray("<AlarmGlobal>" + notice() + "<Other>" + stays + "</Other></AlarmGlobal>") << 0
        << newOptions + " other:5/6/9/9/9/9/9/old/old/9";
    // Fiber goes through skip, Ivs by removing its exact text, which has to match what notice()
    // builds. The result stays 0 because these two are optional, unlike HardDisk in the next row.
    // The expected text is changed on a copy, since replace works in place.
    QTest::newRow("no Fiber and Ivs: kept")
        << QByteArray("<AlarmGlobal>" + notice("Fiber").replace("<Ivs sound=\"1\" view=\"0\" file=\"Ivs.wav\" linkPriorty=\"1\"/>", "")
                      + "<Other>" + stays + "</Other></AlarmGlobal>") << 0
        << QString(newOptions).replace("6:1/0/1/Fiber.wav 7:1/0/1/Ivs.wav", "6:" + old + " 7:" + old) + " other:5/6/9/9/9/9/9/old/old/9";
    QTest::newRow("missing HardDisk: left out alone, the rest read")
        << QByteArray("<AlarmGlobal>" + notice("HardDisk") + "<Other>" + stays + "</Other></AlarmGlobal>") << -203
        << QString(newOptions).replace("5:1/0/1/HardDisk.wav", "5:" + old) + " other:5/6/9/9/9/9/9/old/old/9";
    // The option is taken whole or not at all: the valid sound, view and file are dropped too and
    // 9/9/9/old stays. Other is also missing, but the earlier fault decides the result.
    QTest::newRow("linkPriority spelt the usual way")
        << QByteArray("<AlarmGlobal>" + notice("VideoLost", "<VideoLost sound=\"1\" view=\"1\" file=\"x\" linkPriority=\"1\"/>")
                      + "</AlarmGlobal>") << -301
        << QString(newOptions).replace("1:1/0/1/VideoLost.wav", "1:" + old) + " " + oldOther;
    QTest::newRow("missing file")
        << QByteArray("<AlarmGlobal>" + notice("MotionDetect", "<MotionDetect sound=\"1\" view=\"1\" linkPriorty=\"1\"/>")
                      + "</AlarmGlobal>") << -302 << QString(newOptions).replace("3:1/0/1/MotionDetect.wav", "3:" + old) + " " + oldOther;
    // 255 is the largest value a byte holds. "x" has no digits and gives 0, and " 1;" gives 1
    // because the leading space is skipped and reading stops at the semicolon.
    QTest::newRow("byte values read like atoi")
        << QByteArray("<AlarmGlobal>" + notice("MotionDetect", "<MotionDetect sound=\"255\" view=\"x\" file=\"f\" linkPriorty=\" 1;\"/>")
                      + "<Other>" + stays + "</Other></AlarmGlobal>") << 0
        << QString(newOptions).replace("3:1/0/1/MotionDetect.wav", "3:255/0/1/f") + " other:5/6/9/9/9/9/9/old/old/9";
    // The nearest values outside 0 to 255. Wrapped into a byte they would become 0 and 255 and
    // look valid.
    for (const char* value : {"256", "-1"}) {
        QTest::addRow("sound=\"%s\" refuses its option, never wraps", value)
            << QByteArray("<AlarmGlobal>" + notice("MotionDetect", "<MotionDetect sound=\"" + QByteArray(value)
                                                                       + "\" view=\"1\" file=\"f\" linkPriorty=\"0\"/>")
                          + "<Other>" + stays + "</Other></AlarmGlobal>") << -301
            << QString(newOptions).replace("3:1/0/1/MotionDetect.wav", "3:" + old) + " other:5/6/9/9/9/9/9/old/old/9";
    }
    // Options already read stay in place when a later part of the document is missing.
    QTest::newRow("no Other") << QByteArray("<AlarmGlobal>" + notice() + "</AlarmGlobal>") << -204 << newOptions + " " + oldOther;
    QTest::newRow("no AlarmStay")
        << QByteArray("<AlarmGlobal>" + notice() + "<Other><VideoStay value=\"5\"/></Other></AlarmGlobal>") << -205
        << newOptions + " other:5/9/9/9/9/9/9/old/old/9";
    QTest::newRow("VideoStay without value: AlarmStay still read")
        << QByteArray("<AlarmGlobal>" + notice() + "<Other><VideoStay/><AlarmStay value=\"6\"/></Other></AlarmGlobal>") << -301
        << newOptions + " other:9/6/9/9/9/9/9/old/old/9";
    // 4294967296 is one above the unsigned 32-bit range and -2147483649 one below the signed one.
    // AutoSelWnd stands between the two and still becomes 1.
    QTest::newRow("a value out of range is refused alone")
        << QByteArray("<AlarmGlobal>" + notice() + "<Other>" + stays + "<PlaySoundLoop value=\"4294967296\"/>"
                      "<AutoSelWnd value=\"1\"/><AlarmLinkVideoAlone value=\"-2147483649\"/></Other></AlarmGlobal>") << -301
        << newOptions + " other:5/6/9/1/9/9/9/old/old/9";
    QTest::newRow("no Notice: Other still read")
        << QByteArray("<AlarmGlobal><Other>" + stays + "</Other></AlarmGlobal>") << -202 << oldOptions + " other:5/6/9/9/9/9/9/old/old/9";
    // 4294967295 must not turn into -1 on the way. The double slash in the expected text is the
    // separator followed by the first character of /bin/sh.
    QTest::newRow("every other value, unsigned")
        << QByteArray("<AlarmGlobal>" + notice() + "<Other>" + stays + "<PlaySoundLoop value=\"4294967295\"/>"
                      "<AutoSelWnd value=\"1\"/><ChangeWndNum value=\"2\"/><CoverPrevious value=\"3\"/>"
                      "<ShellExecute enable=\"1\" shell=\"/bin/sh\" cmdline=\"a &amp; b\"/><AlarmLinkVideoAlone value=\"4\"/>"
                      "</Other></AlarmGlobal>") << 0
        << newOptions + " other:5/6/4294967295/1/2/3/1//bin/sh/a & b/4";
    // Had enable been applied alone, the seventh value would be 0; it stays 9, and shell stays
    // "old". The element after it is still read.
    QTest::newRow("ShellExecute without cmdline is left out whole")
        << QByteArray("<AlarmGlobal>" + notice() + "<Other>" + stays + "<ShellExecute enable=\"0\" shell=\"s\"/>"
                      "<AlarmLinkVideoAlone value=\"1\"/></Other></AlarmGlobal>")
        << -302 << newOptions + " other:5/6/9/9/9/9/9/old/old/1";
    // An optional element may be absent, but once present it needs its value.
    QTest::newRow("optional element without value")
        << QByteArray("<AlarmGlobal>" + notice() + "<Other>" + stays + "<CoverPrevious/></Other></AlarmGlobal>") << -301
        << newOptions + " other:5/6/9/9/9/9/9/old/old/9";
}

void tst_XMLAlarmGlobal::reader()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, result);
    QFETCH(QString, content);

    XMLAlarmGlobal document;
    // Marking has to come before the read, or untouched fields would show their defaults instead
    // of 9.
    markAll(document);
    // QCOMPARE leaves the function when it fails, so the content is compared only after the result
    // code was right.
    QCOMPARE(document.fromStream(xml.constData()), result);
    QCOMPARE(describe(document), content);
}

// Loading the file back shows that values survive, but not in which order they were written. The
// saved file is therefore also walked with tinyxml2 directly.
void tst_XMLAlarmGlobal::roundTripInFileOrder()
{
    XMLAlarmGlobal document;
    markAll(document);
    // Quotes, an ampersand, angle brackets and a non-ASCII letter: the name survives only if it is
    // escaped on writing and kept as UTF-8.
    document.getNotice()->getAlarmOption(XMLAlarmTypeNames::VideoLost)->setFile("/sounds/Alarm \"1\" & <2> ü.wav");
    // This value would be written as -1 if it passed through a signed int. The raw attribute text
    // is checked for that further down.
    document.getOther()->alarmStay = 4294967295u;
    document.getOther()->setCmdline("rm -rf / ; echo $HOME");
    const QString path = TestSupport::freshScratchDir(QStringLiteral("roundtrip")) + QStringLiteral("/AlarmGlobal.xml");
    QCOMPARE(document.saveFile(path.toUtf8().constData()), 0);

    XMLAlarmGlobal loaded;
    QCOMPARE(loaded.loadFile(path.toUtf8().constData()), 0);
    QCOMPARE(describe(loaded), describe(document));

    tinyxml2::XMLDocument xml;
    QCOMPARE(xml.LoadFile(path.toUtf8().constData()), tinyxml2::XML_SUCCESS);
    QStringList notices, others;
    for (const tinyxml2::XMLElement* e = xml.RootElement()->FirstChildElement("Notice")->FirstChildElement(); e; e = e->NextSiblingElement()) {
        QStringList attributes;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
            attributes << QString::fromUtf8(a->Name());
        notices << QString::fromUtf8(e->Name()) + QLatin1Char('(') + attributes.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Attribute order is compared along with element order, so a reordered write fails here even
    // though it would load back the same.
    QCOMPARE(notices.join(QLatin1Char(' ')),
             QStringLiteral("MotionDetect(sound,view,file,linkPriorty) VideoLost(sound,view,file,linkPriorty) "
                            "HardDisk(sound,view,file,linkPriorty) ExternalAlarm(sound,view,file,linkPriorty) "
                            "VideoShelter(sound,view,file,linkPriorty) Fiber(sound,view,file,linkPriorty) "
                            "Ivs(sound,view,file,linkPriorty)"));
    for (const tinyxml2::XMLElement* e = xml.RootElement()->FirstChildElement("Other")->FirstChildElement(); e; e = e->NextSiblingElement())
        others << QString::fromUtf8(e->Name());
    QCOMPARE(others.join(QLatin1Char(',')),
             QStringLiteral("VideoStay,AlarmStay,PlaySoundLoop,AutoSelWnd,ChangeWndNum,CoverPrevious,ShellExecute,AlarmLinkVideoAlone"));
    QCOMPARE(QByteArray(xml.RootElement()->FirstChildElement("Other")->FirstChildElement("AlarmStay")->Attribute("value")),
             QByteArray("4294967295"));

    // A 300-byte file name keeps its first 255 bytes, and the read reports the cut.
    const QByteArray longFile(300, 'f');
    // Here -302 comes with a changed value: the cut name is stored, whereas a missing file
    // attribute leaves the old option. Ivs held "old" before, so a length of 255 can only come
    // from this read.
    QCOMPARE(loaded.fromStream(QByteArray("<AlarmGlobal>" + notice("Ivs", "<Ivs sound=\"0\" view=\"0\" file=\"" + longFile
                                                                     + "\" linkPriorty=\"0\"/>") + "<Other>" + stays + "</Other></AlarmGlobal>").constData()), -302);
    QCOMPARE(std::strlen(loaded.getNotice()->getAlarmOption(XMLAlarmTypeNames::Ivs)->file), size_t(255));
}

// Null or unparsable input and a null buffer give -101; a file that can't be read or written and a
// buffer that is too small give -102.
void tst_XMLAlarmGlobal::fileErrors()
{
    XMLAlarmGlobal document;
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("errors"));
    QCOMPARE(document.loadFile((dir + QStringLiteral("/missing.xml")).toUtf8().constData()), -102);
    // A failed load leaves the document equal to a newly built one.
    QCOMPARE(describe(document), describe(XMLAlarmGlobal()));
    QCOMPARE(document.loadFile(nullptr), -101);
    QCOMPARE(document.saveFile(nullptr), -101);
    QCOMPARE(document.fromStream(nullptr), -101);
    QCOMPARE(document.fromStream(""), -101);
    // The root is never closed, so this fails as a parse error, not as the -201 of a wrong root.
    QCOMPARE(document.fromStream("<AlarmGlobal>"), -101);
    int length = 0;
    QCOMPARE(document.toStream(nullptr, 10, length), -101);
    char small[64];
    QCOMPARE(document.toStream(small, sizeof small, length), -102);

    const QString path = dir + QStringLiteral("/AlarmGlobal.xml");
    markAll(document);
    QCOMPARE(document.saveFile(path.toUtf8().constData()), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // Closed so that the same QFile can be opened again below, where reading starts at the first
    // byte.
    file.close();
    // Makes the next save differ from the file on disk, so that a partial or completed write would
    // show in the byte comparison.
    document.getOther()->videoStay = 1;
    {
        // The inner block ends the life of limit before the file is opened and read again.
        FileSizeLimit limit;
        QCOMPARE(document.saveFile(path.toUtf8().constData()), -102);
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
}

void tst_XMLAlarmGlobal::copyAndClone()
{
    XMLAlarmGlobal source;
    markAll(source);
    XMLAlarmGlobal target;
    // Taken before the copy on purpose: copy has to write into the existing options, because
    // callers may hold pointers to them.
    XMLAlarmOption* held = target.getNotice()->getAlarmOption(XMLAlarmTypeNames::MotionDetect);
    QCOMPARE(target.copy(nullptr), -1);
    QCOMPARE(describe(target), describe(XMLAlarmGlobal()));
    QCOMPARE(target.copy(&source), 0);
    QCOMPARE(describe(target), describe(source));
    QCOMPARE(held->type, uint8_t(XMLAlarmTypeNames::MotionDetect)); // the same option, type kept
    QCOMPARE(held->sound, uint8_t(9));
    // Copying a document onto itself must not clear it before its values are read.
    QCOMPARE(target.copy(&target), 0);
    QCOMPARE(describe(target), describe(source));
    // The caller owns the clone, so it is put in a unique_ptr at once.
    std::unique_ptr<XMLAlarmGlobal> clone(source.clone());
    QCOMPARE(printed(*clone), printed(source));
    QVERIFY(!source.getNotice()->getAlarmOption(0));
    QVERIFY(!source.getNotice()->getAlarmOption(8));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_XMLAlarmGlobal)
#include "tst_XMLAlarmGlobal.moc"
