/*
 * Checks how QDeviceManager turns its device list into an XML file and reads it back, including
 * damaged, partly readable and unwritable files. Tests either build records with device, write
 * them with one manager and load them with another, or feed hand-written XML through wrap and
 * loadText. Files live in scratch folders that each test requests for itself. Two things outlive a
 * test: the list of types in the QSystemInfo singleton, which init empties, and the password key
 * file under XDG_CONFIG_HOME, which the sealing tests share and one of them moves away and puts
 * back.
 */
#include "QDeviceManager.h"

#include "QSystemInfo.h"
#include "ReadOnlyFolder.h"
#include "Singleton.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <tinyxml2.h>

#include <cstring>

namespace {

// Builds a record with channel ids derived from the device id and the rest left at the defaults of
// QDevInfo. Neither type nor channels is checked, so callers must keep within the record's fixed
// arrays.
QDevInfo device(quint32 id, const QString& title, const char* type, int channels = 0)
{
    QDevInfo dev;
    dev.nDevId = id;
    dev.strTitle = title;
    std::strcpy(dev.szDevType, type);
    dev.nChannelNum = channels;
    for (int k = 0; k < channels; ++k)
        dev.channelInfo[k].nChannelId = QDevInfo::ChannelId(id, k);
    return dev;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // QVERIFY returns from the enclosing function when it fails, which is why this helper returns
    // void.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Loads XML text into a fresh manager and returns its devices in rising id order, which need not
// be the order in the text. The limit is set before the load, and rc receives the load's result if
// the caller wants it.
QVector<QDevInfo> loadText(const QByteArray& text, int* rc = nullptr, unsigned maxCount = 50)
{
    QDeviceManager reg;
    reg.SetDeviceMaxCount(maxCount);
    const int result = reg.LoadDeviceInfoFromText(text);
    if (rc)
        *rc = result;
    QVector<QDevInfo> devs;
    reg.GetAllDeviceWithoutSort(devs);
    return devs;
}

// Supplies the declaration and the root element the loader looks for. The closing tag comes last,
// so a test can damage the text by cutting characters off its end.
QByteArray wrap(const QByteArray& devices)
{
    return "<?xml version=\"1.0\"?>\n<Organization grade=\"1\">" + devices + "</Organization>";
}

// Returns a reference into the shared singleton, so assigning to it changes the setting that the
// writer sees.
QVector<QString>& noLiveTypes()
{
    return Singleton<QSystemInfo>::instance()->specialSetting.vecDonotRealMonitorDevType;
}

} // namespace

// QtTest runs the private slots in the order declared here, with init before each test and before
// each data row. The definitions below follow a slightly different order.
class tst_QDeviceManagerFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void goldenWrite();
    void cameraValue_data();
    void cameraValue();
    void childrenFollowNumberAndCount();
    void outputsWithoutNumAreSkipped();
    void byteFieldsAreCut();
    void countsOutsideTheirRangeRefuseTheDevice_data();
    void countsOutsideTheirRangeRefuseTheDevice();
    void numbersReadAsPlainDecimal_data();
    void numbersReadAsPlainDecimal();
    void deviceWithoutIdKeepsItsPlace();
    void loadKeepsEveryDeviceAndTheFirstOfAnId();
    void partlyReadFileIsKeptAsideBeforeItIsWritten_data();
    void partlyReadFileIsKeptAsideBeforeItIsWritten();
    void sealedPasswordOfALostKeyIsWrittenBackAsRead();
    void passwordRoundTripWithoutPlainText();
    void passwordThatDoesNotDecryptLoadsEmpty();
    void legacyPlainPasswordIsProtectedOnWrite();
    void nonAsciiTextSurvives();
    void emptyMissingAndDamagedFiles();
    void damagedFileIsKeptAside();
    void failedWriteKeepsOldFile();
    void pathsRelativeToAppDir();
    void sampleFileLoads();
};

void tst_QDeviceManagerFile::init()
{
    // goldenWrite puts NVR into this list. If it stayed there, the one-channel NVR row of
    // cameraValue would be written without its channel and fail.
    noLiveTypes().clear();
}

void tst_QDeviceManagerFile::goldenWrite()
{
    QDeviceManager reg;
    reg.Clear();
    // The title carries an ampersand and quotes and the description angle brackets, so the
    // expected text also fixes how attributes are escaped.
    QDevInfo hall = device(1001, QStringLiteral("Hall & \"Gate\""), "DVR", 2);
    hall.strDesc = QStringLiteral("Front <door>");
    std::strcpy(hall.szIp, "192.0.2.10");
    hall.strManufacturer = QStringLiteral("Acme");
    hall.strModel = QStringLiteral("X1");
    std::strcpy(hall.szUser, "admin");
    std::strcpy(hall.szPassword, "secret");
    hall.channelInfo[0].strName = QStringLiteral("Door");
    hall.nLoginState = 1; // run-time state is never stored
    hall.lLoginHandle = 99;
    // This recorder has 16 channels, 4 inputs and 2 outputs, yet the expected text has zero for
    // the three counts and no children, because its type is put on the singleton's list below.
    QDevInfo nvr = device(1002, QStringLiteral("Recorder"), "NVR", 16);
    nvr.nAlarmInNum = 4;
    nvr.nAlarmOutNum = 2;
    nvr.nPort = 8000;
    QDevInfo cam = device(1003, QStringLiteral("Cam"), "IPC", 1);
    cam.nLoginType = 2;
    std::strcpy(cam.szCardSn, "SN-42");
    cam.channelInfo[0].strName = QStringLiteral("Lens");
    cam.nAlarmInNum = 1;
    cam.alarmInInfo[0] = {QStringLiteral("In"), QDevInfo::AlarmInId(1003, 0), 0};
    cam.nAlarmOutNum = 1;
    // The third value, 1, has no counterpart in the expected text: an output is stored with its
    // number, id and title alone.
    cam.alarmOutInfo[0] = {QStringLiteral("Out"), QDevInfo::AlarmOutId(1003, 0), 1};
    // 4000000000 is above 2147483647, so this id would come out negative if it were handled as a
    // signed 32-bit number.
    QDevInfo big = device(4000000000u, QStringLiteral("Big id"), "DVR");
    // The devices are added out of order to show that the file lists them by rising id.
    for (QDevInfo* d : {&cam, &big, &hall, &nvr})
        QCOMPARE(reg.AddDevice(*d), 0);
    noLiveTypes() = {QStringLiteral("NVR")};

    const QString path = TestSupport::freshScratchDir(QStringLiteral("golden")) + QStringLiteral("/Device.xml");
    QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);
    QString text = QString::fromUtf8(readFile(path));
    // The sealed password cannot be predicted here, so it is masked before the comparison. The
    // pattern needs at least one character after the prefix; the empty passwords are therefore
    // left alone and must appear as empty attributes.
    text.replace(QRegularExpression(QStringLiteral("password=\"\\{ZENC1\\}[A-Za-z0-9+/=]+\"")),
                 QStringLiteral("password=\"{ZENC1}*\""));
    // The comparison is exact, down to attribute order, indentation and line ends. The ids show
    // the numbering: for device 1003 the first channel is 1003 * 10000 = 10030000, the first alarm
    // input adds 1000 and the first alarm output adds 4000. Port 37777 is what a record has when
    // none was set.
    const QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Organization grade=\"1\">\n"
        "    <Device id=\"1001\" title=\"Hall &amp; &quot;Gate&quot;\" desc=\"Front &lt;door&gt;\" ip=\"192.0.2.10\""
        " port=\"37777\" manufacturer=\"Acme\" type=\"DVR\" model=\"X1\" user=\"admin\" password=\"{ZENC1}*\""
        " logintype=\"0\" cardsn=\"\" channel=\"2\" alarm=\"0\" AlarmOutputChnlCnt=\"0\">\n"
        "        <Channel num=\"1\" id=\"10010000\" title=\"Door\" camera=\"0\"/>\n"
        "        <Channel num=\"2\" id=\"10010001\" title=\"\" camera=\"0\"/>\n"
        "    </Device>\n"
        "    <Device id=\"1002\" title=\"Recorder\" desc=\"\" ip=\"\" port=\"8000\" manufacturer=\"\" type=\"NVR\""
        " model=\"\" user=\"\" password=\"\" logintype=\"0\" cardsn=\"\" channel=\"0\" alarm=\"0\""
        " AlarmOutputChnlCnt=\"0\"/>\n"
        "    <Device id=\"1003\" title=\"Cam\" desc=\"\" ip=\"\" port=\"37777\" manufacturer=\"\" type=\"IPC\""
        " model=\"\" user=\"\" password=\"\" logintype=\"2\" cardsn=\"SN-42\" channel=\"1\" alarm=\"1\""
        " AlarmOutputChnlCnt=\"1\">\n"
        "        <Channel num=\"1\" id=\"10030000\" title=\"Lens\" camera=\"10\"/>\n"
        "        <Alarm num=\"1\" id=\"10031000\" title=\"In\"/>\n"
        "        <AlarmOutputChnl num=\"1\" id=\"10034000\" title=\"Out\"/>\n"
        "    </Device>\n"
        "    <Device id=\"4000000000\" title=\"Big id\" desc=\"\" ip=\"\" port=\"37777\" manufacturer=\"\""
        " type=\"DVR\" model=\"\" user=\"\" password=\"\" logintype=\"0\" cardsn=\"\" channel=\"0\" alarm=\"0\""
        " AlarmOutputChnlCnt=\"0\"/>\n"
        "</Organization>\n");
    QCOMPARE(text, expected);
}

// A channel gets camera 10 if the device has a single channel and one of the first five types. DVR
// and an empty type give 0, and so does an IPC with two channels.
void tst_QDeviceManagerFile::cameraValue_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("camera");
    QTest::newRow("IPC 1") << QByteArray("IPC") << 1 << "10";
    QTest::newRow("NVR 1") << QByteArray("NVR") << 1 << "10";
    QTest::newRow("IPSD 1") << QByteArray("IPSD") << 1 << "10";
    QTest::newRow("SVR_BS 1") << QByteArray("SVR_BS") << 1 << "10";
    QTest::newRow("NVD 1") << QByteArray("NVD") << 1 << "10";
    QTest::newRow("DVR 1") << QByteArray("DVR") << 1 << "0";
    QTest::newRow("empty type 1") << QByteArray("") << 1 << "0";
    QTest::newRow("IPC 2") << QByteArray("IPC") << 2 << "0";
}

void tst_QDeviceManagerFile::cameraValue()
{
    QFETCH(QByteArray, type);
    QFETCH(int, channels);
    QFETCH(QString, camera);
    QDeviceManager reg;
    reg.Clear();
    QDevInfo dev = device(1001, QStringLiteral("D"), type.constData(), channels);
    reg.AddDevice(dev);
    const QString path = TestSupport::freshScratchDir(QStringLiteral("camera")) + QStringLiteral("/Device.xml");
    QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);
    tinyxml2::XMLDocument doc;
    // tinyxml2 takes the path as a plain char string, so the QString is first put into the file
    // system's encoding.
    QCOMPARE(doc.LoadFile(QFile::encodeName(path).constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* d = doc.FirstChildElement("Organization")->FirstChildElement("Device");
    int n = 0;
    for (auto* c = d->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel"), ++n)
        QCOMPARE(QString::fromUtf8(c->Attribute("camera")), camera);
    // Without this count, a file lacking Channel elements would pass, as the loop would compare
    // nothing.
    QCOMPARE(n, channels);
}

// The num attribute decides the slot, not the position in the text: num 4 comes first and fills
// index 3. Num 9 lies past the count of 4 and is dropped, and of the two elements with num 3 the
// earlier one stays. An Alarm without num counts as number 1, and the one with num 0 does not
// displace it.
void tst_QDeviceManagerFile::childrenFollowNumberAndCount()
{
    const QVector<QDevInfo> devs = loadText(wrap(
        "<Device id=\"1001\" channel=\"4\" alarm=\"2\">"
        "<Channel num=\"4\" id=\"14\" title=\"four\"/>"
        "<Channel num=\"1\" id=\"11\" title=\"one\"/>"
        "<Channel num=\"9\" id=\"19\" title=\"nine\"/>"
        "<Channel num=\"2\" id=\"12\" title=\"two\"/>"
        "<Channel num=\"3\" id=\"13\" title=\"three\"/>"
        "<Channel num=\"3\" id=\"99\" title=\"late\"/>"
        "<Alarm id=\"21\" title=\"no num is one\"/>"
        "<Alarm num=\"0\" id=\"20\" title=\"zero\"/>"
        "<Alarm num=\"2\" id=\"22\" title=\"second\"/>"
        "</Device>"));
    QCOMPARE(devs.size(), 1);
    const QDevInfo& d = devs[0];
    QCOMPARE(d.nChannelNum, 4);
    const char* names[] = {"one", "two", "three", "four"};
    const quint32 chIds[] = {11, 12, 13, 14};
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(d.channelInfo[k].strName, QString::fromLatin1(names[k]));
        QCOMPARE(d.channelInfo[k].nChannelId, chIds[k]);
    }
    // Index 8 is where num 9 would have gone. The table has room for it, so it is the device's
    // channel count that keeps it out.
    QVERIFY(d.channelInfo[8].strName.isEmpty());
    QCOMPARE(d.alarmInInfo[0].strName, QStringLiteral("no num is one"));
    QCOMPARE(d.alarmInInfo[1].nAlarmChnId, 22u);
}

// Outputs differ from alarm inputs here: without a num they are skipped and not taken as number 1.
// Otherwise the first element, with id 7, would hold slot 0 before "Siren" arrives.
void tst_QDeviceManagerFile::outputsWithoutNumAreSkipped()
{
    const QVector<QDevInfo> devs = loadText(wrap(
        "<Device id=\"1001\" AlarmOutputChnlCnt=\"2\">"
        "<AlarmOutputChnl id=\"7\" title=\"no num\"/>"
        "<AlarmOutputChnl num=\"3\" id=\"8\" title=\"past count\"/>"
        "<AlarmOutputChnl num=\"2\" id=\"10014001\" title=\"Bell\"/>"
        "<AlarmOutputChnl num=\"1\" id=\"10014000\" title=\"Siren\"/>"
        "</Device>"));
    // value(0) gives a default record when the list is empty, so a failed load shows as a failed
    // comparison instead of an index out of range.
    const QDevInfo& d = devs.value(0);
    QCOMPARE(d.nAlarmOutNum, 2);
    QCOMPARE(d.alarmOutInfo[0].strName, QStringLiteral("Siren"));
    QCOMPARE(d.alarmOutInfo[1].strName, QStringLiteral("Bell"));
    QCOMPARE(d.alarmOutInfo[1].nAlarmChnId, 10014001u);
    QCOMPARE(d.alarmOutInfo[0].byState, quint8(0));
}

// Limits count bytes: 8 for user and password, 64 for the address, 32 for type and card number.
// "operator123456" becomes "operator". Reading the fields back as C strings also requires a
// closing zero after a full-length value.
void tst_QDeviceManagerFile::byteFieldsAreCut()
{
    const QByteArray ip70(70, '9');
    const QVector<QDevInfo> devs = loadText(wrap(
        "<Device id=\"1001\" user=\"operator123456\" password=\"0123456789ab\" ip=\"" + ip70 +
        "\" type=\"" + QByteArray(40, 'T') + "\" cardsn=\"" + QByteArray(40, 'C') + "\"/>"));
    const QDevInfo& d = devs.value(0);
    QCOMPARE(QByteArray(d.szUser), QByteArray("operator"));
    QCOMPARE(QByteArray(d.szPassword), QByteArray("01234567"));
    QCOMPARE(QByteArray(d.szIp), QByteArray(64, '9'));
    QCOMPARE(QByteArray(d.szDevType), QByteArray(32, 'T'));
    QCOMPARE(QByteArray(d.szCardSn), QByteArray(32, 'C'));
}

// A count beyond its table refuses the whole device; it is not reduced to the largest allowed
// value. The limits are 256 channels, 128 inputs and 64 outputs, and those values themselves are
// still accepted. A missing count means 0.
void tst_QDeviceManagerFile::countsOutsideTheirRangeRefuseTheDevice_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("channels"); // -1: the device is refused
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("outputs");
    QTest::newRow("within") << QByteArray("channel=\"16\" alarm=\"8\" AlarmOutputChnlCnt=\"4\"") << 16 << 8 << 4;
    QTest::newRow("at the tables' size") << QByteArray("channel=\"256\" alarm=\"128\" AlarmOutputChnlCnt=\"64\"")
                                         << 256 << 128 << 64;
    QTest::newRow("above tables") << QByteArray("channel=\"300\" alarm=\"200\" AlarmOutputChnlCnt=\"65\"") << -1 << 0
                                  << 0;
    // The channel count does not fit even 64 bits, and 2147483648 is one more than a signed 32-bit
    // number holds, so a count that wrapped round on reading would be noticed.
    QTest::newRow("huge") << QByteArray("channel=\"99999999999999999999\" alarm=\"2147483648\"") << -1 << 0 << 0;
    QTest::newRow("negative") << QByteArray("channel=\"-4\" alarm=\"-1\" AlarmOutputChnlCnt=\"-3\"") << -1 << 0 << 0;
    QTest::newRow("absent") << QByteArray() << 0 << 0 << 0;
}

void tst_QDeviceManagerFile::countsOutsideTheirRangeRefuseTheDevice()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, channels);
    QFETCH(int, inputs);
    QFETCH(int, outputs);
    QByteArray children;
    // There are 300 children of each kind, more than any of the tables hold, so each accepted row
    // also shows that surplus elements are ignored.
    for (int k = 1; k <= 300; ++k)
        children += "<Channel num=\"" + QByteArray::number(k) + "\" title=\"c\"/><Alarm num=\"" + QByteArray::number(k) +
                    "\" title=\"a\"/><AlarmOutputChnl num=\"" + QByteArray::number(k) + "\" title=\"o\"/>";
    const QVector<QDevInfo> devs = loadText(wrap("<Device id=\"1001\" " + attributes + ">" + children + "</Device>"));
    if (channels < 0) {
        QVERIFY(devs.isEmpty());
        return;
    }
    const QDevInfo& d = devs.value(0);
    QCOMPARE(d.nChannelNum, channels);
    QCOMPARE(d.nAlarmInNum, inputs);
    QCOMPARE(d.nAlarmOutNum, outputs);
    // Looks at the last slot inside the count, index 255 for 256 channels, where an error by one
    // would show first.
    if (channels)
        QCOMPARE(d.channelInfo[channels - 1].strName, QStringLiteral("c"));
    if (outputs)
        QCOMPARE(d.alarmOutInfo[outputs - 1].strName, QStringLiteral("o"));
}

// Numbers are read as leading blanks, an optional sign and digits up to the first other character:
// "  +80abc" gives 80. A missing port gives 37777, but a port without digits gives 0.
void tst_QDeviceManagerFile::numbersReadAsPlainDecimal_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("loginType");
    QTest::newRow("absent") << QByteArray() << 37777 << 0;
    QTest::newRow("plain") << QByteArray("port=\"8000\" logintype=\"2\"") << 8000 << 2;
    // 103313 is 65536 + 37777. Cut down to 16 bits it would look like the default port, so the row
    // shows that the device is refused and the number is not wrapped.
    QTest::newRow("outside 16 bits") << QByteArray("port=\"103313\"") << -1 << 0;
    QTest::newRow("negative port") << QByteArray("port=\"-1\"") << -1 << 0;
    QTest::newRow("blanks sign trailing") << QByteArray("port=\"  +80abc\" logintype=\" 2x\"") << 80 << 2;
    QTest::newRow("no digits") << QByteArray("port=\"abc\" logintype=\"-\"") << 0 << 0;
}

void tst_QDeviceManagerFile::numbersReadAsPlainDecimal()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, port);
    QFETCH(int, loginType);
    const QVector<QDevInfo> devs = loadText(wrap("<Device id=\"1001\" " + attributes + "/>"));
    QCOMPARE(devs.size(), port < 0 ? 0 : 1); // a number outside its field refuses the device
    if (port < 0)
        return;
    QCOMPARE(int(devs.value(0).nPort), port);
    QCOMPARE(devs.value(0).nLoginType, loginType);
}

void tst_QDeviceManagerFile::deviceWithoutIdKeepsItsPlace()
{
    // The id-less device must not take 1001, which a later element names.
    QDeviceManager reg;
    // An id of 0 is treated like a missing one. Ids named in the file are reserved first, then the
    // nameless devices take free ones in file order: "no id" gets 1002 and "zero" gets 1003.
    QCOMPARE(reg.LoadDeviceInfoFromText(wrap("<Device title=\"no id\"/><Device id=\"0\" title=\"zero\"/>"
                                             "<Device id=\"1001\" title=\"named\"/>")),
             0);
    QVector<QDevInfo> devs;
    reg.GetAllDeviceWithoutSort(devs);
    QCOMPARE(devs.size(), 3);
    QCOMPARE(devs[0].nDevId, 1001u);
    QCOMPARE(devs[0].strTitle, QStringLiteral("named"));
    QCOMPARE(devs[1].nDevId, 1002u);
    QCOMPARE(devs[1].strTitle, QStringLiteral("no id"));
    QCOMPARE(devs[2].nDevId, 1003u);

    // The assigned ids are written out, so the second load finds all three devices with an id of
    // their own.
    const QString path = TestSupport::freshScratchDir(QStringLiteral("noid")) + QStringLiteral("/Device.xml");
    QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);
    QDeviceManager again;
    QCOMPARE(again.LoadDeviceInfoFromXML(path), 0);
    again.GetAllDeviceWithoutSort(devs);
    QCOMPARE(devs.size(), 3);
    QDevInfo next;
    QCOMPARE(again.AddDevice(next), 0);
    // AddDevice gives a record with no id the next free one and stores it in the caller's record.
    // 1004 shows that 1001 to 1003 were marked as used by the load.
    QCOMPARE(next.nDevId, 1004u);
}

void tst_QDeviceManagerFile::loadKeepsEveryDeviceAndTheFirstOfAnId()
{
    // Starts at a value the load is not expected to return, so the check shows that rc was really
    // set.
    int rc = -9;
    const QVector<QDevInfo> devs = loadText(wrap("<Device id=\"1001\" title=\"a\"/><Device id=\"1001\" title=\"b\"/>"
                                                 "<Device id=\"1002\"/><Device id=\"1003\"/>"),
                                            &rc, 2);
    QCOMPARE(rc, 0);
    QCOMPARE(devs.size(), 3); // more than the limit of 2: all are loaded
    // Of two devices with the same id the first one is kept.
    QCOMPARE(devs[0].strTitle, QStringLiteral("a"));
    QCOMPARE(devs[1].nDevId, 1002u);
    QCOMPARE(devs[2].nDevId, 1003u);

    // Two root elements follow each other here, and the devices of both are read.
    const QVector<QDevInfo> two = loadText("<Organization><Device id=\"1005\"/></Organization>"
                                           "<Organization><Device id=\"1006\"/></Organization>");
    QCOMPARE(two.size(), 2);
}

void tst_QDeviceManagerFile::passwordRoundTripWithoutPlainText()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo a = device(1001, QStringLiteral("A"), "DVR");
    QDevInfo b = device(1002, QStringLiteral("B"), "DVR");
    // Both devices get the same password at the full length of 8 bytes.
    std::strcpy(a.szPassword, "Zq7#pw!x");
    std::strcpy(b.szPassword, "Zq7#pw!x");
    reg.AddDevice(a);
    reg.AddDevice(b);
    const QString path = TestSupport::freshScratchDir(QStringLiteral("pw")) + QStringLiteral("/Device.xml");
    QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);

    const QByteArray text = readFile(path);
    QVERIFY(!text.contains("Zq7#pw!x"));
    // Two matches mean that both passwords carry the prefix of a sealed value.
    QCOMPARE(text.count("password=\"{ZENC1}"), 2);
    // Sealing depends on a key file in the configuration folder, so the test run has to set
    // XDG_CONFIG_HOME. The manager below needs the same key to recover the password.
    QVERIFY(QFile::exists(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("ZorvClient/password.key"))));

    QDeviceManager again;
    QCOMPARE(again.LoadDeviceInfoFromXML(path), 0);
    QDevInfo out;
    again.GetDevice(1002, out);
    QCOMPARE(QByteArray(out.szPassword), QByteArray("Zq7#pw!x"));
}

void tst_QDeviceManagerFile::passwordThatDoesNotDecryptLoadsEmpty()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo a = device(1001, QStringLiteral("A"), "DVR");
    QDevInfo b = device(1002, QStringLiteral("B"), "DVR");
    std::strcpy(a.szPassword, "first");
    std::strcpy(b.szPassword, "second");
    reg.AddDevice(a);
    reg.AddDevice(b);
    const QString path = TestSupport::freshScratchDir(QStringLiteral("pwbad")) + QStringLiteral("/Device.xml");
    QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);

    // Swap the two protected values: each is bound to its own device id.
    tinyxml2::XMLDocument doc;
    QCOMPARE(doc.LoadFile(QFile::encodeName(path).constData()), tinyxml2::XML_SUCCESS);
    auto* first = doc.FirstChildElement("Organization")->FirstChildElement("Device");
    auto* second = first->NextSiblingElement("Device");
    const QByteArray p1 = first->Attribute("password"), p2 = second->Attribute("password");
    first->SetAttribute("password", p2.constData());
    // The second device gets the first one's value, and its last six characters are also replaced
    // by six others. The length stays the same, so the changed content is what has to be noticed.
    second->SetAttribute("password", (p1.left(p1.size() - 6) + "AAAA==").constData());
    QCOMPARE(doc.SaveFile(QFile::encodeName(path).constData()), tinyxml2::XML_SUCCESS);

    QDeviceManager again;
    // An unreadable password does not fail the load or drop the device: both records remain, each
    // with an empty password.
    QCOMPARE(again.LoadDeviceInfoFromXML(path), 0);
    QVector<QDevInfo> devs;
    again.GetAllDeviceWithoutSort(devs);
    QCOMPARE(devs.size(), 2);
    QCOMPARE(QByteArray(devs[0].szPassword), QByteArray());
    QCOMPARE(QByteArray(devs[1].szPassword), QByteArray());
    QCOMPARE(devs[1].strTitle, QStringLiteral("B"));
}

// A password without the sealed form is taken as it stands, and the next write seals it. The
// second load proves that the sealed values still give the same text.
void tst_QDeviceManagerFile::legacyPlainPasswordIsProtectedOnWrite()
{
    const QString path = TestSupport::freshScratchDir(QStringLiteral("legacy")) + QStringLiteral("/Device.xml");
    writeFile(path, wrap("<Device id=\"1001\" title=\"Old\" password=\"plainpw1\"/>"
                         "<Device id=\"1002\" title=\"Odd\" password=\"{ZENC1}x\"/>"));
    QDeviceManager reg;
    QCOMPARE(reg.LoadDeviceInfoFromXML(path), 0);
    QDevInfo out;
    reg.GetDevice(1001, out);
    QCOMPARE(QByteArray(out.szPassword), QByteArray("plainpw1"));
    reg.GetDevice(1002, out);
    QCOMPARE(QByteArray(out.szPassword), QByteArray("{ZENC1}x")); // 8 bytes: a plain password

    QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);
    const QByteArray text = readFile(path);
    QVERIFY(!text.contains("plainpw1"));
    // The quotes are part of the search because sealed values start with the same prefix; what
    // must be gone is the attribute made of just these 8 bytes.
    QVERIFY(!text.contains("\"{ZENC1}x\""));
    QDeviceManager again;
    QCOMPARE(again.LoadDeviceInfoFromXML(path), 0);
    again.GetDevice(1001, out);
    QCOMPARE(QByteArray(out.szPassword), QByteArray("plainpw1"));
    again.GetDevice(1002, out);
    QCOMPARE(QByteArray(out.szPassword), QByteArray("{ZENC1}x"));
}

void tst_QDeviceManagerFile::nonAsciiTextSurvives()
{
    QDeviceManager reg;
    reg.Clear();
    QDevInfo dev = device(1001, QString::fromUtf8("Überwachung 监控 \xF0\x9F\x93\xB7"), "DVR", 1);
    dev.strDesc = QString::fromUtf8("Entrée & «porte»");
    dev.strManufacturer = QString::fromUtf8("Ørsted");
    dev.strModel = QString::fromUtf8("Модель");
    dev.channelInfo[0].strName = QString::fromUtf8("カメラ");
    dev.nAlarmInNum = 1;
    dev.alarmInInfo[0].strName = QString::fromUtf8("Tür");
    reg.AddDevice(dev);
    const QString path = TestSupport::freshScratchDir(QStringLiteral("utf8")) + QStringLiteral("/Device.xml");
    QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);
    // The characters themselves must be in the file as UTF-8 and not as numeric character
    // references. Reading the file back would not tell the two apart.
    QVERIFY(readFile(path).contains("监控"));

    QDeviceManager again;
    QCOMPARE(again.LoadDeviceInfoFromXML(path), 0);
    QDevInfo out;
    again.GetDevice(1001, out);
    QCOMPARE(out.strTitle, dev.strTitle);
    QCOMPARE(out.strDesc, dev.strDesc);
    QCOMPARE(out.strManufacturer, dev.strManufacturer);
    QCOMPARE(out.strModel, dev.strModel);
    QCOMPARE(out.channelInfo[0].strName, dev.channelInfo[0].strName);
    QCOMPARE(out.alarmInInfo[0].strName, dev.alarmInInfo[0].strName);
}

void tst_QDeviceManagerFile::emptyMissingAndDamagedFiles()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("edges"));
    QDeviceManager reg;
    QDevInfo dev;
    // A device is added before each of the three loads, so an empty list afterwards shows that the
    // load dropped the old content even when it failed.
    reg.AddDevice(dev);
    writeFile(dir + QStringLiteral("/empty.xml"), QByteArray());
    QCOMPARE(reg.LoadDeviceInfoFromXML(dir + QStringLiteral("/empty.xml")), 0);
    QVector<QDevInfo> devs;
    reg.GetAllDeviceWithoutSort(devs);
    QVERIFY(devs.isEmpty());

    reg.AddDevice(dev);
    // A missing file gives -1 while an empty one gives 0; both leave the list empty.
    QCOMPARE(reg.LoadDeviceInfoFromXML(dir + QStringLiteral("/missing.xml")), -1);
    reg.GetAllDeviceWithoutSort(devs);
    QVERIFY(devs.isEmpty());

    // Cutting three characters leaves the closing tag of the root unfinished. The device before it
    // is complete, yet it is not loaded either.
    writeFile(dir + QStringLiteral("/bad.xml"), wrap("<Device id=\"1001\" title=\"x\"/>").chopped(3));
    reg.AddDevice(dev);
    QCOMPARE(reg.LoadDeviceInfoFromXML(dir + QStringLiteral("/bad.xml")), -1);
    reg.GetAllDeviceWithoutSort(devs);
    QVERIFY(devs.isEmpty());
    QDevInfo fresh;
    QCOMPARE(reg.AddDevice(fresh), 0);
    QCOMPARE(fresh.nDevId, 1001u); // the pool was filled again

    // LoadDeviceInfoFromXML, unlike ReadDeviceInfo, does not remember its path, so a write without
    // a path has nowhere to go.
    QCOMPARE(reg.WriteDeviceInfoToXML(QString()), int(QDeviceManager::WriteNoPath));
}

void tst_QDeviceManagerFile::damagedFileIsKeptAside()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("damaged"));
    const QString path = dir + QStringLiteral("/Device.xml");
    // The text stops inside the second device, so the file cannot be parsed as a whole.
    const QByteArray damaged = wrap("<Device id=\"1001\" title=\"Precious\"/><Device id=\"10");
    writeFile(path, damaged);

    // Kept aside by the read; an empty list does not replace it.
    QDeviceManager reg;
    QCOMPARE(reg.ReadDeviceInfo(path), -1);
    QCOMPARE(TestSupport::damagedCopies(path).size(), 1);
    QCOMPARE(readFile(TestSupport::damagedCopies(path).value(0)), damaged);
    // An empty path means the one ReadDeviceInfo remembered. The write reports success although it
    // leaves the damaged file in place, because the list is empty after a failed read.
    QCOMPARE(reg.WriteDeviceInfoToXML(QString()), 0);
    QCOMPARE(readFile(path), damaged);

    // A device added is written over it, without a second copy.
    QDevInfo dev;
    reg.AddDevice(dev);
    QCOMPARE(reg.WriteDeviceInfoToXML(QString()), 0);
    tinyxml2::XMLDocument doc;
    QCOMPARE(doc.LoadFile(QFile::encodeName(path).constData()), tinyxml2::XML_SUCCESS);
    QCOMPARE(readFile(TestSupport::damagedCopies(path).value(0)), damaged);
    // Two files are the list and its one copy; a second copy or a leftover temporary file would
    // make it three.
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 2);

    // The list written is whole: emptied and written again, it replaces the file.
    reg.DelDevice(dev.nDevId);
    QCOMPARE(reg.WriteDeviceInfoToXML(QString()), 0);
    QCOMPARE(doc.LoadFile(QFile::encodeName(path).constData()), tinyxml2::XML_SUCCESS);
    // After one successful write the guard for damaged files no longer applies, so an empty list
    // may now replace the content.
    QVERIFY(!doc.RootElement()->FirstChildElement("Device"));
}

void tst_QDeviceManagerFile::failedWriteKeepsOldFile()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("readonly"));
    const QString path = dir + QStringLiteral("/Device.xml");
    QDeviceManager reg;
    reg.Clear();
    QDevInfo dev = device(1001, QStringLiteral("Kept"), "DVR", 2);
    reg.AddDevice(dev);
    QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);
    const QByteArray before = readFile(path);

    // Id 0 asks AddDevice for a free id. The extra device makes the list differ from the file, so
    // an unwanted write would change the bytes compared below.
    QDevInfo other = device(0, QStringLiteral("New"), "DVR", 4);
    reg.AddDevice(other);
    {
        // The inner scope limits how long the folder is read-only; it ends before the file is
        // examined.
        ReadOnlyFolder readOnly(dir);
        QCOMPARE(reg.WriteDeviceInfoToXML(path), int(QDeviceManager::WriteFailed));
    }
    QCOMPARE(readFile(path), before);
    // The failed write must not leave a temporary file beside the old list.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("Device.xml")});
}

// A path that starts with the application folder is taken relative to the current folder, both for
// reading and for writing. The two folders have to differ for this to show, so the test moves to a
// scratch folder.
void tst_QDeviceManagerFile::pathsRelativeToAppDir()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("cwd"));
    // The current folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    const QString saved = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir));
    writeFile(dir + QStringLiteral("/Device.xml"), wrap("<Device id=\"1007\" title=\"here\"/>"));

    const QString appDir = Singleton<QSystemInfo>::instance()->strAppDir;
    QVERIFY(!appDir.isEmpty());
    QDeviceManager reg;
    QCOMPARE(reg.ReadDeviceInfo(appDir + QStringLiteral("/Device.xml")), 0); // read as ./Device.xml
    QDevInfo out;
    reg.GetDevice(1007, out);
    QCOMPARE(out.strTitle, QStringLiteral("here"));

    out.strTitle = QStringLiteral("changed");
    reg.UpdateDevice(1007, out);
    // The path remembered by ReadDeviceInfo leads to the current folder too, so the change goes
    // back into the file it was read from.
    QCOMPARE(reg.WriteDeviceInfoToXML(QString()), 0);
    QVERIFY(readFile(dir + QStringLiteral("/Device.xml")).contains("changed"));
    QCOMPARE(reg.WriteDeviceInfoToXML(appDir + QStringLiteral("/Other.xml")), 0);
    QVERIFY(QFile::exists(dir + QStringLiteral("/Other.xml")));
    // Checks the application folder as well, since a file written to both places would pass the
    // line before.
    QVERIFY(!QFile::exists(appDir + QStringLiteral("/Other.xml")));
    QDir::setCurrent(saved);
}

// Ties the sample list in the application folder to what the code expects: three devices on ports
// 37777 to 37779, each with a user, a password and at least one channel. Its channel ids must
// equal the ones ChannelId computes, so editing the sample means keeping to that numbering.
void tst_QDeviceManagerFile::sampleFileLoads()
{
    QDeviceManager reg;
    QCOMPARE(reg.LoadDeviceInfoFromXML(TestSupport::appDir() + QStringLiteral("/Device.xml")), 0);
    QVector<QDevInfo> devs;
    reg.GetAllDeviceWithoutSort(devs);
    QCOMPARE(devs.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(QByteArray(devs[i].szIp), QByteArray("127.0.0.1"));
        QCOMPARE(int(devs[i].nPort), 37777 + i);
        QVERIFY(devs[i].szUser[0] && devs[i].szPassword[0]);
        QVERIFY(devs[i].nChannelNum > 0);
        for (int k = 0; k < devs[i].nChannelNum; ++k)
            QCOMPARE(devs[i].channelInfo[k].nChannelId, QDevInfo::ChannelId(devs[i].nDevId, k));
    }
}

// A copy is expected when reading lost something: a repeated id, a device with a port above 65535,
// a channel past its count, or the content under an unknown root. Having more devices than the
// limit loses nothing, so no copy is made.
void tst_QDeviceManagerFile::partlyReadFileIsKeptAsideBeforeItIsWritten_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("written"); // the titles written back, in id order
    QTest::addColumn<bool>("keptAside");
    const QByteArray three = "<Device id=\"1001\" title=\"a\"/><Device id=\"1002\" title=\"b\"/>"
                             "<Device id=\"1003\" title=\"c\"/>";
    QTest::newRow("whole") << wrap("<Device id=\"1001\" title=\"a\"/>") << QStringList{"a"} << false;
    QTest::newRow("more devices than the limit") << wrap(three) << QStringList{"a", "b", "c"} << false;
    QTest::newRow("a repeated id") << wrap("<Device id=\"1001\" title=\"a\"/><Device id=\"1001\" title=\"b\"/>")
                                   << QStringList{"a"} << true;
    QTest::newRow("a wrong root element") << QByteArray("<Devices>" + three + "</Devices>") << QStringList{} << true;
    QTest::newRow("a port out of range")
        << wrap("<Device id=\"1001\" title=\"a\" port=\"70000\"/><Device id=\"1002\" title=\"b\"/>")
        << QStringList{"b"} << true;
    QTest::newRow("a channel past its count")
        << wrap("<Device id=\"1001\" title=\"a\" channel=\"1\"><Channel num=\"1\"/><Channel num=\"2\"/></Device>")
        << QStringList{"a"} << true;
}

void tst_QDeviceManagerFile::partlyReadFileIsKeptAsideBeforeItIsWritten()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, written);
    QFETCH(bool, keptAside);
    const QString path = TestSupport::freshScratchDir(QStringLiteral("inpart")) + QStringLiteral("/Device.xml");
    writeFile(path, file);
    {
        QDeviceManager reg;
        // Must come before the read, so that the row with three devices is loaded under a limit of
        // 2.
        reg.SetDeviceMaxCount(2);
        QCOMPARE(reg.ReadDeviceInfo(path), 0);
        QDevInfo extra;
        QCOMPARE(reg.AddDevice(extra), written.size() >= 2 ? -1 : 0); // only adding past the limit is refused
        // Takes the extra device out again, so that what is written are the devices from the file
        // alone.
        if (written.size() < 2)
            reg.DelDevice(extra.nDevId);
        QCOMPARE(reg.WriteDeviceInfoToXML(QString()), 0);
        QCOMPARE(reg.WriteDeviceInfoToXML(QString()), 0); // a second save keeps nothing more
    }
    // The copies are listed before the second manager reads the path, so they stem from the first
    // one's read and its two writes.
    const QStringList copies = TestSupport::damagedCopies(path);
    QCOMPARE(copies.size(), keptAside ? 1 : 0);
    // The copy must equal the original byte for byte, including the parts the reader could not
    // use.
    if (keptAside)
        QCOMPARE(readFile(copies[0]), file);

    QDeviceManager again;
    QCOMPARE(again.ReadDeviceInfo(path), 0);
    QVector<QDevInfo> devs;
    again.GetAllDeviceWithoutSort(devs);
    QStringList titles;
    for (const QDevInfo& dev : devs)
        titles << dev.strTitle;
    // Reading the result back shows what survived, for example just "b" when the first device had
    // port 70000.
    QCOMPARE(titles, written);
}

// When the key is missing, the password loads as empty, but the sealed text is remembered and
// written back unchanged. Otherwise one save without the key would destroy the password for good,
// even if the key came back later.
void tst_QDeviceManagerFile::sealedPasswordOfALostKeyIsWrittenBackAsRead()
{
    const QString keyPath = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("ZorvClient/password.key"));
    const QString path = TestSupport::freshScratchDir(QStringLiteral("lostkey")) + QStringLiteral("/Device.xml");
    {
        QDeviceManager reg;
        QDevInfo a = device(1001, QStringLiteral("A"), "DVR");
        std::strcpy(a.szPassword, "Zq7#pw!x");
        reg.AddDevice(a);
        QCOMPARE(reg.WriteDeviceInfoToXML(path), 0);
    }
    // Splitting at the quotes makes markup and attribute values alternate, so the piece after "
    // password=" is the sealed value. With a single device in the file, the first match is the
    // right one.
    const QByteArray sealed = readFile(path).split('"').value(readFile(path).split('"').indexOf(" password=") + 1);
    // QFile::rename does not overwrite, so a file left by an earlier run must go first.
    QFile::remove(keyPath + QStringLiteral(".away"));
    QVERIFY(QFile::rename(keyPath, keyPath + QStringLiteral(".away")));
    {
        QDeviceManager reg;
        QCOMPARE(reg.ReadDeviceInfo(path), 0);
        QDevInfo out;
        reg.GetDevice(1001, out);
        // The device itself is loaded, and the read counts as successful even though the password
        // cannot be recovered.
        QCOMPARE(QByteArray(out.szPassword), QByteArray());
        QCOMPARE(reg.WriteDeviceInfoToXML(QString()), 0);
    }
    QVERIFY(readFile(path).contains("password=\"" + sealed + "\""));

    // The old key can take its name back only if that name is free. Restoring it also matters to
    // other tests that use the same key file.
    QFile::remove(keyPath); // a key made meanwhile, if any
    QVERIFY(QFile::rename(keyPath + QStringLiteral(".away"), keyPath));
    QDeviceManager restored;
    QCOMPARE(restored.ReadDeviceInfo(path), 0);
    QDevInfo out;
    restored.GetDevice(1001, out);
    // With the original key in place the password is readable again, which proves that the saved
    // text was still the original seal.
    QCOMPARE(QByteArray(out.szPassword), QByteArray("Zq7#pw!x"));
}

QTEST_GUILESS_MAIN(tst_QDeviceManagerFile)
#include "tst_QDeviceManagerFile.moc"
