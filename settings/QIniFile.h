#pragma once

#include <QString>

class QSettings;

// One INI file addressed by section and key: UTF-8 text, integers and booleans stored as decimal
// numbers (a boolean is true when its number is greater than 0), and every write saved to disk at
// once. Reading a file that does not exist gives the defaults and creates nothing.
class QIniFile
{
public:
    explicit QIniFile(const QString& path);
    ~QIniFile();
    QIniFile(const QIniFile&) = delete;
    QIniFile& operator=(const QIniFile&) = delete;

    QString FileName() const;

    // An absent key gives the default; a value that is not a number reads as 0 (false).
    int GetIntValue(const QString& section, const QString& key, int defaultValue) const;
    bool GetBoolValue(const QString& section, const QString& key, bool defaultValue) const;
    // A comma-separated value comes back as one text joined with ",".
    QString GetStringValue(const QString& section, const QString& key, QString defaultValue) const;
    long long GetLongValue(const QString& section, const QString& key, long long defaultValue) const;

    // Each write is saved before the call returns; false when the file could not be saved (the value
    // is still seen by later reads through this object).
    bool WriteIntValue(const QString& section, const QString& key, int value);
    bool WriteBoolValue(const QString& section, const QString& key, bool value);
    bool WriteStringValue(const QString& section, const QString& key, const QString& value);
    bool WriteLongValue(const QString& section, const QString& key, long long value);

private:
    bool write(const QString& section, const QString& key, const QVariant& value);

    QSettings* m_settings;
};
