/*
 * Checks an XMLAlarmLink, a tree in which sources found by id hold alarm types found by code, and
 * these hold policies and actions that point to cameras. Trees are built with the add calls or
 * read from XML, then printed and compared, either byte for byte or as one indented line per
 * element. The reader rows run twice, from memory and from a file, to show that refused records
 * are left out, that the rest loads, and that the damaged file is kept aside. The remaining tests
 * cover the id format, failed loads and saves, the removal of a camera's links, and copying.
 */
#include "XMLAlarmLink.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"
#include "XMLAlarmTypeNames.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <functional>

#include <tinyxml2.h>

namespace {

// The buffer holds 1048576 bytes and is cut to the reported length. A failed print gives an empty
// array, which elements() turns into "unparsable".
QByteArray printed(const XMLAlarmLink& document)
{
    QByteArray buffer(1 << 20, '\0');
    int length = 0;
    if (document.toStream(buffer.data(), buffer.size(), length) != 0)
        return QByteArray();
    return buffer.left(length);
}

// The elements of a print with their attributes in order, one per entry.
QStringList elements(const QByteArray& text)
{
    tinyxml2::XMLDocument xml;
    // Text that can't be parsed gives a single entry that no expected list contains, so the
    // comparison fails with a readable message instead of dereferencing a null root.
    if (xml.Parse(text.constData()) != tinyxml2::XML_SUCCESS)
        return {QStringLiteral("unparsable")};
    QStringList out;
    // A std::function because the lambda calls itself, which a plain auto variable can't do in its
    // own initializer. It is captured by reference and used only while this function runs.
    std::function<void(const tinyxml2::XMLElement*, int)> walk = [&](const tinyxml2::XMLElement* e, int depth) {
        QStringList attributes;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
            attributes << QString::fromUtf8(a->Name()) + QLatin1Char('=') + QString::fromUtf8(a->Value());
        // One leading space per level shows the nesting, as in "  Ivs" below " AlarmDevice". The
        // space after the name stays when there are no attributes, so the root gives "AlarmLink ".
        out << QString(depth, QLatin1Char(' ')) + QString::fromUtf8(e->Name()) + QLatin1Char(' ') + attributes.join(QLatin1Char(','));
        for (const tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            walk(c, depth + 1);
    };
    walk(xml.RootElement(), 0);
    return out;
}

// The casts narrow without a check, so window and preset must lie in 0 to 255 and stay in 0 to
// 65535. A larger argument would wrap before the document sees it.
XMLAlarmPolicy policy(const std::string& camera, int window, int preset, uint32_t action, int stay)
{
    XMLAlarmPolicy p;
    p.setCameraId(camera.c_str());
    p.window = static_cast<uint8_t>(window);
    p.prePoint = static_cast<uint8_t>(preset);
    p.action = action;
    p.stay = static_cast<uint16_t>(stay);
    return p;
}

} // namespace

class tst_XMLAlarmLink : public QObject
{
    Q_OBJECT

private slots:
    void idTexts();
    void writtenForm();
    void reader_data();
    void reader();
    void roundTripAndFiles();
    void deletingADeviceCamera();
    void copyAndSources();
};

// An id is the first number times 10000, plus 1000 when the second is 1, plus the third. For 1001,
// 1 and 12 that is 10010000 + 1000 + 12 = 10011012.
void tst_XMLAlarmLink::idTexts()
{
    QCOMPARE(XMLAlarmSource::makeId(1001, 0, 5), std::string("10010005"));
    QCOMPARE(XMLAlarmSource::makeId(1001, 0, 5), std::to_string(1001 * 10000 + 5));
    QCOMPARE(XMLAlarmSource::makeId(1001, 1, 5), std::to_string(1001 * 10000 + 1000 + 5));
    QCOMPARE(XMLAlarmSource::makeId(1001, 1, 12), std::string("10011012"));
    // The largest 32-bit number times 10000 no longer fits in 32 bits, so the id has to be formed
    // with a wider type or as text.
    QCOMPARE(XMLAlarmSource::makeId(4294967295ul, 1, 999), std::string("42949672951999"));
}

// Fixes the exact written form: attribute names and order, the order of records, and what is
// written for values that were not set.
void tst_XMLAlarmLink::writtenForm()
{
    XMLAlarmLink document;
    XMLAlarmSource* source = document.addSource(XMLAlarmSource::makeId(1001, 0, 5).c_str());
    XMLAlarmType* type = source->addAlarmType(XMLAlarmTypeNames::VideoLost);
    type->notice = 1;
    type->addPolicy(policy(std::to_string(1002 * 10000 + 3), 255, 255, 0, 20));
    // Only the camera is set, so the expected action=0, auto=0 and stay=10 are the defaults of a
    // new action.
    CXMLAlarmAction action;
    action.setCameraId("10020003");
    type->addAction(action);
    XMLAlarmType* motion = source->addAlarmType(XMLAlarmTypeNames::MotionDetect);
    motion->setSoundFile("a & b.wav");
    document.addSource("10010000"); // no type records

    // Records don't print in the order they were added: 10010000 was added last and comes first,
    // and MotionDetect comes before the earlier VideoLost. soundFile is written only for the type
    // that has one, and a source without types still gets its element.
    QCOMPARE(elements(printed(document)),
             QStringList({"AlarmLink ",
                          " AlarmDevice id=10010000",
                          " AlarmDevice id=10010005",
                          "  MotionDetect resumeTask=0,notice=0,view=0,popVideo=0,soundFile=a & b.wav",
                          "  VideoLost resumeTask=0,notice=1,view=0,popVideo=0",
                          "   Policy cameraId=10020003,window=255,prePoint=255,action=0,stay=20",
                          "   Action cameraId=10020003,action=0,auto=0,stay=10"}));
}

// In these rows -402 stands for a missing id or cameraId, and -401 covers the number faults. A
// refused record takes its children with it but leaves its parent and its siblings in place.
void tst_XMLAlarmLink::reader_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("content");

    // The reader adds a source "old" beforehand, and it is expected to be gone: text that parses
    // but has the wrong root still empties the document. Text that doesn't parse leaves it alone,
    // as roundTripAndFiles checks.
    QTest::newRow("no root") << QByteArray("<Other/>") << -201 << QStringList{"AlarmLink "};
    // 257 doesn't fit in a byte, so the first VideoLost is dropped with its valid policy. The
    // second one is well formed but doesn't take its place, since only the first element of a type
    // counts.
    QTest::newRow("a type with a number out of range is left out; action defaults to 0; first element of a type")
        << QByteArray("<AlarmLink><AlarmDevice id=\"1\"><MotionDetect resumeTask=\"1\" notice=\"1\" view=\"1\" popVideo=\"1\">"
                      "<Policy cameraId=\"9\" window=\"2\" prePoint=\"3\" stay=\"7\"/></MotionDetect>"
                      "<VideoLost resumeTask=\"257\" notice=\"0\" view=\"0\"><Policy cameraId=\"9\" window=\"2\" prePoint=\"3\" stay=\"7\"/>"
                      "</VideoLost><VideoLost resumeTask=\"5\" notice=\"5\" view=\"5\"/></AlarmDevice></AlarmLink>")
        << -401
        << QStringList{"AlarmLink ", " AlarmDevice id=1", "  MotionDetect resumeTask=1,notice=1,view=1,popVideo=1",
                       "   Policy cameraId=9,window=2,prePoint=3,action=0,stay=7"};
    // Wrapped into their fields, -5 would become 65531, 300 would become 44 and 70000 would become
    // 4464, all of them plausible. Each policy has one such fault, and the type itself stays.
    QTest::newRow("a policy's stay out of range is refused, never wrapped")
        << QByteArray("<AlarmLink><AlarmDevice id=\"1\"><VideoLost resumeTask=\"0\" notice=\"0\" view=\"0\">"
                      "<Policy cameraId=\"8\" window=\"0\" prePoint=\"1\" stay=\"-5\"/>"
                      "<Policy cameraId=\"9\" window=\"300\" prePoint=\"1\" stay=\"5\"/>"
                      "<Policy cameraId=\"7\" window=\"0\" prePoint=\"1\" stay=\"70000\"/></VideoLost></AlarmDevice></AlarmLink>")
        << -401 << QStringList{"AlarmLink ", " AlarmDevice id=1", "  VideoLost resumeTask=0,notice=0,view=0,popVideo=0"};
    QTest::newRow("a policy without stay is left out alone; the later records load")
        << QByteArray("<AlarmLink><AlarmDevice id=\"1\"><VideoLost resumeTask=\"0\" notice=\"0\" view=\"0\">"
                      "<Policy cameraId=\"8\" window=\"0\" prePoint=\"1\" action=\"1\" stay=\"5\"/>"
                      "<Policy cameraId=\"9\" window=\"0\" prePoint=\"1\"/></VideoLost></AlarmDevice>"
                      "<AlarmDevice id=\"2\"/></AlarmLink>")
        << -401
        << QStringList{"AlarmLink ", " AlarmDevice id=1", "  VideoLost resumeTask=0,notice=0,view=0,popVideo=0",
                       "   Policy cameraId=8,window=0,prePoint=1,action=1,stay=5", " AlarmDevice id=2"};
    // view is required while popVideo may be absent and reads as 0, as the other rows show. The
    // device stays, without types.
    QTest::newRow("type without view")
        << QByteArray("<AlarmLink><AlarmDevice id=\"1\"><Fiber resumeTask=\"0\" notice=\"0\"/></AlarmDevice></AlarmLink>") << -401
        << QStringList{"AlarmLink ", " AlarmDevice id=1"};
    QTest::newRow("device without id")
        << QByteArray("<AlarmLink><AlarmDevice id=\"1\"/><AlarmDevice/></AlarmLink>") << -402
        << QStringList{"AlarmLink ", " AlarmDevice id=1"};
    // prePoint and stay are missing too, yet the result is -402: the missing camera is reported
    // ahead of the missing numbers.
    QTest::newRow("policy without cameraId")
        << QByteArray("<AlarmLink><AlarmDevice id=\"1\"><Ivs resumeTask=\"0\" notice=\"0\" view=\"0\"><Policy window=\"0\"/></Ivs></AlarmDevice></AlarmLink>")
        << -402 << QStringList{"AlarmLink ", " AlarmDevice id=1", "  Ivs resumeTask=0,notice=0,view=0,popVideo=0"};
    QTest::newRow("action without auto")
        << QByteArray("<AlarmLink><AlarmDevice id=\"1\"><Ivs resumeTask=\"0\" notice=\"0\" view=\"0\"><Action cameraId=\"1\" action=\"0\" stay=\"1\"/></Ivs></AlarmDevice></AlarmLink>")
        << -401 << QStringList{"AlarmLink ", " AlarmDevice id=1", "  Ivs resumeTask=0,notice=0,view=0,popVideo=0"};
    // The second device 1 is dropped whole, so its Fiber isn't merged into the first. The 40-digit
    // camera id costs only its Action, and HardDisk stays with its sound file.
    QTest::newRow("two devices of one id: the first is kept; a camera id too long is left out")
        << QByteArray("<AlarmLink><AlarmDevice id=\"1\"><Ivs resumeTask=\"1\" notice=\"0\" view=\"0\"/></AlarmDevice>"
                      "<AlarmDevice id=\"1\"><Fiber resumeTask=\"0\" notice=\"0\" view=\"0\"/></AlarmDevice>"
                      "<AlarmDevice id=\"2\"><HardDisk resumeTask=\"0\" notice=\"0\" view=\"0\" soundFile=\"s\">"
                      "<Action cameraId=\"" + QByteArray(40, '4') + "\" auto=\"1\" action=\"2\" stay=\"3\"/></HardDisk></AlarmDevice></AlarmLink>")
        << -401
        << QStringList{"AlarmLink ", " AlarmDevice id=1", "  Ivs resumeTask=1,notice=0,view=0,popVideo=0",
                       " AlarmDevice id=2", "  HardDisk resumeTask=0,notice=0,view=0,popVideo=0,soundFile=s"};
}

void tst_XMLAlarmLink::reader()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, result);
    QFETCH(QStringList, content);

    XMLAlarmLink document;
    // Must be gone after the read: a load replaces the content and doesn't add to it.
    document.addSource("old");
    QCOMPARE(document.fromStream(xml.constData()), result);
    QStringList got = elements(printed(document));
    // Elements of one AlarmDevice print in file order of types; compare as sets below the device.
    std::sort(got.begin(), got.end());
    // QFETCH made a local copy, so sorting doesn't change the row. The leading spaces still tell
    // the levels apart after sorting.
    std::sort(content.begin(), content.end());
    QCOMPARE(got, content);

    // The same from a file: a load with a fault keeps the file aside before it is saved.
    const QString path = TestSupport::freshScratchDir(QStringLiteral("linkread")) + QStringLiteral("/AlarmLink.xml");
    QVERIFY(TestSupport::writeFile(path, xml));
    XMLAlarmLink fromFile;
    // The file path has to report the same code as the text did from memory.
    QCOMPARE(fromFile.loadFile(path.toUtf8().constData()), result);
    QCOMPARE(fromFile.saveFile(path.toUtf8().constData()), 0);
    const QStringList copies = TestSupport::damagedCopies(path);
    QCOMPARE(copies.size(), result != 0 ? 1 : 0);
    // The copy must match the input byte for byte, because the save wrote only the accepted
    // records and the refused ones survive nowhere else.
    if (!copies.isEmpty())
        QCOMPARE(TestSupport::readFile(copies[0]), xml);
    XMLAlarmLink reread;
    // The saved file holds nothing but accepted records, so reading it again gives 0 whatever the
    // first load reported.
    QCOMPARE(reread.loadFile(path.toUtf8().constData()), 0);
    QStringList written = elements(printed(reread));
    std::sort(written.begin(), written.end());
    QCOMPARE(written, content);
}

void tst_XMLAlarmLink::roundTripAndFiles()
{
    XMLAlarmLink document;
    XMLAlarmSource* source = document.addSource("10011002");
    XMLAlarmType* type = source->addAlarmType(XMLAlarmTypeNames::ExternalAlarm);
    type->resumeTask = 1;
    type->setSoundFile("ü<&>.wav");
    // 4294967295 and 65535 are the largest values of action and stay, so a narrower or signed step
    // in writing or reading would change them.
    type->addPolicy(policy("10010001", 255, 255, 4294967295u, 65535));
    type->addPolicy(policy("10010002", 0, 7, 1, 0));
    // A type without policies and, next, a source without types: empty records have to survive the
    // round trip as well.
    source->addAlarmType(XMLAlarmTypeNames::Ivs);
    document.addSource("10010000");

    const QString dir = TestSupport::freshScratchDir(QStringLiteral("link"));
    const QByteArray path = (dir + QStringLiteral("/AlarmLink.xml")).toUtf8();
    QCOMPARE(document.saveFile(path.constData()), 0);
    XMLAlarmLink loaded;
    loaded.addSource("stale");
    QCOMPARE(loaded.loadFile(path.constData()), 0);
    QVERIFY(!loaded.getSource("stale"));
    QCOMPARE(printed(loaded), printed(document));
    QCOMPARE(loaded.getSource("10011002")->getAlarmType(XMLAlarmTypeNames::ExternalAlarm)->policyAt(0)->action, 4294967295u);

    // From here on the loads fail, and after them the document must still print what the last good
    // load gave it.
    QCOMPARE(loaded.loadFile((dir + QStringLiteral("/missing.xml")).toUtf8().constData()), -102);
    QCOMPARE(printed(loaded), printed(document));
    QCOMPARE(loaded.loadFile(nullptr), -101);
    // The unfinished tag is a parse error, found before the old content is cleared.
    QCOMPARE(loaded.fromStream("<AlarmLink"), -101);
    QCOMPARE(printed(loaded), printed(document));
    int length = 0;
    char small[32];
    QCOMPARE(loaded.toStream(small, sizeof small, length), -102);
    QCOMPARE(loaded.toStream(nullptr, 1, length), -101);

    // A different document saved to the same path, so that the load below would show its source
    // "1" if the failed save had touched the file.
    XMLAlarmLink changed;
    changed.addSource("1");
    {
        // limit lives only in this block, so the load that follows runs without it.
        FileSizeLimit limit;
        QCOMPARE(changed.saveFile(path.constData()), -102);
    }
    QCOMPARE(loaded.loadFile(path.constData()), 0);
    QCOMPARE(printed(loaded), printed(document));
}

void tst_XMLAlarmLink::deletingADeviceCamera()
{
    // Camera 10020003 is linked twice in one type (a monitor and a record policy) and once elsewhere.
    auto build = [](XMLAlarmLink& document) {
        XMLAlarmType* lost = document.addSource("10010000")->addAlarmType(XMLAlarmTypeNames::VideoLost);
        lost->addPolicy(policy("10020003", 255, 255, 0, 10));
        lost->addPolicy(policy("10010001", 255, 255, 0, 10));
        lost->addPolicy(policy("10020003", 255, 255, 1, 10));
        CXMLAlarmAction action;
        action.setCameraId("10020003");
        lost->addAction(action);
        // The same action is added twice and stored twice; equal records aren't merged.
        lost->addAction(action);
        XMLAlarmType* motion = document.addSource("10010001")->addAlarmType(XMLAlarmTypeNames::MotionDetect);
        motion->addPolicy(policy("10020003", 255, 255, 0, 10));
    };
    XMLAlarmLink single;
    build(single);
    // Takes the first policy of the camera out of each type that has one, across sources:
    // VideoLost goes from three to two, MotionDetect from one to none.
    QCOMPARE(single.delLinkPolicy("10020003"), 0);
    QCOMPARE(single.delLinkAction("10020003"), 0);
    const XMLAlarmType* lost = single.getSource("10010000")->getAlarmType(XMLAlarmTypeNames::VideoLost);
    QCOMPARE(lost->policyCount(), 2); // only the first of the camera went
    QVERIFY(lost->isPolicyExist("10020003"));
    // One of the two equal actions is left.
    QCOMPARE(lost->actionCount(), 1);
    // The type stays in place when its last policy goes.
    QCOMPARE(single.getSource("10010001")->getAlarmType(XMLAlarmTypeNames::MotionDetect)->policyCount(), 0);

    XMLAlarmLink all;
    build(all);
    // Unlike the calls above, these two take out every link to the camera, including the repeated
    // ones within one type.
    QCOMPARE(all.delAllLinkPolicies("10020003"), 0);
    QCOMPARE(all.delAllLinkActions("10020003"), 0);
    // The camera is not the id of a source here, so finding it in the print could only mean a
    // policy or action was left.
    QVERIFY(!printed(all).contains("10020003"));
    QVERIFY(printed(all).contains("10010001"));
}

void tst_XMLAlarmLink::copyAndSources()
{
    XMLAlarmLink source;
    source.addSource("2")->addAlarmType(XMLAlarmTypeNames::VideoShelter)->addPolicy(policy("5", 1, 1, 0, 1));
    XMLAlarmLink target;
    target.addSource("9");
    QCOMPARE(target.copy(nullptr), -1);
    // A refused copy must leave the target's own source in place.
    QVERIFY(target.getSource("9"));
    QCOMPARE(target.copy(&source), 0);
    QCOMPARE(printed(target), printed(source));
    QVERIFY(!target.getSource("9"));
    // The copy is deep: the target has its own source objects, so changing one document doesn't
    // reach the other.
    QVERIFY(target.getSource("2") != source.getSource("2"));
    // Clearing the target first would lose the content here, as source and target are the same
    // object.
    QCOMPARE(target.copy(&target), 0);
    QCOMPARE(printed(target), printed(source));
    std::unique_ptr<XMLAlarmLink> clone(source.clone());
    QCOMPARE(printed(*clone), printed(source));

    // Adding an id that exists gives an empty source, so the VideoShelter type copied before is
    // gone. Reading a file works the other way round and keeps the first of two equal ids.
    XMLAlarmSource* replaced = target.addSource("2");
    QCOMPARE(replaced->typeCount(), 0);
    QVERIFY(!target.addSource(nullptr));
    // Deleting an id that isn't there gives -1 and is not treated as done.
    QCOMPARE(target.delSource("nope"), -1);
    QCOMPARE(target.delSource("2"), 0);
    QVERIFY(!target.isSourceExist("2"));
    XMLAlarmSource* s = target.addSource("3");
    QVERIFY(s->addAlarmType(1));
    QVERIFY(s->isTypeExist(1));
    QCOMPARE(s->delAlarmType(1), 0);
    // The type went with the first call, so the second finds nothing and gives -1.
    QCOMPARE(s->delAlarmType(1), -1);
    QCOMPARE(s->copy(s), 0);
}

// No display is needed, as the tests use only a QCoreApplication.
QTEST_GUILESS_MAIN(tst_XMLAlarmLink)
#include "tst_XMLAlarmLink.moc"
