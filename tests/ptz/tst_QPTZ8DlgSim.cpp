// The PTZ pad and the advanced panel in the main window with the real SDK and player against
// devsim, on a real X server: a stored preset, a press and release of "Up" and a go-to-preset reach
// the device in that order, and the picture devsim sends moves up and back.
#include "MainWindowSim.h"

#include "PixmapButtonEx.h"
#include "QPTZ8Dlg.h"
#include "QPTZDlg.h"
#include "QPaneWall.h"
#include "QPixmapCmbox.h"
#include "QRightBar.h"

class tst_QPTZ8DlgSim : public QObject
{
    Q_OBJECT

    MainWindowSim m_window;

    QImage paneShot(int pane) const { return m_window.paneShot(pane); }
    // The share of sampled pixels that differ between two shots of one size.
    static double changed(const QImage& a, const QImage& b)
    {
        int samples = 0;
        int differ = 0;
        for (int y = 0; y < a.height(); y += 4) {
            for (int x = 0; x < a.width(); x += 4) {
                ++samples;
                differ += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
            }
        }
        return samples ? double(differ) / samples : 0.0;
    }
    QStringList ptzLog()
    {
        QString answer = m_window.sim.command(QStringLiteral("ptz hall"));
        if (!answer.startsWith(QLatin1String("ok")))
            return {answer};
        answer = answer.mid(2).trimmed();
        return answer.isEmpty() ? QStringList() : answer.split(QStringLiteral("; "));
    }
    // Waits until the pane's picture stands still apart from its clock, and returns it.
    QImage steadyShot(int pane)
    {
        QImage last = paneShot(pane);
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(250);
            const QImage now = paneShot(pane);
            if (changed(last, now) < 0.1)
                return now;
            last = now;
        }
        return last;
    }

private slots:
    void initTestCase()
    {
        const QString error = m_window.open();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanupTestCase() { m_window.close(); }

    void upAndGoPresetReachTheDeviceAndMoveThePicture()
    {
        QTRY_VERIFY(m_window.surface(0) && m_window.surface(0)->isVisible());
        QCOMPARE(m_window.dlg()->OpenReal(0, m_window.devId, 1, 0, true, false, false), 0);
        m_window.dlg()->GetRealPaneWall()->SetSelectRangeEnable(0, true);
        QPTZ8Dlg* pad = m_window.dlg()->GetRightBar()->Ptz8Dlg();
        QPTZDlg* panel = m_window.dlg()->GetRightBar()->PtzDlg();
        PixmapButtonEx* up = pad->CommandButton(QPtzPadRules::BtnUp);
        QVERIFY(up->isEnabled());
        QVERIFY(panel->GoPresetBtn()->isEnabled());

        const QImage start = steadyShot(0);
        panel->PresetCombo()->setCurrentIndex(2); // preset 3, here
        panel->SetupPresetBtn()->click();
        QTest::mousePress(up, Qt::LeftButton);
        QTest::mouseRelease(up, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(changed(start, paneShot(0)) > 0.3, 10000);

        panel->GoPresetBtn()->click();
        QTRY_VERIFY_WITH_TIMEOUT(changed(start, paneShot(0)) < 0.1, 10000);

        const QStringList expected{
            QStringLiteral("ch=1 cmd=11 p1=0 p2=3 p3=0 stop=0"),
            QStringLiteral("ch=1 cmd=0 p1=0 p2=4 p3=0 stop=0"),
            QStringLiteral("ch=1 cmd=0 p1=0 p2=4 p3=0 stop=1"),
            QStringLiteral("ch=1 cmd=10 p1=0 p2=3 p3=0 stop=0"),
        };
        QCOMPARE(ptzLog(), expected);
    }
};

QTEST_MAIN(tst_QPTZ8DlgSim)
#include "tst_QPTZ8DlgSim.moc"
