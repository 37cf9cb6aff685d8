/*
 * Checks the scheme document from three sides: what it reads from XML text, what it writes, and
 * how its tasks, windows, cameras and projects behave when changed in memory. The reading tests
 * feed text to formStream() and compare the result code, the error text and the picture that
 * describe() draws of what was kept. The writing tests go through print(), which wraps toStream(),
 * and either read the text back or take it apart with tinyxml2. Faulty input is expected to leave
 * a partly filled document, so content is compared for failing reads too.
 */
#include "XMLChannel.h"
#include "XMLItemTask.h"
#include "XMLMonitorScheme.h"
#include "XMLProject.h"
#include "XMLTask.h"
#include "XMLWindow.h"

#include "TestSupport.h"

#include <QFile>
#include <QTest>

#include <tinyxml2.h>

#include <cstring>

namespace {

// A compact picture of a document: tasks as name#id(windows)[index:camera,camera...] per existing
// window, then projects as name@mode{id/begin/runtime ...}.
QString describe(const XMLMonitorScheme& document)
{
    QStringList parts;
    for (int t = 0; t < document.taskCount(); ++t) {
        const XMLTask* task = document.taskAt(t);
        QString text = QStringLiteral("%1#%2(%3)").arg(QString::fromUtf8(task->name())).arg(task->id()).arg(task->windowCount());
        // The loop runs over the possible slots and not up to windowCount(), so a window left
        // outside the count would show in the picture.
        for (int w = 0; w < XMLTask::MaxWindows; ++w) {
            const XMLWindow* window = task->getWindow(w);
            // A slot without a window is skipped, while a window without cameras still prints as
            // "[2:]"; the two cases stay distinct in the expected texts.
            if (!window)
                continue;
            QStringList cameras;
            for (int c = 0; c < window->channelCount(); ++c)
                cameras << QString::fromUtf8(window->channelAt(c)->id);
            text += QStringLiteral("[%1:%2]").arg(w).arg(cameras.join(QLatin1Char(',')));
        }
        parts << text;
    }
    for (int p = 0; p < document.projectCount(); ++p) {
        const XMLProject* project = document.projectAt(p);
        QStringList items;
        for (int i = 0; i < project->itemCount(); ++i) {
            const XMLItemTask* item = project->itemAt(i);
            items << QStringLiteral("%1/%2/%3").arg(item->id).arg(item->beginTime).arg(item->runtime);
        }
        // A project of mode 1 with two items gives, for example, "P@1{1/0/15 2/60/15}": id, begin
        // time and runtime of each item.
        parts << QStringLiteral("%1@%2{%3}").arg(QString::fromUtf8(project->name())).arg(project->mode()).arg(items.join(QLatin1Char(' ')));
    }
    return parts.join(QLatin1Char(' '));
}

// Supplies the declaration and the root element, so a test's text holds just the part it is about.
QByteArray wrap(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MonitorScheme>" + body + "</MonitorScheme>";
}

// Prints into a buffer of 65536 bytes and cuts it to the length toStream() reports; a failed print
// comes back as an empty array.
QByteArray print(XMLMonitorScheme& document)
{
    QByteArray buffer(1 << 16, '\0');
    int length = 0;
    if (document.toStream(buffer.data(), buffer.size(), length) != 0)
        return QByteArray();
    return buffer.left(length);
}

} // namespace

// The slots build their own documents and share no state, so they do not depend on the order they
// run in. Qt Test pairs reader() with reader_data() by name and runs it once for each row.
class tst_XMLMonitorScheme : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void osdBlockIsCarriedOnlyWhenEnabled();
    void roundTripKeepsAwkwardValues();
    void writtenFormIsTheFileFormat();
    void fileAndStreamErrors();
    void toStreamRefusesATooSmallBuffer();
    void longTextsAreCutAtCharacterBoundaries();
    void modelOperations();
    void cycleNextChannelWraps();
};

// A row holds the text to read, the result code, the error text and the content expected
// afterwards. In these rows -201 stands for a missing root, -202 for a missing attribute and -203
// for an attribute with an unusable value. When a text has several faults, the first one met
// decides both code and error text.
void tst_XMLMonitorScheme::reader_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("content");

    const QByteArray channel = "<Channel id=\"10010002\" subStream=\"0\" timeSpan=\"10\" presetPos=\"-1\"/>";

    QTest::newRow("no root") << QByteArray("<?xml version=\"1.0\"?><Other/>") << -201
                             << "Not Found Root Node" << "";
    QTest::newRow("empty root") << wrap("") << 0 << "" << "";
    // wndNO counts from 1 in the file and slots count from 0, so wndNO 3 lands in slot 2. The
    // count of 4 creates four windows, and the three without an element stay empty.
    QTest::newRow("windows become slots")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"4\" name=\"A\" windows=\"4\"><Window wndNO=\"3\">" + channel
                + "</Window></Task></Tasks>")
        << 0 << "" << "A#4(4)[0:][1:][2:10010002][3:]";
    // With four windows the usable numbers are 1 to 4: 0 would mean slot -1, and 5 would mean slot
    // 4 where the last is 3. Project P follows the faults to show that reading goes on after them.
    QTest::newRow("wndNO 0 and above the count are skipped, the rest is read")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"4\">"
                "<Window wndNO=\"0\">" + channel + "</Window><Window wndNO=\"5\">" + channel + "</Window>"
                "<Window wndNO=\"1\">" + channel + "</Window></Task></Tasks>"
                "<Projects><Project name=\"P\"/></Projects>")
        << -203 << "Invalid Attribute=[wndNO]" << "A#1(4)[0:10010002][1:][2:][3:] P@0{}";
    // The second element adds camera 2 behind camera 1 in slot 0 instead of replacing it, and the
    // repeated number is not counted as a fault.
    QTest::newRow("two windows of one number merge in file order")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"1\">"
                "<Window wndNO=\"1\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"5\" presetPos=\"0\"/></Window>"
                "<Window wndNO=\"1\"><Channel id=\"2\" subStream=\"0\" timeSpan=\"5\" presetPos=\"0\"/></Window>"
                "</Task></Tasks>")
        << 0 << "" << "A#1(1)[0:1,2]";
    // The count of 300 becomes 16, so wndNO 17 has no slot and wndNO 16 fills slot 15. Both the
    // count and wndNO 17 are faults, but the count is met first and gives the error text.
    QTest::newRow("window count above 16 is held to 16")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"300\"><Window wndNO=\"17\">" + channel
                + "</Window><Window wndNO=\"16\">" + channel + "</Window></Task></Tasks>")
        << -203 << "Invalid Attribute=[windows]"
        << "A#1(16)[0:][1:][2:][3:][4:][5:][6:][7:][8:][9:][10:][11:][12:][13:][14:][15:10010002]";
    // The count of -3 is raised to 1, so the task is kept with one empty window although the read
    // reports a fault.
    QTest::newRow("window count below 1 is held to 1")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"-3\"/></Tasks>") << -203
        << "Invalid Attribute=[windows]" << "A#1(1)[0:]";
    QTest::newRow("missing idCreator, the tasks are read")
        << wrap("<Tasks><Task id=\"1\" name=\"A\" windows=\"1\"/></Tasks>") << -202
        << "Not Found Attribute=[idCreator]" << "A#1(1)[0:]";
    // The second task has no attributes at all, so the error text shows which check comes first:
    // the one for the id.
    QTest::newRow("task attributes are checked id, windows, name")
        << wrap("<Tasks idCreator=\"2\"><Task id=\"1\" name=\"A\" windows=\"1\"/><Task/></Tasks>"
                "<Projects><Project name=\"P\"/></Projects>")
        << -202 << "Not Found Attribute=[id]" << "A#1(1)[0:] P@0{}";
    // Task 2 lacks its window count and task 3 its name. Both drop out while tasks 1 and 4 stay,
    // and the error text names the fault of task 2 because it is met first.
    QTest::newRow("a broken task is left out alone; the first fault names the result")
        << wrap("<Tasks idCreator=\"3\"><Task id=\"1\" name=\"A\" windows=\"1\"/><Task id=\"2\" name=\"B\"/>"
                "<Task id=\"3\" windows=\"1\"/><Task id=\"4\" name=\"D\" windows=\"1\"/></Tasks>"
                "<Projects><Project name=\"P\"/></Projects>")
        << -202 << "Not Found Attribute=[windows]" << "A#1(1)[0:] D#4(1)[0:] P@0{}";
    // Camera 7 lacks presetPos and drops out; camera 8 behind it in the same window and the camera
    // of window 2 are still read.
    QTest::newRow("a broken channel is left out alone")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"4\"><Window wndNO=\"1\">" + channel
                + "<Channel id=\"7\" subStream=\"0\" timeSpan=\"5\"/><Channel id=\"8\" subStream=\"0\" timeSpan=\"5\""
                  " presetPos=\"0\"/></Window><Window wndNO=\"2\">" + channel + "</Window></Task></Tasks>")
        << -202 << "Not Found Attribute=[presetPos]" << "A#1(4)[0:10010002,8][1:10010002][2:][3:]";
    // The cameras of a window without a number have no slot to go to and are dropped with it, so
    // slot 0 stays empty and slot 1 gets its camera.
    QTest::newRow("a window without wndNO is left out alone")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"2\"><Window>" + channel
                + "</Window><Window wndNO=\"2\">" + channel + "</Window></Task></Tasks>")
        << -202 << "Not Found Attribute=[wndNO]" << "A#1(2)[0:][1:10010002]";
    QTest::newRow("a broken osd block is left out alone")
        << wrap("<OsdTxt enable=\"1\"/><Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"1\"/></Tasks>")
        << -202 << "Not Found Attribute=[posX]" << "A#1(1)[0:]";
    // The bad values lie outside their fields' ranges and would turn into plausible ones if they
    // wrapped: 65536 to 0 in 16 bits, 4294967296 to 0 and -2147483649 to 2147483647 in 32 bits.
    // Task B, camera 10 and item 3 are what remains of the tasks and of project P, and project Q
    // goes because of its mode. Item 3 has no runtime of its own and reads 0, so the 9 of the
    // refused item 1 was not carried on.
    QTest::newRow("numbers out of range refuse their entry, never wrap")
        << wrap("<OsdTxt enable=\"1\" posX=\"65536\" posY=\"0\" color=\"0\" fontSize=\"0\" font=\"0\" bold=\"0\""
                " transparent=\"0\" bkcolor=\"0\"/>"
                "<Tasks idCreator=\"2\"><Task id=\"4294967296\" name=\"A\" windows=\"1\"/>"
                "<Task id=\"2\" name=\"B\" windows=\"1\"><Window wndNO=\"1\">"
                "<Channel id=\"7\" subStream=\"-2147483649\" timeSpan=\"5\" presetPos=\"0\"/>"
                "<Channel id=\"8\" subStream=\"0\" timeSpan=\"4294967296\" presetPos=\"0\"/>"
                "<Channel id=\"9\" subStream=\"0\" timeSpan=\"5\" presetPos=\"0\" devType=\"99999999999\"/>"
                "<Channel id=\"10\" subStream=\"0\" timeSpan=\"5\" presetPos=\"0\"/></Window></Task></Tasks>"
                "<Projects><Project name=\"P\"><ITask id=\"1\" beginTime=\"-2147483649\" runtime=\"9\"/>"
                "<ITask id=\"2\" beginTime=\"0\" runtime=\"4294967296\"/><ITask id=\"3\" beginTime=\"0\"/></Project>"
                "<Project name=\"Q\" mode=\"2147483648000\"/></Projects>")
        << -203 << "Invalid Attribute=[posX]" << "B#2(1)[0:10] P@0{3/0/0}";
    // A name keeps at most 63 bytes, so 70 letters become 63. The task stays usable, but the loss
    // is reported.
    QTest::newRow("a text cut to its field is a fault; the entry is kept")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"" + QByteArray(70, 'n') + "\" windows=\"1\"/></Tasks>")
        << -203 << "Invalid Attribute=[name]" << QString(63, QLatin1Char('n')) + "#1(1)[0:]";
    // Item 2 has no runtime and takes the 15 of item 1 before it. Item 3 is the first of project
    // Q, has nothing to take over and reads 0.
    QTest::newRow("runtime carries within a project and restarts in the next; mode defaults to 0")
        << wrap("<Projects><Project name=\"P\" mode=\"1\"><ITask id=\"1\" beginTime=\"0\" runtime=\"15\"/>"
                "<ITask id=\"2\" beginTime=\"60\"/></Project>"
                "<Project name=\"Q\"><ITask id=\"3\" beginTime=\"0\"/></Project></Projects>")
        << 0 << "" << "P@1{1/0/15 2/60/15} Q@0{3/0/0}";
    // Item 2 and the project without a name are both left out. The missing beginTime is met first
    // and names the result, and project R after them is still read.
    QTest::newRow("an item without beginTime is left out alone")
        << wrap("<Projects><Project name=\"P\"><ITask id=\"1\" beginTime=\"0\"/><ITask id=\"2\"/>"
                "<ITask id=\"3\" beginTime=\"5\"/></Project><Project/><Project name=\"R\"/></Projects>")
        << -202 << "Not Found Attribute=[beginTime]" << "P@0{1/0/0 3/5/0} R@0{}";
    // Both large numbers lie above 2147483647, the top of a signed 32-bit int, so a signed read on
    // the way would refuse or change them. A leading plus sign is accepted.
    QTest::newRow("unsigned values read back as written")
        << wrap("<Projects><Project name=\"P\"><ITask id=\"4294967295\" beginTime=\"4000000000\" runtime=\"+7\"/>"
                "</Project></Projects>")
        << 0 << "" << "P@0{4294967295/4000000000/7}";
    // As with atoi, leading blanks are skipped, a sign is taken and reading stops at the first
    // character that is no digit: "  12abc" gives 12 and " +1;" gives 1. The rest of the text is
    // no fault.
    QTest::newRow("numbers read like atoi")
        << wrap("<Tasks idCreator=\"1\"><Task id=\"  12abc\" name=\"A\" windows=\" +1;\"/></Tasks>") << 0 << ""
        << "A#12(1)[0:]";
}

void tst_XMLMonitorScheme::reader()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, result);
    QFETCH(QString, error);
    QFETCH(QString, content);

    XMLMonitorScheme document;
    QCOMPARE(document.formStream(xml.constData()), result);
    QCOMPARE(QString::fromUtf8(document.errorText()), error);
    // The content is compared for failing reads as well, because what survives a fault is part of
    // the reader's contract.
    QCOMPARE(describe(document), content);
}

void tst_XMLMonitorScheme::osdBlockIsCarriedOnlyWhenEnabled()
{
    // The position sits at the 16-bit maximum, and both colours lie above the signed 32-bit range,
    // where a signed conversion would print them as negative numbers.
    const QByteArray osd = "<OsdTxt enable=\"1\" posX=\"65535\" posY=\"20\" color=\"4278190080\" fontSize=\"12\" font=\"3\""
                           " bold=\"1\" transparent=\"0\" bkcolor=\"4294967295\"/>";
    XMLMonitorScheme document;
    QCOMPARE(document.formStream(wrap(osd).constData()), 0);
    // QCOMPARE wants both sides of one type, hence the cast of the narrower field to int.
    QCOMPARE(int(document.osdTxt().posX), 65535);
    QCOMPARE(document.osdTxt().color, 4278190080u);
    QCOMPARE(document.osdTxt().bkcolor, 4294967295u);

    XMLMonitorScheme again;
    QCOMPARE(again.formStream(print(document).constData()), 0);
    QCOMPARE(print(again), print(document));
    // Two prints could agree and still both be wrong, so the colours are looked up in the text
    // itself.
    QVERIFY(print(again).contains("color=\"4278190080\""));
    QVERIFY(print(again).contains("bkcolor=\"4294967295\""));

    // The block is written only while enable is not 0; the other values are still set here and do
    // not bring it back.
    document.osdTxt().enable = 0;
    QVERIFY(!print(document).contains("OsdTxt"));
}

// Fills a document with values that are easily damaged on the way to a file and back: markup
// characters and quotes that need escaping, text beyond ASCII, the largest unsigned number and a
// negative one passed as unsigned.
void tst_XMLMonitorScheme::roundTripKeepsAwkwardValues()
{
    XMLMonitorScheme document;
    XMLTask* task = document.addTask("Façade & <gate>", 4);
    task->setId(9);
    QCOMPARE(task->createWindows(4), 0);
    // The preset position is passed as unsigned, so -1 goes in as 4294967295; after loading it
    // must read as -1 again.
    XMLChannel* camera = task->getWindow(2)->addChannel("10030005", 1, 4294967295u, static_cast<unsigned>(-1));
    camera->setDeviceId("dev\"1\"");
    camera->no = 3;
    camera->devType = 2;
    camera->setText("übersicht");
    // The second camera leaves its device id, number and type untouched, so that the defaults can
    // be checked after loading.
    task->getWindow(2)->addChannel("10030006", 0, 10, 7);
    XMLProject* project = document.addProject("Nacht\xE2\x80\x94tour");
    project->setMode(1);
    project->addTaskItem(9, 4294967295u, 0, 720);
    // A value of 2 shows that the block is also carried for an enable other than 1; the colour
    // checked after loading would be lost otherwise.
    document.osdTxt().enable = 2;
    document.osdTxt().color = 0xFFEEDDCCu;

    const QString dir = TestSupport::freshScratchDir(QStringLiteral("roundtrip"));
    const QByteArray path = (dir + QStringLiteral("/SchemeTask.xml")).toUtf8();
    QCOMPARE(document.saveFile(path.constData()), 0);

    XMLMonitorScheme loaded;
    QCOMPARE(loaded.loadFile(path.constData()), 0);
    QCOMPARE(describe(loaded), describe(document));
    // addTask() moved the counter to 1, and the later setId(9) left it there, so the counter need
    // not be the highest id in the document.
    QCOMPARE(loaded.idCreator(), 1u);
    const XMLChannel* read = loaded.getTask("Façade & <gate>")->getWindow(2)->channelAt(0);
    QCOMPARE(read->subStream, 1);
    QCOMPARE(read->timeSpan, 4294967295u);
    QCOMPARE(read->presetPos, -1);
    QCOMPARE(QByteArray(read->deviceId), QByteArray("dev\"1\""));
    QCOMPARE(read->no, 3);
    QCOMPARE(read->devType, 2);
    QCOMPARE(QByteArray(read->text), QByteArray("übersicht"));
    const XMLChannel* plain = loaded.getTask(9u)->getWindow(2)->channelAt(1);
    // These are the defaults of a camera whose optional attributes are absent: number -1, type 0
    // and an empty device id.
    QCOMPARE(plain->no, -1);
    QCOMPARE(plain->devType, 0);
    QCOMPARE(plain->deviceId[0], '\0');
    QCOMPARE(loaded.osdTxt().color, 0xFFEEDDCCu);
    // describe() shows just the id of a camera, so comparing the two printed texts covers the
    // fields it leaves out.
    QCOMPARE(print(loaded), print(document));
}

// Takes the printed text apart with tinyxml2 and not with the document's own reader, so that an
// error shared by writer and reader cannot cancel itself out.
void tst_XMLMonitorScheme::writtenFormIsTheFileFormat()
{
    XMLMonitorScheme document;
    XMLTask* task = document.addTask("A", 2);
    task->createWindows(2);
    task->getWindow(1)->addChannel("10010003", 0, 10, static_cast<unsigned>(-1));
    document.addProject("P")->addTaskItem(1, 60, 99, 5);

    tinyxml2::XMLDocument xml;
    QCOMPARE(xml.Parse(print(document).constData()), tinyxml2::XML_SUCCESS);
    QCOMPARE(QByteArray(xml.FirstChild()->ToDeclaration()->Value()).trimmed(), QByteArray("xml version=\"1.0\" encoding=\"UTF-8\""));
    const tinyxml2::XMLElement* taskElement = xml.RootElement()->FirstChildElement("Tasks")->FirstChildElement("Task");
    QStringList attributes;
    for (const tinyxml2::XMLAttribute* a = taskElement->FirstAttribute(); a; a = a->Next())
        attributes << QString::fromUtf8(a->Name());
    QCOMPARE(attributes.join(QLatin1Char(',')), QStringLiteral("id,name,windows"));
    // Slot 0 is written as wndNO 1. It has no cameras but still gets its element, so an empty
    // window survives saving.
    QCOMPARE(taskElement->FirstChildElement("Window")->IntAttribute("wndNO"), 1);
    QVERIFY(!taskElement->FirstChildElement("Window")->FirstChildElement("Channel"));
    const tinyxml2::XMLElement* channel = taskElement->LastChildElement("Window")->FirstChildElement("Channel");
    attributes.clear();
    for (const tinyxml2::XMLAttribute* a = channel->FirstAttribute(); a; a = a->Next())
        attributes << QString::fromUtf8(a->Name()) + QLatin1Char('=') + QString::fromUtf8(a->Value());
    // The order of the attributes is checked along with their values. Device id, number, type and
    // text still hold their defaults here and are not written.
    QCOMPARE(attributes.join(QLatin1Char(',')), QStringLiteral("id=10010003,subStream=0,timeSpan=10,presetPos=-1"));
    const tinyxml2::XMLElement* item = xml.RootElement()->FirstChildElement("Projects")->FirstChildElement("Project")->FirstChildElement("ITask");
    // The third argument of addTaskItem() is the end time; describe() does not show it, so it is
    // checked here.
    QCOMPARE(QByteArray(item->Attribute("endTime")), QByteArray("99"));

    // A document without tasks and projects still prints its root element but no empty containers,
    // and "empty root" in the reader's rows accepts such a text.
    XMLMonitorScheme empty;
    const QByteArray bare = print(empty);
    QVERIFY(bare.contains("<MonitorScheme"));
    QVERIFY(!bare.contains("Tasks"));
    QVERIFY(!bare.contains("Projects"));
}

// Goes through the failures of the four load and save calls. Null arguments give -101, and
// failures of the file or the text give -102 with an error text that tells them apart.
void tst_XMLMonitorScheme::fileAndStreamErrors()
{
    XMLMonitorScheme document;
    int length = 0;
    QCOMPARE(document.loadFile(nullptr), -101);
    QCOMPARE(QByteArray(document.errorText()), QByteArray("Invalid Param"));
    QCOMPARE(document.saveFile(nullptr), -101);
    QCOMPARE(document.formStream(nullptr), -101);
    // The size of 100 is plausible, so it is the null buffer alone that is refused.
    QCOMPARE(document.toStream(nullptr, 100, length), -101);

    const QString dir = TestSupport::freshScratchDir(QStringLiteral("errors"));
    // Gives the document a task and a counter of 1, so that the zeros after the failed load prove
    // something.
    QCOMPARE(document.formStream(wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"1\"/></Tasks>").constData()), 0);
    // Loading empties the document first, also when the file then fails.
    QCOMPARE(document.loadFile((dir + QStringLiteral("/missing.xml")).toUtf8().constData()), -102);
    QCOMPARE(QByteArray(document.errorText()), QByteArray("Load File Failed"));
    QCOMPARE(document.taskCount(), 0);
    QCOMPARE(document.idCreator(), 0u);

    // The elements are never closed, so parsing fails. The code is the same as for a missing file,
    // and the error text is what tells the two cases apart.
    QCOMPARE(document.formStream("<MonitorScheme><Tasks>"), -102);
    QCOMPARE(QByteArray(document.errorText()), QByteArray("Document Parse Data Failed, Maybe Invalid XML Format"));

    // Saving does not create missing folders, so a path below one that does not exist fails.
    QCOMPARE(document.saveFile((dir + QStringLiteral("/no/such/folder/x.xml")).toUtf8().constData()), -102);
    QCOMPARE(QByteArray(document.errorText()), QByteArray("Save File Failed"));
}

void tst_XMLMonitorScheme::toStreamRefusesATooSmallBuffer()
{
    XMLMonitorScheme document;
    document.addTask("A", 1)->createWindows(1);
    const QByteArray text = print(document);
    QVERIFY(!text.isEmpty());

    // A buffer of exactly the text's length is refused, while two more bytes, as used below, are
    // enough. The length reported on success counts the text alone.
    QByteArray small(text.size(), '\0');
    int length = -1;
    QCOMPARE(document.toStream(small.data(), small.size(), length), -102);
    QCOMPARE(QByteArray(document.errorText()), QByteArray("Document to String Failed"));

    QByteArray enough(text.size() + 2, '\0');
    QCOMPARE(document.toStream(enough.data(), enough.size(), length), 0);
    QCOMPARE(length, text.size());
}

void tst_XMLMonitorScheme::longTextsAreCutAtCharacterBoundaries()
{
    // 21 three-byte characters: 63 bytes fit the name, a 22nd character does not.
    QByteArray name;
    // The 22 characters take 66 bytes, 3 more than a name can keep.
    for (int i = 0; i < 22; ++i)
        name += "\xE2\x82\xAC";
    const QByteArray id = QByteArray(40, '7');
    XMLMonitorScheme document;
    const QByteArray xml = wrap("<Tasks idCreator=\"1\"><Task id=\"1\" name=\"" + name + "\" windows=\"1\"><Window wndNO=\"1\">"
                                "<Channel id=\"" + id + "\" subStream=\"0\" timeSpan=\"1\" presetPos=\"1\" text=\""
                                + QByteArray(300, 'x') + "\"/></Window></Task></Tasks>");
    QCOMPARE(document.formStream(xml.constData()), -203); // kept cut, counted as a fault
    const XMLTask* task = document.taskAt(0);
    QCOMPARE(QByteArray(task->name()), name.left(63));
    const XMLChannel* channel = task->getWindow(0)->channelAt(0);
    // The id keeps 31 of its 40 digits, and the camera's text below keeps 255 of its 300
    // characters.
    QCOMPARE(QByteArray(channel->id), id.left(31));
    QCOMPARE(std::strlen(channel->text), size_t(255));

    XMLTask named(1, (QByteArray(62, 'a') + "\xC3\xA9").constData(), 1); // é would end at byte 64
    // The last character takes bytes 63 and 64. A plain cut after 63 bytes would keep its first
    // half and leave invalid UTF-8, so it goes as a whole and 62 bytes remain.
    QCOMPARE(QByteArray(named.name()), QByteArray(62, 'a'));
}

// Changes documents through their methods, without XML, and follows the effects: the ids given
// out, the links from projects to tasks, the limits of the window slots, and copies of an object
// onto itself.
void tst_XMLMonitorScheme::modelOperations()
{
    XMLMonitorScheme document;
    XMLTask* a = document.addTask("A", 1);
    XMLTask* b = document.addTask("B", 1);
    QCOMPARE(a->id(), 1u);
    QCOMPARE(b->id(), 2u);
    QVERIFY(!document.addTask(nullptr, 1));
    // A ready-made task gets the document's next id, so the 77 it was built with is replaced by 3.
    QCOMPARE(document.addTask(new XMLTask(77, "C", 1)), 0);
    QCOMPARE(document.getTask("C")->id(), 3u);

    XMLProject* p = document.addProject("P");
    p->addTaskItem(2, 0, 0, 1);
    p->addTaskItem(1, 0, 0, 1);
    p->addTaskItem(2, 60, 0, 1);
    XMLProject* q = document.addProject("Q");
    q->addTaskItem(2, 0, 0, 1);
    // Deleting task B, id 2, also removes the items that refer to it in both projects. P holds the
    // ids 2, 1, 2 and keeps the single 1; Q loses its one item but stays as an empty project.
    QCOMPARE(document.delTask("B"), 0);
    QCOMPARE(describe(document), QStringLiteral("A#1(1) C#3(1) P@0{1/0/1} Q@0{}"));
    // Tasks can be deleted by id or by name; the u suffix picks the overload for ids. Both report
    // -1 when there is no such task.
    QCOMPARE(document.delTask(99u), -1);
    QCOMPARE(document.delTask("nobody"), -1);
    QCOMPARE(document.delProject("Q"), 0);
    QVERIFY(!document.isProjectExist("Q"));

    XMLTask windows(1, "W", 0);
    // A task takes at most 256 windows, in slots 0 to 255. A larger count is refused as a whole,
    // so no windows are created.
    QCOMPARE(windows.createWindows(257), -1);
    QCOMPARE(windows.windowCount(), 0);
    QCOMPARE(windows.createWindows(4), 0);
    windows.getWindow(3)->addChannel("1", 0, 0, 0);
    // Shrinking to 2 drops slots 2 and 3 together with the camera added above, and getWindow()
    // then gives null for them as it does for numbers outside the range.
    QCOMPARE(windows.changeWindows(2), 0);
    QVERIFY(!windows.getWindow(3));
    QVERIFY(!windows.getWindow(-1));
    QVERIFY(!windows.getWindow(256));
    QCOMPARE(windows.addWindow(new XMLWindow(5)), 0);
    // This window lives on the stack, so the test also relies on a refused window not being taken
    // over by the task.
    XMLWindow outside(256);
    QCOMPARE(windows.addWindow(&outside), -1);

    std::unique_ptr<XMLTask> copy(a->clone());
    // Copying an object onto itself must leave it as it was. A copy that emptied its target before
    // reading the source would lose the name here, and the remaining item of project P below.
    QCOMPARE(copy->copy(copy.get()), 0);
    QCOMPARE(QByteArray(copy->name()), QByteArray("A"));
    XMLProject* kept = document.getProject("P");
    QCOMPARE(kept->copy(kept), 0);
    QCOMPARE(kept->itemCount(), 1);

    // Clearing the tasks also sets the id counter back to 0.
    document.clearTasks();
    QCOMPARE(document.idCreator(), 0u);
    QVERIFY(!document.firstTask());
}

// Walks through the cameras of one window by passing the id of the current one; after the last
// camera comes the first again.
void tst_XMLMonitorScheme::cycleNextChannelWraps()
{
    XMLWindow window(0);
    // A window without cameras has nothing to give and returns null, so callers must check the
    // result.
    QVERIFY(!window.cycleNextChannel(""));
    window.addChannel("1", 0, 0, 0);
    window.addChannel("2", 0, 0, 0);
    window.addChannel("3", 0, 0, 0);
    QByteArray order;
    const XMLChannel* current = window.cycleNextChannel("");
    order += current->id;
    // Starting from camera 1, the four steps give 2, 3, 1 and 2, which makes "12312" with the
    // first one.
    for (int i = 0; i < 4; ++i) {
        current = window.cycleNextChannel(current->id);
        order += current->id;
    }
    QCOMPARE(order, QByteArray("12312"));
    // A null id is accepted and starts the cycle at the first camera.
    QCOMPARE(QByteArray(window.cycleNextChannel(nullptr)->id), QByteArray("1"));
}

// Runs the tests without a GUI application. The moc output is included below because the class
// with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(tst_XMLMonitorScheme)
#include "tst_XMLMonitorScheme.moc"
