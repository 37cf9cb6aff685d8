/*
 * Pins down how QIniFile turns stored text into numbers, booleans and strings, and how it writes
 * them back. The reading tests share one prepared file, which initTestCase writes before any of
 * them runs, while the tests that write work in scratch directories of their own. What was written
 * is checked in the raw bytes on disk and not only through the object, since the object could
 * answer from memory.
 */
#include "QIniFile.h"

#include "TestSupport.h"

#include <QtTest>

namespace {

// A failing QVERIFY marks the test as failed but returns only from this helper; the calling test
// goes on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

QByteArray readText(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, so the contains checks of the callers fail.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Holds one key for each stored form. The key num appears in two sections with different values,
// so a look-up that ignored the section would be caught.
const QByteArray kForms =
    "[S]\n"
    "empty=\n"
    "abc=abc\n"
    "num=42\n"
    "neg=-3\n"
    "bTrueWord=true\n"
    "b1=1\n"
    "b5=5\n"
    "bNeg=-1\n"
    "b0=0\n"
    "size=1024,753\n"
    "rect=46,30,862,638\n"
    "quoted=\"a,b\"\n"
    "utf8=Caf\xc3\xa9 \xe4\xb8\xad\n"
    "big=9000000000\n"
    "[Other Section]\n"
    "num=7\n";

} // namespace

class tst_QIniFile : public QObject
{
    Q_OBJECT

    QString m_forms;

private slots:
    void initTestCase()
    {
        m_forms = TestSupport::freshScratchDir("forms") + "/forms.ini";
        writeText(m_forms, kForms);
    }

    void intValues_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent gives default") << "S" << "missing" << 77;
        QTest::newRow("absent section") << "Nope" << "num" << 77;
        QTest::newRow("number") << "S" << "num" << 42;
        QTest::newRow("negative") << "S" << "neg" << -3;
        // The default is for absent keys only. A key that is present but holds no number gives 0,
        // here and in the next two rows.
        QTest::newRow("empty is 0") << "S" << "empty" << 0;
        QTest::newRow("text is 0, not default") << "S" << "abc" << 0;
        QTest::newRow("list is 0") << "S" << "size" << 0;
        QTest::newRow("section with blank") << "Other Section" << "num" << 7;
    }
    void intValues()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(int, expected);
        const QIniFile ini(m_forms);
        QCOMPARE(ini.GetIntValue(section, key, 77), expected);
    }

    void boolValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        QTest::newRow("absent, default true") << "missing" << true << true;
        QTest::newRow("absent, default false") << "missing" << false << false;
        // A value is true only if it reads as a number above 0: 5 is true, -1 is false, and the
        // word true reads as 0. For present keys the default is the opposite of the expected
        // result, so returning the default by mistake would fail.
        QTest::newRow("the word true") << "bTrueWord" << true << false;
        QTest::newRow("1") << "b1" << false << true;
        QTest::newRow("5") << "b5" << false << true;
        QTest::newRow("-1") << "bNeg" << true << false;
        QTest::newRow("0") << "b0" << true << false;
        QTest::newRow("empty") << "empty" << true << false;
    }
    void boolValues()
    {
        QFETCH(QString, key);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        const QIniFile ini(m_forms);
        QCOMPARE(ini.GetBoolValue("S", key, defaultValue), expected);
    }

    void stringValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent gives default") << "missing" << "dflt";
        QTest::newRow("empty") << "empty" << "";
        // A value with commas comes back as one string, with the commas in place.
        QTest::newRow("size list joined") << "size" << "1024,753";
        QTest::newRow("rect list joined") << "rect" << "46,30,862,638";
        QTest::newRow("quoted commas") << "quoted" << "a,b";
        QTest::newRow("number as text") << "num" << "42";
        QTest::newRow("UTF-8") << "utf8" << QString::fromUtf8("Caf\xc3\xa9 \xe4\xb8\xad");
    }
    void stringValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QIniFile ini(m_forms);
        QCOMPARE(ini.GetStringValue("S", key, "dflt"), expected);
    }

    void longValues()
    {
        const QIniFile ini(m_forms);
        // 9000000000 does not fit into 32 bits, whose signed maximum is 2147483647, so a value
        // passing through an int would be damaged.
        QCOMPARE(ini.GetLongValue("S", "big", 1), 9000000000LL);
        QCOMPARE(ini.GetLongValue("S", "missing", -9000000000LL), -9000000000LL);
        QCOMPARE(ini.GetLongValue("S", "abc", 5), 0LL);
    }

    void missingFileIsNotCreatedByReading()
    {
        // The directory exists but the file does not, so the write further down has only the file
        // to create.
        const QString path = TestSupport::freshScratchDir("missing") + "/none.ini";
        {
            QIniFile ini(path);
            QCOMPARE(ini.GetIntValue("A", "b", 3), 3);
            QCOMPARE(ini.GetStringValue("A", "b", "x"), QStringLiteral("x"));
        }
        // The first object is already destroyed here, so a file written by its destructor would be
        // noticed as well.
        QVERIFY(!QFile::exists(path));
        QIniFile ini(path);
        QVERIFY(ini.WriteIntValue("A", "b", 9));
        QVERIFY(QFile::exists(path));
    }

    // Every write is on disk when the call returns, in the stored forms, and keeps the rest.
    void writesAreOnDiskAtOnce()
    {
        const QString path = TestSupport::freshScratchDir("write") + "/w.ini";
        writeText(path, "[Keep]\nname=Hall\n[Version_Info]\nDevMaxCount=50\n");
        QIniFile ini(path);
        QVERIFY(ini.WriteBoolValue("Version_Info", "On", true));
        QVERIFY(readText(path).contains("On=1"));
        QVERIFY(ini.WriteBoolValue("Version_Info", "Off", false));
        QVERIFY(readText(path).contains("Off=0"));
        // Replaces the stored 50; the other section must survive, which the check for name=Hall
        // shows.
        QVERIFY(ini.WriteIntValue("Version_Info", "DevMaxCount", -12));
        QVERIFY(ini.WriteLongValue("Version_Info", "Big", 9000000000LL));
        QVERIFY(ini.WriteStringValue("Version_Info", "Name", QString::fromUtf8("Caf\xc3\xa9")));

        const QByteArray disk = readText(path);
        QVERIFY(disk.contains("DevMaxCount=-12"));
        QVERIFY(disk.contains("Big=9000000000"));
        QVERIFY(disk.contains("Name=Caf\xc3\xa9"));
        QVERIFY(disk.contains("name=Hall"));

        // The same object sees its writes.
        QCOMPARE(ini.GetBoolValue("Version_Info", "On", false), true);
        QCOMPARE(ini.GetIntValue("Version_Info", "DevMaxCount", 0), -12);
    }

    void writeThatCannotBeSavedReportsFalse()
    {
        const QString dir = TestSupport::freshScratchDir("blocked");
        writeText(dir + "/file", "not a directory");
        QIniFile ini(dir + "/file/sub/x.ini"); // cannot be created, not even by root
        QVERIFY(!ini.WriteIntValue("A", "b", 1));
        QVERIFY(!ini.WriteBoolValue("A", "c", true));
        // The value stays in the object although it could not be saved: reading gives the written
        // 1 and not the default 0.
        QCOMPARE(ini.GetIntValue("A", "b", 0), 1);
    }
};

QTEST_GUILESS_MAIN(tst_QIniFile)
#include "tst_QIniFile.moc"
