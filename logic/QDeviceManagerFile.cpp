// QDeviceManager: reading and writing the device list file.

#include "QDeviceManager.h"

#include "QPasswordCipher.h"
#include "QSecretKeyFile.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "Utf8Field.h"
#include "XmlAtomicFile.h"
#include "XmlNumber.h"

#include <QFile>

#include <sodium.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

constexpr int kPlainPasswordBytes = QDevInfo::PasswordSize - 1;

// Plain decimal conversion (leading blanks and one sign, digits up to the first other
// character, 0 without digits), wide enough for any count or number of the file.
qint64 decimalValue(const char* text)
{
    return static_cast<qint64>(XmlNumber::leading(text));
}

// The 0-based number of a child element from its num attribute; -1 when it names none.
qint64 childNumber(const XMLElement* element, bool absentIsFirst)
{
    const char* num = element->Attribute("num");
    if (!num)
        return absentIsFirst ? 0 : -1;
    const qint64 value = decimalValue(num);
    return value >= 1 ? value - 1 : -1;
}

int clampedCount(const XMLElement* element, const char* name, int maximum)
{
    return int(std::clamp<qint64>(decimalValue(element->Attribute(name)), 0, maximum));
}

QString utf8Attribute(const XMLElement* element, const char* name)
{
    return QString::fromUtf8(element->Attribute(name));
}

// Walks the children called name in document order and hands each one whose number lies below
// count to apply, until count of them were accepted; the others are skipped and do not count.
template <typename Apply>
void readChildren(const XMLElement* device, const char* name, int count, bool absentIsFirst, Apply apply)
{
    int accepted = 0;
    for (const XMLElement* e = device && count > 0 ? device->FirstChildElement(name) : nullptr;
         e && accepted < count; e = e->NextSiblingElement(name)) {
        const qint64 number = childNumber(e, absentIsFirst);
        if (number < 0 || number >= count)
            continue;
        apply(int(number), e);
        ++accepted;
    }
}

// Appends a child numbered k + 1 with its id and title.
XMLElement* addChild(XMLElement* device, const char* name, int k, quint32 id, const QString& title)
{
    XMLElement* child = device->InsertNewChildElement(name);
    child->SetAttribute("num", k + 1);
    child->SetAttribute("id", unsigned(id));
    child->SetAttribute("title", title.toUtf8().constData());
    return child;
}

// A child's id and title, each when present.
void readIdAndName(const XMLElement* e, quint32& id, QString& name)
{
    if (const char* text = e->Attribute("id"))
        id = XmlNumber::read<quint32>(text);
    if (e->Attribute("title"))
        name = utf8Attribute(e, "title");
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
        std::unique_lock lock(m_rwLock);
        m_devInfoMap[dev.nDevId] = dev;
        ++m_nDevCount;
    }
    for (QDevInfo& dev : devices)
        sodium_memzero(dev.szPassword, sizeof dev.szPassword);
    return 0;
}

void QDeviceManager::ReadDeviceElement(const XMLElement* device, QDevInfo& dev, PasswordKey& key)
{
    dev.nDevId = XmlNumber::read<quint32>(device->Attribute("id")); // absent: 0, given a free id
    dev.strTitle = utf8Attribute(device, "title");
    dev.strDesc = utf8Attribute(device, "desc");
    dev.strManufacturer = utf8Attribute(device, "manufacturer");
    dev.strModel = utf8Attribute(device, "model");
    Utf8Field::copy(dev.szIp, device->Attribute("ip"));
    Utf8Field::copy(dev.szDevType, device->Attribute("type"));
    Utf8Field::copy(dev.szCardSn, device->Attribute("cardsn"));
    Utf8Field::copy(dev.szUser, device->Attribute("user"));

    const QByteArray stored(device->Attribute("password"));
    if (stored.size() > kPlainPasswordBytes && QPasswordCipher::IsProtectedForm(stored)) {
        QByteArray plain;
        const QByteArray* k = key.get();
        if (k && QPasswordCipher::Unprotect(*k, stored, associatedData(dev.nDevId), plain) == QPasswordCipher::Ok)
            Utf8Field::copy(dev.szPassword, plain.constData());
        else
            qWarning("Device list: the password of device %u cannot be restored; it is left empty", dev.nDevId);
        sodium_memzero(plain.data(), size_t(plain.size()));
    } else {
        Utf8Field::copy(dev.szPassword, stored.constData());
    }

    if (const char* port = device->Attribute("port"))
        dev.nPort = XmlNumber::read<quint16>(port);
    dev.nLoginType = XmlNumber::read<qint32>(device->Attribute("logintype"));

    dev.nChannelNum = clampedCount(device, "channel", QDevInfo::MaxChannels);
    readChildren(device, "Channel", dev.nChannelNum, true, [&](int k, const XMLElement* e) {
        readIdAndName(e, dev.channelInfo[k].nChannelId, dev.channelInfo[k].strName);
    });
    dev.nAlarmInNum = clampedCount(device, "alarm", QDevInfo::MaxAlarmInputs);
    readChildren(device, "Alarm", dev.nAlarmInNum, true, [&](int k, const XMLElement* e) {
        readIdAndName(e, dev.alarmInInfo[k].nAlarmChnId, dev.alarmInInfo[k].strName);
    });
    ReadDevAlarmOutputChnlInfo(device, dev);
}

int QDeviceManager::ReadDevAlarmOutputChnlInfo(const XMLElement* device, QDevInfo& dev)
{
    dev.nAlarmOutNum = device ? clampedCount(device, "AlarmOutputChnlCnt", QDevInfo::MaxAlarmOutputs) : 0;
    readChildren(device, "AlarmOutputChnl", dev.nAlarmOutNum, false, [&](int k, const XMLElement* e) {
        readIdAndName(e, dev.alarmOutInfo[k].nAlarmChnId, dev.alarmOutInfo[k].strName);
        dev.alarmOutInfo[k].byState = 0;
    });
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
    std::unique_lock lock(m_rwLock);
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
            for (int k = 0; k < dev.nChannelNum; ++k)
                addChild(e, "Channel", k, dev.channelInfo[k].nChannelId, dev.channelInfo[k].strName)
                    ->SetAttribute("camera", camera ? "10" : "0");
        }
        e->SetAttribute("alarm", dev.nAlarmInNum);
        if (dev.nAlarmInNum >= 1 && dev.nAlarmInNum <= QDevInfo::MaxAlarmInputs) {
            for (int k = 0; k < dev.nAlarmInNum; ++k)
                addChild(e, "Alarm", k, dev.alarmInInfo[k].nAlarmChnId, dev.alarmInInfo[k].strName);
        }
        e->SetAttribute("AlarmOutputChnlCnt", dev.nAlarmOutNum);
        if (dev.nAlarmOutNum >= 1 && dev.nAlarmOutNum <= QDevInfo::MaxAlarmOutputs) {
            for (int k = 0; k < dev.nAlarmOutNum; ++k)
                addChild(e, "AlarmOutputChnl", k, dev.alarmOutInfo[k].nAlarmChnId, dev.alarmOutInfo[k].strName);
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
    if (!XmlAtomicFile::save(doc, QFile::encodeName(target).constData())) {
        qWarning("Device list %s cannot be written; the file there is unchanged", qPrintable(target));
        return WriteFailed;
    }
    return WriteOk;
}
