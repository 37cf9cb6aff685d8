#include "OnScreenWindow.h"
#include "WindowLogicFixture.h"

#include "QAlarmConfigDlg.h"
#include "QAlarmInfo.h"
#include "QAlarmLinkVideoDlg.h"
#include "QCentredFileDialog.h"
#include "QDevAlarmHistoryDlg.h"
#include "QSystemInfo.h"
#include "Singleton.h"

#include "XMLAlarmEnable.h"
#include "XMLAlarmGlobal.h"
#include "XMLAlarmLink.h"
#include "XMLAlarmPolicy.h"
#include "XMLAlarmSource.h"
#include "XMLAlarmType.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <memory>

namespace {

constexpr quint32 kGate = 1001;
constexpr quint32 kLong = 1002;
const QString kLongName = OnScreenWindow::LongestName();

// Every fault of a page whose tables show all their columns at once and whose groups leave no band.
QStringList PageFaults(QWidget* dlg)
{
    return LegibilityCheck::Faults(dlg) + OnScreenWindow::FontSizeFaults(dlg) + LegibilityCheck::OutOfSight(dlg)
           + LegibilityCheck::EmptyBandsInGroups(dlg);
}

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

    // The device with the longest names chosen: its channel and alarm-input names are 32 bytes.
    void armingPageShowsEveryColumn()
    {
        QDevInfo dev;
        f.logic->m_devManager.GetDevice(kLong, dev);
        for (int i = 0; i < 16; ++i)
            dev.alarmInInfo[i].strName = i == 0 ? kLongName : QStringLiteral("Alarm input %1").arg(i + 1);
        f.logic->m_devManager.UpdateDevice(kLong, dev);
        QAlarmConfigDlg dlg(nullptr);
        dlg.Init();
        dlg.findChild<QTabWidget*>()->setCurrentIndex(1);
        auto* devices = dlg.findChild<QListWidget*>(QStringLiteral("lstDev"));
        devices->setCurrentItem(devices->findItems(kLongName, Qt::MatchExactly).value(0));
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("arming-longest-names")));
        const QStringList faults = PageFaults(&dlg);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A channel of the device with the longest names showing two cameras, one at the longest stay.
    void linkagePageShowsEveryColumn()
    {
        XMLAlarmGlobal global;
        XMLAlarmEnable enable;
        f.logic->CopyAlarmGlobal(global);
        f.logic->CopyAlarmEnable(enable);
        XMLAlarmLink link;
        XMLAlarmType* motion = link.addSource("10020000")->addAlarmType(3);
        for (const char* camera : {"10020000", "10010003"}) {
            XMLAlarmPolicy policy;
            policy.setCameraId(camera);
            policy.prePoint = 2;
            policy.stay = 43200;
            motion->addPolicy(policy);
        }
        QCOMPARE(f.logic->SaveAlarmConfig(global, enable, link), 0);
        QAlarmConfigDlg dlg(nullptr);
        dlg.Init();
        dlg.findChild<QTabWidget*>()->setCurrentIndex(2);
        auto* tree = dlg.findChild<QTreeWidget*>(QStringLiteral("treeAlarmDev"));
        QTreeWidgetItem* device = tree->findItems(kLongName, Qt::MatchExactly).value(0);
        QVERIFY(device);
        tree->expandItem(device);
        tree->setCurrentItem(device->child(0));
        dlg._ShowCenter();
        QVERIFY(OnScreenWindow::ShowAndKeepPicture(&dlg, QStringLiteral("linkage-longest-names")));
        const QStringList faults = PageFaults(&dlg);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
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
