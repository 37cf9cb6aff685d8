// The device manager dialog on a real screen: its skin, the form on top of it, the skin's close
// button, and a picture of it for the record.

#include "DevManagerDlgFixture.h"

#include "LegibilityCheck.h"
#include "PixmapButtonEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

class tst_QDevManagerDlgScreen : public QObject
{
    Q_OBJECT

private:
    DevManagerDlgFixture f;

    static void copyTree(const QString& from, const QString& to)
    {
        QDir().mkpath(to);
        const QDir source(from);
        for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isDir())
                copyTree(entry.filePath(), target);
            else
                QFile::copy(entry.filePath(), target);
        }
    }

    // The default skin's window, as the program shows it.
    void openSkinned()
    {
        QVERIFY(QDir(QStringLiteral(ZORV_SKIN_DIR)).exists(QStringLiteral("DEVMGE_config.ini")));
        copyTree(QStringLiteral(ZORV_SKIN_DIR), f.appDir + QStringLiteral("/Skin/Default"));
        f.dlg.reset();
        Singleton<QSystemInfo>::unInstance();
        f.dlg = std::make_unique<QDevManagerDlg>();
        f.dlg->setHost(&f.host);
    }

private slots:
    void initTestCase() { LegibilityCheck::UseProgramLook(); }
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void shownWithItsSkinAndClosedByItsButton()
    {
        // The default skin in the application folder, read by a fresh settings singleton.
        openSkinned();
        f.addLive(1001, "Hall", "10.0.0.1");
        f.addLive(1002, "Gate", "10.0.0.2");
        f.openWithLogicFile();
        f.dlg->_Show();
        QVERIFY(QTest::qWaitForWindowExposed(f.dlg.get()));
        QCOMPARE(f.dlg->size(), QSize(800, 600));
        QVERIFY(!f.dlg->backgroundPixmap().isNull());

        const QImage picture = f.dlg->grab().toImage();
        picture.save(QDir(QStringLiteral(ZORV_SHOT_DIR)).filePath(QStringLiteral("device-manager.png")));
        // The skin shows where the form leaves the window free; the table and fields are drawn on it.
        const QImage skin = f.dlg->backgroundPixmap().toImage();
        QCOMPARE(picture.pixelColor(400, 20), skin.pixelColor(400, 20));
        QVERIFY(f.ui().tableView->isVisible() && f.ui().txtName->isVisible());

        PixmapButtonEx* close = nullptr;
        for (PixmapButtonEx* button : f.dlg->findChildren<PixmapButtonEx*>()) {
            if (button->accessibleName() == QLatin1String("Close"))
                close = button;
        }
        QVERIFY(close);
        QVERIFY(close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(f.dlg->isHidden());
        QCOMPARE(f.dlg->getCurUserDevManger(), nullptr);
    }

    void legibleWithTheLongestTexts()
    {
        openSkinned();
        // A 32-byte title, a 64-byte description, the widest address and port, the longest type.
        QDevInfo dev = f.addLive(1001, "Warehouse loading bay camera 032", "192.168.100.200", 37777);
        dev.strDesc = QStringLiteral("North gate, second floor, looking at the loading bay and the roa");
        Utf8Field::copy(dev.szDevType, "SVR_BS");
        Utf8Field::copy(dev.szUser, "operator");
        dev.strModel = QStringLiteral("2th version protocol");
        f.logic->m_devManager.UpdateDevice(1001, dev);
        f.addLive(1002, "Gate", "10.0.0.2");
        f.openWithLogicFile();
        f.dlg->_Show();
        QVERIFY(QTest::qWaitForWindowExposed(f.dlg.get()));
        f.model().item(0, 0)->setCheckState(Qt::Checked); // both states of the rows' boxes
        f.ui().cmbType->setCurrentIndex(f.ui().cmbType->findText(QStringLiteral("SVR_BS")));
        f.dlg->grab().save(QDir(QStringLiteral(ZORV_SHOT_DIR)).filePath(QStringLiteral("device-manager-longest.png")));
        ZORV_VERIFY_LEGIBLE(f.dlg.get());
    }

    // A record shown in the fields: each label level with its field, the rows of fields and the
    // buttons apart, the buttons inside the group, the table's columns in sight.
    void spacedWithARecordShown()
    {
        openSkinned();
        f.addLive(1001, "Dock", "127.0.0.1", 38541);
        QDevInfo dev = f.addLive(1002, "Entrance", "127.0.0.1", 43113);
        dev.strDesc = QStringLiteral("Front door and car park");
        f.logic->m_devManager.UpdateDevice(1002, dev);
        f.openWithLogicFile();
        f.dlg->_Show();
        QVERIFY(QTest::qWaitForWindowExposed(f.dlg.get()));
        f.selectRow(1);
        QCOMPARE(f.ui().txtName->text(), QStringLiteral("Entrance"));
        ZORV_VERIFY_LEGIBLE(f.dlg.get());
        ZORV_VERIFY_SPACED(f.dlg.get());
        const QStringList outOfSight = LegibilityCheck::OutOfSight(f.dlg.get());
        QVERIFY2(outOfSight.isEmpty(), qPrintable(outOfSight.join(QLatin1Char('\n'))));
        const QStringList bands = LegibilityCheck::EmptyBandsInGroups(f.dlg.get());
        QVERIFY2(bands.isEmpty(), qPrintable(bands.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(tst_QDevManagerDlgScreen)
#include "tst_QDevManagerDlgScreen.moc"
