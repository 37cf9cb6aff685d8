/*
 * Turns the result number of a live open into a message and the flags that say where it may
 * appear; showing it is left to the caller.
 */
#include "QOpenRealReport.h"

#include <QObject>

QOpenRealReport QOpenRealReport::For(int result)
{
    // Starts with empty text and all flags false, so 0 and every number without a case come back
    // as nothing to tell.
    QOpenRealReport report;
    switch (result) {
    case -101:
        report.text = QObject::tr("Not Select Window!");
        report.inBox = true;
        break;
    case -102:
        report.text = QObject::tr("Dev Data Error!");
        report.inBox = true;
        break;
    case -201:
        report.text = QObject::tr("Window In Alarm!");
        report.inBox = true;
        break;
    case -202:
        // From here to -205 both places are allowed, while the codes above allow the box alone.
        report.text = QObject::tr("Open DecodeCard Error");
        report.inPane = report.inBox = true;
        break;
    case -203:
        report.text = QObject::tr("Open Decoder Error");
        report.inPane = report.inBox = true;
        break;
    case -204:
        report.text = QObject::tr("Request Error");
        report.inPane = report.inBox = true;
        break;
    case -205:
        report.text = QObject::tr("Device has not logged in");
        report.inPane = report.inBox = true;
        break;
    case 201:
        // Neither inPane nor inBox is set, so a caller must test asNotice as well to show this
        // message.
        report.asNotice = true;
        report.noticeTitle = QObject::tr("Prompt:");
        report.text = QObject::tr("Stream type has changed!");
        break;
    default:
        break;
    }
    return report;
}
