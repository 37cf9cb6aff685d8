#include "QPaneTitleText.h"

#include <QObject>

QString QPaneTitleText::Format(const QString& deviceName, int flux, int frameRate, int decodeType)
{
    const QString kind = decodeType == 1 ? QStringLiteral("H") : QStringLiteral("S");
    const int kbps = flux / 1024 * 8;
    // One pass over all markers, so that a marker inside the device name stays as it is.
    if (frameRate < 0)
        return QStringLiteral("[%1 %2] %3 Kbps %4 ").arg(QString(), deviceName, QString::number(kbps), kind);
    return QStringLiteral("[%1 %2] %3 Kbps %4 Fps %5 ")
        .arg(QString(), deviceName, QString::number(kbps), QString::number(frameRate), kind);
}
