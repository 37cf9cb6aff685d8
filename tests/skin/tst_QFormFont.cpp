// A form's fonts: the program's family at the form's point size in pixels, and one size per kind of
// control when a text must shrink to its field.

#include "QFormFont.h"
#include "QProgramLook.h"
#include "QTextRoom.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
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

    // Check boxes grow to their texts instead of shrinking, whether placed at a fixed rectangle or
    // in a layout that has not yet laid them out (a child's width is then Qt's default 100 pixels).
    void narrowCheckBoxesGrowToTheirTexts()
    {
        QWidget form;
        QCheckBox* placed = Place<QCheckBox>(&form, QStringLiteral("placed"), QStringLiteral("Alarm audio last time"), 60);
        placed->move(30, 40);
        auto* layout = new QHBoxLayout;
        QCheckBox* laidOut = Place<QCheckBox>(&form, QStringLiteral("laidOut"),
                                              QStringLiteral("Alarm activation has the higher priority."), 100);
        layout->addWidget(laidOut);
        QCheckBox* fits = Place<QCheckBox>(&form, QStringLiteral("fits"), QStringLiteral("On"), 100);
        layout->addWidget(fits);
        form.setLayout(layout);
        QFormFont::Prepare(&form);

        for (QCheckBox* box : {placed, laidOut, fits}) {
            QCOMPARE(Pixels(box), 13);
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= QTextRoom::Room(box), qPrintable(box->text()));
        }
        QCOMPARE(placed->pos(), QPoint(30, 40));
        QVERIFY(laidOut->minimumWidth() > 100);
        QCOMPARE(fits->minimumWidth(), 0); // a box that holds its text keeps its sizes

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(laidOut->fontMetrics().horizontalAdvance(laidOut->text()) <= QTextRoom::Room(laidOut));
        QCOMPARE(Pixels(laidOut), 13);
    }


    // A layout gives a button or label its width when it runs; before that every child is 100 px
    // wide. Their texts are fitted in the width the layout gives them, a placed one in its own.
    void laidOutTextsFitInTheirLayoutsWidth()
    {
        QWidget form;
        auto* layout = new QHBoxLayout(&form);
        const QString longText = QStringLiteral("External Alarm Motion Detect");
        QPushButton* button = Place<QPushButton>(&form, QStringLiteral("laidOutButton"), longText, 100);
        QLabel* label = Place<QLabel>(&form, QStringLiteral("laidOutLabel"), longText, 100);
        layout->addWidget(button);
        layout->addWidget(label);
        QPushButton* placed = Place<QPushButton>(&form, QStringLiteral("placedButton"), QStringLiteral("OK"), 100);
        QFormFont::Prepare(&form);
        QVERIFY(QFormFont::PlacedByLayout(button));
        QVERIFY(!QFormFont::PlacedByLayout(placed));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (QWidget* control : {static_cast<QWidget*>(button), static_cast<QWidget*>(label), static_cast<QWidget*>(placed)}) {
            QCOMPARE(Pixels(control), 13);
            QVERIFY2(QTextRoom::Need(control) <= QTextRoom::Room(control), qPrintable(control->objectName()));
        }
    }
};

QTEST_MAIN(tst_QFormFont)
#include "tst_QFormFont.moc"
