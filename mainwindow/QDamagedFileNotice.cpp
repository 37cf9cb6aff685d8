/*
 * Carries word of a damaged data file from the thread that found it to a message box on the GUI
 * thread. The constructor registers post with XmlAtomicFile; post queues a call on the
 * application's event loop, and that call reaches Tell through current. Tell remembers the files
 * it has reported.
 */
#include "QDamagedFileNotice.h"

#include "QCommon.h"
#include "XmlAtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

namespace {

// The installed notice; read and written on the GUI thread only.
QDamagedFileNotice* current = nullptr;

// Any thread: hands the notice to the GUI thread's event loop.
void post(const QString& file, const QString& copy)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        qWarning("%s was damaged or read only in part; it is kept as %s", qPrintable(file), qPrintable(copy));
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [file, copy] {
            // Looked up when the queued call runs, not when it was posted: the notice may have
            // been destroyed in between.
            if (current)
                current->Tell(file, copy);
        },
        Qt::QueuedConnection);
}

} // namespace

QDamagedFileNotice::QDamagedFileNotice(QWidget* parent)
    : m_parent(parent)
{
    current = this;
    XmlAtomicFile::SetDamageNotice(post);
}

QDamagedFileNotice::~QDamagedFileNotice()
{
    XmlAtomicFile::SetDamageNotice({});
    if (current == this)
        current = nullptr;
}

QString QDamagedFileNotice::Text(const QString& file, const QString& copy)
{
    return QObject::tr("The file %1 was damaged or could not be read in full. "
                       "A copy of it as it was is kept as %2.")
        .arg(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()),
             QDir::toNativeSeparators(QFileInfo(copy).absoluteFilePath()));
}

bool QDamagedFileNotice::Tell(const QString& file, const QString& copy)
{
    const QString key = QFileInfo(file).absoluteFilePath();
    if (m_told.contains(key))
        return false;
    // Recorded before the box opens, so a second notice for the same file that arrives while it is
    // up is dropped.
    m_told.insert(key);
    QCommon::ShowMsgInfo(m_parent, Text(file, copy), QCommon::MsgOk);
    return true;
}
