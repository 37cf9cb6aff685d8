/*
 * Composes the Device.xml and settings text in memory and puts it into a bench's own application
 * folder. Everything goes to disk through WriteFile, and its bool carries a failure up through
 * PrepareAppDir to the caller. Device ids follow the position in the list, so a bench can address
 * a device as firstId plus its index.
 */
#include "BenchAppDir.h"

#include <QFile>
#include <QRegularExpression>

QByteArray DeviceXml(const QVector<BenchDevice>& devices, int firstId)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Organization grade=\"1\">\n";
    for (int i = 0; i < devices.size(); ++i) {
        const int id = firstId + i;
        const BenchDevice& device = devices[i];
        xml += QStringLiteral("  <Device id=\"%1\" title=\"Device %1\" desc=\"\" ip=\"127.0.0.1\" port=\"%2\" "
                              "manufacturer=\"\" type=\"DVR\" model=\"\" user=\"admin\" password=\"admin\" "
                              "logintype=\"0\" cardsn=\"\" channel=\"%3\" alarm=\"0\" AlarmOutputChnlCnt=\"0\">\n")
                   .arg(id)
                   .arg(device.port)
                   .arg(device.channels)
                   .toUtf8();
        // Channel numbers count from 1, ids from 0: device 1001 has channels 10010000, 10010001
        // and so on. The product is taken in 64 bits because an int would overflow from id 214749
        // on.
        for (int k = 0; k < device.channels; ++k)
            xml += QStringLiteral("    <Channel num=\"%1\" id=\"%2\" title=\"Camera %1\" camera=\"0\"/>\n")
                       .arg(k + 1)
                       .arg(qint64(id) * 10000 + k)
                       .toUtf8();
        xml += "  </Device>\n";
    }
    return xml + "</Organization>\n";
}

QVector<BenchDevice> SameDevices(int count, int port, int channels)
{
    return QVector<BenchDevice>(count, BenchDevice{port, channels});
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // A short write counts as a failure, as does a file that cannot be opened; the folder must
    // exist already.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

bool PrepareAppDir(const QString& dir, const QString& buildAppDir, int maxDevices)
{
    QFile config(buildAppDir + "/Zorv_Config.ini");
    if (!config.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(config.readAll());
    // (?m) lets ^ and $ match at each line instead of just at the ends of the text. Without such a
    // line the text stays as it was.
    text.replace(QRegularExpression(QStringLiteral("(?m)^DevMaxCount=.*$")),
                 QStringLiteral("DevMaxCount=%1").arg(maxDevices));
    // QFile::link fails on a name that exists, so a Skin already there is kept and a second call
    // can succeed.
    return WriteFile(dir + "/Zorv_Config.ini", text.toUtf8())
        && (QFile::exists(dir + "/Skin") || QFile::link(buildAppDir + "/Skin", dir + "/Skin"));
}

const char* Verdict(bool met)
{
    return met ? "met" : "NOT MET";
}
