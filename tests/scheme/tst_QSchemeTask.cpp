/*
 * Tests QSchemeTask, a store of tasks and projects kept in memory and saved as an XML file. The
 * tests that need a file take a scratch path from schemeFile; many call ReadSchemeTaskInfo on it
 * before the file exists, because that is how a store learns where later writes go. What was saved
 * is then checked by a second store that reads the same file, by parsing it with tinyxml2, or by
 * comparing bytes. Calls answer 0 on success, -1 or -2 for a refusal and -102 when the file could
 * not be written.
 */
#include "QSchemeTask.h"

#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>

#include <tinyxml2.h>

namespace {

// The defaults equal a Channel element with subStream 0, timeSpan 10 and presetPos -1, so
// camera(1003, 0) can be compared directly with one read from such a file.
QTaskChannelInfo camera(quint32 device, qint32 channel, qint32 stream = 0, quint32 stay = 10, qint32 preset = -1)
{
    QTaskChannelInfo info;
    info.deviceId = device;
    info.channel = channel;
    info.stream = stream;
    info.stay = stay;
    info.preset = preset;
    return info;
}

// The channels map is keyed by window, counted from 0. It need not hold a key for each window, and
// a key may lie above the window count; several tests depend on both.
QTaskInfo task(const QString& name, qint32 id, qint32 windows, const QMap<int, QVector<QTaskChannelInfo>>& channels = {})
{
    QTaskInfo info;
    info.name = name;
    info.id = id;
    info.windowCount = windows;
    info.channels = channels;
    return info;
}

// An item points to its task by id, not by name, so it can name a task the store does not hold.
QProjectItem step(quint32 taskId, quint32 begin = 0, quint32 minutes = 1)
{
    QProjectItem item;
    item.taskId = taskId;
    item.beginTime = begin;
    item.runMinutes = minutes;
    return item;
}

QProjectInfo project(const QString& name, quint16 mode, const QVector<QProjectItem>& items)
{
    QProjectInfo info;
    info.name = name;
    info.mode = mode;
    info.items = items;
    return info;
}

// A file that cannot be opened gives an empty array, the same as an empty file; tests that care
// about the difference ask QFile::exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns from the function it stands in, so this helper must return void, and after a
// failure the calling test still goes on. The file is closed when the helper returns, so a store
// can read it right after.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Callers count on no file being at the path yet. Each test passes its own directory name, and a
// table test asks again for each row, so a file written by one row must not remain for the next.
QString schemeFile(const QString& scratch)
{
    return TestSupport::freshScratchDir(scratch) + QStringLiteral("/SchemeTask.xml");
}

} // namespace

// Qt Test calls a slot ending in _data once to fill a table and then runs the slot of the same
// name once for each row.
class tst_QSchemeTask : public QObject
{
    Q_OBJECT

private slots:
    void newTaskIds();
    void lookups();
    void delTaskRemovesItsProjectItems();
    void delDevTaskInfoRemovesOnlyThatDeviceAndWrites();
    void addToTask_data();
    void addToTask();
    void roundTripThroughTheFile();
    void fileFormOfTheStore();
    void readsCameraIdsAndPartialFiles();
    void missingFileGivesAnEmptyStoreAndABareFile();
    void failedSaveKeepsTheOldFile();
    void damagedFileIsKeptBesideTheNewOne();
    void partlyReadFileIsKeptAside_data();
    void partlyReadFileIsKeptAside();
};

// A new id is one above the highest in use, wherever that task stands in name order: "a" holds 7
// and sorts before "z" with 3, and the next id is 8.
void tst_QSchemeTask::newTaskIds()
{
    QSchemeTask store;
    QCOMPARE(store.GetNewTaskId(), 1);
    QTaskInfo t = task(QStringLiteral("z"), 3, 1);
    store.UpdateTaskInfo(t.name, t);
    t = task(QStringLiteral("a"), 7, 1);
    store.UpdateTaskInfo(t.name, t);
    // Asking does not reserve the number: the first AddTask below gets the same 8.
    QCOMPARE(store.GetNewTaskId(), 8);

    QTaskInfo first = task(QStringLiteral("m"), 0, 4);
    QTaskInfo second = task(QStringLiteral("n"), 0, 4);
    // AddTask replaces the id and writes it back into the caller's task, so the 0 passed in
    // becomes 8 and then 9. UpdateTaskInfo keeps the id it is given.
    QCOMPARE(store.AddTask(first.name, first), 0);
    QCOMPARE(store.AddTask(second.name, second), 0);
    QCOMPARE(first.id, 8);
    QCOMPARE(second.id, 9);
    QTaskInfo stored;
    QCOMPARE(store.GetATaskInfo(QStringLiteral("n"), stored), 0);
    QCOMPARE(stored.id, 9);
}

void tst_QSchemeTask::lookups()
{
    QSchemeTask store;
    QTaskInfo b = task(QStringLiteral("b"), 5, 1, {{0, {camera(1001, 0)}}});
    QTaskInfo a = task(QStringLiteral("a"), 5, 4);
    store.UpdateTaskInfo(b.name, b);
    store.UpdateTaskInfo(a.name, a);

    // The odd name and id are markers: a lookup that fails must leave the caller's object as it
    // was, which the check on the name shows after three misses.
    QTaskInfo out = task(QStringLiteral("untouched"), -9, 0);
    QCOMPARE(store.GetATaskInfo(5, out), 0);
    QCOMPARE(out.name, QStringLiteral("a")); // same id twice: the first in name order
    out = task(QStringLiteral("untouched"), -9, 0);
    QCOMPARE(store.GetATaskInfo(6, out), -1);
    QCOMPARE(store.GetATaskInfo(QString(), out), -1);
    QCOMPARE(store.GetATaskInfo(QStringLiteral("c"), out), -1);
    QCOMPARE(out.name, QStringLiteral("untouched"));
    QVERIFY(!store.TaskIsExisted(QString()));
    QVERIFY(store.TaskIsExisted(QStringLiteral("b")));

    QTaskInfo replaced = task(QStringLiteral("b"), 5, 9);
    store.UpdateTaskInfo(replaced.name, replaced);
    QCOMPARE(store.GetATaskInfo(QStringLiteral("b"), out), 0);
    QCOMPARE(out, replaced); // replaced whole, channels included

    // Names sort by character code, so the capital "Z" comes before the small letters.
    QTaskInfo z = task(QStringLiteral("Z"), 1, 1);
    store.UpdateTaskInfo(z.name, z);
    QVector<QTaskInfo> all;
    QCOMPARE(store.GetAllTasksInfo(all), 0);
    QStringList names;
    for (const QTaskInfo& info : all)
        names << info.name;
    QCOMPARE(names, QStringList({"Z", "a", "b"}));

    QProjectInfo p = project(QStringLiteral("p"), 1, {step(5)});
    QProjectInfo q;
    QCOMPARE(store.AddProject(p.name, p), 0);
    QVERIFY(store.ProjectIsExisted(QStringLiteral("p")));
    // An empty name is answered as not found, for projects as for tasks.
    QVERIFY(!store.ProjectIsExisted(QString()));
    QCOMPARE(store.GetAProjectInfo(QString(), q), -1);
    QCOMPARE(store.GetAProjectInfo(QStringLiteral("p"), q), 0);
    QCOMPARE(q, p);
    QCOMPARE(store.DelProject(QStringLiteral("p")), 0);
    QCOMPARE(store.DelProject(QStringLiteral("p")), -1);
}

void tst_QSchemeTask::delTaskRemovesItsProjectItems()
{
    const QString path = schemeFile(QStringLiteral("deltask"));
    QSchemeTask store;
    // Reading the absent file only sets the path. Without it the last check would prove little,
    // because a store without a path has nowhere to write.
    store.ReadSchemeTaskInfo(path);
    QTaskInfo t = task(QStringLiteral("t"), 4, 1);
    store.UpdateTaskInfo(t.name, t);
    // The begin times 1 to 4 serve as labels: after task 4 goes, items 2 and 4 must remain in that
    // order.
    QProjectInfo p = project(QStringLiteral("p"), 0, {step(4, 1), step(2, 2), step(4, 3), step(3, 4)});
    QProjectInfo q = project(QStringLiteral("q"), 1, {step(4, 5)});
    store.UpdateProject(p.name, p);
    store.UpdateProject(q.name, q);

    QCOMPARE(store.DelTaskInfo(QStringLiteral("t")), 0);
    QCOMPARE(store.DelTaskInfo(QStringLiteral("t")), -1);
    QProjectInfo out;
    store.GetAProjectInfo(QStringLiteral("p"), out);
    QCOMPARE(out.items, QVector<QProjectItem>({step(2, 2), step(3, 4)}));
    // The object still holds the two items of p here, so an empty list afterwards is not a
    // leftover.
    store.GetAProjectInfo(QStringLiteral("q"), out);
    QVERIFY(out.items.isEmpty());
    QVERIFY(!QFile::exists(path)); // deleting a task does not write
}

void tst_QSchemeTask::delDevTaskInfoRemovesOnlyThatDeviceAndWrites()
{
    const QString path = schemeFile(QStringLiteral("deldev"));
    QSchemeTask store;
    store.ReadSchemeTaskInfo(path);
    // Device 1001 stands twice in window 0 around another camera, and alone in window 1, so the
    // test covers several hits in one list and a list that becomes empty.
    QTaskInfo t = task(QStringLiteral("t"), 1, 4,
                       {{0, {camera(1001, 0), camera(1002, 1), camera(1001, 2)}}, {1, {camera(1001, 3)}}});
    store.UpdateTaskInfo(t.name, t);

    QCOMPARE(store.DelDevTaskInfo(1001), 0);
    QTaskInfo out;
    store.GetATaskInfo(QStringLiteral("t"), out);
    QCOMPARE(out.windowCount, 4);
    QCOMPARE(out.channels.value(0), QVector<QTaskChannelInfo>({camera(1002, 1)}));
    // An emptied window keeps its key and the task keeps its window count; only the cameras go.
    QVERIFY(out.channels.contains(1));
    QVERIFY(out.channels.value(1).isEmpty());

    // No explicit write was made, so what this store finds was saved by DelDevTaskInfo itself.
    QSchemeTask reread;
    reread.ReadSchemeTaskInfo(path);
    QCOMPARE(reread.GetATaskInfo(QStringLiteral("t"), out), 0);
    QCOMPARE(out.channels.value(0), QVector<QTaskChannelInfo>({camera(1002, 1)}));

    QFile::remove(path);
    QCOMPARE(store.DelDevTaskInfo(4242), 0); // no task uses it: the file is written all the same
    QVERIFY(QFile::exists(path));
}

// A window beyond the count grows the task to the next layout that holds it. Windows count from 0,
// so window 9 needs 10 panes and the next layout has 13, and window 15 needs exactly 16. Window 16
// would need 17 and is refused.
void tst_QSchemeTask::addToTask_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("window");
    // The type of each value in a row must match its column exactly, hence the u suffix on the
    // device numbers.
    QTest::addColumn<quint32>("device");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("windowsAfter");

    // The task holds device 1001 channel 0 in window 1.
    QTest::newRow("no such task") << "other" << 4 << 0 << 1002u << 0 << -1 << 4;
    // A camera is the same only if both device and channel match; then the answer is -2 rather
    // than -1.
    QTest::newRow("camera already in another window") << "t" << 4 << 3 << 1001u << 0 << -2 << 4;
    QTest::newRow("same device, other channel") << "t" << 4 << 3 << 1001u << 1 << 0 << 4;
    QTest::newRow("window 5 of 4 grows to 6") << "t" << 4 << 5 << 1002u << 0 << 0 << 6;
    QTest::newRow("window 9 of 4 grows to 13") << "t" << 4 << 9 << 1002u << 0 << 0 << 13;
    QTest::newRow("window 15 grows to 16") << "t" << 4 << 15 << 1002u << 0 << 0 << 16;
    QTest::newRow("window 16 is refused") << "t" << 4 << 16 << 1002u << 0 << -1 << 4;
    QTest::newRow("negative window is refused") << "t" << 4 << -1 << 1002u << 0 << -1 << 4;
    QTest::newRow("window 0 of a one-window task") << "t" << 1 << 0 << 1002u << 0 << 0 << 1;
    // Window 1 lies outside a one-window task, so the camera stored there does not count as a
    // duplicate.
    QTest::newRow("duplicate above the count is not looked at") << "t" << 1 << 0 << 1001u << 0 << 0 << 1;
}

void tst_QSchemeTask::addToTask()
{
    QFETCH(QString, name);
    QFETCH(int, windows);
    QFETCH(int, window);
    QFETCH(quint32, device);
    QFETCH(int, channel);
    QFETCH(int, result);
    QFETCH(int, windowsAfter);

    const QString path = schemeFile(QStringLiteral("addtotask"));
    QSchemeTask store;
    store.ReadSchemeTaskInfo(path);
    QTaskInfo t = task(QStringLiteral("t"), 1, windows, {{1, {camera(1001, 0)}}});
    store.UpdateTaskInfo(t.name, t);

    QTaskChannelInfo added = camera(device, channel);
    // The name may be that of a task that does not exist; the checks below look at task t in any
    // case, so they also show that a miss changes nothing there.
    QCOMPARE(store.AddToTask(name, window, added), result);
    QTaskInfo out;
    store.GetATaskInfo(QStringLiteral("t"), out);
    QCOMPARE(out.windowCount, windowsAfter);
    if (result == 0) {
        // A new camera goes to the end of its window's list.
        QCOMPARE(out.channels.value(window).last(), added);
        QSchemeTask reread;
        reread.ReadSchemeTaskInfo(path);
        QTaskInfo fromFile;
        QCOMPARE(reread.GetATaskInfo(QStringLiteral("t"), fromFile), 0);
        QCOMPARE(fromFile.windowCount, windowsAfter);
    } else {
        // A refusal must leave the whole task unchanged and must not write, so the file that never
        // existed is still absent.
        QCOMPARE(out, t);
        QVERIFY(!QFile::exists(path));
    }
}

void tst_QSchemeTask::roundTripThroughTheFile()
{
    const QString path = schemeFile(QStringLiteral("roundtrip"));
    QSchemeTask store;
    store.ReadSchemeTaskInfo(path);
    // The values sit at the edges of what the file must carry: names with an umlaut, XML special
    // characters and non-Latin letters, two cameras whose order counts, channel 255, and presets
    // -1, 0 and 128.
    QTaskInfo tasks[] = {
        task(QStringLiteral("Eingang Süd"), 3, 4, {{0, {}}, {1, {}}, {2, {camera(1003, 5, 1, 43200, -1), camera(1001, 0, 0, 5, 128)}}, {3, {}}}),
        task(QStringLiteral("A & B <C>"), 12, 1, {{0, {camera(1050, 255, 0, 10, 0)}}}),
        task(QStringLiteral("\u76D1\u63A7"), 4, 16, {}),
    };
    for (QTaskInfo& t : tasks)
        store.UpdateTaskInfo(t.name, t);
    // The begin time 4294967295 is the largest quint32; read as a signed 32-bit number it would
    // not come back.
    QProjectInfo projects[] = {
        project(QStringLiteral("Tag"), 0, {step(3, 4294967295u, 0), step(12, 3600, 0)}),
        project(QStringLiteral("Tour & mehr"), 1, {step(4, 0, 720), step(3, 0, 1)}),
    };
    for (QProjectInfo& p : projects)
        store.UpdateProject(p.name, p);
    QCOMPARE(store.WriteSchemeTaskInfo(), 0);

    QSchemeTask reread;
    QCOMPARE(reread.ReadSchemeTaskInfo(path), 0);
    QVector<QTaskInfo> before, after;
    store.GetAllTasksInfo(before);
    reread.GetAllTasksInfo(after);
    // The 16-window task had no map entries: it reads back with 16 empty windows.
    QCOMPARE(after.size(), before.size());
    // Comparing by position works because both stores list their tasks in name order.
    for (int i = 0; i < before.size(); ++i) {
        QTaskInfo expected = before[i];
        // QMap's operator[] inserts an empty list for a missing key and leaves existing ones
        // alone, so the loop adds just the windows the file spells out.
        for (int w = 0; w < expected.windowCount; ++w)
            expected.channels[w];
        QCOMPARE(after[i], expected);
    }
    QVector<QProjectInfo> projectsBefore, projectsAfter;
    store.GetAllProjectsInfo(projectsBefore);
    reread.GetAllProjectsInfo(projectsAfter);
    QCOMPARE(projectsAfter, projectsBefore);

    // Reading back throws away changes made since.
    QTaskInfo scratch = task(QStringLiteral("unsaved"), 99, 1);
    reread.UpdateTaskInfo(scratch.name, scratch);
    // Without an argument the store reads again from the path it was last given.
    reread.ReadSchemeTaskInfo();
    QVERIFY(!reread.TaskIsExisted(QStringLiteral("unsaved")));
}

void tst_QSchemeTask::fileFormOfTheStore()
{
    const QString path = schemeFile(QStringLiteral("fileform"));
    // An enabled on-screen text block and tasks of the old file: the block stays, the rest goes.
    writeFile(path, "<MonitorScheme><OsdTxt enable=\"1\" posX=\"1\" posY=\"2\" color=\"4278190080\" fontSize=\"3\" "
                    "font=\"4\" bold=\"5\" transparent=\"6\" bkcolor=\"7\"/><Tasks idCreator=\"40\">"
                    "<Task id=\"40\" name=\"old\" windows=\"1\"/></Tasks></MonitorScheme>");
    QSchemeTask store;
    // The store never reads the file it will write over, so the on-screen text block in the result
    // must be picked up from that file during the write.
    store.ReadSchemeTaskInfo(QStringLiteral("/nonexistent/other.xml"));
    // Two cases in one task: window 2 lies within the count of 4, window 7 does not.
    QTaskInfo t = task(QStringLiteral("t"), 30, 4, {{2, {camera(1003, 5)}}, {7, {camera(1, 1)}}});
    store.UpdateTaskInfo(t.name, t);
    QTaskInfo u = task(QStringLiteral("u"), 31, 1);
    store.UpdateTaskInfo(u.name, u);
    QCOMPARE(store.WriteSchemeTaskInfo(path), 0);

    tinyxml2::XMLDocument xml;
    // The temporary byte array lives until the end of this statement; tinyxml2 copies the text
    // while parsing, so the elements used below stay valid.
    QCOMPARE(xml.Parse(readFile(path).constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = xml.RootElement();
    const tinyxml2::XMLElement* osd = root->FirstChildElement("OsdTxt");
    QVERIFY(osd);
    QCOMPARE(QByteArray(osd->Attribute("color")), QByteArray("4278190080"));
    const tinyxml2::XMLElement* tasks = root->FirstChildElement("Tasks");
    // It does not follow the ids: they are 30 and 31 here, and the old file had 40.
    QCOMPARE(QByteArray(tasks->Attribute("idCreator")), QByteArray("2")); // the number of tasks written
    const tinyxml2::XMLElement* first = tasks->FirstChildElement("Task");
    QCOMPARE(QByteArray(first->Attribute("name")), QByteArray("t"));
    QCOMPARE(QByteArray(first->Attribute("id")), QByteArray("30"));
    int windows = 0, withCamera = 0;
    // Each window up to the count gets an element, with or without a camera, so four are expected
    // and one has a Channel.
    for (const tinyxml2::XMLElement* w = first->FirstChildElement("Window"); w; w = w->NextSiblingElement("Window")) {
        ++windows;
        if (const tinyxml2::XMLElement* c = w->FirstChildElement("Channel")) {
            ++withCamera;
            // The file counts windows from 1, the store from 0: window 2 is written as 3.
            QCOMPARE(w->IntAttribute("wndNO"), 3);
            // The camera id is the device times 10000 plus the channel: 1003 * 10000 + 5 =
            // 10030005.
            QCOMPARE(QByteArray(c->Attribute("id")), QByteArray("10030005"));
        }
    }
    QCOMPARE(windows, 4); // window 7 lies above the count and is not written
    QCOMPARE(withCamera, 1);
    // A store without projects writes no Projects element at all, not an empty one.
    QVERIFY(!root->FirstChildElement("Projects"));
    QVERIFY(!readFile(path).contains("name=\"old\""));
}

void tst_QSchemeTask::readsCameraIdsAndPartialFiles()
{
    const QString path = schemeFile(QStringLiteral("cameraids"));
    // Task 2 repeats the name of task 1 and task 3 has no windows attribute, so only task 1
    // remains. The project without a mode or items is still accepted.
    writeFile(path, "<MonitorScheme><Tasks idCreator=\"3\">"
                    "<Task id=\"1\" name=\"A\" windows=\"1\"><Window wndNO=\"1\">"
                    "<Channel id=\"10030005\" subStream=\"1\" timeSpan=\"30\" presetPos=\"2\"/>"
                    "<Channel id=\"1003\" subStream=\"0\" timeSpan=\"10\" presetPos=\"-1\"/>"
                    "<Channel id=\"100000\" subStream=\"0\" timeSpan=\"10\" presetPos=\"-1\"/>"
                    "</Window></Task>"
                    "<Task id=\"2\" name=\"A\" windows=\"4\"/>"
                    "<Task id=\"3\" name=\"B\"/></Tasks>"
                    "<Projects><Project name=\"P\"/><Project name=\"M\" mode=\"70000\"/></Projects></MonitorScheme>");
    QSchemeTask store;
    QCOMPARE(store.ReadSchemeTaskInfo(path), 0);
    QVector<QTaskInfo> all;
    store.GetAllTasksInfo(all);
    QCOMPARE(all.size(), 1); // B is broken and left out alone; P after it is read
    QVERIFY(store.ProjectIsExisted(QStringLiteral("P")));
    // Cut to 16 bits, 70000 would become 4464 and pass for a real mode.
    QVERIFY(!store.ProjectIsExisted(QStringLiteral("M"))); // a mode past 16 bits is refused, not cut

    QSchemeTask first;
    // The same three cameras again, in a file without the faulty tasks and projects.
    writeFile(path, "<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"1\"><Window wndNO=\"1\">"
                    "<Channel id=\"10030005\" subStream=\"1\" timeSpan=\"30\" presetPos=\"2\"/>"
                    "<Channel id=\"1003\" subStream=\"0\" timeSpan=\"10\" presetPos=\"-1\"/>"
                    "<Channel id=\"100000\" subStream=\"0\" timeSpan=\"10\" presetPos=\"-1\"/>"
                    "</Window></Task></Tasks></MonitorScheme>");
    first.ReadSchemeTaskInfo(path);
    QTaskInfo a;
    QCOMPARE(first.GetATaskInfo(QStringLiteral("A"), a), 0);
    // An id may also be a bare device number, read as channel 0: 10030005 splits into 1003 and 5,
    // but 1003 and 100000 are taken whole. Splitting 100000 would wrongly give device 10.
    QCOMPARE(a.channels.value(0), QVector<QTaskChannelInfo>({camera(1003, 5, 1, 30, 2), camera(1003, 0), camera(100000, 0)}));
    // This list still comes from the first file above, where both tasks named A stood.
    QCOMPARE(all.first().id, 1); // a later task of the same name is left out
}

void tst_QSchemeTask::missingFileGivesAnEmptyStoreAndABareFile()
{
    const QString path = schemeFile(QStringLiteral("missing"));
    QSchemeTask store;
    // A missing file is no error: the answer is 0 and the path is remembered, so the write below
    // needs no argument.
    QCOMPARE(store.ReadSchemeTaskInfo(path), 0);
    QVector<QTaskInfo> all;
    store.GetAllTasksInfo(all);
    QVERIFY(all.isEmpty());
    QCOMPARE(store.FilePath(), path);
    QCOMPARE(store.WriteSchemeTaskInfo(), 0);
    tinyxml2::XMLDocument xml;
    QCOMPARE(xml.Parse(readFile(path).constData()), tinyxml2::XML_SUCCESS);
    QCOMPARE(QByteArray(xml.RootElement()->Name()), QByteArray("MonitorScheme"));
    // With no tasks and no projects the root element stands alone.
    QVERIFY(xml.RootElement()->NoChildren());

    QSchemeTask unread;
    QCOMPARE(unread.WriteSchemeTaskInfo(), -102); // no file path yet
}

void tst_QSchemeTask::failedSaveKeepsTheOldFile()
{
    const QString path = schemeFile(QStringLiteral("failedsave"));
    QSchemeTask store;
    store.ReadSchemeTaskInfo(path);
    QTaskInfo t = task(QStringLiteral("kept"), 1, 4, {{0, {camera(1001, 0)}}});
    store.UpdateTaskInfo(t.name, t);
    QCOMPARE(store.WriteSchemeTaskInfo(), 0);
    const QByteArray saved = readFile(path);

    QTaskInfo more = task(QStringLiteral("more"), 2, 1, {{0, {camera(1002, 0)}}});
    store.UpdateTaskInfo(more.name, more);
    {
        // Saves are expected to fail while this object lives; the inner block ends its life before
        // the last save, which must succeed.
        FileSizeLimit limit;
        QCOMPARE(store.WriteSchemeTaskInfo(), -102);
        QTaskChannelInfo c = camera(1003, 3);
        // The task exists, window 1 is free and the camera is new, so the request itself is valid
        // and -102 can only come from the save.
        QCOMPARE(store.AddToTask(QStringLiteral("kept"), 1, c), -102);
        QCOMPARE(store.DelDevTaskInfo(1002), -102);
    }
    // The file must match byte for byte after three failed saves, so a failed write may not leave
    // it empty or half written.
    QCOMPARE(readFile(path), saved);
    QCOMPARE(store.WriteSchemeTaskInfo(), 0);
    // The task "more" was not in the first save, so the bytes must now differ.
    QVERIFY(readFile(path) != saved);
}

void tst_QSchemeTask::damagedFileIsKeptBesideTheNewOne()
{
    const QString path = schemeFile(QStringLiteral("damaged"));
    // The text breaks off inside an open Task element, so it is not well-formed XML and not even
    // task A is taken over.
    const QByteArray damaged = "<MonitorScheme><Tasks idCreator=\"1\"><Task id=\"1\" name=\"A\" windows=\"4\">";
    writeFile(path, damaged);
    QSchemeTask store;
    store.ReadSchemeTaskInfo(path);
    QVector<QTaskInfo> all;
    store.GetAllTasksInfo(all);
    QVERIFY(all.isEmpty());

    // Kept aside by the read; the empty store does not replace it.
    QCOMPARE(TestSupport::damagedCopies(path).size(), 1);
    QCOMPARE(readFile(TestSupport::damagedCopies(path).value(0)), damaged);
    // The call answers 0 although the file stays as it was: after a failed read, a store that is
    // still empty must not replace the damaged text.
    QCOMPARE(store.DelDevTaskInfo(1001), 0); // writes the store
    QCOMPARE(readFile(path), damaged);

    // A task added is written over it, without a second copy.
    QTaskInfo task;
    // The local variable hides the helper of the same name, so the fields are set one by one.
    task.name = QStringLiteral("B");
    task.windowCount = 4;
    QCOMPARE(store.AddTask(task.name, task), 0);
    QCOMPARE(store.WriteSchemeTaskInfo(), 0);
    tinyxml2::XMLDocument xml;
    QCOMPARE(xml.Parse(readFile(path).constData()), tinyxml2::XML_SUCCESS);
    QCOMPARE(TestSupport::damagedCopies(path).size(), 1);
}

// Each row gives the Task elements, the names that must survive, and whether something was lost.
// Any loss, even a single camera, means that the original text must be kept in a copy.
void tst_QSchemeTask::partlyReadFileIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("tasks"); // the Task elements
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<bool>("keptAside");
    auto task = [](int id, const QByteArray& name) {
        return "<Task id=\"" + QByteArray::number(id) + "\" name=\"" + name + "\" windows=\"1\"/>";
    };
    QTest::newRow("whole") << task(1, "A") + task(2, "B") << QStringList{"A", "B"} << false;
    QByteArray seven;
    // Task 4 has no name, so the letter D is missing from the expected list while the tasks after
    // it are still read.
    for (int k = 1; k <= 7; ++k)
        seven += k == 4 ? QByteArray("<Task id=\"4\" windows=\"1\"/>") : task(k, QByteArray(1, char('A' + k - 1)));
    QTest::newRow("a fault in task 4 of 7") << seven << QStringList{"A", "B", "C", "E", "F", "G"} << true;
    // The first of two equal names wins; the second is lost, so this counts as a partial read.
    QTest::newRow("a repeated task name") << task(1, "A") + task(2, "A") << QStringList{"A"} << true;
    QTest::newRow("windows=\"20\" held to 16, cameras of windows 17..20 dropped")
        << "<Task id=\"1\" name=\"A\" windows=\"20\"><Window wndNO=\"20\"><Channel id=\"10010001\" subStream=\"0\""
           " timeSpan=\"5\" presetPos=\"0\"/></Window></Task>" + task(2, "B")
        << QStringList{"A", "B"} << true;
    // 4294967296 is 2 to the power of 32; cut to 32 bits it would turn into id 0.
    QTest::newRow("an id out of range refuses its task") << "<Task id=\"4294967296\" name=\"A\" windows=\"1\"/>" + task(2, "B")
                                                       << QStringList{"B"} << true;
    // The fault stays with the camera: task A is kept without it, whereas a bad task id costs the
    // whole task.
    QTest::newRow("a camera id out of range refuses its camera")
        << QByteArray("<Task id=\"1\" name=\"A\" windows=\"1\"><Window wndNO=\"1\"><Channel id=\"99999999999\""
                      " subStream=\"0\" timeSpan=\"5\" presetPos=\"0\"/></Window></Task>")
        << QStringList{"A"} << true;
}

void tst_QSchemeTask::partlyReadFileIsKeptAside()
{
    QFETCH(QByteArray, tasks);
    QFETCH(QStringList, read);
    QFETCH(bool, keptAside);
    const QString path = schemeFile(QStringLiteral("inpart"));
    const QByteArray text = "<MonitorScheme><Tasks idCreator=\"9\">" + tasks + "</Tasks></MonitorScheme>";
    writeFile(path, text);
    QSchemeTask store;
    store.ReadSchemeTaskInfo(path);
    QVector<QTaskInfo> all;
    store.GetAllTasksInfo(all);
    QStringList names;
    for (const QTaskInfo& info : all)
        names << info.name;
    // Sorting keeps the comparison independent of the order in which the store lists its tasks.
    names.sort();
    QCOMPARE(names, read);

    // Copies are counted after this write, when the original text would otherwise be gone; the
    // test does not fix whether the read or the write makes the copy.
    QCOMPARE(store.DelDevTaskInfo(1001), 0); // writes the store
    const QStringList copies = TestSupport::damagedCopies(path);
    QCOMPARE(copies.size(), keptAside ? 1 : 0);
    if (keptAside)
        QCOMPARE(readFile(copies[0]), text);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_GUILESS_MAIN(tst_QSchemeTask)
#include "tst_QSchemeTask.moc"
