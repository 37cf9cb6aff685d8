/*
 * Checks the document that holds the alarm types switched on and, for each device, its armed
 * inputs and channel flags. Texts go in through fromStream() or loadFile(), and describe() turns
 * the outcome into one line that is compared with the expected one. printed() gives the written
 * text, which is read back or taken apart with tinyxml2. The reading tests start from a document
 * that is already filled, so they also show what a read replaces and what it leaves alone.
 */
#include "XMLAlarmDevice.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmTypeNames.h"

#include "TestSupport.h"

#include <QTest>

#include <tinyxml2.h>

namespace {

QByteArray printed(const XMLAlarmEnable& document)
{
    QByteArray buffer(1 << 20, '\0');
    int length = 0;
    if (document.toStream(buffer.data(), buffer.size(), length) != 0)
        return QByteArray();
    return buffer.left(length);
}

// Types as code=value, then devices as id:harddisk:armed inputs:channels with a flag.
QString describe(const XMLAlarmEnable& document, const QStringList& ids)
{
    QStringList parts;
    // The seven type entries come first whatever the document holds, so callers can cut them off
    // with section(' ', 7) and compare the devices alone.
    for (unsigned char code = 1; code <= 7; ++code)
        parts << QStringLiteral("%1=%2").arg(code).arg(document.getTypeEnable(code));
    for (const QString& id : ids) {
        const XMLAlarmDevice* device = document.getDevice(id.toUtf8().constData());
        if (!device) {
            parts << id + QStringLiteral(":none");
            continue;
        }
        QStringList inputs, channels;
        for (int k = 0; k < XMLAlarmDevice::MaxInputs; ++k) {
            if (device->outside[k])
                inputs << QString::number(k);
        }
        for (int k = 0; k < XMLAlarmDevice::MaxChannels; ++k) {
            const XMLAlarmChannel& c = device->channels[k];
            // A channel without flags is left out, so empty brackets mean that nothing is set. The
            // number shown is the index from 0, one less than the num in the file.
            if (c.motion || c.lost || c.cover || c.ivs)
                channels << QStringLiteral("%1(%2%3%4%5)").arg(k).arg(c.motion).arg(c.lost).arg(c.cover).arg(c.ivs);
        }
        parts << QStringLiteral("%1:%2:[%3]:[%4]").arg(id).arg(device->harddisk).arg(inputs.join(QLatin1Char(','))).arg(channels.join(QLatin1Char(',')));
    }
    return parts.join(QLatin1Char(' '));
}

// The elements do not stand in the order of the type codes. The value 257 for Ivs comes back as 1,
// its low eight bits, and is no fault, whereas a channel flag of 256 is refused.
const QByteArray allTypes = "<ByType><MotionDetect enable=\"1\"/><VideoLost enable=\"1\"/><HardDisk enable=\"0\"/>"
                            "<ExternalAlarm enable=\"1\"/><VideoShelter enable=\"0\"/><Fiber enable=\"2\"/><Ivs enable=\"257\"/></ByType>";

} // namespace

class tst_XMLAlarmEnable : public QObject
{
    Q_OBJECT

private slots:
    void reader_data();
    void reader();
    void inputsText_data();
    void inputsText();
    void writtenForm();
    void copyAndDevices();
};

// A row holds the text, the result code and the expected line. The types still read 4 where a text
// did not reach them, because reader() sets them to 4 beforehand.
void tst_XMLAlarmEnable::reader_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("content");

    const QString fileTypes = QStringLiteral("1=1 2=1 3=1 4=0 5=0 6=2 7=1");
    const QString oldTypes = QStringLiteral("1=4 2=4 3=4 4=4 5=4 6=4 7=4");

    QTest::newRow("no root: devices are gone, types stay") << QByteArray("<Other/>") << -201 << oldTypes + " 9:none";
    QTest::newRow("no ByType") << QByteArray("<AlarmEnable/>") << -202 << oldTypes + " 9:none";
    // VideoLost is code 1 and has no enable attribute, so it keeps its 4. Ivs, code 7, reads 1,
    // and the five types without an element become 0. None of this counts as a fault.
    QTest::newRow("missing type element reads 0, no enable keeps the value")
        << QByteArray("<AlarmEnable><ByType><VideoLost/><Ivs enable=\"1\"/></ByType><ByDevice/></AlarmEnable>") << 0
        << QStringLiteral("1=4 2=0 3=0 4=0 5=0 6=0 7=1 9:none");
    // The types are read before the missing ByDevice is noticed, so they hold the file's values
    // although the read fails.
    QTest::newRow("no ByDevice") << QByteArray("<AlarmEnable>" + allTypes + "</AlarmEnable>") << -203 << fileTypes + " 9:none";
    // In "1a0" the letter arms input 1 just as a 1 would, and the 0 leaves input 2 off. Channel 1
    // is stored at index 0.
    QTest::newRow("channels with a number out of range are left out alone")
        << QByteArray("<AlarmEnable>" + allTypes + "<ByDevice><Device id=\"9\" harddisk=\"1\" outside=\"1a0\">"
                      "<Channel num=\"1\" motion=\"1\" lost=\"0\" cover=\"0\" ivs=\"0\"/>"
                      "<Channel num=\"0\" motion=\"0\" lost=\"1\" cover=\"0\" ivs=\"0\"/>"
                      "<Channel num=\"257\" motion=\"0\" lost=\"0\" cover=\"1\" ivs=\"0\"/>"
                      "<Channel num=\"3\" motion=\"256\" lost=\"0\" cover=\"0\" ivs=\"1\"/></Device></ByDevice></AlarmEnable>")
        << -401 << fileTypes + " 9:1:[0,1]:[0(1000)]"; // nums 0 and 257 and a flag of 256 refused
    // The second record would arm input 1 and clear the hard disk flag; the expected line still
    // shows the first record's values.
    QTest::newRow("two devices of one id: the first is kept")
        << QByteArray("<AlarmEnable>" + allTypes + "<ByDevice><Device id=\"9\" harddisk=\"1\" outside=\"1\"/>"
                      "<Device id=\"9\" harddisk=\"0\" outside=\"01\"/></ByDevice></AlarmEnable>")
        << -401 << fileTypes + " 9:1:[0]:[]";
    // The broken device stands between two good ones, which shows that those before and after it
    // are both kept.
    QTest::newRow("device without harddisk: no record, the others load")
        << QByteArray("<AlarmEnable>" + allTypes + "<ByDevice><Device id=\"8\" harddisk=\"0\" outside=\"1\"/>"
                      "<Device id=\"9\" outside=\"1\"/><Device id=\"7\" harddisk=\"0\" outside=\"1\"/></ByDevice></AlarmEnable>")
        << -401 << fileTypes + " 9:none 8:0:[0]:[] 7:0:[0]:[]";
    QTest::newRow("device without id")
        << QByteArray("<AlarmEnable>" + allTypes + "<ByDevice><Device harddisk=\"0\" outside=\"1\"/></ByDevice></AlarmEnable>")
        << -402 << fileTypes + " 9:none";
    QTest::newRow("device without outside")
        << QByteArray("<AlarmEnable>" + allTypes + "<ByDevice><Device id=\"9\" harddisk=\"0\"/></ByDevice></AlarmEnable>")
        << -402 << fileTypes + " 9:none";
    // The incomplete channel is dropped alone: its motion flag does not appear, but device 9 keeps
    // its hard disk flag and its armed input.
    QTest::newRow("channel without ivs keeps its device")
        << QByteArray("<AlarmEnable>" + allTypes + "<ByDevice><Device id=\"9\" harddisk=\"0\" outside=\"1\">"
                      "<Channel num=\"1\" motion=\"1\" lost=\"0\" cover=\"0\"/></Device></ByDevice></AlarmEnable>")
        << -401 << fileTypes + " 9:0:[0]:[]";
}

void tst_XMLAlarmEnable::reader()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, result);
    QFETCH(QString, content);

    XMLAlarmEnable document;
    for (unsigned char code = 1; code <= 7; ++code)
        document.setTypeEnable(code, 4);
    // Device 9 starts with input 1 armed. Reading empties the devices first, so this input must be
    // gone even when the text has no root.
    document.addDevice("9")->outside[1] = 1;
    QCOMPARE(document.fromStream(xml.constData()), result);
    // The rows name devices 8 and 7 only where they matter, so their ":none" entries are removed
    // from both sides before comparing.
    QCOMPARE(describe(document, {"9", "8", "7"}).remove(QStringLiteral(" 8:none")).remove(QStringLiteral(" 7:none")),
             QString(content).remove(QStringLiteral(" 8:none")).remove(QStringLiteral(" 7:none")));

    // From a file: a load with a fault keeps the file aside before it is saved; the devices read are
    // written back.
    const QString path = TestSupport::freshScratchDir(QStringLiteral("enableread")) + QStringLiteral("/AlarmEnable.xml");
    QVERIFY(TestSupport::writeFile(path, xml));
    XMLAlarmEnable fromFile;
    QCOMPARE(fromFile.loadFile(path.toUtf8().constData()), result);
    QCOMPARE(fromFile.saveFile(path.toUtf8().constData()), 0);
    const QStringList copies = TestSupport::damagedCopies(path);
    // One copy is kept aside after a faulty load and none after a good one. The copy must hold the
    // bytes of the file as they were before saving.
    QCOMPARE(copies.size(), result != 0 ? 1 : 0);
    if (!copies.isEmpty())
        QCOMPARE(TestSupport::readFile(copies[0]), xml);
    XMLAlarmEnable reread;
    reread.loadFile(path.toUtf8().constData());
    const QString devicesRead = describe(fromFile, {"9", "8", "7"}).section(QLatin1Char(' '), 7);
    QCOMPARE(describe(reread, {"9", "8", "7"}).section(QLatin1Char(' '), 7), devicesRead);
}

// The text for the inputs ends at the highest armed one: 0 and 2 give "101", and 255 alone gives
// 255 zeros and a 1. With no input armed a single "0" is written, so the attribute the reader
// requires is not empty.
void tst_XMLAlarmEnable::inputsText_data()
{
    QTest::addColumn<QList<int>>("armed");
    QTest::addColumn<QByteArray>("text");

    QTest::newRow("0 and 2") << QList<int>{0, 2} << QByteArray("101");
    QTest::newRow("none") << QList<int>{} << QByteArray("0");
    QTest::newRow("only 0") << QList<int>{0} << QByteArray("1");
    QTest::newRow("only 255") << QList<int>{255} << (QByteArray(255, '0') + "1");
}

void tst_XMLAlarmEnable::inputsText()
{
    QFETCH(QList<int>, armed);
    QFETCH(QByteArray, text);

    XMLAlarmEnable document;
    XMLAlarmDevice* device = document.addDevice("1001");
    for (int k : armed)
        device->outside[k] = 1;
    tinyxml2::XMLDocument xml;
    QCOMPARE(xml.Parse(printed(document).constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* element = xml.RootElement()->FirstChildElement("ByDevice")->FirstChildElement("Device");
    QCOMPARE(QByteArray(element->Attribute("outside")), text);
    // A channel without flags gets no element, so a device with armed inputs alone has no Channel
    // below it.
    QVERIFY(!element->FirstChildElement("Channel"));

    XMLAlarmEnable reread;
    QCOMPARE(reread.fromStream(printed(document).constData()), 0);
    QCOMPARE(describe(reread, {"1001"}).section(QLatin1Char(' '), 7), describe(document, {"1001"}).section(QLatin1Char(' '), 7));
}

void tst_XMLAlarmEnable::writtenForm()
{
    XMLAlarmEnable document;
    // Types 1 to 4 are set and the other three are left alone, so that the text shows which types
    // a new document writes.
    for (unsigned char code = 1; code <= 4; ++code)
        document.setTypeEnable(code, 1);
    XMLAlarmDevice* device = document.addDevice("1002");
    // Index 5 is written as num 6, since the file counts channels from 1.
    device->channels[5].ivs = 1;
    document.addDevice("10010");
    document.addDevice("1001");

    tinyxml2::XMLDocument xml;
    QCOMPARE(xml.Parse(printed(document).constData()), tinyxml2::XML_SUCCESS);
    QStringList types;
    for (const tinyxml2::XMLElement* e = xml.RootElement()->FirstChildElement("ByType")->FirstChildElement(); e; e = e->NextSiblingElement())
        types << QString::fromUtf8(e->Name());
    // The text keeps its own element order: MotionDetect comes before VideoLost, although
    // VideoLost has the lower code.
    QCOMPARE(types.join(QLatin1Char(',')), QStringLiteral("MotionDetect,VideoLost,ExternalAlarm,VideoShelter"));
    QStringList devices;
    for (const tinyxml2::XMLElement* e = xml.RootElement()->FirstChildElement("ByDevice")->FirstChildElement("Device"); e;
         e = e->NextSiblingElement("Device")) {
        QStringList attributes;
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
            attributes << QString::fromUtf8(a->Name()) + QLatin1Char('=') + QString::fromUtf8(a->Value());
        devices << attributes.join(QLatin1Char(','));
        if (const tinyxml2::XMLElement* c = e->FirstChildElement("Channel")) {
            QStringList channel;
            for (const tinyxml2::XMLAttribute* a = c->FirstAttribute(); a; a = a->Next())
                channel << QString::fromUtf8(a->Name()) + QLatin1Char('=') + QString::fromUtf8(a->Value());
            devices << channel.join(QLatin1Char(','));
        }
    }
    // Byte order of the id texts: "10010" sorts before "1002".
    QCOMPARE(devices, QStringList({"id=1001,harddisk=0,outside=0", "id=10010,harddisk=0,outside=0",
                                   "id=1002,harddisk=0,outside=0", "num=6,motion=0,lost=0,cover=0,ivs=1"}));

    // After reading a file's ByType every type is written.
    XMLAlarmEnable reread;
    QCOMPARE(reread.fromStream(printed(document).constData()), 0);
    QCOMPARE(printed(reread).count("enable="), 7);

    // A text of 300 characters arms inputs 0 to 255 only, and the read reports the cut.
    QCOMPARE(reread.fromStream(QByteArray("<AlarmEnable><ByType/><ByDevice><Device id=\"1\" harddisk=\"0\" outside=\""
                                          + QByteArray(300, '1') + "\"/></ByDevice></AlarmEnable>").constData()), -402);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(reread.getDevice("1")->outside), 256), QByteArray(256, 1));
}

// Follows a copy from one document to another, the deletion of devices, and a save and load
// through a file.
void tst_XMLAlarmEnable::copyAndDevices()
{
    XMLAlarmEnable source;
    source.setTypeEnable(XMLAlarmTypeNames::VideoLost, 1);
    source.addDevice("1001")->channels[0].lost = 1;
    XMLAlarmEnable target;
    target.setTypeEnable(XMLAlarmTypeNames::Ivs, 1);
    target.addDevice("1005");
    // A null source is refused before the target is changed, so its device is still there
    // afterwards.
    QCOMPARE(target.copy(nullptr), -1);
    QVERIFY(target.getDevice("1005"));
    QCOMPARE(target.copy(&source), 0);
    QCOMPARE(printed(target), printed(source));
    QCOMPARE(target.getTypeEnable(XMLAlarmTypeNames::Ivs), uint8_t(0)); // type values become exactly the source's
    QVERIFY(!target.getDevice("1005"));
    // The copy has device records of its own, so later changes to one document do not reach the
    // other.
    QVERIFY(target.getDevice("1001") != source.getDevice("1001"));
    // A copy onto itself must not empty the document first; the text still equals that of the
    // source.
    QCOMPARE(target.copy(&target), 0);
    QCOMPARE(printed(target), printed(source));
    std::unique_ptr<XMLAlarmEnable> clone(source.clone());
    QCOMPARE(printed(*clone), printed(source));

    QCOMPARE(target.delDevice("4242"), -1);
    QCOMPARE(target.delDevice(nullptr), -1);
    QVERIFY(!target.addDevice(nullptr));
    QCOMPARE(target.delDevice("1001"), 0);
    QVERIFY(!target.getDevice("1001"));
    // Deleting a device leaves the type values alone.
    QCOMPARE(target.getTypeEnable(XMLAlarmTypeNames::VideoLost), uint8_t(1));

    const QString dir = TestSupport::freshScratchDir(QStringLiteral("enable"));
    // A missing file fails before the document is emptied, so devices and types stay. This differs
    // from a text that is read but has no root, which does clear the devices.
    QCOMPARE(source.loadFile((dir + QStringLiteral("/missing.xml")).toUtf8().constData()), -102);
    QVERIFY(source.getDevice("1001"));
    QCOMPARE(source.getTypeEnable(XMLAlarmTypeNames::VideoLost), uint8_t(1));
    const QByteArray path = (dir + QStringLiteral("/AlarmEnable.xml")).toUtf8();
    QCOMPARE(source.saveFile(path.constData()), 0);
    XMLAlarmEnable loaded;
    // This device is not in the file, and the successful load must remove it instead of adding to
    // it.
    loaded.addDevice("7");
    QCOMPARE(loaded.loadFile(path.constData()), 0);
    QVERIFY(!loaded.getDevice("7"));
    // The search text begins with the bracket, so the ByDevice element is not counted with the
    // devices.
    QCOMPARE(printed(loaded).count("<Device"), 1);
    QCOMPARE(int(loaded.getDevice("1001")->channels[0].lost), 1);
}

// These tests need no GUI application, just as the document itself is used here without windows.
QTEST_GUILESS_MAIN(tst_XMLAlarmEnable)
#include "tst_XMLAlarmEnable.moc"
