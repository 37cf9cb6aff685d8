// The main window of the real program classes with the real SDK and player against devsim, on a real
// X server: a channel opened into a pane shows devsim's picture and its rate, and a lost device
// empties its pane, which reopens when the device comes back.
#include "DevsimLogic.h"

#include "QCommon.h"
#include "QPaneWall.h"
#include "QVideoWnd.h"
#include "QZorvClientApp.h"
#include "QZorvClientDlg.h"
#include "Singleton.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>

class tst_QZorvClientDlgSim : public QObject
{
    Q_OBJECT

    DevsimProcess m_sim;
    QZorvClientDlg* m_dlg = nullptr;
    quint32 m_devId = 0;

    QVideoWnd* surface(int pane) const
    {
        for (QVideoWnd* w : m_dlg->findChildren<QVideoWnd*>())
            if (w->accessibleName() == QStringLiteral("Video pane %1").arg(pane + 1))
                return w;
        return nullptr;
    }
    QString title(int pane) const
    {
        for (QLabel* l : m_dlg->findChildren<QLabel*>())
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
        Singleton<QZorvLogic>::instance()->GetDevice(m_devId, dev);
        return dev.nLastError;
    }
    // Distinct colours on the screen inside the pane's surface (the player draws into a child
    // window of it, which a grab of the widget alone would not show).
    int paneColours(int pane) const
    {
        QVideoWnd* w = surface(pane);
        const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(),
                                                                         area.height()).toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                colours.insert(shot.pixel(x, y));
        return colours.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_sim.start(QString::fromLatin1(DevsimLogic::kHallConfig)), qPrintable(m_sim.error()));
        const QString appDir = DevsimLogic::useFreshAppDir();
        QVERIFY(QFile::copy(TestSupport::appDir() + "/Zorv_Config.ini", appDir + "/Zorv_Config.ini"));
        QVERIFY(QFile::link(TestSupport::appDir() + "/Skin", appDir + "/Skin"));
        QCommon::SetShowMsgInfoHook([](QWidget*, const QString& text, int) {
            qWarning("message box: %s", qPrintable(text));
            return QCommon::MsgOk;
        });
        QZorvLogic* logic = Singleton<QZorvLogic>::instance();
        logic->Init();
        QString error;
        m_devId = DevsimLogic::addAndLogin(*logic, m_sim, QStringLiteral("hall"), QStringLiteral("Hall"), error).nDevId;
        QVERIFY2(m_devId != 0, qPrintable(error));
        m_dlg = new QZorvClientDlg(nullptr);
        theApp.SetMainDlg(m_dlg);
        m_dlg->_ShowMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg));
    }

    void cleanupTestCase()
    {
        theApp.SetMainDlg(nullptr);
        delete m_dlg;
        Singleton<QZorvLogic>::unInstance();
        QCommon::SetShowMsgInfoHook({});
        m_sim.stop();
    }

    void channelShowsThePictureAndItsRate()
    {
        QTRY_VERIFY(surface(3) && surface(3)->isVisible());
        const int grey = paneColours(3);
        QCOMPARE(m_dlg->OpenReal(3, m_devId, 1, 0, true, false, false), 0);
        QTRY_VERIFY_WITH_TIMEOUT(paneColours(3) > grey + 10, 15000);
        const QRegularExpression rate(QStringLiteral("^\\[ Hall\\] [1-9]\\d* Kbps \\d+ Fps S $"));
        QTRY_VERIFY_WITH_TIMEOUT(rate.match(title(3)).hasMatch(), 10000);
        QCOMPARE(title(0), QString());
    }

    void lostDeviceEmptiesThePaneUntilItComesBack()
    {
        const int32_t before = paneStream(3);
        QVERIFY(before != 0);
        QVERIFY(m_sim.command(QStringLiteral("refuse hall 2")).startsWith(QLatin1String("ok")));
        QVERIFY(m_sim.command(QStringLiteral("drop hall all")).startsWith(QLatin1String("ok")));
        QTRY_COMPARE_WITH_TIMEOUT(paneStream(3), 0, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(title(3), QString(), 5000);
        // The device's last error is the refusal's code once the login queue has tried again.
        QTRY_COMPARE_WITH_TIMEOUT(lastError(), 2u, 20000);
        QCOMPARE(paneStream(3), 0); // refused: still empty

        QVERIFY(m_sim.command(QStringLiteral("refuse hall off")).startsWith(QLatin1String("ok")));
        QTRY_VERIFY_WITH_TIMEOUT(paneStream(3) != 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(paneColours(3) > 20, 15000);
    }
};

QTEST_MAIN(tst_QZorvClientDlgSim)
#include "tst_QZorvClientDlgSim.moc"
