// The embedded pictures: the device icons under ":/device/" and the pane buttons that the pane
// library embeds from resources/toolbar.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>

// Reads the pictures back through Qt and checks their shape: image count, square sides,
// transparency and size. Each slot ending in _data fills a table, and Qt Test runs the slot of the
// same name without that ending once per row, so another picture needs just another row. The icons
// come from the compiled-in resources, while the button bitmaps are read from the source tree,
// which must be present when the test runs.
class tst_EmbeddedPictures : public QObject
{
    Q_OBJECT

private slots:
    void deviceIcons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("images");
        // The count is compared for equality, so giving one of these icons a fifth size means
        // changing its number here.
        for (const char* name : {"DVR", "NVR", "NVS", "SVR", "SVR_BS", "DevLogoff", "DevLogin", "CameraOpened",
                                 "CameraClosed", "AlarmOutputOpened", "AlarmOutputClosed", "Alarm", "AlarmCfg",
                                 "CameraCfgDisable", "CameraCfgEnable"})
            QTest::newRow(name) << QString::fromLatin1(name) << 4;
        for (const char* name : {"DVRConnected", "IPC", "IPSD"})
            QTest::newRow(name) << QString::fromLatin1(name) << 1;
    }
    void deviceIcons()
    {
        QFETCH(QString, name);
        QFETCH(int, images);
        const QString path = QStringLiteral(":/device/") + name + QStringLiteral(".ico");
        QVERIFY(QFile::exists(path));
        QImageReader reader(path);
        QCOMPARE(reader.imageCount(), images);
        QList<int> sides;
        for (int i = 0; i < images; ++i) {
            // Selecting by index makes read() decode image i instead of relying on the reader to
            // move on by itself.
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.width(), image.height());
            QVERIFY(image.hasAlphaChannel());
            // Something is drawn, and the corners stay transparent.
            QVERIFY(qAlpha(image.pixel(0, 0)) == 0);
            int opaque = 0;
            // Each comparison adds 0 or 1. A 16 by 16 image needs more than 256 / 8 = 32 pixels
            // that are over half opaque.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 128;
            QVERIFY(opaque > image.width() * image.height() / 8);
            sides << image.width();
        }
        QCOMPARE(sides.first(), 16);
        const QIcon icon(path);
        QVERIFY(!icon.pixmap(16, 16).isNull());
    }

    // Distinct pictures for distinct states: an opened camera does not look like a closed one.
    void statesDiffer()
    {
        // A missing file gives a null image, which differs from a loaded one; that the files exist
        // is proved by deviceIcons().
        const auto image = [](const char* name) { return QImage(QStringLiteral(":/device/%1.ico").arg(QLatin1String(name))); };
        QVERIFY(image("CameraOpened") != image("CameraClosed"));
        QVERIFY(image("DevLogin") != image("DevLogoff"));
        QVERIFY(image("AlarmOutputOpened") != image("AlarmOutputClosed"));
        QVERIFY(image("CameraCfgEnable") != image("CameraCfgDisable"));
        QVERIFY(image("AlarmCfg") != image("Alarm"));
    }

    void paneButtons_data()
    {
        QTest::addColumn<QString>("name");
        // Two buttons in three states give six rows, such as "Close_over" for Close_over.bmp.
        for (const char* button : {"FullScreen", "Close"})
            for (const char* state : {"normal", "over", "down"})
                QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(QLatin1String(button), QLatin1String(state))))
                    << QStringLiteral("%1_%2.bmp").arg(QLatin1String(button), QLatin1String(state));
    }
    void paneButtons()
    {
        QFETCH(QString, name);
        const QString path = QDir(TestSupport::sourceDir()).filePath(QStringLiteral("../../resources/toolbar/") + name);
        QImage image;
        QVERIFY(image.load(path, "BMP"));
        QCOMPARE(image.size(), QSize(12, 12));
    }
};

QTEST_MAIN(tst_EmbeddedPictures)
#include "tst_EmbeddedPictures.moc"
