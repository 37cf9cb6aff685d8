#include "QProgramLook.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>

void QProgramLook::UseProgramFont()
{
    QFont font(FontFamily());
    font.setPixelSize(FontPixels);
    QApplication::setFont(font);
}

bool QProgramLook::UseStyleSheet(const QString& path)
{
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable())
        return false;
    // Given as a file, the sheet's relative url() paths resolve against its own folder, not
    // against the working folder.
    qApp->setStyleSheet(QStringLiteral("file:///") + file.absoluteFilePath());
    return true;
}
