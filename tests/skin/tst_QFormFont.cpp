// A form's fonts: the program's family at the form's point size in pixels, and one size per kind of
// control when a text must shrink to its field.

#include "QFormFont.h"
#include "QProgramLook.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

template <class Control>
Control* Place(QWidget* form, const QString& name, const QString& text, int width)
{
    auto* control = new Control(text, form);
    control->setObjectName(name);
    control->setGeometry(0, 0, width, 24);
    QFont font(QStringLiteral("Droid Sans")); // what a form names; not installed here
    font.setPointSize(13);
    control->setFont(font);
    return control;
}

int Pixels(const QWidget* control)
{
    return QFontInfo(control->font()).pixelSize();
}

} // namespace

class tst_QFormFont : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QProgramLook::UseProgramFont(); }

    void formFontsBecomeTheProgramFontInPixels()
    {
        QWidget form;
        QLabel* label = Place<QLabel>(&form, QStringLiteral("name"), QStringLiteral("Title:"), 100);
        QFormFont::PointsAsPixels(&form);
        QCOMPARE(label->font().family(), QProgramLook::FontFamily());
        QCOMPARE(label->font().pixelSize(), 13);
    }

    void oneShrunkTextShrinksItsWholeKind()
    {
        QWidget form;
        QLabel* narrow = Place<QLabel>(&form, QStringLiteral("confirm"), QStringLiteral("Confirm password:"), 90);
        QLabel* wide = Place<QLabel>(&form, QStringLiteral("name"), QStringLiteral("Title:"), 100);
        QPushButton* button = Place<QPushButton>(&form, QStringLiteral("ok"), QStringLiteral("OK"), 100);
        QFormFont::PointsAsPixels(&form);
        QFormFont::FitTexts(&form);

        QVERIFY(Pixels(narrow) < 13);
        QVERIFY(narrow->fontMetrics().horizontalAdvance(narrow->text()) <= narrow->contentsRect().width());
        QCOMPARE(Pixels(wide), Pixels(narrow)); // one size among the labels
        QCOMPARE(Pixels(button), 13);           // another kind keeps its size
        // Fitting again when the form is shown again changes nothing.
        const int pixels = Pixels(narrow);
        QFormFont::FitTexts(&form);
        QCOMPARE(Pixels(narrow), pixels);
        QCOMPARE(Pixels(wide), pixels);
    }
};

QTEST_MAIN(tst_QFormFont)
#include "tst_QFormFont.moc"
