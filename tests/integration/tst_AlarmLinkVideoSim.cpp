// A motion alarm raised on devsim opens its linked camera in the main window's alarm-linked video window:
// the camera goes to its preset, the pane's window shows the camera's picture, and the pane is
// released when its stay ends.

#include "LogicSimRig.h"

#include "QAlarmLinkVideoDlg.h"
#include "QPaneWall.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

using namespace LogicSim;

namespace {

// Whether the window area shows a picture: more than a few distinct colours (the empty pane is one
// flat grey).
bool showsAPicture(WId window)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage grab = screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    if (grab.isNull())
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < grab.height(); y += 4) {
        for (int x = 0; x < grab.width(); x += 4)
            colours.insert(grab.pixel(x, y));
    }
    return colours.size() > 8;
}

} // namespace

class tst_AlarmLinkVideoSim : public QObject
{
    Q_OBJECT

private slots:
    void motionAlarmShowsTheLinkedCameraForItsStay()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.loginBoth());
        rig.linkMotion(rig.hall, 0, rig.hall, 2, 5, 3);

        QAlarmLinkVideoDlg& dlg = *rig.dlg()->GetAlarmLinkVideoDlg();
        dlg.resize(640, 480);

        QVERIFY(rig.ok(QStringLiteral("alarm hall motion 0 1")));
        QTRY_VERIFY_WITH_TIMEOUT(rig.alarmSlot(0).nState == QDecoderChannelInfo::Live, kWait);
        QVERIFY(dlg.isVisible());
        QCOMPARE(rig.alarmSlot(0).nDevId, rig.hall);
        QCOMPARE(rig.alarmSlot(0).nChannel, 2);
        QTRY_VERIFY_WITH_TIMEOUT(rig.sim.command(QStringLiteral("ptz hall")).contains(QLatin1String("ch=2 cmd=10 p1=0 p2=5")),
                                 kWait);
        QTRY_VERIFY_WITH_TIMEOUT(framesShown(rig.alarmSlot(0).nDecoderPort) >= 5, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(showsAPicture(dlg.GetPaneWall()->GetHWND(0)), kWait);

        // Three seconds of stay, then the window's once-a-second check releases the pane.
        QTRY_VERIFY_WITH_TIMEOUT(rig.alarmSlot(0).nState == QDecoderChannelInfo::Idle, kWait);
        QCOMPARE(rig.alarmSlot(0).lHandle, 0);
        QVERIFY(rig.ok(QStringLiteral("alarm hall motion 0 0")));
    }
};

QTEST_MAIN(tst_AlarmLinkVideoSim)
#include "tst_AlarmLinkVideoSim.moc"
