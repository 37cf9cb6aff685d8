/*
 * Wraps one QSettings object in INI format, owned until destruction, behind typed getters and
 * setters. Section and key become a single settings path, and each getter converts whatever
 * QSettings hands back to its own type. The setters all end in write(), which stores, saves and
 * reports the result.
 */
#include "QIniFile.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

QString settingsKey(const QString& section, const QString& key)
{
    // The two-argument arg() substitutes both texts in one pass, so a "%2" inside a section name
    // is left alone.
    return QStringLiteral("%1/%2").arg(section, key);
}

} // namespace

QIniFile::QIniFile(const QString& path)
    : m_settings(new QSettings(path, QSettings::IniFormat))
{
}

QIniFile::~QIniFile()
{
    delete m_settings;
}

QString QIniFile::FileName() const
{
    return m_settings->fileName();
}

int QIniFile::GetIntValue(const QString& section, const QString& key, int defaultValue) const
{
    return m_settings->value(settingsKey(section, key), QVariant(defaultValue)).toInt();
}

bool QIniFile::GetBoolValue(const QString& section, const QString& key, bool defaultValue) const
{
    // The number decides: 1 and 5 give true, while 0, -1 and the text "true" (which converts to 0)
    // give false. A default of true converts to 1.
    return m_settings->value(settingsKey(section, key), QVariant(defaultValue)).toInt() > 0;
}

QString QIniFile::GetStringValue(const QString& section, const QString& key, QString defaultValue) const
{
    const QVariant value = m_settings->value(settingsKey(section, key), QVariant(defaultValue));
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // QSettings splits an unquoted value at its commas, so 1024,753 arrives as a list of two
    // items, for which toString() would give an empty text.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return QString();
}

long long QIniFile::GetLongValue(const QString& section, const QString& key, long long defaultValue) const
{
    return GetStringValue(section, key, QString::number(defaultValue)).toLongLong(nullptr, 10);
}

bool QIniFile::WriteIntValue(const QString& section, const QString& key, int value)
{
    return write(section, key, QVariant(value));
}

bool QIniFile::WriteBoolValue(const QString& section, const QString& key, bool value)
{
    return write(section, key, QVariant(value ? 1 : 0));
}

bool QIniFile::WriteStringValue(const QString& section, const QString& key, const QString& value)
{
    return write(section, key, QVariant(value));
}

bool QIniFile::WriteLongValue(const QString& section, const QString& key, long long value)
{
    // Stored as text because GetLongValue reads through GetStringValue, which accepts only text
    // and lists.
    return WriteStringValue(section, key, QString::number(value));
}

bool QIniFile::write(const QString& section, const QString& key, const QVariant& value)
{
    m_settings->setValue(settingsKey(section, key), value);
    // Without sync() the value would reach the disk only later, and status() could not yet tell
    // whether saving worked.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
