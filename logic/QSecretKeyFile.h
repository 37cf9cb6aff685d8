#pragma once

#include <QByteArray>
#include <QString>

// A random secret key kept in a file that only its user may read (mode 0600), by default in the
// user's configuration directory. The key is created on first use and never replaced.
class QSecretKeyFile
{
public:
    static constexpr int KeySize = 32;

    enum Result {
        Ok = 0,
        Missing = -1,   // no key file yet
        Unreadable = -2, // cannot be read, or not a key
        CannotCreate = -3,
        ForeignOwner = -4, // owned by another user: refused
    };

    // path: the key file; empty takes DefaultPath().
    explicit QSecretKeyFile(const QString& path = QString());

    // $XDG_CONFIG_HOME/ZorvClient/password.key, or ~/.config/ZorvClient/password.key.
    static QString DefaultPath();

    const QString& Path() const { return m_path; }

    // Reads the key; it never creates one. A key file of another user is refused; one that others
    // may read is tightened to 0600 first, with a warning that the key was exposed.
    int Load(QByteArray& key) const;
    // Reads the key, creating the file with a new random key when there is none.
    int LoadOrCreate(QByteArray& key) const;

private:
    int Create() const;

    QString m_path;
};
