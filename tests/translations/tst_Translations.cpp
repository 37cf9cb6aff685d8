/*
 * Checks the translation source for a list of expected texts, and that the compiled translation
 * loads. initTestCase() parses the source once into m_texts as "context|source" keys, and the
 * data-driven test looks up one key per row. Qt Test skips the other tests when initTestCase()
 * fails, so an unreadable source is reported once and not for each row.
 */
#include <QFile>
#include <QSet>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

// "context|source" of every message of a translation source.
QSet<QString> listedTexts(const QString& path, QString* error)
{
    QSet<QString> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return texts;
    }
    // atEnd() also turns true on a parse error, so the loop ends on malformed input and hasError()
    // tells the two cases apart. Texts gathered before the error stay in the result.
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        // readElementText() moves the reader to the closing tag and raises an error if it meets a
        // child element. The last name read stays the context for the sources after it, so a name
        // has to come before its messages.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            texts.insert(context + QLatin1Char('|') + xml.readElementText());
    }
    if (xml.hasError())
        *error = xml.errorString();
    return texts;
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private:
    QSet<QString> m_texts;

private slots:
    void initTestCase()
    {
        // listedTexts() writes to error only on failure, so it must start out empty.
        QString error;
        m_texts = listedTexts(QStringLiteral(ZORV_TS_FILE), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Texts set by code, by a table of marked texts, through a helper, and by a form, each in the
    // context the program translates it in.
    void textIsListedInItsContext_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::newRow("message box") << "QObject" << "The trade type is empty!";
        QTest::newRow("window title") << "QObject" << "Playback";
        QTest::newRow("table header") << "QObject" << "Start Time";
        QTest::newRow("marked alarm kind") << "QObject" << "Disk Full";
        QTest::newRow("numbered channel word") << "QObject" << "AlarmOutputChannel";
        QTest::newRow("own context of the card dialog") << "QCardDlg" << "Card";
        QTest::newRow("device manager form") << "QDevManagerDlg" << "Confirm password:";
        QTest::newRow("alarm history form") << "QDevAlarmHistoryDlg" << "Search";
        QTest::newRow("camera menu form") << "QMenuControlDlg" << "Open Menu";
        QTest::newRow("task editor form") << "QTaskEditDlg" << "Down";
        QTest::newRow("scheme manager") << "QObject" << "Scheme Task Config";
        QTest::newRow("PTZ panel") << "QObject" << "PTZ Advanced";
    }
    void textIsListedInItsContext()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QVERIFY2(m_texts.contains(context + QLatin1Char('|') + source),
                 qPrintable(QStringLiteral("\"%1\" in %2").arg(source, context)));
    }

    void compiledTranslationLoadsBesideTheProgram()
    {
        QTranslator translator;
        QVERIFY2(translator.load(QStringLiteral(ZORV_QM_FILE)), ZORV_QM_FILE);
    }
};

QTEST_MAIN(tst_Translations)
#include "tst_Translations.moc"
