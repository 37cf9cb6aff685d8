// QDeviceManager: reading and writing the device list file.

#include "QDeviceManager.h"

#include "QAtomicFileWriter.h"
#include "QPasswordCipher.h"
#include "QSecretKeyFile.h"
#include "QSystemInfo.h"
#include "Singleton.h"

#include <QFile>
#include <QLoggingCategory>

#include <sodium.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <vector>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

constexpr int kPlainPasswordBytes = QDevInfo::PasswordSize - 1;
const char kDamagedSuffix[] = ".damaged";

// Plain decimal conversion: leading blanks and one sign, digits up to the first other
// character, 0 without digits. Saturates instead of overflowing.
long long decimalValue(const char* text)
{
    if (!text)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value < LLONG_MAX / 10)
            value = value * 10 + (*text - '0');
        else
            value = LLONG_MAX;
    }
    return negative ? -value : value;
}

int clampedCount(const XMLElement* element, const char* name, int maximum)
{
    return int(std::clamp<long long>(decimalValue(element->Attribute(name)), 0, maximum));
}

QString utf8Attribute(const XMLElement* element, const char* name)
{
    return QString::fromUtf8(element->Attribute(name));
}

// Replaces the application directory followed by "/" with "./".
QString relativeToAppDir(const QString& path)
{
    const QString appDir = Singleton<QSystemInfo>::instance()->strAppDir;
    if (appDir.isEmpty())
        return path;
    QString result = path;
    result.replace(appDir + QLatin1Char('/'), QStringLiteral("./"));
    return result;
}

QByteArray associatedData(quint32 devId)
{
    return QByteArray::number(devId);
}

// Moves a file that is not well-formed XML aside before it is replaced, so that the device
// list it held can still be recovered by hand. False when it exists, is damaged and stays.
bool keepDamagedFileAside(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = file.readAll();
    file.close();
    if (text.isEmpty())
        return true;
    XMLDocument doc;
    if (doc.Parse(text.constData(), size_t(text.size())) == tinyxml2::XML_SUCCESS)
        return true;
    if (QAtomicFileWriter::KeepAside(path, QLatin1String(kDamagedSuffix)) != QAtomicFileWriter::Ok) {
        qWarning("Device list %s is damaged and cannot be moved aside; it is left as it is",
                 qPrintable(path));
        return false;
    }
    qWarning("Device list %s was damaged; kept as %s%s", qPrintable(path), qPrintable(path), kDamagedSuffix);
    return true;
}

} // namespace

// The password key, read from its file on first need and wiped when done.
class QDeviceManager::PasswordKey
{
public:
    explicit PasswordKey(bool create)
        : m_create(create)
    {
    }
    ~PasswordKey()
    {
        if (!m_key.isEmpty())
            sodium_memzero(m_key.data(), size_t(m_key.size()));
    }
    const QByteArray* get()
    {
        if (!m_tried) {
            m_tried = true;
            QSecretKeyFile file;
            const int rc = m_create ? file.LoadOrCreate(m_key) : file.Load(m_key);
            if (rc != QSecretKeyFile::Ok)
                qWarning("Password key %s is not available (%d)", qPrintable(file.Path()), rc);
        }
        return m_key.isEmpty() ? nullptr : &m_key;
    }

private:
    bool m_create;
    bool m_tried = false;
    QByteArray m_key;
};

int QDeviceManager::ReadDeviceInfo(const QString& path)
{
    m_strFilePath = relativeToAppDir(path);
    return LoadDeviceInfoFromXML(m_strFilePath);
}

int QDeviceManager::LoadDeviceInfoFromXML(const QString& path)
{
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Device list %s cannot be opened: %s", qPrintable(path), qPrintable(file.errorString()));
        return -1;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qWarning("Device list %s cannot be read: %s", qPrintable(path), qPrintable(file.errorString()));
        return -1;
    }
    const int rc = LoadDeviceInfoFromText(text);
    if (rc != 0)
        qWarning("Device list %s is not well-formed XML; no device loaded", qPrintable(path));
    return rc;
}

int QDeviceManager::LoadDeviceInfoFromText(const QByteArray& text)
{
    Clear();
    if (text.isEmpty())
        return 0;
    XMLDocument doc;
    if (doc.Parse(text.constData(), size_t(text.size())) != tinyxml2::XML_SUCCESS) {
        qWarning("Device list: %s", doc.ErrorStr());
        return -1;
    }

    // Read the devices up to the maximum; ids without a record in the file are handed out only
    // after every id the file names has left the pool.
    std::vector<QDevInfo> devices;
    PasswordKey key(false);
    for (const XMLElement* org = doc.FirstChildElement("Organization"); org;
         org = org->NextSiblingElement("Organization")) {
        for (const XMLElement* device = org->FirstChildElement("Device"); device;
             device = device->NextSiblingElement("Device")) {
            if (devices.size() >= m_nMaxCount)
                break;
            devices.emplace_back();
            ReadDeviceElement(device, devices.back(), key);
        }
    }
    for (const QDevInfo& dev : devices) {
        if (dev.nDevId != 0)
            RemoveSpicialDevId(dev.nDevId);
    }
    for (QDevInfo& dev : devices) {
        if (dev.nDevId == 0 && (dev.nDevId = GetaFreeDeviceID()) == 0) {
            qWarning("Device list: no free id for device \"%s\"; it is left out", qPrintable(dev.strTitle));
            continue;
        }
        QWriteLocker lock(&m_rwLock);
        m_devInfoMap[dev.nDevId] = dev;
        ++m_nDevCount;
    }
    for (QDevInfo& dev : devices)
        sodium_memzero(dev.szPassword, sizeof dev.szPassword);
    return 0;
}

void QDeviceManager::ReadDeviceElement(const XMLElement* device, QDevInfo& dev, PasswordKey& key)
{
    if (const char* id = device->Attribute("id")) {
        const long long value = decimalValue(id);
        dev.nDevId = value > 0 && value <= UINT_MAX ? quint32(value) : 0;
    }
    dev.strTitle = utf8Attribute(device, "title");
    dev.strDesc = utf8Attribute(device, "desc");
    dev.strManufacturer = utf8Attribute(device, "manufacturer");
    dev.strModel = utf8Attribute(device, "model");
    QDevInfo::CopyToField(dev.szIp, QDevInfo::IpSize, device->Attribute("ip"));
    QDevInfo::CopyToField(dev.szDevType, QDevInfo::DevTypeSize, device->Attribute("type"));
    QDevInfo::CopyToField(dev.szCardSn, QDevInfo::CardSnSize, device->Attribute("cardsn"));
    QDevInfo::CopyToField(dev.szUser, QDevInfo::UserSize, device->Attribute("user"));

    const QByteArray stored(device->Attribute("password"));
    if (stored.size() > kPlainPasswordBytes && QPasswordCipher::IsProtectedForm(stored)) {
        QByteArray plain;
        const QByteArray* k = key.get();
        if (k && QPasswordCipher::Unprotect(*k, stored, associatedData(dev.nDevId), plain) == QPasswordCipher::Ok)
            QDevInfo::CopyToField(dev.szPassword, QDevInfo::PasswordSize, plain.constData());
        else
            qWarning("Device list: the password of device %u cannot be restored; it is left empty", dev.nDevId);
        sodium_memzero(plain.data(), size_t(plain.size()));
    } else {
        QDevInfo::CopyToField(dev.szPassword, QDevInfo::PasswordSize, stored.constData());
    }

    if (const char* port = device->Attribute("port"))
        dev.nPort = quint16(decimalValue(port) & 0xFFFF);
    dev.nLoginType = int(std::clamp<long long>(decimalValue(device->Attribute("logintype")), INT_MIN, INT_MAX));

    dev.nChannelNum = clampedCount(device, "channel", QDevInfo::MaxChannels);
    int accepted = 0;
    for (const XMLElement* e = device->FirstChildElement("Channel"); e && accepted < dev.nChannelNum;
         e = e->NextSiblingElement("Channel")) {
        const long long number = e->Attribute("num") ? decimalValue(e->Attribute("num")) - 1 : 0;
        if (number < 0 || number >= dev.nChannelNum)
            continue;
        QDevChannelInfo& channel = dev.channelInfo[number];
        if (const char* id = e->Attribute("id"))
            channel.nChannelId = quint32(decimalValue(id));
        if (e->Attribute("title"))
            channel.strName = utf8Attribute(e, "title");
        ++accepted;
    }

    dev.nAlarmInNum = clampedCount(device, "alarm", QDevInfo::MaxAlarmInputs);
    accepted = 0;
    for (const XMLElement* e = device->FirstChildElement("Alarm"); e && accepted < dev.nAlarmInNum;
         e = e->NextSiblingElement("Alarm")) {
        const long long number = e->Attribute("num") ? decimalValue(e->Attribute("num")) - 1 : 0;
        if (number < 0 || number >= dev.nAlarmInNum)
            continue;
        QDevAlarmChannelInfo& input = dev.alarmInInfo[number];
        if (const char* id = e->Attribute("id"))
            input.nAlarmChnId = quint32(decimalValue(id));
        if (e->Attribute("title"))
            input.strName = utf8Attribute(e, "title");
        ++accepted;
    }

    ReadDevAlarmOutputChnlInfo(device, dev);
}

int QDeviceManager::ReadDevAlarmOutputChnlInfo(const XMLElement* device, QDevInfo& dev)
{
    dev.nAlarmOutNum = device ? clampedCount(device, "AlarmOutputChnlCnt", QDevInfo::MaxAlarmOutputs) : 0;
    int accepted = 0;
    for (const XMLElement* e = device && dev.nAlarmOutNum ? device->FirstChildElement("AlarmOutputChnl") : nullptr;
         e && accepted < dev.nAlarmOutNum; e = e->NextSiblingElement("AlarmOutputChnl")) {
        if (!e->Attribute("num"))
            continue;
        const long long number = decimalValue(e->Attribute("num")) - 1;
        if (number < 0 || number >= dev.nAlarmOutNum)
            continue;
        QDevAlarmChannelInfo& output = dev.alarmOutInfo[number];
        if (const char* id = e->Attribute("id"))
            output.nAlarmChnId = quint32(decimalValue(id));
        if (e->Attribute("title"))
            output.strName = utf8Attribute(e, "title");
        output.byState = 0;
        ++accepted;
    }
    return 0;
}

int QDeviceManager::BuildDocument(XMLDocument& doc)
{
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\""));
    XMLElement* org = doc.NewElement("Organization");
    org->SetAttribute("grade", 1);
    doc.InsertEndChild(org);

    const QVector<QString>& noLiveTypes = Singleton<QSystemInfo>::instance()->specialSetting.vecDonotRealMonitorDevType;
    PasswordKey key(true);
    QWriteLocker lock(&m_rwLock);
    for (const auto& entry : m_devInfoMap) {
        const QDevInfo& dev = entry.second;
        if (dev.nDevId == 0)
            continue;
        XMLElement* e = org->InsertNewChildElement("Device");
        e->SetAttribute("id", unsigned(dev.nDevId));
        e->SetAttribute("title", dev.strTitle.toUtf8().constData());
        e->SetAttribute("desc", dev.strDesc.toUtf8().constData());
        e->SetAttribute("ip", dev.szIp);
        e->SetAttribute("port", int(dev.nPort));
        e->SetAttribute("manufacturer", dev.strManufacturer.toUtf8().constData());
        e->SetAttribute("type", dev.szDevType);
        e->SetAttribute("model", dev.strModel.toUtf8().constData());
        e->SetAttribute("user", dev.szUser);

        QByteArray plain(dev.szPassword, int(strnlen(dev.szPassword, kPlainPasswordBytes)));
        QByteArray sealed;
        int sealedRc = QPasswordCipher::Ok;
        if (!plain.isEmpty()) {
            const QByteArray* k = key.get();
            sealedRc = k ? QPasswordCipher::Protect(*k, plain, associatedData(dev.nDevId), sealed)
                         : QPasswordCipher::BadKey;
            sodium_memzero(plain.data(), size_t(plain.size()));
        }
        if (sealedRc != QPasswordCipher::Ok)
            return WriteNoKey;
        e->SetAttribute("password", sealed.constData());

        e->SetAttribute("logintype", dev.nLoginType);
        e->SetAttribute("cardsn", dev.szCardSn);

        if (noLiveTypes.contains(QString::fromUtf8(dev.szDevType))) {
            e->SetAttribute("channel", 0);
            e->SetAttribute("alarm", 0);
            e->SetAttribute("AlarmOutputChnlCnt", 0);
            continue;
        }

        e->SetAttribute("channel", dev.nChannelNum);
        if (dev.nChannelNum >= 1 && dev.nChannelNum <= QDevInfo::MaxChannels) {
            const bool camera = dev.nChannelNum == 1 &&
                (std::strcmp(dev.szDevType, "IPC") >= 0 || std::strcmp(dev.szDevType, "IPSD") >= 0);
            for (int k = 0; k < dev.nChannelNum; ++k) {
                XMLElement* c = e->InsertNewChildElement("Channel");
                c->SetAttribute("num", k + 1);
                c->SetAttribute("id", unsigned(dev.channelInfo[k].nChannelId));
                c->SetAttribute("title", dev.channelInfo[k].strName.toUtf8().constData());
                c->SetAttribute("camera", camera ? "10" : "0");
            }
        }
        e->SetAttribute("alarm", dev.nAlarmInNum);
        if (dev.nAlarmInNum >= 1 && dev.nAlarmInNum <= QDevInfo::MaxAlarmInputs) {
            for (int k = 0; k < dev.nAlarmInNum; ++k) {
                XMLElement* a = e->InsertNewChildElement("Alarm");
                a->SetAttribute("num", k + 1);
                a->SetAttribute("id", unsigned(dev.alarmInInfo[k].nAlarmChnId));
                a->SetAttribute("title", dev.alarmInInfo[k].strName.toUtf8().constData());
            }
        }
        e->SetAttribute("AlarmOutputChnlCnt", dev.nAlarmOutNum);
        if (dev.nAlarmOutNum >= 1 && dev.nAlarmOutNum <= QDevInfo::MaxAlarmOutputs) {
            for (int k = 0; k < dev.nAlarmOutNum; ++k) {
                XMLElement* o = e->InsertNewChildElement("AlarmOutputChnl");
                o->SetAttribute("num", k + 1);
                o->SetAttribute("id", unsigned(dev.alarmOutInfo[k].nAlarmChnId));
                o->SetAttribute("title", dev.alarmOutInfo[k].strName.toUtf8().constData());
            }
        }
    }
    return WriteOk;
}

int QDeviceManager::WriteDeviceInfoToXML(const QString& path)
{
    const QString target = path.isEmpty() ? m_strFilePath : relativeToAppDir(path);
    if (target.isEmpty())
        return WriteNoPath;

    XMLDocument doc;
    const int built = BuildDocument(doc);
    if (built != WriteOk) {
        qWarning("Device list %s not written: the passwords cannot be protected", qPrintable(target));
        return built;
    }
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    const QByteArray text(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);

    if (!keepDamagedFileAside(target))
        return WriteFailed;
    const int rc = QAtomicFileWriter::Write(target, text);
    if (rc != QAtomicFileWriter::Ok) {
        qWarning("Device list %s cannot be written (%d); the old file is unchanged", qPrintable(target), rc);
        return WriteFailed;
    }
    return WriteOk;
}
