/*
 * Checks where the key file lives, how it is created and when an existing one is refused, using
 * real files in scratch folders. Load only reads, while LoadOrCreate also makes a key when there
 * is none; both report a result code and empty the caller's key on failure. The tests look at file
 * modes, content and owner on disk, so they depend on a POSIX file system, and the last part needs
 * root.
 */
#include "QSecretKeyFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <sys/stat.h>

namespace {

// Gives only the permission bits, without the file type. -1 on failure equals no real mode, so a
// missing file fails the comparison.
int modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

} // namespace

class tst_QSecretKeyFile : public QObject
{
    Q_OBJECT

private slots:
    void defaultPathFollowsXdgConfigHome();
    void createdOnceWithOwnerOnlyMode();
    void loadNeverCreates();
    void damagedKeyIsNotReplaced();
    void cannotCreateInMissingPlace();
    void exposedKeyIsTightenedAndAForeignOneRefused();
};

void tst_QSecretKeyFile::defaultPathFollowsXdgConfigHome()
{
    // The environment belongs to the whole process, so the value is kept here and put back before
    // the last check.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg-home");
    QCOMPARE(QSecretKeyFile::DefaultPath(), QStringLiteral("/tmp/cfg-home/ZorvClient/password.key"));
    // The XDG rules want an absolute path here; a relative one is ignored and the default below
    // the home folder is used.
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    QCOMPARE(QSecretKeyFile::DefaultPath(), QDir::homePath() + QStringLiteral("/.config/ZorvClient/password.key"));
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(QSecretKeyFile::DefaultPath(), QDir::homePath() + QStringLiteral("/.config/ZorvClient/password.key"));
    qputenv("XDG_CONFIG_HOME", saved);
    QCOMPARE(QSecretKeyFile().Path(), QSecretKeyFile::DefaultPath());
}

void tst_QSecretKeyFile::createdOnceWithOwnerOnlyMode()
{
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("create"));
    const QString path = dir + QStringLiteral("/ZorvClient/password.key");
    QSecretKeyFile file(path);
    QByteArray first, second;
    QCOMPARE(file.LoadOrCreate(first), int(QSecretKeyFile::Ok));
    QCOMPARE(first.size(), 32);
    QVERIFY(first != QByteArray(32, '\0'));
    QCOMPARE(modeOf(path), 0600);
    // The missing folder is created along with the key and is closed to other users as well.
    QCOMPARE(modeOf(dir + QStringLiteral("/ZorvClient")), 0700);
    // The second call must find the first key and read it; a new key would make values sealed with
    // the old one impossible to open.
    QCOMPARE(file.LoadOrCreate(second), int(QSecretKeyFile::Ok));
    QCOMPARE(second, first);
    // A new object has nothing in memory, so this key comes from the disk.
    QCOMPARE(QSecretKeyFile(path).Load(second), int(QSecretKeyFile::Ok));
    QCOMPARE(second, first);
    // The key is the only file in the folder, so creating it leaves no temporary file behind.
    QCOMPARE(QDir(dir + QStringLiteral("/ZorvClient")).entryList(QDir::Files),
             QStringList{QStringLiteral("password.key")});
}

void tst_QSecretKeyFile::loadNeverCreates()
{
    const QString path = TestSupport::freshScratchDir(QStringLiteral("nocreate")) + QStringLiteral("/k.key");
    // Filled beforehand to show that a failed Load empties the buffer, so a caller cannot go on
    // with an old key.
    QByteArray key("stale");
    QCOMPARE(QSecretKeyFile(path).Load(key), int(QSecretKeyFile::Missing));
    QVERIFY(key.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void tst_QSecretKeyFile::damagedKeyIsNotReplaced()
{
    const QString path = TestSupport::freshScratchDir(QStringLiteral("damaged")) + QStringLiteral("/k.key");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 5 bytes instead of 32, so the file exists but holds no usable key.
    f.write("short");
    f.close();
    QByteArray key;
    // LoadOrCreate creates only when the file is missing. A damaged one is reported and, as the
    // check below shows, left as it was.
    QCOMPARE(QSecretKeyFile(path).LoadOrCreate(key), int(QSecretKeyFile::Unreadable));
    QVERIFY(key.isEmpty());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("short"));
}

void tst_QSecretKeyFile::cannotCreateInMissingPlace()
{
    // A file where the folder should be.
    const QString dir = TestSupport::freshScratchDir(QStringLiteral("blocked"));
    // A plain file takes the folder's name, so neither the folder nor the key in it can be made.
    QFile blocker(dir + QStringLiteral("/ZorvClient"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QByteArray key;
    QCOMPARE(QSecretKeyFile(dir + QStringLiteral("/ZorvClient/password.key")).LoadOrCreate(key),
             int(QSecretKeyFile::CannotCreate));
}

void tst_QSecretKeyFile::exposedKeyIsTightenedAndAForeignOneRefused()
{
    const QString path = TestSupport::freshScratchDir(QStringLiteral("exposed")) + QStringLiteral("/k.key");
    QByteArray made, key;
    QCOMPARE(QSecretKeyFile(path).LoadOrCreate(made), int(QSecretKeyFile::Ok));
    // Opens the file for reading by group and others. Load still accepts the key, but sets the
    // mode back to 0600.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    QCOMPARE(QSecretKeyFile(path).Load(key), int(QSecretKeyFile::Ok));
    QCOMPARE(key, made);
    QCOMPARE(modeOf(path), 0600);

    // Only a privileged process may give a file away. Skipping ends the function here, after the
    // mode checks have already passed.
    if (::geteuid() != 0)
        QSKIP("giving the file to another user needs root");
    QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    key = "stale";
    QCOMPARE(QSecretKeyFile(path).Load(key), int(QSecretKeyFile::ForeignOwner));
    QVERIFY(key.isEmpty());
    // The file exists, so no new key is made in its place; the foreign owner is reported just as
    // by Load.
    QCOMPARE(QSecretKeyFile(path).LoadOrCreate(key), int(QSecretKeyFile::ForeignOwner));
}

QTEST_APPLESS_MAIN(tst_QSecretKeyFile)
#include "tst_QSecretKeyFile.moc"
