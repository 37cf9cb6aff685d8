// The reading tables against the list of skin fields in data/skin_fields.tsv (field, kind, default),
// which was written from the skin file descriptions independently of the tables.

#include "ExpectedSkinFields.h"
#include "QSkinTables.h"

#include "TestSupport.h"

#include <QFile>
#include <QSet>
#include <QTest>

namespace {

// Spells a kind as the kind column of the expected list does. A value outside the cases gives a
// null string, so it cannot pass for one of the five words.
QString kindName(QSkinValueKind kind)
{
    switch (kind) {
    case QSkinValueKind::Image: return QStringLiteral("image");
    case QSkinValueKind::Rect: return QStringLiteral("rectangle");
    case QSkinValueKind::Size: return QStringLiteral("size");
    case QSkinValueKind::Color: return QStringLiteral("colour");
    case QSkinValueKind::Unread: return QStringLiteral("unread");
    }
    return QString();
}

} // namespace

class tst_QSkinTables : public QObject
{
    Q_OBJECT

private slots:
    // The tables and the list are compared in both directions: the nested loops show that each
    // table key is in the list, and the last loop that each listed field has a table key.
    void everyFieldHasItsKindAndDefault()
    {
        const QMap<QString, ExpectedField> expected = expectedFields();
        // Adding or removing a skin field means changing the tables, the list and this number
        // together.
        QCOMPARE(expected.size(), 255);
        QSet<QString> seen;
        for (const QSkinFileInfo& file : QSkinTables::AllFiles()) {
            for (const QSkinKeyInfo& key : file.keys) {
                const QString field = QString::fromLatin1(key.field);
                QVERIFY2(expected.contains(field), qPrintable(file.fileName + ": unexpected field " + field));
                // The set spans all files, so two files filling the same field are caught as well
                // as two keys within one file.
                QVERIFY2(!seen.contains(field), qPrintable("field filled twice: " + field));
                seen.insert(field);
                QCOMPARE(kindName(key.kind), expected.value(field).kind);
                QCOMPARE(QString::fromLatin1(key.defaultValue), expected.value(field).defaultValue);
            }
        }
        for (const QString& field : expected.keys())
            QVERIFY2(seen.contains(field), qPrintable("no table fills " + field));
    }

    // A field is named after its file, section and key; so a key on the wrong line cannot hide.
    void fieldNamesFollowFileSectionAndKey()
    {
        for (const QSkinFileInfo& file : QSkinTables::AllFiles()) {
            QSet<QString> keys;
            for (const QSkinKeyInfo& key : file.keys) {
                const QString section = QString::fromLatin1(key.section);
                // For example, prefix "TitleBar", section "Main Window" and key "Width" give
                // "TitleBar_MainWindow_Width". The section is copied first because remove() edits
                // in place and the spaces are still needed below.
                const QString expected = file.fieldPrefix + QLatin1Char('_') + QString(section).remove(QLatin1Char(' '))
                                       + QLatin1Char('_') + QString::fromLatin1(key.key);
                QCOMPARE(QString::fromLatin1(key.field), expected);
                // The set is new for each file, since the same section and key may occur in
                // different files. The id keeps the spaces, so sections "A B" and "AB" stay
                // distinct.
                const QString id = section + QLatin1Char('/') + QString::fromLatin1(key.key);
                QVERIFY2(!keys.contains(id), qPrintable(file.fileName + ": key twice: " + id));
                keys.insert(id);
            }
        }
    }

    void filesInReadingOrder()
    {
        QStringList names;
        for (const QSkinFileInfo& file : QSkinTables::AllFiles())
            names << file.fileName;
        const QStringList expected = {
            "LeftBar_config.ini", "right_config.ini", "TitleBar_config.ini", "bottom_config.ini",
            "DEV_config.ini", "PTZ8_config.ini", "PTZ_config.ini", "menumanagecfg_config.ini",
            "TaskNotification_config.ini", "menutool_config.ini", "DEVMGE_config.ini",
            "AlarmHistory_config.ini", "RecordMGE_config.ini", "play.ini", "SCHMGE_config.ini",
            "TaskEdit_config.ini", "ProjectEdit_config.ini", "AlarmConfig_config.ini",
            "AlarmLinkVideo_config.ini"};
        // List comparison depends on order, so moving a file within the tables fails here even if
        // its keys are unchanged.
        QCOMPARE(names, expected);
    }

    void fieldPrefix_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("config file") << "TitleBar_config.ini" << "TitleBar";
        // Without the "_config" ending only the extension is dropped; the row above loses
        // "_config.ini" as a whole.
        QTest::newRow("plain ini") << "play.ini" << "play";
        QTest::newRow("lower case") << "menumanagecfg_config.ini" << "menumanagecfg";
    }
    void fieldPrefix()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, prefix);
        QCOMPARE(QSkinTables::FieldPrefix(fileName), prefix);
    }
};

// No application object is created, so the tables have to work without one.
QTEST_APPLESS_MAIN(tst_QSkinTables)
#include "tst_QSkinTables.moc"
