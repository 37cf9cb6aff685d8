#include "ImgManager.h"

#include <QApplication>
#include <QFileInfo>
#include <QtTest>

class tst_ImgManager : public QObject
{
    Q_OBJECT
private slots:
    void everyKeyPresentAndShared();
    void embeddedImagesLoad_data();
    void embeddedImagesLoad();
};

static const char* const kKeys[] = {"FullScreen_normal", "FullScreen_over", "FullScreen_down",
                                    "Close_normal",      "Close_over",      "Close_down"};

void tst_ImgManager::everyKeyPresentAndShared()
{
    ImgManager::ImageMap* first = ImgManager::instance();
    QVERIFY(first);
    QCOMPARE(first->size(), 6);
    for (const char* key : kKeys)
        QVERIFY2(first->value(QString::fromLatin1(key)), key);
    // One cache per process: the same map and the same pixmaps on every call.
    ImgManager::ImageMap* second = ImgManager::instance();
    QCOMPARE(second, first);
    QCOMPARE(second->value("Close_down"), first->value("Close_down"));
}

void tst_ImgManager::embeddedImagesLoad_data()
{
    QTest::addColumn<QString>("key");
    for (const char* key : kKeys)
        QTest::newRow(key) << QString::fromLatin1(key);
}

// An image present in the source tree at configure time is embedded and loads as 12 x 12; an
// absent one leaves a null pixmap under its key rather than a missing entry.
void tst_ImgManager::embeddedImagesLoad()
{
    QFETCH(QString, key);
    const QPixmap* image = ImgManager::instance()->value(key);
    QVERIFY(image);
    QString source = QStringLiteral(ZORV_TOOLBAR_IMAGE_DIR "/%1.bmp").arg(key);
    if (!QFileInfo::exists(source))
        source = QStringLiteral(ZORV_TOOLBAR_IMAGE_DIR "/%1.png").arg(key);
    if (!QFileInfo::exists(source)) {
        QVERIFY(image->isNull());
        QSKIP("image not in the source tree");
    }
    QVERIFY(!image->isNull());
    QCOMPARE(image->size(), QSize(12, 12));
    QCOMPARE(image->toImage(), QImage(source).convertToFormat(image->toImage().format()));
}

QTEST_MAIN(tst_ImgManager)
#include "tst_ImgManager.moc"
