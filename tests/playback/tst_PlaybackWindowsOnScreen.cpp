#include "FetchedData.h"
#include "LegibilityCheck.h"
#include "OnScreenWindow.h"
#include "PlaybackWindowFixture.h"
#include "QDevQueryFilePage.h"
#include "QPaneWall.h"
#include "QPlayControlDlg.h"
#include "QRecordManageDlg.h"
#include "QSinglePlayMnger.h"
#include "QVideoWnd.h"
#include "QWndManager.h"
#include "ui_QDevQueryFilePage.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTest>

namespace {

using F = PlaybackWindowFixture;

} // namespace

// The playback window on the X server as the operator sees it: the default skin, the program's font
// and style sheet.
class tst_PlaybackWindowsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { LegibilityCheck::UseProgramLook(); }
    void init()
    {
        fixture.setUp();
        dlg = new QRecordManageDlg;
    }
    void cleanup()
    {
        delete dlg;
        fixture.tearDown();
    }

    void legibleWithADayOfRecordings_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("skin size") << false;
        QTest::newRow("maximised") << true;
    }
    // The device's longest names and a recording an hour, the last ending at the day's last second:
    // every text whole and every column of the result table in sight without scrolling sideways.
    void legibleWithADayOfRecordings()
    {
        QDevInfo dev;
        F::logic()->m_devManager.GetDevice(F::kDev, dev);
        dev.strTitle = QStringLiteral("Warehouse loading bay south 34CD");
        dev.channelInfo[0].strName = QStringLiteral("Warehouse loading bay north 12AB"); // 32 bytes
        F::logic()->m_devManager.UpdateDevice(F::kDev, dev);
        std::vector<NET_RECORDFILE_INFO> day;
        for (uint32_t hour = 0; hour < 24; ++hour)
            day.push_back(F::record(0, hour, 1048576 + hour, uint8_t(hour % 5)));
        FakeNetSdk::setRecordFiles(day);

        dlg->Init();
        QDevQueryFilePage* page = dlg->GetQueryPage();
        page->form()->cmbDevNa->setCurrentIndex(page->form()->cmbDevNa->findData(uint(F::kDev)));
        page->form()->cmbFileType->setCurrentIndex(page->form()->cmbFileType->count() - 1);
        page->on_btnSearch_clicked();
        QCOMPARE(page->resultModel()->rowCount(), 24);
        page->resultModel()->item(1, 0)->setCheckState(Qt::Checked); // both states of the rows' boxes
        if (fetched<bool>("maximised"))
            dlg->_ShowMaximized();
        else
            dlg->_ShowCenter();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        // The bar's first pass over a selected pane: play or pause, not both.
        QPaneWall* grid = dlg->GetPaneWall();
        dlg->GetControlBar()->SetPaneWallSource([grid] { return grid; });
        QTest::mouseClick(dlg->GetPaneWall()->manager()->pane(0)->videoWnd(), Qt::LeftButton);
        QCOMPARE(dlg->GetPaneWall()->GetSelWndIndex(), 0);
        dlg->GetControlBar()->on_update_playPos();
        QCoreApplication::processEvents(); // the columns' fit to the rows just listed
        QVERIFY(OnScreenWindow::KeepPicture(dlg, QStringLiteral("playback-%1").arg(QTest::currentDataTag())));
        const QStringList faults =
            LegibilityCheck::Faults(dlg) + LegibilityCheck::OutOfSight(dlg) + OnScreenWindow::FontSizeFaults(dlg);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private:
    PlaybackWindowFixture fixture;
    QRecordManageDlg* dlg = nullptr;
};

QTEST_MAIN(tst_PlaybackWindowsOnScreen)
#include "tst_PlaybackWindowsOnScreen.moc"
