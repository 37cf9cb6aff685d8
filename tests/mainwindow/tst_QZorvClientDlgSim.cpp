// The main window of the real program classes with the real SDK and player against devsim, on a real
// X server: a channel opened into a pane shows devsim's picture and its rate, and a lost device
// empties its pane, which reopens when the device comes back.
#include "MainWindowSim.h"

#include "QPaneWall.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSet>

class tst_QZorvClientDlgSim : public QObject
{
    Q_OBJECT

    MainWindowSim m_window;

    QString title(int pane) const
    {
        for (QLabel* l : m_window.dlg()->findChildren<QLabel*>())
            if (l->accessibleName() == QStringLiteral("Pane title %1").arg(pane + 1))
                return l->text();
        return QString();
    }
    int32_t paneStream(int pane) const
    {
        QWndOpenInfo info;
        Singleton<QZorvLogic>::instance()->GetRealPlayWndOpenInfo(pane, info);
        return info.channels[0].lHandle;
    }
    quint32 lastError() const
    {
        QDevInfo dev;
        Singleton<QZorvLogic>::instance()->GetDevice(m_window.devId, dev);
        return dev.nLastError;
    }
    // Distinct colours on the screen inside the pane's surface.
    int paneColours(int pane) const
    {
        const QImage shot = m_window.paneShot(pane);
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                colours.insert(shot.pixel(x, y));
        return colours.size();
    }

private slots:
    void initTestCase()
    {
        const QString error = m_window.open();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cleanupTestCase() { m_window.close(); }

    void channelShowsThePictureAndItsRate()
    {
        QTRY_VERIFY(m_window.surface(3) && m_window.surface(3)->isVisible());
        const int grey = paneColours(3);
        QCOMPARE(m_window.dlg()->OpenReal(3, m_window.devId, 1, 0, true, false, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(paneColours(3) > grey + 10, 15000);
        const QRegularExpression rate(QStringLiteral("^\\[ Hall\\] [1-9]\\d* Kbps \\d+ Fps S $"));
        QTRY_VERIFY_WITH_TIMEOUT(rate.match(title(3)).hasMatch(), 10000);
        QCOMPARE(title(0), QString());
    }

    void lostDeviceEmptiesThePaneUntilItComesBack()
    {
        const int32_t before = paneStream(3);
        QVERIFY(before != 0);
        QVERIFY(m_window.sim.command(QStringLiteral("refuse hall 2")).startsWith(QLatin1String("ok")));
        QVERIFY(m_window.sim.command(QStringLiteral("drop hall all")).startsWith(QLatin1String("ok")));
        QTRY_COMPARE_WITH_TIMEOUT(paneStream(3), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(title(3), QString(), 5000);
        // The device's last error is the refusal's code once the login queue has tried again.
        QTRY_COMPARE_WITH_TIMEOUT(lastError(), 2u, 20000);
        QCOMPARE(paneStream(3), 0); // refused: still empty

        QVERIFY(m_window.sim.command(QStringLiteral("refuse hall off")).startsWith(QLatin1String("ok")));
        QTRY_VERIFY_WITH_TIMEOUT(paneStream(3) != 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(paneColours(3) > 20, 15000);
    }
};

QTEST_MAIN(tst_QZorvClientDlgSim)
#include "tst_QZorvClientDlgSim.moc"
