/*
 * Reads a 32-byte secret key from disk and makes it with libsodium's random generator the first
 * time. LoadOrCreate calls Create only when Load finds no file, then loads again, so the key
 * returned is the one on disk, whichever process wrote it. Other failures are returned as they
 * are, and an existing file is not replaced. The local buffers that held the key are wiped after
 * use.
 */
#include "QSecretKeyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const unsigned char* data, size_t size)
{
    // write may take only part of the data, so the loop goes on from where it stopped. A result of
    // 0 counts as failure, or the loop might never end.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

QSecretKeyFile::QSecretKeyFile(const QString& path)
    : m_path(path.isEmpty() ? DefaultPath() : path)
{
}

QString QSecretKeyFile::DefaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules call for a relative path here to be ignored.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/ZorvClient/password.key");
}

int QSecretKeyFile::Load(QByteArray& key) const
{
    key.clear();
    const QByteArray path = QFile::encodeName(m_path);
    // With O_NOFOLLOW a symbolic link as the last part of the path fails to open and gives
    // Unreadable. The checks below work on the descriptor, so they concern the very file that is
    // read.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Missing : Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Unreadable;
    }
    // Comes before the mode check, so that another user's file never has its permissions changed.
    if (st.st_uid != ::geteuid()) {
        qWarning("Password key %s belongs to another user; it is not used", path.constData());
        ::close(fd);
        return ForeignOwner;
    }
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        qWarning("Password key %s could be read by other users: the device passwords it protects may "
                 "have been exposed; it is now readable by its owner only", path.constData());
        if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
            ::close(fd);
            return Unreadable;
        }
    }
    // The extra byte shows up a file that is too long: it fills 33 bytes and is refused, as is one
    // of 31.
    unsigned char bytes[KeySize + 1];
    size_t got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
        if (got == sizeof bytes)
            break;
    }
    ::close(fd);
    if (got == size_t(KeySize))
        key = QByteArray(reinterpret_cast<const char*>(bytes), KeySize);
    sodium_memzero(bytes, sizeof bytes);
    return key.isEmpty() ? Unreadable : Ok;
}

int QSecretKeyFile::LoadOrCreate(QByteArray& key) const
{
    const int loaded = Load(key);
    if (loaded != Missing)
        return loaded;
    const int created = Create();
    if (created != Ok)
        return created;
    return Load(key);
}

// Writes the key to a private temporary file and links it into place, so that a reader never
// sees a partial key and a key made by another process at the same time is kept.
int QSecretKeyFile::Create() const
{
    // sodium_init gives 1 when the library is already set up, so only a negative result is a
    // failure.
    if (sodium_init() < 0)
        return CannotCreate;
    const QFileInfo info(m_path);
    const QString dirPath = info.absolutePath();
    if (!QDir().mkpath(dirPath))
        return CannotCreate;
    ::chmod(QFile::encodeName(dirPath).constData(), S_IRWXU);

    // The temporary file sits beside the target because a hard link cannot cross file systems.
    // mkstemp writes the final name into tmpName.
    QByteArray tmpName = QFile::encodeName(m_path + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tmpName.data());
    if (fd < 0)
        return CannotCreate;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    unsigned char key[KeySize];
    randombytes_buf(key, sizeof key);
    // The bytes are flushed to disk before the link gives them their final name.
    const bool written = writeAll(fd, key, sizeof key) && ::fsync(fd) == 0;
    sodium_memzero(key, sizeof key);
    ::close(fd);

    int result = CannotCreate;
    if (written) {
        const QByteArray target = QFile::encodeName(m_path);
        // link fails on an existing name, where rename would replace it. EEXIST is therefore Ok: a
        // key is in place, and the next Load reads it.
        if (::link(tmpName.constData(), target.constData()) == 0 || errno == EEXIST)
            result = Ok;
    }
    ::unlink(tmpName.constData());
    return result;
}
