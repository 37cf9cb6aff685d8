#pragma once

#include <QSet>
#include <QString>

class QWidget;

// Tells the operator, once per file, that a data file was damaged or read only in part and where
// the copy of it as it was is kept. The copy is kept on whatever thread reads or saves the file
// (often under a logic lock); the box is always shown later, from the GUI thread's event loop.
// Copies kept before it is installed (the logic reads the data files before the main window is
// built) are told as soon as it is.
class QDamagedFileNotice
{
public:
    // Installs itself as the data files' damage notice; the destructor removes it. One at a time,
    // GUI thread only.
    explicit QDamagedFileNotice(QWidget* parent);
    ~QDamagedFileNotice();
    QDamagedFileNotice(const QDamagedFileNotice&) = delete;
    QDamagedFileNotice& operator=(const QDamagedFileNotice&) = delete;

    static QString Text(const QString& file, const QString& copy);

    // GUI thread: shows the box for file unless it was shown before; whether it was shown.
    bool Tell(const QString& file, const QString& copy);

private:
    QWidget* m_parent;
    QSet<QString> m_told;
};
