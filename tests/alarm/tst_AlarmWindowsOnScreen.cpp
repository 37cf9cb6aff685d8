#include "OnScreenWindow.h"
#include "WindowLogicFixture.h"

#include "QAlarmConfigDlg.h"
#include "QAlarmInfo.h"
#include "QAlarmLinkVideoDlg.h"
#include "QCentredFileDialog.h"
#include "QDevAlarmHistoryDlg.h"
#include "QSystemInfo.h"
#include "Singleton.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeView>

#include <memory>

namespace {

constexpr quint32 kGate = 1001;
constexpr quint32 kLong = 1002;
const QString kLongName = OnScreenWindow::LongestName();

} // namespace

// The alarm windows filled as on a busy day, on screen with the program's font and style sheet.
class tst_AlarmWindowsOnScreen : public QObject
{
    Q_OBJECT

private:
    WindowLogicFixture f;

    void alarm(quint32 code, quint32 device, int channel, const QDateTime& time, const QString& text)
    {
        QAlarmInfo info;
        info.nDevId = device;
        info.nChannelNo = channel;
        info.nAlarmCmd = code;
        info.nAlarmState = 1;
        info.nAlarmTime = quint32(time.toSecsSinceEpoch());
        info.strAlarmText = text;
        f.logic->m_alarm.DealAlarmInfo(int(code), info);
    }

private slots:
    void init()
    {
        f.setUp();
        OnScreenWindow::UseSkinAndLook(f.appDir);
        const QStringList names = OnScreenWindow::ChannelNames(16);
        f.addDevice(kGate, QStringLiteral("Gate"), 4, 2);
        f.addDevice(kLong, kLongName, 16, 16, "NVR", names);
    }
    void cleanup()
    {
        qApp->setStyleSheet(QString());
        f.tearDown();
    }

    void alarmHistoryShowsWholeTexts()
    {
        const QDate today = QDate::currentDate();
        alarm(0x2101, kLong, 0, QDateTime(today, QTime(23, 59, 59)), kLongName + QStringLiteral(" External Alarm"));
        alarm(0x2102, kGate, 1, QDateTime(today, QTime(9, 0, 28)), QStringLiteral("Gate Motion Detect"));
        QDevAlarmHistoryDlg dlg(nullptr);
        dlg.Init();
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("alarm-history")));
        ZORV_VERIFY_ON_SCREEN(&dlg);
    }

    void alarmConfigPagesShowWholeTexts_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("global") << 0;
        QTest::newRow("arming") << 1;
        QTest::newRow("linkage") << 2;
    }
    void alarmConfigPagesShowWholeTexts()
    {
        QFETCH(int, page);
        // The alarm sound lasting its longest: the duration field shows its widest value.
        Singleton<QSystemInfo>::instance()->sysConfig.bUseAlarmSoundLast = true;
        Singleton<QSystemInfo>::instance()->sysConfig.nAlarmSoundLastTime = 30;
        QAlarmConfigDlg dlg(nullptr);
        dlg.Init();
        dlg.findChild<QTabWidget*>()->setCurrentIndex(page);
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("alarm-config-%1").arg(page)));
        ZORV_VERIFY_ON_SCREEN(&dlg);
    }

    // The dialog of a sound's Browser button over the application folder, a wave file in it changed
    // at the day's last second and one named as long as a device.
    void waveFileDialogShowsWholeColumns()
    {
        const QDateTime late(QDate::currentDate(), QTime(23, 59, 59));
        for (const QString& name : {QStringLiteral("AlarmSound.wav"), kLongName + QStringLiteral(".wav")}) {
            QFile wave(QDir(f.appDir).filePath(name));
            const QByteArray sound(17684, '\0'); // the size of the shipped sound, "17.27 KiB"
            QVERIFY(wave.open(QIODevice::WriteOnly) && wave.write(sound) == sound.size() && wave.flush());
            QVERIFY(wave.setFileTime(late, QFileDevice::FileModificationTime));
        }
        QAlarmConfigDlg dlg(nullptr);
        dlg._ShowCenter();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCentredFileDialog files(&dlg, QObject::tr("Open Wave File"), f.appDir, QObject::tr("Wave File (*.wav)"));
        files.setFileMode(QFileDialog::ExistingFile);
        QSignalSpy loaded(files.findChild<QFileSystemModel*>(), &QFileSystemModel::directoryLoaded);
        files.show();
        QVERIFY(QTest::qWaitForWindowExposed(&files));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 10000);
        QCoreApplication::processEvents();
        QVERIFY(OnScreenWindow::KeepPicture(&files, QStringLiteral("wave-file-dialog")));
        // Qt shortens the look-in path in its middle on purpose; the file list is what is read.
        const QStringList cut = LegibilityCheck::ClippedTexts(&files).filter(QStringLiteral("treeView"))
                                + LegibilityCheck::CutAtViewport(files.findChild<QTreeView*>());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void alarmLinkVideoShowsWholeTexts()
    {
        QAlarmLinkVideoDlg dlg(nullptr);
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("alarm-link-video")));
        // The panes' title strips end on the first row of their video windows, which draw over it.
        QStringList faults = LegibilityCheck::Faults(&dlg) + OnScreenWindow::FontSizeFaults(&dlg);
        faults.removeAll(QStringLiteral("QLabel overlaps QVideoWnd"));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_AlarmWindowsOnScreen)
#include "tst_AlarmWindowsOnScreen.moc"
