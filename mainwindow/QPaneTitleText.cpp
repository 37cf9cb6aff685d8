#include "QPaneTitleText.h"

#include <QObject>

QString QPaneTitleText::Format(const QString& deviceName, int flux, int frameRate, int decodeType)
{
    const QString kind = decodeType == 1 ? QStringLiteral("H") : QStringLiteral("S");
    const int kbps = flux / 1024 * 8;
    if (frameRate < 0)
        return QStringLiteral("[%1 %2] %3 Kbps %4 ").arg(QString(), deviceName).arg(kbps).arg(kind);
    return QStringLiteral("[%1 %2] %3 Kbps %4 Fps %5 ")
        .arg(QString(), deviceName)
        .arg(kbps)
        .arg(frameRate)
        .arg(kind);
}
