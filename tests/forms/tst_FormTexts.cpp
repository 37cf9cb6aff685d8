/*
 * Lays Designer forms onto bare widgets, shows each one and fails with the list of field texts
 * that LegibilityCheck finds clipped. The data rows carry a builder function rather than a
 * finished widget, so a form comes into being only inside its own test run and is destroyed with
 * it. The program font has to be in place before that, since text widths, and so the verdict,
 * depend on it.
 */
#include "LegibilityCheck.h"

#include "QFormFont.h"
#include "QProgramLook.h"

#include "ui_QAlarmConfigDlg.h"
#include "ui_QAlarmEnablePage.h"
#include "ui_QAlarmGlobalPage.h"
#include "ui_QAlarmLinkPage.h"
#include "ui_QAuxControlDlg.h"
#include "ui_QCardDlg.h"
#include "ui_QChangeChannelNameDlg.h"
#include "ui_QDevAlarmHistoryDlg.h"
#include "ui_QDevManagerDlg.h"
#include "ui_QDevQueryFilePage.h"
#include "ui_QMenuControlDlg.h"
#include "ui_QProjectEditDlg.h"
#include "ui_QSchemeManageDlg.h"
#include "ui_QTaskEditDlg.h"

#include <QDialog>
#include <QtTest>

#include <functional>
#include <memory>

using FormBuilder = std::function<std::unique_ptr<QWidget>()>;
// QtTest keeps a row's values by meta type, so the builder must be declared here before addColumn
// and QFETCH use it.
Q_DECLARE_METATYPE(FormBuilder)

namespace {

// The form laid onto a widget of its top class, its fonts prepared as the dialogs prepare them.
template <class Form, class Top>
std::unique_ptr<QWidget> Build()
{
    auto top = std::make_unique<Top>();
    Form form;
    // setupUi parents the widgets to top, so they outlive the local form object, which only holds
    // pointers to them. Fonts come after it because the widgets must exist first.
    form.setupUi(top.get());
    QFormFont::Prepare(top.get());
    return top;
}

} // namespace

class tst_FormTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QProgramLook::UseProgramFont(); }
    void programFontIsThirteenPixels();
    void formHoldsItsTexts_data();
    void formHoldsItsTexts();
};

void tst_FormTexts::programFontIsThirteenPixels()
{
    // pixelSize() is -1 for a font sized in points, so this also fails when the size was not set
    // in pixels.
    QCOMPARE(QApplication::font().pixelSize(), 13);
    // Named and installed: fontconfig's fallback would give other widths.
    QCOMPARE(QFontInfo(QApplication::font()).family(), QProgramLook::FontFamily());
}

void tst_FormTexts::formHoldsItsTexts_data()
{
    QTest::addColumn<FormBuilder>("build");
    QTest::newRow("alarm configuration") << FormBuilder(Build<Ui_QAlarmConfigDlg, QDialog>);
    QTest::newRow("alarm arming page") << FormBuilder(Build<Ui_QAlarmEnablePage, QWidget>);
    QTest::newRow("alarm options page") << FormBuilder(Build<Ui_QAlarmGlobalPage, QWidget>);
    QTest::newRow("alarm linkage page") << FormBuilder(Build<Ui_QAlarmLinkPage, QWidget>);
    QTest::newRow("aux control") << FormBuilder(Build<Ui_QAuxControlDlg, QDialog>);
    QTest::newRow("card search") << FormBuilder(Build<Ui_QCardDlg, QDialog>);
    QTest::newRow("channel name") << FormBuilder(Build<Ui_QChangeChannelNameDlg, QDialog>);
    QTest::newRow("alarm history") << FormBuilder(Build<Ui_QDevAlarmHistoryDlg, QDialog>);
    QTest::newRow("device manager") << FormBuilder(Build<Ui_QDevManagerDlg, QDialog>);
    QTest::newRow("record search page") << FormBuilder(Build<Ui_QDevQueryFilePage, QWidget>);
    QTest::newRow("camera menu") << FormBuilder(Build<Ui_QMenuControlDlg, QDialog>);
    QTest::newRow("project editor") << FormBuilder(Build<Ui_QProjectEditDlg, QDialog>);
    QTest::newRow("scheme manager") << FormBuilder(Build<Ui_QSchemeManageDlg, QDialog>);
    QTest::newRow("task editor") << FormBuilder(Build<Ui_QTaskEditDlg, QDialog>);
}

void tst_FormTexts::formHoldsItsTexts()
{
    QFETCH(FormBuilder, build);
    const std::unique_ptr<QWidget> form = build();
    form->show();
    // Field sizes are measured only once the window is exposed, when the layout has given the
    // widgets their real geometry.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QStringList clipped = LegibilityCheck::ClippedFieldTexts(form.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_FormTexts)
#include "tst_FormTexts.moc"
