// Feeds arbitrary bytes to the device list loader, writes what it loaded and loads that again:
// the second load must give the same devices (a list past the device limit loads whole), and every
// count must stay within its table. Each process writes in a folder of its own under TMPDIR, so
// parallel runs (-jobs, -workers) never share the file.

#include "QDeviceManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkBounds(const QVector<QDevInfo>& devs)
{
    for (const QDevInfo& d : devs) {
        check(d.nDevId != 0);
        check(d.nChannelNum >= 0 && d.nChannelNum <= QDevInfo::MaxChannels);
        check(d.nAlarmInNum >= 0 && d.nAlarmInNum <= QDevInfo::MaxAlarmInputs);
        check(d.nAlarmOutNum >= 0 && d.nAlarmOutNum <= QDevInfo::MaxAlarmOutputs);
        check(d.szIp[QDevInfo::IpSize - 1] == 0 && d.szUser[QDevInfo::UserSize - 1] == 0);
        check(d.szPassword[QDevInfo::PasswordSize - 1] == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_DeviceXml";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The loader warns about every damaged input; the fuzzer's speed goes to the inputs instead.
    static const QtMessageHandler silenced = qInstallMessageHandler(dropMessages);
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("Device.xml"));
    Q_UNUSED(silenced);
    check(folder.isValid());

    QDeviceManager reg;
    reg.SetDeviceMaxCount(8);
    const int rc = reg.LoadDeviceInfoFromText(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    QVector<QDevInfo> first;
    reg.GetAllDeviceWithoutSort(first);
    check(rc == 0 || first.isEmpty());
    checkBounds(first);
    if (first.isEmpty())
        return 0;

    QFile::remove(path);
    check(reg.WriteDeviceInfoToXML(path) == 0);
    QDeviceManager again;
    again.SetDeviceMaxCount(8);
    check(again.LoadDeviceInfoFromXML(path) == 0);
    QVector<QDevInfo> second;
    again.GetAllDeviceWithoutSort(second);
    check(second.size() == first.size());
    for (int i = 0; i < first.size(); ++i) {
        const QDevInfo& a = first[i];
        const QDevInfo& b = second[i];
        // The parser turns a carriage return into a line feed; nothing else may change.
        check(a.nDevId == b.nDevId && a.nPort == b.nPort);
        check(QString(a.strTitle).replace(QLatin1Char('\r'), QLatin1Char('\n')) ==
              QString(b.strTitle).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        check(QByteArray(a.szIp).replace('\r', '\n') == QByteArray(b.szIp).replace('\r', '\n'));
        check(qstrcmp(a.szPassword, b.szPassword) == 0);
        check(a.nChannelNum == b.nChannelNum && a.nAlarmOutNum == b.nAlarmOutNum);
    }
    return 0;
}
