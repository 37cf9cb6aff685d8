/*
 * Checks the shared icon map: repeated calls give the same map, its keys are the listed names,
 * each name gives a picture, and a released map can be built again.
 */
#include "QIconManager.h"

#include <QApplication>
#include <QtTest>

class tst_QIconManager : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and data row, so no test sees a map left by the
    // one before.
    void cleanup() { QIconManager::unInstance(); }
    void oneMapOfEighteenIcons();
    void everyIconDecodes_data();
    void everyIconDecodes();
    void unknownNameGivesNullIcon();
    void releaseTwiceThenRebuild();
};

void tst_QIconManager::oneMapOfEighteenIcons()
{
    QMap<QString, QIcon>* icons = QIconManager::instance();
    QVERIFY(icons);
    QCOMPARE(QIconManager::instance(), icons);
    QCOMPARE(icons->size(), 18);
    QStringList names = QIconManager::IconNames();
    // QMap returns its keys in ascending order, so the names need sorting first. A name listed
    // twice would fail here, as a map holds a key once.
    names.sort();
    QCOMPARE(icons->keys(), names);
}

void tst_QIconManager::everyIconDecodes_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : QIconManager::IconNames())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_QIconManager::everyIconDecodes()
{
    QFETCH(QString, name);
    const QIcon icon = QIconManager::instance()->value(name);
    QVERIFY(!icon.isNull());
    const QPixmap pixmap = icon.pixmap(16, 16);
    QVERIFY2(!pixmap.isNull(), qPrintable(name));
    QCOMPARE(pixmap.size(), QSize(16, 16));
}

void tst_QIconManager::unknownNameGivesNullIcon()
{
    // QMap::value gives a default icon for a missing key and does not insert it, unlike operator[]
    // on a map that can be changed; hence still 18 entries.
    QVERIFY(QIconManager::instance()->value(QStringLiteral("Camera")).isNull());
    QCOMPARE(QIconManager::instance()->size(), 18);
}

void tst_QIconManager::releaseTwiceThenRebuild()
{
    QIconManager::unInstance(); // nothing to free yet
    QIconManager::instance();
    QIconManager::unInstance();
    QIconManager::unInstance();
    QMap<QString, QIcon>* rebuilt = QIconManager::instance();
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->size(), 18);
    QVERIFY(!rebuilt->value(QStringLiteral("DVR")).pixmap(16, 16).isNull());
}

QTEST_MAIN(tst_QIconManager)
#include "tst_QIconManager.moc"
