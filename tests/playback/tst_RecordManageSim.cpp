// The playback window against devsim through the real network SDK and player: a recording of today
// found on the query page and played into pane 0, whose window shows the moving picture; pause
// freezes it, a seek moves the progress to the middle, and a play list of three files steps on to
// the second file at the end of the first.

#include "QRecordManageDlg.h"

#include "DevsimLogic.h"
#include "PaneSelection.h"
#include "QCommon.h"
#include "QDevQueryFilePage.h"
#include "QPlayControlDlg.h"
#include "QRePlaySlider.h"
#include "PixmapButtonEx.h"
#include "PlayerPictures.h"
#include "Singleton.h"
#include "ui_QDevQueryFilePage.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QImage>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>

namespace {

const char kConfig[] =
    "[hall]\n"
    "port=0\n"
    "users=admin:admin\n"
    "typeCode=1\n"
    "channels=2\n"
    "alarmInputs=1\n"
    "alarmOutputs=1\n"
    "channelNames=Entrance, Hall\n"
    "size=cif\n"
    "fps=10\n"
    "loopSeconds=2\n"
    "recordDays=1\n";

constexpr int kWait = 30000;

QZorvLogic* Logic()
{
    return Singleton<QZorvLogic>::instance();
}

QDecoderChannelInfo FirstSlot(int pane)
{
    QWndOpenInfo info;
    Logic()->GetPlayBackWndOpenInfo(pane, info);
    return info.channels[0];
}

constexpr int kClockPane = 15;

uint32_t LiveFramesShown(int pane)
{
    QWndOpenInfo info;
    Logic()->GetRealPlayWndOpenInfo(pane, info);
    return framesShown(info.channels[0].nDecoderPort);
}

QImage Grab(WId window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
}

// A picture rather than the flat grey of an empty pane: more than a few colours.
bool ShowsAPicture(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return colours.size() > 8;
}

} // namespace

class tst_RecordManageSim : public QObject
{
    Q_OBJECT

private:
    DevsimProcess m_sim;
    quint32 m_devId = 0;
    QRecordManageDlg* m_dlg = nullptr;
    QStringList m_messages;

    QDevQueryFilePage* page() const { return m_dlg->GetQueryPage(); }
    WId paneWindow(int pane) const { return m_dlg->GetPaneWall()->GetHWND(pane); }

    // Today's recordings of the channel, listed on the page.
    void searchToday(int channel)
    {
        Ui::QDevQueryFilePage* ui = page()->form();
        ui->cmbDevNa->setCurrentIndex(ui->cmbDevNa->findData(uint(m_devId)));
        ui->cmbDevChnnl->setCurrentIndex(channel);
        ui->dateEdit->setDate(QDate::currentDate());
        m_messages.clear();
        page()->on_btnSearch_clicked();
        QCOMPARE(m_messages, QStringList{"Query succeeded."});
    }

private slots:
    void initTestCase()
    {
        // A scratch application folder with the build's settings and skin: the windows are sized
        // from the skin, and nothing is written into the build's folder.
        const QString appDir = DevsimLogic::useFreshAppDir();
        QVERIFY(QFile::copy(QDir(TestSupport::appDir()).filePath(QStringLiteral("Zorv_Config.ini")),
                            QDir(appDir).filePath(QStringLiteral("Zorv_Config.ini"))));
        QVERIFY(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"),
                                                          QDir(TestSupport::appDir()).filePath(QStringLiteral("Skin")),
                                                          appDir}) == 0);
        QVERIFY2(m_sim.start(QString::fromLatin1(kConfig)), qPrintable(m_sim.error()));
        Logic()->Init();
        QString error;
        const QDevInfo hall = DevsimLogic::addAndLogin(*Logic(), m_sim, QStringLiteral("hall"),
                                                       QStringLiteral("Hall"), error);
        QVERIFY2(hall.nDevId != 0, qPrintable(error));
        m_devId = hall.nDevId;
        QCommon::SetShowMsgInfoHook([this](QWidget*, const QString& text, int) {
            m_messages.append(text);
            return QCommon::MsgOk;
        });

        m_dlg = new QRecordManageDlg;
        // Without a main window the page and the bar act on this window's grid themselves.
        page()->SetReplayOpener([this](quint32 deviceId, QVector<NET_RECORDFILE_INFO>& records) {
            QPaneWall* grid = m_dlg->GetPaneWall();
            const int pane = grid->GetSelWndIndex();
            if (pane < 0)
                return int(QZorvLogic::PlayBackNoWindow);
            return Logic()->PlayBackDeviceRecordEx(pane, grid->GetHWND(pane), deviceId, records);
        });
        m_dlg->GetControlBar()->SetPaneWallSource([this] { return m_dlg->GetPaneWall(); });
        m_dlg->Init();
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg, kWait));
    }

    void cleanupTestCase()
    {
        delete m_dlg;
        QCommon::SetShowMsgInfoHook({});
        Singleton<QZorvLogic>::unInstance();
        m_sim.stop();
        Singleton<QSystemInfo>::unInstance();
    }

    void recordOfTodayPlaysInPaneZero()
    {
        searchToday(1);
        SelectPane(m_dlg->GetPaneWall(), 0);
        page()->on_tableResultCtrl_doubleClicked(page()->resultModel()->index(0, 1));
        QVERIFY(m_messages.size() == 1);
        QTRY_VERIFY_WITH_TIMEOUT(FirstSlot(0).nDataLen > 0, kWait);
        QCOMPARE(FirstSlot(0).nState, int(QDecoderChannelInfo::PlayBack));
        QTRY_VERIFY_WITH_TIMEOUT(ShowsAPicture(Grab(paneWindow(0))), kWait);
        QTRY_COMPARE_WITH_TIMEOUT(m_dlg->GetPaneWall()->manager()->pane(0)->GetTitle(), QStringLiteral("X 1"), kWait);

        // The picture moves while it plays.
        const QImage before = Grab(paneWindow(0));
        QTRY_VERIFY_WITH_TIMEOUT(Grab(paneWindow(0)) != before, kWait);
    }

    void pauseFreezesThePicture()
    {
        QPlayControlDlg* bar = m_dlg->GetControlBar();
        QTest::mouseClick(bar->pauseButton(), Qt::LeftButton);
        QVERIFY(FirstSlot(0).bPause);
        QTRY_VERIFY_WITH_TIMEOUT(!bar->playButton()->isHidden(), kWait);
        // Live video of the other channel, decoded without a window, is the clock: frames already
        // decoded have drained out after six of its pictures, and fifteen more show nothing moves.
        QCOMPARE(Logic()->RealPlay(m_devId, 1, kClockPane, 0, 0), 0);
        QTRY_VERIFY_WITH_TIMEOUT(LiveFramesShown(kClockPane) >= 6, kWait);
        const QImage frozen = Grab(paneWindow(0));
        const uint32_t clock = LiveFramesShown(kClockPane);
        QTRY_VERIFY_WITH_TIMEOUT(LiveFramesShown(kClockPane) >= clock + 15, kWait);
        QCOMPARE(Grab(paneWindow(0)), frozen);
        QCOMPARE(Logic()->StopRealWndPlay(kClockPane, -1, false), 0);

        QTest::mouseClick(bar->playButton(), Qt::LeftButton);
        QVERIFY(!FirstSlot(0).bPause);
        QTRY_VERIFY_WITH_TIMEOUT(Grab(paneWindow(0)) != frozen, kWait);
    }

    void seekToTheMiddle()
    {
        QPlayControlDlg* bar = m_dlg->GetControlBar();
        bar->on_slider_move(50);
        const QDecoderChannelInfo slot = FirstSlot(0);
        QVERIFY(slot.nDataLen >= slot.recordFile.sizeKB / 2 * 1024u);
        QTRY_VERIFY_WITH_TIMEOUT(bar->slider()->value() >= 50 && bar->slider()->value() <= 60, kWait);
        const QImage after = Grab(paneWindow(0));
        QTRY_VERIFY_WITH_TIMEOUT(Grab(paneWindow(0)) != after, kWait);
    }

    void playListStepsToTheSecondFile()
    {
        searchToday(0);
        QStandardItemModel* model = page()->resultModel();
        if (model->rowCount() < 3) {
            // Early in the day devsim has fewer files of today: take yesterday's.
            page()->form()->dateEdit->setDate(QDate::currentDate().addDays(-1));
            m_messages.clear();
            page()->on_btnSearch_clicked();
        }
        QVERIFY(model->rowCount() >= 3);
        const NET_RECORDFILE_INFO second = page()->records().at(1);
        for (int row = 0; row < 3; ++row)
            model->item(row, 0)->setCheckState(Qt::Checked);
        SelectPane(m_dlg->GetPaneWall(), 1);
        m_messages.clear();
        page()->on_btnPlay_clicked();
        QVERIFY(m_messages.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(FirstSlot(1).nDataLen > 0, kWait);

        // Near the end of the first file, at the highest speed.
        QPlayControlDlg* bar = m_dlg->GetControlBar();
        bar->on_slider_move(99);
        for (int i = 0; i < 3; ++i)
            bar->on_play_fast();
        QTRY_VERIFY_WITH_TIMEOUT(FirstSlot(1).recordFile.startTime.hour == second.startTime.hour
                                     && FirstSlot(1).recordFile.startTime.day == second.startTime.day,
                                 60000);
        QTRY_VERIFY_WITH_TIMEOUT(FirstSlot(1).nDataLen > 0, kWait);
        QCOMPARE(FirstSlot(0).nState, int(QDecoderChannelInfo::PlayBack)); // pane 0 plays on
    }
};

QTEST_MAIN(tst_RecordManageSim)
#include "tst_RecordManageSim.moc"
