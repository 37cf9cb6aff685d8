// QDeviceManager: reading and writing the device list file.

#include "QDeviceManager.h"

#include "QPasswordCipher.h"
#include "QSecretKeyFile.h"
#include "QSystemInfo.h"
#include "Singleton.h"
#include "Utf8Field.h"
#include "XmlAtomicFile.h"
#include "XmlDataFile.h"
#include "XmlNumber.h"

#include <QFile>

#include <sodium.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <vector>

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// The 8 bytes a plain password can have. ReadDeviceElement takes a stored value for a sealed one
// only when it is longer than this.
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
    // Channels and alarm inputs without a number count as the first; alarm outputs without one are
    // left out.
    if (!num)
        return absentIsFirst ? 0 : -1;
    // The file counts from 1: "3" gives 2, while "0", "-4" and a text without digits give -1.
    const qint64 value = decimalValue(num);
    return value >= 1 ? value - 1 : -1;
}

// A count attribute from 0 to maximum (absent: 0); false when it lies outside.
bool readCount(const XMLElement* element, const char* name, int maximum, qint32& count)
{
    qint32 value = 0;
    if (!XmlNumber::readInRange(element->Attribute(name), value) || value < 0 || value > maximum)
        return false;
    count = value;
    return true;
}

QString utf8Attribute(const XMLElement* element, const char* name)
{
    // A missing attribute is a null pointer, which fromUtf8 turns into an empty string.
    return QString::fromUtf8(element->Attribute(name));
}

// Walks the children called name in document order and hands each one whose number lies below
// count to apply, until count of them were accepted. False when a child was left out (a number
// outside the count, one more than the count) or apply refused one.
template <typename Apply>
bool readChildren(const XMLElement* device, const char* name, int count, bool absentIsFirst, Apply apply)
{
    int accepted = 0;
    bool whole = true;
    for (const XMLElement* e = device ? device->FirstChildElement(name) : nullptr; e; e = e->NextSiblingElement(name)) {
        const qint64 number = childNumber(e, absentIsFirst);
        // apply stands last so that it sees only numbers below count, which its callers use as
        // table indexes. With count 2 and children numbered 1, 5 and 2, the first and last are
        // applied, 5 is left out and the result is false. Fewer children than count is not an
        // error, and a repeated number overwrites the earlier entry.
        if (accepted >= count || number < 0 || number >= count || !apply(int(number), e)) {
            whole = false;
            continue;
        }
        ++accepted;
    }
    return whole;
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

// A child's id and title, each when present; false for an id outside 32 bits.
bool readIdAndName(const XMLElement* e, quint32& id, QString& name)
{
    // The id is read first, so a refused child leaves its name unchanged. An attribute that is
    // missing leaves the value in the record as it was.
    if (const char* text = e->Attribute("id")) {
        if (!XmlNumber::readInRange(text, id))
            return false;
    }
    if (e->Attribute("title"))
        name = utf8Attribute(e, "title");
    return true;
}

// Replaces the application directory followed by "/" with "./".
QString relativeToAppDir(const QString& path)
{
    const QString appDir = Singleton<QSystemInfo>::instance()->strAppDir;
    // With an empty directory the replacement below would turn each "/" of the path into "./".
    if (appDir.isEmpty())
        return path;
    QString result = path;
    // With the directory /a/b, /a/b/c/Device.xml becomes ./c/Device.xml. The short form is
    // resolved against the working directory, so that must be the application directory for it to
    // reach the same file.
    result.replace(appDir + QLatin1Char('/'), QStringLiteral("./"));
    return result;
}

QByteArray associatedData(quint32 devId)
{
    // Protect and Unprotect must be given the same bytes, so a sealed password belongs to the
    // device id it was written under.
    return QByteArray::number(devId);
}

// What no device list of a registry of maxCount devices holds: an element with more attributes
// than a Device has, or more than twice the bytes of maxCount devices with every channel, alarm
// input and output named at length.
XmlDataBounds fileBounds(quint32 maxCount)
{
    // BuildDocument writes 15 attributes on a Device. One more there needs a higher number here,
    // or the loader would refuse the program's own file.
    constexpr int kDeviceAttributes = 15;
    constexpr qint64 kDeviceBytes = 4096;
    constexpr qint64 kChildBytes = 1024;
    constexpr qint64 kChildren = QDevInfo::MaxChannels + QDevInfo::MaxAlarmInputs + QDevInfo::MaxAlarmOutputs;
    // One device may take 4096 + 448 x 1024 = 462848 bytes, so the default limit of 50 devices
    // allows 46284800. A limit of 0 still leaves room for one device.
    return {kDeviceAttributes, 2 * qint64(qMax(maxCount, 1u)) * (kDeviceBytes + kChildren * kChildBytes)};
}

} // namespace

// The password key, read from its file on first need and wiped when done.
class QDeviceManager::PasswordKey
{
public:
    // The loader passes false, because a newly made key could not open passwords sealed earlier.
    // The writer passes true, since it needs some key to seal with.
    explicit PasswordKey(bool create)
        : m_create(create)
    {
    }
    ~PasswordKey()
    {
        // sodium_memzero is used because a compiler may drop a plain memset on memory that is
        // about to be freed.
        if (!m_key.isEmpty())
            sodium_memzero(m_key.data(), size_t(m_key.size()));
    }
    const QByteArray* get()
    {
        // The key file is tried once per object, even after a failure, so a list with many sealed
        // passwords gives one warning instead of one per device.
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
    // Kept even when loading fails, because WriteDeviceInfoToXML falls back on it when it is
    // called with an empty path.
    m_strFilePath = relativeToAppDir(path);
    return LoadDeviceInfoFromXML(m_strFilePath);
}

int QDeviceManager::LoadDeviceInfoFromXML(const QString& path)
{
    // Emptied before the file is opened, so a file that cannot be opened or read leaves an empty
    // registry and not the previous list.
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Device list %s cannot be opened: %s", qPrintable(path), qPrintable(file.errorString()));
        return -1;
    }
    // A file beyond the bounds is read only far enough to be refused.
    const QByteArray text = file.read(fileBounds(m_nMaxCount).maxBytes + 1);
    // A failed read can still return the first part of the file, which must not be parsed as if it
    // were the whole. The file is not reported as damaged here, since the fault may lie in the
    // reading.
    if (file.error() != QFileDevice::NoError) {
        qWarning("Device list %s cannot be read: %s", qPrintable(path), qPrintable(file.errorString()));
        return -1;
    }
    const int rc = LoadDeviceInfoFromText(text);
    if (rc != 0)
        qWarning("Device list %s is damaged (not well-formed XML, or beyond what a device list holds); "
                 "no device loaded", qPrintable(path));
    else if (m_bReadInPart)
        qWarning("Device list %s was read only in part", qPrintable(path));
    // Also done for a list read in part, because the next write would drop what was left out.
    // WriteDeviceInfoToXML later asks isKeptDamaged about the same file.
    if (rc != 0 || m_bReadInPart)
        XmlAtomicFile::keepDamaged(QFile::encodeName(path).constData());
    return rc;
}

int QDeviceManager::LoadDeviceInfoFromText(const QByteArray& text)
{
    // Needed here too, as this can be called without LoadDeviceInfoFromXML. It must come before
    // the elements are read, since ReadDeviceElement adds to m_sealedPasswords, which Clear
    // empties.
    Clear();
    m_bReadInPart = false;
    // An empty text counts as a list without devices, not as a damaged one.
    if (text.isEmpty())
        return 0;
    XMLDocument doc;
    if (XmlDataFile::parse(text.constData(), size_t(text.size()), fileBounds(m_nMaxCount), doc) != XmlDataFile::Parsed) {
        qWarning("Device list: %s", doc.Error() ? doc.ErrorStr() : "beyond what a device list holds");
        return -1;
    }

    // Read every device; ids without a record in the file are handed out only after every id the
    // file names has left the pool. A refused device or a second one with an id already read is left
    // out alone, and the file counts as read in part.
    std::vector<QDevInfo> devices;
    std::set<quint32> ids;
    PasswordKey key(false);
    // A document with another root element, or none, is not refused: it loads no more than its
    // Organization elements hold, but counts as read in part.
    bool inPart = doc.RootElement() == nullptr || std::strcmp(doc.RootElement()->Name(), "Organization") != 0;
    for (const XMLElement* org = doc.FirstChildElement("Organization"); org;
         org = org->NextSiblingElement("Organization")) {
        for (const XMLElement* device = org->FirstChildElement("Device"); device;
             device = device->NextSiblingElement("Device")) {
            QDevInfo dev;
            if (!ReadDeviceElement(device, dev, key, inPart)) {
                qWarning("Device list: device \"%s\" holds a number outside its range; it is left out",
                         device->Attribute("title") ? device->Attribute("title") : "");
                inPart = true;
                continue;
            }
            // Id 0 is not entered in the set, as several devices may come without an id. Of two
            // devices with the same id, the first in the file stays.
            if (dev.nDevId != 0 && !ids.insert(dev.nDevId).second) {
                qWarning("Device list: a second device with id %u (\"%s\") is left out", dev.nDevId,
                         qPrintable(dev.strTitle));
                inPart = true;
                sodium_memzero(dev.szPassword, sizeof dev.szPassword);
                continue;
            }
            devices.push_back(dev);
            // devices holds its own copy of the password until the records are stored; this one is
            // no longer needed.
            sodium_memzero(dev.szPassword, sizeof dev.szPassword);
        }
    }
    if (devices.size() > m_nMaxCount)
        qWarning("Device list: %zu devices, more than the limit of %u; all are loaded, none can be added",
                 devices.size(), m_nMaxCount);
    // A pass of its own, before any id is given out. If the file lists a device without an id and
    // then device 1001, a single pass could give 1001 to the first, and the second would then
    // replace its record.
    for (const QDevInfo& dev : devices) {
        if (dev.nDevId != 0)
            RemoveSpicialDevId(dev.nDevId);
    }
    for (QDevInfo& dev : devices) {
        // The id is assigned inside the condition; 0 means that the pool has none left, and the
        // device is not stored.
        if (dev.nDevId == 0 && (dev.nDevId = GetaFreeDeviceID()) == 0) {
            qWarning("Device list: no free id for device \"%s\"; it is left out", qPrintable(dev.strTitle));
            continue;
        }
        std::unique_lock lock(m_rwLock);
        StoreRecord(dev);
        ++m_nDevCount;
    }
    for (QDevInfo& dev : devices)
        sodium_memzero(dev.szPassword, sizeof dev.szPassword);
    m_bReadInPart = inPart;
    return 0;
}

bool QDeviceManager::ReadDeviceElement(const XMLElement* device, QDevInfo& dev, PasswordKey& key, bool& inPart)
{
    // absent: 0, given a free id
    if (!XmlNumber::readInRange(device->Attribute("id"), dev.nDevId))
        return false;
    dev.strTitle = utf8Attribute(device, "title");
    dev.strDesc = utf8Attribute(device, "desc");
    dev.strManufacturer = utf8Attribute(device, "manufacturer");
    dev.strModel = utf8Attribute(device, "model");
    Utf8Field::copy(dev.szIp, device->Attribute("ip"));
    Utf8Field::copy(dev.szDevType, device->Attribute("type"));
    Utf8Field::copy(dev.szCardSn, device->Attribute("cardsn"));
    Utf8Field::copy(dev.szUser, device->Attribute("user"));

    // Read only when present, so that a missing attribute keeps the default port set by QDevInfo
    // instead of becoming 0.
    if (const char* port = device->Attribute("port")) {
        if (!XmlNumber::readInRange(port, dev.nPort))
            return false;
    }
    if (!XmlNumber::readInRange(device->Attribute("logintype"), dev.nLoginType))
        return false;
    // The counts must be known before the children are read, as they bound the accepted numbers. A
    // Device without a channel attribute has count 0, so its Channel children are left out and the
    // file counts as read in part.
    if (!readCount(device, "channel", QDevInfo::MaxChannels, dev.nChannelNum)
        || !readCount(device, "alarm", QDevInfo::MaxAlarmInputs, dev.nAlarmInNum))
        return false;
    const bool channels = readChildren(device, "Channel", dev.nChannelNum, true, [&](int k, const XMLElement* e) {
        return readIdAndName(e, dev.channelInfo[k].nChannelId, dev.channelInfo[k].strName);
    });
    const bool alarms = readChildren(device, "Alarm", dev.nAlarmInNum, true, [&](int k, const XMLElement* e) {
        return readIdAndName(e, dev.alarmInInfo[k].nAlarmChnId, dev.alarmInInfo[k].strName);
    });
    // A negative result refuses the whole device, as a bad channel count does; 1 only marks the
    // file as read in part.
    const int outputs = ReadDevAlarmOutputChnlInfo(device, dev);
    if (outputs < 0)
        return false;
    if (!channels || !alarms || outputs != 0)
        inPart = true;

    const QByteArray stored(device->Attribute("password"));
    // Both tests must hold: a value of up to 8 bytes is taken as plain whatever it looks like.
    // Plain passwords are accepted from the file too, and BuildDocument seals them at the next
    // write.
    if (stored.size() > kPlainPasswordBytes && QPasswordCipher::IsProtectedForm(stored)) {
        QByteArray plain;
        const QByteArray* k = key.get();
        if (k && QPasswordCipher::Unprotect(*k, stored, associatedData(dev.nDevId), plain) == QPasswordCipher::Ok) {
            Utf8Field::copy(dev.szPassword, plain.constData());
        } else {
            qWarning("Device list: the password of device %u cannot be opened with the current key; "
                     "it is kept sealed as it is", dev.nDevId);
            // szPassword stays empty here, and BuildDocument then writes the sealed form back.
            // That form is kept by device id, so it cannot be kept for a device without one.
            if (dev.nDevId != 0) {
                std::unique_lock lock(m_rwLock);
                m_sealedPasswords[dev.nDevId] = stored;
            }
        }
        // plain may hold the opened password; the record has its own copy by now.
        sodium_memzero(plain.data(), size_t(plain.size()));
    } else {
        Utf8Field::copy(dev.szPassword, stored.constData());
    }
    return true;
}

int QDeviceManager::ReadDevAlarmOutputChnlInfo(const XMLElement* device, QDevInfo& dev)
{
    // Set first, so that a null element leaves the record with no alarm outputs.
    dev.nAlarmOutNum = 0;
    if (!device)
        return 0;
    if (!readCount(device, "AlarmOutputChnlCnt", QDevInfo::MaxAlarmOutputs, dev.nAlarmOutNum)) {
        dev.nAlarmOutNum = 0;
        return -1;
    }
    const bool whole = readChildren(device, "AlarmOutputChnl", dev.nAlarmOutNum, false, [&](int k, const XMLElement* e) {
        // The file holds no output states, so each output read starts as off.
        dev.alarmOutInfo[k].byState = 0;
        return readIdAndName(e, dev.alarmOutInfo[k].nAlarmChnId, dev.alarmOutInfo[k].strName);
    });
    return whole ? 0 : 1;
}

int QDeviceManager::BuildDocument(XMLDocument& doc)
{
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\""));
    XMLElement* org = doc.NewElement("Organization");
    org->SetAttribute("grade", 1);
    doc.InsertEndChild(org);

    const QVector<QString>& noLiveTypes = Singleton<QSystemInfo>::instance()->specialSetting.vecDonotRealMonitorDevType;
    // The key is fetched only when a password has to be sealed, so a list without passwords
    // neither reads nor creates the key file.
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

        // Reads at most 8 bytes, so it stays inside the 9-byte field even without a terminating
        // NUL.
        QByteArray plain(dev.szPassword, int(strnlen(dev.szPassword, kPlainPasswordBytes)));
        QByteArray sealed;
        int sealedRc = QPasswordCipher::Ok;
        const auto unopened = m_sealedPasswords.find(dev.nDevId);
        // An empty password with a kept sealed form means that the loader could not open it, so
        // the old text goes back unchanged. Once a new password is set for the device, plain is
        // not empty and is sealed afresh. With neither, an empty attribute is written.
        if (plain.isEmpty() && unopened != m_sealedPasswords.end()) {
            sealed = unopened->second;
        } else if (!plain.isEmpty()) {
            const QByteArray* k = key.get();
            sealedRc = k ? QPasswordCipher::Protect(*k, plain, associatedData(dev.nDevId), sealed)
                         : QPasswordCipher::BadKey;
            sodium_memzero(plain.data(), size_t(plain.size()));
        }
        // Gives up the whole document, not just this device: the caller then saves nothing, and
        // the passwords in the existing file are not lost.
        if (sealedRc != QPasswordCipher::Ok)
            return WriteNoKey;
        e->SetAttribute("password", sealed.constData());

        e->SetAttribute("logintype", dev.nLoginType);
        e->SetAttribute("cardsn", dev.szCardSn);

        // Devices of these types are written with counts of 0 and no children, so their channel
        // and alarm names are gone after the next load, although the registry still has them now.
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
            // The children carry the numbers 1 to nChannelNum, which is the range readChildren
            // accepts for the count written above.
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

bool QDeviceManager::HoldsNoDevice() const
{
    std::shared_lock lock(m_rwLock);
    return m_devInfoMap.empty();
}

int QDeviceManager::WriteDeviceInfoToXML(const QString& path)
{
    // An empty path means the file last given to ReadDeviceInfo; without one there is nowhere to
    // write.
    const QString target = path.isEmpty() ? m_strFilePath : relativeToAppDir(path);
    if (target.isEmpty())
        return WriteNoPath;

    const QByteArray file = QFile::encodeName(target);
    // After a failed load the registry is empty, and saving it would replace the damaged list with
    // an empty one. As soon as one device is known, the write goes ahead. The caller gets WriteOk
    // although nothing was written.
    if (HoldsNoDevice() && XmlAtomicFile::isKeptDamaged(file.constData())) {
        qWarning("Device list %s is damaged and no device is known: it stays as it is", file.constData());
        return WriteOk;
    }
    XMLDocument doc;
    // The document is built completely before the file is touched, so a missing key leaves the old
    // list in place.
    const int built = BuildDocument(doc);
    if (built != WriteOk) {
        qWarning("Device list %s not written: the passwords cannot be protected", qPrintable(target));
        return built;
    }
    if (!XmlAtomicFile::save(doc, file.constData())) {
        qWarning("Device list %s cannot be written; the file there is unchanged", qPrintable(target));
        return WriteFailed;
    }
    return WriteOk;
}
