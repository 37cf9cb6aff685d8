/*
 * Turns one settings group into a DeviceConfig, checking ranges and texts on the way.
 * fromSettings() has no early return, so the group it opens is closed again even after an error.
 * Problems go to error, where a later one can replace an earlier one, and the struct still comes
 * back filled; a caller must look at error before using it.
 */
#include "DeviceConfig.h"

#include <QRegularExpression>
#include <QSettings>

bool DeviceConfig::parseSize(const QString& text, QSize* size)
{
    static const QMap<QString, QSize> named = {
        {QStringLiteral("qcif"), QSize(176, 144)},  {QStringLiteral("cif"), QSize(352, 288)},
        {QStringLiteral("d1"), QSize(704, 576)},    {QStringLiteral("720p"), QSize(1280, 720)},
        {QStringLiteral("1080p"), QSize(1920, 1080)}};
    const QString key = text.trimmed().toLower();
    if (named.contains(key)) {
        *size = named.value(key);
        return true;
    }
    // Two to four digits keep toInt() within range. The key is lower case by now, so 640X480
    // matches as well.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d{2,4})x(\\d{2,4})$")).match(key);
    if (!m.hasMatch())
        return false;
    const QSize s(m.captured(1).toInt(), m.captured(2).toInt());
    // *size is written only after this check, so a refused text such as 353x288, with its odd
    // width, leaves the old value in place.
    if (s.width() < 16 || s.height() < 16 || s.width() > 1920 || s.height() > 1080 || s.width() % 2 || s.height() % 2)
        return false;
    *size = s;
    return true;
}

static QStringList listValue(QSettings& settings, const QString& key)
{
    const QVariant v = settings.value(key);
    // QSettings returns a list for an unquoted INI value with commas and a plain string otherwise;
    // both become a list here.
    QStringList list = v.typeId() == QMetaType::QStringList ? v.toStringList() : v.toString().split(QLatin1Char(','));
    for (QString& s : list)
        s = s.trimmed();
    // Dropping blanks moves later entries up: Gate,,Yard makes Yard the second entry, not the
    // third.
    list.removeAll(QString());
    return list;
}

DeviceConfig DeviceConfig::fromSettings(QSettings& settings, const QString& group, QString* error)
{
    DeviceConfig c;
    c.name = group;
    settings.beginGroup(group);
    auto number = [&](const char* key, int fallback, int low, int high) {
        bool ok = true;
        // A missing key yields the fallback, while text that is no number clears ok. The value is
        // returned even when it is out of range, so error is the only sign.
        const int v = settings.value(QLatin1String(key), fallback).toInt(&ok);
        if (!ok || v < low || v > high)
            *error = QStringLiteral("%1: %2 must be %3 to %4").arg(group, QLatin1String(key)).arg(low).arg(high);
        return v;
    };
    // Must come before the first number() call, which may set it.
    error->clear();
    c.port = number("port", 37777, 0, 65535);
    c.serial = settings.value(QStringLiteral("serial"), QStringLiteral("SIM-%1").arg(group)).toString().left(47);
    c.typeCode = number("typeCode", 1, 0, 255);
    c.channels = number("channels", 4, 0, 64);
    c.alarmInputs = number("alarmInputs", 4, 0, 128);
    c.alarmOutputs = number("alarmOutputs", 2, 0, 64);
    c.disks = number("disks", 2, 0, 32);
    c.maxConnections = number("maxConnections", 32, 1, 1024);
    c.messageVersion = number("messageVersion", 5, 0, 100);
    c.lockAfter = number("lockAfter", 3, 0, 100);
    c.fps = number("fps", 25, 1, 60);
    c.loopSeconds = number("loopSeconds", 2, 1, 30);
    c.profile = settings.value(QStringLiteral("profile"), c.profile).toString();
    if (!QStringList{QStringLiteral("baseline"), QStringLiteral("main"), QStringLiteral("high")}.contains(c.profile))
        *error = QStringLiteral("%1: profile must be baseline, main or high").arg(group);
    c.bFrames = number("bFrames", 0, 0, 4);
    // The H.264 baseline profile has no B slices.
    if (c.bFrames > 0 && c.profile == QLatin1String("baseline"))
        *error = QStringLiteral("%1: B-frames need the main or high profile").arg(group);
    c.keyInterval = number("gop", 0, 0, 300);
    c.recordDays = number("recordDays", 2, 0, 31);
    for (const QString& entry : listValue(settings, QStringLiteral("users"))) {
        // Splits at the first colon, so admin:a:b means the password a:b. An empty password
        // passes, an empty user name does not, and a repeated user keeps the last password.
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            *error = QStringLiteral("%1: users entries are user:password").arg(group);
        else
            c.users.insert(entry.left(colon), entry.mid(colon + 1));
    }
    if (c.users.isEmpty() && error->isEmpty())
        *error = QStringLiteral("%1: no users").arg(group);
    c.channelNames = listValue(settings, QStringLiteral("channelNames"));
    const QStringList streams = listValue(settings, QStringLiteral("streams"));
    // Without entries the defaults stay. A list that is given decides both flags, so extra2 alone
    // switches extra1 off.
    if (!streams.isEmpty()) {
        c.extraStream1 = streams.contains(QStringLiteral("extra1"));
        c.extraStream2 = streams.contains(QStringLiteral("extra2"));
    }
    if (!parseSize(settings.value(QStringLiteral("size"), QStringLiteral("cif")).toString(), &c.mainSize)
        || !parseSize(settings.value(QStringLiteral("extraSize"), QStringLiteral("qcif")).toString(), &c.extraSize))
        *error = QStringLiteral("%1: bad size").arg(group);
    c.atmTradeTypes = listValue(settings, QStringLiteral("atmTradeTypes"));
    c.atmAbnormalTypes = listValue(settings, QStringLiteral("atmAbnormalTypes"));
    settings.endGroup();
    return c;
}
