#pragma once

// Makes a folder refuse new files for the lifetime of the object. Permission bits do not stop
// root, so for root a tiny file size limit makes every write fail instead.

#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString& dir)
        : m_dir(QFile::encodeName(dir))
    {
        ::chmod(m_dir.constData(), S_IRUSR | S_IXUSR);
        if (::access(m_dir.constData(), W_OK) == 0) {
            ::getrlimit(RLIMIT_FSIZE, &m_saved);
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit tiny = m_saved;
            tiny.rlim_cur = 1;
            ::setrlimit(RLIMIT_FSIZE, &tiny);
            m_limited = true;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_limited) {
            ::setrlimit(RLIMIT_FSIZE, &m_saved);
            std::signal(SIGXFSZ, m_oldHandler);
        }
        ::chmod(m_dir.constData(), S_IRWXU);
    }

private:
    QByteArray m_dir;
    rlimit m_saved {};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_limited = false;
};
