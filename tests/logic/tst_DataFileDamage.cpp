// The five data files under the same damage: what each load returns and tells, which copy of the
// damaged file is kept beside it, and what the next save writes back.
#include "QDeviceManager.h"
#include "QSchemeTask.h"
#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"
#include "XmlAtomicFile.h"

#include "TestSupport.h"

#include <QTest>

#include <tinyxml2.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using tinyxml2::XMLElement;

// One loader seen from outside: load a path, save the loaded content back to it.
class Loader
{
public:
    // Virtual because the test owns its loaders through pointers to this base.
    virtual ~Loader() = default;
    virtual int load(const QString& path) = 0;
    virtual int save(const QString& path) = 0;
};

// The path given to save is not used: the registry writes back to the file it loaded, so load has
// to come first.
class DeviceList : public Loader
{
public:
    int load(const QString& path) override { return m_registry.ReadDeviceInfo(path); }
    int save(const QString&) override { return m_registry.WriteDeviceInfoToXML(QString()); }

private:
    QDeviceManager m_registry;
};

// The alarm documents share their file operations.
template <typename Document>
class AlarmFile : public Loader
{
public:
    int load(const QString& path) override { return m_document.loadFile(path.toUtf8().constData()); }
    int save(const QString& path) override { return m_document.saveFile(path.toUtf8().constData()); }

private:
    Document m_document;
};

// Like the device list, the store saves to the file it last read and ignores the path given to
// save.
class SchemeFile : public Loader
{
public:
    int load(const QString& path) override { return m_store.ReadSchemeTaskInfo(path); }
    int save(const QString&) override { return m_store.WriteSchemeTaskInfo(); }

private:
    QSchemeTask m_store;
};

std::unique_ptr<Loader> loaderFor(const QString& file)
{
    if (file == QLatin1String("Device.xml"))
        return std::make_unique<DeviceList>();
    if (file == QLatin1String("AlarmGlobal.xml"))
        return std::make_unique<AlarmFile<XMLAlarmGlobal>>();
    if (file == QLatin1String("AlarmEnable.xml"))
        return std::make_unique<AlarmFile<XMLAlarmEnable>>();
    if (file == QLatin1String("AlarmLink.xml"))
        return std::make_unique<AlarmFile<XMLAlarmLink>>();
    // Whatever matches none of the names above is taken for the scheme file, so a mistyped file
    // name in a row would run against the wrong loader.
    return std::make_unique<SchemeFile>();
}

// A missing attribute gives empty text, the same as an empty one; callers that must tell them
// apart ask the element itself.
QString attribute(const XMLElement* element, const char* name)
{
    return QString::fromUtf8(element->Attribute(name) ? element->Attribute(name) : "");
}

// Calls visit for every child element called name of parent (null parent: none).
void eachChild(const XMLElement* parent, const char* name, const std::function<void(const XMLElement*)>& visit)
{
    // The null check lets callers pass the result of FirstChildElement on unchecked, so a file
    // without that section simply gives no records.
    for (const XMLElement* e = parent ? parent->FirstChildElement(name) : nullptr; e; e = e->NextSiblingElement(name))
        visit(e);
}

// The records a written file holds, one text each, in file order.
QStringList recordsOf(const QString& file, const QString& path)
{
    // The file is parsed here directly and not through the loaders under test, so a fault shared
    // by a loader's reading and writing cannot hide itself.
    tinyxml2::XMLDocument xml;
    // The marker equals none of the expected lists, so an unreadable file fails the comparison and
    // shows why. An empty list would pass for a document without records.
    if (xml.LoadFile(path.toUtf8().constData()) != tinyxml2::XML_SUCCESS || !xml.RootElement())
        return {QStringLiteral("<not XML>")};
    const XMLElement* root = xml.RootElement();
    QStringList records;
    if (file == QLatin1String("Device.xml")) {
        eachChild(root, "Device", [&](const XMLElement* e) { records << attribute(e, "title"); });
    } else if (file == QLatin1String("AlarmGlobal.xml")) {
        // The options and values that took the file's non-zero values.
        for (const XMLElement* e = root->FirstChildElement("Notice") ? root->FirstChildElement("Notice")->FirstChildElement() : nullptr;
             e; e = e->NextSiblingElement()) {
            // The test file gives each option sound 1, so one that shows 0 after the save was
            // refused at load and kept its default.
            if (attribute(e, "sound") != QLatin1String("0"))
                records << QString::fromUtf8(e->Name());
        }
        for (const XMLElement* e = root->FirstChildElement("Other") ? root->FirstChildElement("Other")->FirstChildElement() : nullptr;
             e; e = e->NextSiblingElement()) {
            // ShellExecute has no value attribute, so its presence is checked first; the missing
            // text would otherwise count as non-zero.
            if (e->Attribute("value") && attribute(e, "value") != QLatin1String("0"))
                records << QString::fromUtf8(e->Name());
            // The length stands in for the text: "sh" gives ShellExecute:2, and a command cut at
            // load gives the length that was kept.
            if (e->Attribute("shell") && attribute(e, "enable") != QLatin1String("0"))
                records << QStringLiteral("ShellExecute:%1").arg(attribute(e, "shell").size());
        }
    } else if (file == QLatin1String("AlarmEnable.xml")) {
        // The harddisk value is part of the record, so "1002:2" shows that the device kept its own
        // setting and not just its place.
        eachChild(root->FirstChildElement("ByDevice"), "Device", [&](const XMLElement* e) {
            records << attribute(e, "id") + QLatin1Char(':') + attribute(e, "harddisk");
        });
    } else if (file == QLatin1String("AlarmLink.xml")) {
        // One text for a source and its cameras, such as "10010000:1,2". A source that lost one
        // policy differs from one that was dropped altogether.
        eachChild(root, "AlarmDevice", [&](const XMLElement* source) {
            QStringList cameras;
            eachChild(source->FirstChildElement("MotionDetect"), "Policy",
                      [&](const XMLElement* policy) { cameras << attribute(policy, "cameraId"); });
            records << attribute(source, "id") + QLatin1Char(':') + cameras.join(QLatin1Char(','));
        });
    } else {
        // Tasks come before projects, and the prefix keeps a project apart from a task of the same
        // name.
        eachChild(root->FirstChildElement("Tasks"), "Task", [&](const XMLElement* e) { records << attribute(e, "name"); });
        eachChild(root->FirstChildElement("Projects"), "Project",
                  [&](const XMLElement* e) { records << QStringLiteral("project ") + attribute(e, "name"); });
    }
    return records;
}

// The damage done to a whole file, as the text that replaces a part of it.
struct Damage
{
    // Second half of the row name, after the file name.
    const char* kind;
    QByteArray from; // empty: cut the file in the middle instead
    QByteArray to;
    // What load returns for the damaged file.
    int result;
    QStringList written; // empty: nothing was read, and the damaged file stays where it is
};

// One element's worth of attributes, far more than any element of the files has.
QByteArray manyAttributes()
{
    // The names a0, a1 and so on all differ, so the element stays well-formed and is not refused
    // for a repeated attribute.
    QByteArray text;
    for (int i = 0; i < 100000; ++i)
        text += " a" + QByteArray::number(i) + "=\"0\"";
    return text;
}

} // namespace

class tst_DataFileDamage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A notice adds two entries, so a list of size 2 means one notice. The lambda captures
        // this object, hence the reset in cleanupTestCase.
        XmlAtomicFile::SetDamageNotice([this](const QString& file, const QString& copy) { m_told << file << copy; });
    }
    void cleanupTestCase() { XmlAtomicFile::SetDamageNotice({}); }

    void damagedFileIsToldAtLoadKeptAsideAndTheRestWrittenBack_data();
    void damagedFileIsToldAtLoadKeptAsideAndTheRestWrittenBack();

private:
    QStringList m_told; // file, copy, file, copy ...
};

void tst_DataFileDamage::damagedFileIsToldAtLoadKeptAsideAndTheRestWrittenBack_data()
{
    // The rows in addFile fill these columns by position, so the order here and there must agree.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("written");
    // keptAside expects a copy of the damaged text beside the file; keptInPlace expects the file
    // itself to survive the saves unchanged.
    QTest::addColumn<bool>("keptAside");
    QTest::addColumn<bool>("keptInPlace");

    const QByteArray attributes = manyAttributes();
    // Adds one row for the whole file and one for each damage. The list is taken by value because
    // a further damage is appended to it.
    const auto addFile = [&attributes](const char* file, const QByteArray& whole, const QStringList& records,
                                       QList<Damage> damages) {
        // The undamaged file loads with 0, leaves no copy and comes back with all its records.
        QTest::addRow("%s: whole", file) << QString::fromLatin1(file) << whole << 0 << records << false << false;
        // One element with 100,000 attributes, on the root.
        const QByteArray root = whole.mid(whole.indexOf("\n<") + 1).split(' ').first().split('>').first();
        // This takes the first entry's result, so "truncated" has to lead each list below.
        const int refused = damages.first().result; // as truncated
        // root is the opening bracket and name alone, such as "<AlarmLink". The closing tag begins
        // with "</" and does not match, so the attributes go into the opening tag.
        damages.append({"too many attributes", root, root + attributes, refused, {}});
        for (const Damage& damage : damages) {
            QByteArray text = whole;
            // Half of the text leaves the root element unclosed, which no XML parser accepts.
            if (damage.from.isEmpty())
                text.truncate(whole.size() / 2);
            else {
                // A pattern that is not there would leave the text whole, and the row would then
                // test no damage at all.
                QVERIFY2(whole.contains(damage.from), damage.from.constData());
                // Each occurrence is replaced. "AlarmGlobal>" thus renames both the opening and
                // the closing tag and the XML stays well-formed, while a pattern meant for one
                // record must occur just once.
                text.replace(damage.from, damage.to);
            }
            // A list file of which nothing was read stays as it is; the alarm files are whole
            // documents and are written back with what they hold.
            const bool listFile = strcmp(file, "Device.xml") == 0 || strcmp(file, "SchemeTask.xml") == 0;
            // Each damage expects a copy set aside. The file stays in place as well when it is a
            // list file and no record was read from it.
            QTest::addRow("%s: %s", file, damage.kind) << QString::fromLatin1(file) << text << damage.result
                                                       << damage.written << true << (listFile && damage.written.isEmpty());
        }
    };

    // Only text that does not parse makes this load fail; a wrong root or a refused record still
    // returns 0 and shows in the notice and the copy. A port of 70000 is above the 65535 a port
    // can have. Of two devices with the same id the first stays, so "c" is lost and "a" is kept.
    addFile("Device.xml",
            "<?xml version=\"1.0\"?>\n<Organization grade=\"1\"><Device id=\"1001\" title=\"a\"/>"
            "<Device id=\"1002\" title=\"b\" port=\"37777\"/><Device id=\"1003\" title=\"c\"/></Organization>",
            {"a", "b", "c"},
            {{"truncated", {}, {}, -1, {}},
             {"wrong root", "Organization", "Organisation", 0, {}},
             {"bad record", "id=\"1002\"", "id=\"1002\" channel=\"300\"", 0, {"a", "c"}},
             {"out-of-range number", "port=\"37777\"", "port=\"70000\"", 0, {"a", "c"}},
             {"repeated id", "id=\"1003\"", "id=\"1001\"", 0, {"a", "b"}}});

    // Seven options with non-zero values, so that one falling back to its default stands out in
    // recordsOf.
    QByteArray notice;
    for (const char* type : {"MotionDetect", "VideoLost", "HardDisk", "ExternalAlarm", "VideoShelter", "Fiber", "Ivs"})
        notice += QByteArray("<") + type + " sound=\"1\" view=\"1\" file=\"a.wav\" linkPriorty=\"0\"/>";
    // In the order in which the saved file lists them, since the lists are compared entry by
    // entry.
    const QStringList allOptions{"MotionDetect", "VideoLost", "HardDisk", "ExternalAlarm", "VideoShelter",
                                 "Fiber", "Ivs", "VideoStay", "AlarmStay", "PlaySoundLoop", "ShellExecute:2"};
    auto without = [](QStringList list, const QString& name) {
        list.removeAll(name);
        return list;
    };
    // Here the result tells the damage: -102 for text that does not parse, -201 for a wrong root,
    // -301 for a refused option or value and -302 for text that was cut. 4294967296 is 2^32, one
    // more than 32 bits hold. A refused entry costs itself alone, and the shell text of 5000
    // characters is kept with 255 of them.
    addFile("AlarmGlobal.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AlarmGlobal><Notice>" + notice
                + "</Notice><Other><VideoStay value=\"7\"/><AlarmStay value=\"7\"/><PlaySoundLoop value=\"7\"/>"
                  "<ShellExecute enable=\"1\" shell=\"sh\" cmdline=\"-c\"/></Other></AlarmGlobal>",
            allOptions,
            {{"truncated", {}, {}, -102, {}},
             {"wrong root", "AlarmGlobal>", "Alarms>", -201, {}},
             {"bad record", "<VideoLost sound=\"1\" view=\"1\"", "<VideoLost sound=\"1\"", -301,
              without(allOptions, "VideoLost")},
             {"out-of-range number", "<AlarmStay value=\"7\"", "<AlarmStay value=\"4294967296\"", -301,
              without(allOptions, "AlarmStay")},
             {"negative unsigned number", "<VideoStay value=\"7\"", "<VideoStay value=\"-1\"", -301,
              without(allOptions, "VideoStay")},
             {"text cut to fit", "shell=\"sh\"", "shell=\"" + QByteArray(5000, 's') + "\"", -302,
              without(allOptions, "ShellExecute:2") << "ShellExecute:255"}});

    // A refused device is dropped whole while its neighbours stay. 256 is one more than a byte
    // holds. Length is treated in two ways: the id of 44 characters costs the record, while the
    // outside text of 300 characters is cut and the device stays as "1002:2". Both return -402.
    addFile("AlarmEnable.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AlarmEnable><ByType><MotionDetect enable=\"1\"/></ByType>"
            "<ByDevice><Device id=\"1001\" harddisk=\"1\" outside=\"1\"/><Device id=\"1002\" harddisk=\"2\" outside=\"1\"/>"
            "<Device id=\"1003\" harddisk=\"3\" outside=\"1\"/></ByDevice></AlarmEnable>",
            {"1001:1", "1002:2", "1003:3"},
            {{"truncated", {}, {}, -102, {}},
             {"wrong root", "AlarmEnable>", "AlarmArming>", -201, {}},
             {"bad record", "harddisk=\"2\" outside=\"1\"", "harddisk=\"2\"", -402, {"1001:1", "1003:3"}},
             {"out-of-range number", "harddisk=\"2\"", "harddisk=\"256\"", -401, {"1001:1", "1003:3"}},
             {"repeated id", "id=\"1003\"", "id=\"1001\"", -401, {"1001:1", "1002:2"}},
             {"id too long", "id=\"1002\"", "id=\"1002" + QByteArray(40, '0') + "\"", -402, {"1001:1", "1003:3"}},
             {"text cut to fit", "harddisk=\"2\" outside=\"1\"", "harddisk=\"2\" outside=\"" + QByteArray(300, '1') + "\"",
              -402, {"1001:1", "1002:2", "1003:3"}}});

    // The window can be set so that a row can look for a value out of range; the other attributes
    // are the same in each policy.
    const auto policy = [](const char* camera, const char* window = "1") {
        return QByteArray("<Policy cameraId=\"") + camera + "\" window=\"" + window + "\" prePoint=\"0\" stay=\"20\"/>";
    };
    const auto source = [](const char* id, const QByteArray& policies) {
        return QByteArray("<AlarmDevice id=\"") + id + "\"><MotionDetect resumeTask=\"0\" notice=\"1\" view=\"1\">"
               + policies + "</MotionDetect></AlarmDevice>";
    };
    // The loss stays at the level of the damage. A refused policy leaves its source with the other
    // one, "10010000:2" or "10010000:1", while a repeated source id drops the later source with
    // its policy: camera 4 is not merged into the first.
    addFile("AlarmLink.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AlarmLink>" + source("10010000", policy("1") + policy("2"))
                + source("10020000", policy("3")) + source("10030000", policy("4")) + "</AlarmLink>",
            {"10010000:1,2", "10020000:3", "10030000:4"},
            {{"truncated", {}, {}, -102, {}},
             {"wrong root", "AlarmLink>", "AlarmLinks>", -201, {}},
             {"bad record", "cameraId=\"1\" window=\"1\"", "cameraId=\"1\"", -401,
              {"10010000:2", "10020000:3", "10030000:4"}},
             {"out-of-range number", "cameraId=\"2\" window=\"1\"", "cameraId=\"2\" window=\"300\"", -401,
              {"10010000:1", "10020000:3", "10030000:4"}},
             {"repeated id", "id=\"10030000\"", "id=\"10010000\"", -401, {"10010000:1,2", "10020000:3"}},
             {"id too long", "cameraId=\"2\"", "cameraId=\"2" + QByteArray(40, '0') + "\"", -402,
              {"10010000:1", "10020000:3", "10030000:4"}}});

    // Each task has one window with one channel, and the tasks differ in id and name.
    const auto task = [](int id, const char* name, const char* windows = "4") {
        return "<Task id=\"" + QByteArray::number(id) + "\" name=\"" + name + "\" windows=\"" + windows
               + "\"><Window wndNO=\"1\"><Channel id=\"10010001\" subStream=\"0\" timeSpan=\"10\" presetPos=\"-1\"/>"
                 "</Window></Task>";
    };
    // The load returns 0 even for a truncated file, so the notice and the copy alone report
    // damage. 4294967298 is 2^32 + 2 and would pass for id 2 if cut to 32 bits; the task must be
    // dropped instead. With 20 windows task B is kept, yet the file counts as damaged. The project
    // runs task 1, which none of the single-record damages removes, so it survives in those rows.
    addFile("SchemeTask.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MonitorScheme><Tasks idCreator=\"3\">" + task(1, "A")
                + task(2, "B") + task(3, "C")
                + "</Tasks><Projects><Project name=\"P\" mode=\"1\"><ITask id=\"1\" beginTime=\"0\" runtime=\"5\"/>"
                  "</Project></Projects></MonitorScheme>",
            {"A", "B", "C", "project P"},
            {{"truncated", {}, {}, 0, {}},
             {"wrong root", "MonitorScheme>", "Schemes>", 0, {}},
             {"bad record", "name=\"B\" windows=\"4\"", "name=\"B\"", 0, {"A", "C", "project P"}},
             {"out-of-range number", "id=\"2\"", "id=\"4294967298\"", 0, {"A", "C", "project P"}},
             {"window count held", "name=\"B\" windows=\"4\"", "name=\"B\" windows=\"20\"", 0, {"A", "B", "C", "project P"}},
             {"repeated name", "name=\"C\"", "name=\"A\"", 0, {"A", "B", "project P"}}});
}

void tst_DataFileDamage::damagedFileIsToldAtLoadKeptAsideAndTheRestWrittenBack()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QStringList, written);
    QFETCH(bool, keptAside);
    QFETCH(bool, keptInPlace);

    // A fresh directory for each row, so that the copies counted below come from this row's load.
    const QString path = TestSupport::freshScratchDir(QStringLiteral("damage")) + QLatin1Char('/') + file;
    QVERIFY(TestSupport::writeFile(path, text));
    // The rows share one test object, so notices from the row before are dropped.
    m_told.clear();
    // Declared outside the block because the list is compared again after the second loader has
    // run.
    QStringList copies;
    {
        // Told and kept aside by the load itself.
        std::unique_ptr<Loader> loader = loaderFor(file);
        QCOMPARE(loader->load(path), result);
        copies = TestSupport::damagedCopies(path);
        QCOMPARE(copies.size(), keptAside ? 1 : 0);
        if (keptAside) {
            // The copy holds the damaged text byte for byte, as it was before any save.
            QCOMPARE(TestSupport::readFile(copies[0]), text);
            // One notice, naming the loaded file first and its copy second.
            QCOMPARE(m_told, (QStringList{path, copies[0]}));
        } else {
            QCOMPARE(m_told, QStringList());
        }
        // Saved twice: no further copy, nothing told again.
        QCOMPARE(loader->save(path), 0);
        QCOMPARE(loader->save(path), 0);
        QCOMPARE(TestSupport::damagedCopies(path), copies);
        QCOMPARE(m_told.size(), keptAside ? 2 : 0);
    }

    // A new loader remembers nothing of the first load, so what follows depends on the files on
    // disk alone.
    std::unique_ptr<Loader> again = loaderFor(file);
    if (keptInPlace) {
        // Nothing was read: the file is not replaced by an empty list, and reading it again keeps
        // and tells nothing more.
        QCOMPARE(TestSupport::readFile(path), text);
        // The same damage gives the same result again, but the copy already there is enough: the
        // checks at the end find no second one.
        QCOMPARE(again->load(path), result);
        QCOMPARE(again->save(path), 0);
        QCOMPARE(TestSupport::readFile(path), text);
    } else {
        // What was written back reads back whole and is saved without a copy.
        QCOMPARE(recordsOf(file, path), written);
        // 0 here, whatever the first load returned: the damage is gone from the file once it has
        // been written back.
        QCOMPARE(again->load(path), 0);
        QCOMPARE(again->save(path), 0);
        QCOMPARE(recordsOf(file, path), written);
    }
    // Holds for both branches: neither the second load nor its save made another copy or gave
    // another notice.
    QCOMPARE(TestSupport::damagedCopies(path), copies);
    QCOMPARE(m_told.size(), keptAside ? 2 : 0);
}

QTEST_GUILESS_MAIN(tst_DataFileDamage)
#include "tst_DataFileDamage.moc"
