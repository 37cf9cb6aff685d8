/*
 * Copies values between a device record and the dialog's plain field values, in both directions.
 * The device type travels as an index into one table of type texts, and the other texts pass
 * through the local 8-bit encoding wherever the record holds a byte array. Neither direction
 * reports an error: unusable input falls back to a default or leaves the old value.
 */
#include "QDevRecordFields.h"

#include "QCommon.h"
#include "QDevInfo.h"
#include "Utf8Field.h"

#include <QObject>

#include <cstring>

namespace {

// The position is the type index used by TypeTexts, TypeIndexOf and Read, so reordering the texts
// changes all three together.
const char* const kTypes[] = {"IPC", "DVR", "IPSD", "NVS", "SVR", "SVR_BS", "NVR"};
constexpr int kTypeCount = int(sizeof kTypes / sizeof kTypes[0]);
constexpr int kCardLoginType = 2;

template <size_t N>
void CopyText(char (&field)[N], const QString& text)
{
    // The converted bytes are a temporary that lives until the copy returns. Show decodes with the
    // same local encoding.
    Utf8Field::copy(field, text.toLocal8Bit().constData());
}

} // namespace

QStringList QDevRecordFields::TypeTexts()
{
    QStringList texts;
    for (const char* type : kTypes)
        texts << QString::fromLatin1(type);
    return texts;
}

int QDevRecordFields::TypeIndexOf(const char* typeText)
{
    for (int i = 0; i < kTypeCount; ++i) {
        // The match is case-sensitive: "DVR" gives 1, "dvr" gives -1.
        if (std::strcmp(kTypes[i], typeText) == 0)
            return i;
    }
    return -1;
}

void QDevRecordFields::Show(const QDevInfo& dev, QDevEditFields& fields)
{
    fields.name = dev.strTitle;
    fields.detail = dev.strDesc;
    fields.ip = dev.nLoginType == kCardLoginType ? QString() : QString::fromLocal8Bit(dev.szIp);
    fields.port = QCommon::IntToQString(dev.nPort);
    if (const int index = TypeIndexOf(dev.szDevType); index >= 0)
        fields.typeIndex = index;
    fields.userName = QString::fromLocal8Bit(dev.szUser);
    fields.password = QString::fromLocal8Bit(dev.szPassword);
    // Both fields start equal, so an untouched confirmation agrees with the password.
    fields.passwordConfirm = fields.password;
    fields.channel = QCommon::IntToQString(dev.nChannelNum);
    fields.cardNo = QString::fromLocal8Bit(dev.szCardSn);
}

void QDevRecordFields::Read(const QDevEditFields& fields, QDevInfo& dev)
{
    dev.strTitle = fields.name;
    dev.strDesc = fields.detail;
    CopyText(dev.szIp, fields.ip);
    bool isPort = false;
    // "70000" does not fit 16 bits, so isPort becomes false and the port becomes 0.
    const ushort port = fields.port.toUShort(&isPort);
    dev.nPort = isPort ? port : 0;
    CopyText(dev.szUser, fields.userName);
    CopyText(dev.szPassword, fields.password);
    // Without this check an index of -1 would read in front of the table.
    if (fields.typeIndex >= 0 && fields.typeIndex < kTypeCount)
        Utf8Field::copy(dev.szDevType, kTypes[fields.typeIndex]);
    dev.strModel = fields.model;
    dev.strManufacturer = QObject::tr("Manufacturer1");
    dev.nLoginType = fields.loginType;
    // For other login types the record keeps its previous channel count and card serial number.
    if (fields.loginType == kCardLoginType) {
        // The record holds at most MaxChannels channels, whatever was typed.
        dev.nChannelNum = qBound(0, fields.channel.toInt(), QDevInfo::MaxChannels);
        CopyText(dev.szCardSn, fields.cardNo);
    }
}
