// The legibility check on small windows under the default skin: what it reports and what it passes.

#include "LegibilityCheck.h"

#include "PixmapButtonEx.h"
#include "QCheckBoxHeader.h"
#include "QPixmapCmbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

using WindowBuilder = std::function<void(QDialog*)>;
// Builders travel through QTest's data tables as QVariants, so the meta-type system has to know
// the type before addColumn and QFETCH can use it. The macro has to stand at global scope, outside
// the unnamed namespace below.
Q_DECLARE_METATYPE(WindowBuilder)

namespace {

// TimeTable puts these nineteen characters in both rows of column 0, so the column's width alone
// decides whether the cells are cut.
const QString kLongTime = QStringLiteral("2026-12-19 23:59:59");

// The parent owns the new control, so builders keep plain pointers and delete nothing. The object
// name is what the expected faults quote, as in "add overlaps update", and the rectangle is
// relative to the parent, not to the window. Place installs no layout, so the given pixels are
// what the check measures.
template <class Control>
Control* Place(QWidget* parent, const QRect& at, const QString& name)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(at);
    return control;
}

// Two columns in a table 380 px wide, shared by the rows on cut cells, cut headers and columns
// beyond the view. The caller chooses the first column's width; the second keeps the header's
// default until a row sets it.
QTableWidget* TimeTable(QWidget* parent, int columnWidth)
{
    auto* table = Place<QTableWidget>(parent, QRect(10, 10, 380, 150), QStringLiteral("table"));
    table->setColumnCount(2);
    table->setRowCount(2);
    // The labels come after the column count because setHorizontalHeaderLabels names only columns
    // that already exist.
    table->setHorizontalHeaderLabels({QStringLiteral("Start Time"), QStringLiteral("Channel")});
    for (int row = 0; row < 2; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(kLongTime));
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("Door")));
    }
    table->setColumnWidth(0, columnWidth);
    return table;
}

// The text of the advanced PTZ panel's widest skinned button.
const QString kSkinnedText = QStringLiteral("Auto Scan");

// A new QPixmap has undefined content, so it is filled with one opaque colour before use.
QPixmap Picture(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(QColor(60, 64, 72));
    return picture;
}

// A skinned button showing kSkinnedText, as wide as the text plus the extra pixels, painted from
// its pictures unless told otherwise.
PixmapButtonEx* SkinnedButton(QWidget* parent, int extra, bool pictures = true)
{
    // The width of 10 is a placeholder: the real one depends on the button's font and is set once
    // the text is there.
    auto* button = Place<PixmapButtonEx>(parent, QRect(10, 10, 10, 22), QStringLiteral("skinned"));
    button->setText(kSkinnedText);
    // Measured with the button's own font, so the rows hold whatever font the platform supplies:
    // extra 0 is exactly the text's width, -1 one pixel too few.
    button->resize(button->fontMetrics().horizontalAdvance(kSkinnedText) + extra, 22);
    if (pictures) {
        // Made after the resize, so that the picture has the button's final size.
        const QPixmap picture = Picture(button->size());
        button->load(picture, picture, picture, picture);
    }
    return button;
}

// A skinned combo box whose current text kSkinnedText is the extra pixels narrower than the
// rectangle its painting gives it.
QPixmapCmbox* SkinnedCombo(QWidget* parent, int extra)
{
    auto* combo = Place<QPixmapCmbox>(parent, QRect(10, 10, 120, 22), QStringLiteral("skinnedCombo"));
    // The first item added to an empty combo box becomes the current one, so this is the text on
    // show.
    combo->addItem(kSkinnedText);
    // What the painting takes from the width, measured at the provisional 120 px. If textRect were
    // 96 px wide, the margins would be 24 and the final width the text plus 24 plus extra. This
    // relies on the margins being the same at both widths.
    const int textAreaMargins = combo->width() - combo->textRect(combo->size()).width();
    combo->resize(combo->fontMetrics().horizontalAdvance(kSkinnedText) + textAreaMargins + extra, 22);
    const QPixmap picture = Picture(combo->size());
    combo->load(picture, picture, picture, picture);
    return combo;
}

// A window showing every kind of check indicator in both states, a group title and disabled texts.
void IndicatorsWindow(QDialog* window)
{
    // The object names and the row numbers below are quoted by weakIndicatorsAndTitlesReported, so
    // renaming or reordering anything here means changing its list too.
    auto* on = Place<QCheckBox>(window, QRect(10, 10, 120, 20), QStringLiteral("on"));
    on->setText(QStringLiteral("Arm"));
    on->setChecked(true);
    Place<QCheckBox>(window, QRect(140, 10, 120, 20), QStringLiteral("off"))->setText(QStringLiteral("Disarm"));
    auto* offDisabled = Place<QCheckBox>(window, QRect(270, 10, 120, 20), QStringLiteral("offDisabled"));
    offDisabled->setText(QStringLiteral("Fixed"));
    offDisabled->setEnabled(false);

    auto* group = Place<QGroupBox>(window, QRect(10, 40, 380, 60), QStringLiteral("group"));
    group->setTitle(QStringLiteral("Parameter"));
    auto* disabled = Place<QPushButton>(group, QRect(10, 25, 100, 26), QStringLiteral("disabled"));
    disabled->setText(QStringLiteral("Delete"));
    disabled->setEnabled(false);

    auto* table = Place<QTableWidget>(window, QRect(10, 110, 380, 150), QStringLiteral("table"));
    auto* header = new QCheckBoxHeader(Qt::Horizontal, table);
    // Replacing the header deletes the table's former one together with its section sizes, so this
    // has to come before the column width is set.
    table->setHorizontalHeader(header);
    table->setColumnCount(2);
    table->setRowCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("IP")});
    table->setColumnWidth(0, 150);
    for (int row = 0; row < 3; ++row) {
        auto* item = new QTableWidgetItem(QStringLiteral("Device %1").arg(row));
        // Row 1 is the unchecked box, expected later as "table cell 1,0 box (unchecked)"; rows 0
        // and 2 are checked, and row 2 is the one selected below.
        item->setCheckState(row == 1 ? Qt::Unchecked : Qt::Checked);
        table->setItem(row, 0, item);
        table->setItem(row, 1, new QTableWidgetItem(QStringLiteral("10.0.0.%1").arg(row)));
    }
    table->selectRow(2); // a box on the selection colour too
    header->setCheckState(0, true);

    // Step arrows at the range's end too (the "off" arrow).
    auto* time = Place<QTimeEdit>(window, QRect(10, 355, 120, 22), QStringLiteral("time"));
    // No hour is left above 23 and the edit does not wrap by default, so the up arrow is the one
    // drawn off while the down arrow stays on.
    time->setTime(QTime(23, 59, 59));

    auto* tree = Place<QTreeWidget>(window, QRect(10, 270, 380, 80), QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    // Checked comes first, so the unchecked item is row 1, the "tree cell 1,0 box (unchecked)" of
    // the weak contrast test.
    for (Qt::CheckState state : {Qt::Checked, Qt::Unchecked}) {
        auto* item = new QTreeWidgetItem(tree, {QStringLiteral("Camera")});
        item->setCheckState(0, state);
    }
}

// Builds, shows and returns a window that the caller owns. The controls are children of the
// dialog, so the result has to be kept until the check has run and any pointer taken out of the
// builder is done with.
std::unique_ptr<QDialog> Show(const WindowBuilder& build, const QSize& size = QSize(400, 390))
{
    auto window = std::make_unique<QDialog>();
    // The size is set before the builder runs, so a builder that looks at the window finds its
    // final size.
    window->resize(size);
    build(window.get());
    window->show();
    // A window that is not exposed in time is only warned about; the check still runs on it, and
    // the warning helps to explain a failure that follows.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("window not exposed");
    return window;
}

// No fault when none is expected, else the expected one exactly once among them.
void VerifyFaults(const QStringList& faults, const QString& expected)
{
    // Joined up front so that a failure prints the whole report, not just the missing fault.
    const QString all = faults.join(QLatin1Char('\n'));
    // The expected text is a fragment, matched anywhere in a fault: "seconds: a line needs" stands
    // for the longer message. Other faults beside it are tolerated, but a second one with the same
    // fragment fails. QVERIFY2 returns from this helper alone, so a caller carries on after a
    // failure here.
    if (expected.isEmpty())
        QVERIFY2(faults.isEmpty(), qPrintable(all));
    else
        QVERIFY2(faults.filter(expected).size() == 1, qPrintable(all));
}

} // namespace

// QTest runs each slot ending in _data first and then the slot of the same name once per row.
// Those rows mostly carry a builder and a fault fragment; the test shows the window, calls one
// check and hands its list to VerifyFaults.
class tst_LegibilityCheck : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other slots, so that every window is built under the look for which the
    // pixel limits in the rows are stated.
    void initTestCase() { LegibilityCheck::UseProgramLook(); }
    void contrastRatio();
    void skinIndicatorsAndTitlesReachContrast();
    void weakIndicatorsAndTitlesReported();
    void clippedTextsReported_data();
    void clippedTextsReported();
    void squeezedTextsReported_data();
    void squeezedTextsReported();
    void collisionsReported_data();
    void collisionsReported();
    void itemsCutAtTheViewport();
    void clippedAwayControlsHidden_data();
    void clippedAwayControlsHidden();
    void columnsOutOfSightReported_data();
    void columnsOutOfSightReported();
    void spacingReported_data();
    void spacingReported();
    void emptyBandsInGroupsReported_data();
    void emptyBandsInGroupsReported();
};

// The first two values are the ends of the WCAG scale: (1 + 0.05) / (0 + 0.05) = 21 for black on
// white, and 1 for two equal colours. The last pair has relative luminances of about 0.016 and
// 0.015, which gives roughly 0.066 / 0.065 = 1.01, well under 1.5.
void tst_LegibilityCheck::contrastRatio()
{
    QCOMPARE(LegibilityCheck::Contrast(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0);
    QCOMPARE(LegibilityCheck::Contrast(qRgb(40, 40, 40), qRgb(40, 40, 40)), 1.0);
    // The dark blue of a light theme's group titles on the skin's dialog body.
    QVERIFY(LegibilityCheck::Contrast(qRgb(0, 29, 89), qRgb(30, 33, 38)) < 1.5);
}

// The counterpart of the next test: the same window without the extra style sheet has to give no
// fault, so the ones found there come from that sheet.
void tst_LegibilityCheck::skinIndicatorsAndTitlesReachContrast()
{
    const auto window = Show(IndicatorsWindow);
    const QStringList faults = LegibilityCheck::WeakContrasts(window.get());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void tst_LegibilityCheck::weakIndicatorsAndTitlesReported()
{
    const auto window = Show([](QDialog* w) {
        // The window is the one that passes above. The sheet is set on the dialog, and in Qt a
        // widget's own sheet takes precedence over the application's for the widget and its
        // children.
        IndicatorsWindow(w);
        // What a light theme's colours and a borderless indicator give on the dark skin.
        w->setStyleSheet(QStringLiteral(
            "QGroupBox::title { color: rgb(0, 29, 89); }"
            "QCheckBox::indicator, QAbstractItemView::indicator, QHeaderView::indicator"
            " { border: none; background: transparent; image: none; }"
            "QAbstractSpinBox::up-arrow, QAbstractSpinBox::down-arrow { image: none; }"));
    });
    // One string is enough, since each expected name is looked up anywhere in the report; further
    // faults do not fail the test.
    const QString faults = LegibilityCheck::WeakContrasts(window.get()).join(QLatin1Char('\n'));
    for (const char* expected : {"group title", "on (checked)", "off (unchecked)", "table cell 1,0 box (unchecked)",
                                 "header box 0 (checked)", "tree cell 1,0 box (unchecked)",
                                 "time up arrow", "time down arrow"})
        QVERIFY2(faults.contains(QLatin1String(expected)), qPrintable(QStringLiteral("%1 missing in:\n%2")
                                                                           .arg(QLatin1String(expected), faults)));
}

// Rows often come in pairs on either side of a limit, so that a check reporting too much fails as
// surely as one reporting too little.
void tst_LegibilityCheck::clippedTextsReported_data()
{
    QTest::addColumn<WindowBuilder>("build");
    QTest::addColumn<QString>("fault"); // empty: the window must pass

    // The same text in 90 px and, in the next row, in 150 px: only the width differs.
    QTest::newRow("label") << WindowBuilder([](QDialog* w) {
        Place<QLabel>(w, QRect(10, 10, 90, 20), QStringLiteral("label"))->setText(QStringLiteral("Confirm password:"));
    }) << "label: \"Confirm password:\"";
    QTest::newRow("label with room") << WindowBuilder([](QDialog* w) {
        Place<QLabel>(w, QRect(10, 10, 150, 20), QStringLiteral("label"))->setText(QStringLiteral("Confirm password:"));
    }) << "";
    QTest::newRow("button under padding") << WindowBuilder([](QDialog* w) {
        // Wide enough for the bare text, not for the style sheet's padding.
        Place<QPushButton>(w, QRect(10, 10, 45, 26), QStringLiteral("button"))->setText(QStringLiteral("Modify"));
    }) << "button: \"Modify\"";
    // The sole item is the current text. It has to fit what the frame and the arrow leave of the
    // 90 px.
    QTest::newRow("combo text") << WindowBuilder([](QDialog* w) {
        auto* combo = Place<QComboBox>(w, QRect(10, 10, 90, 24), QStringLiteral("combo"));
        combo->addItems({QStringLiteral("NetWork Type TCP")});
    }) << "combo: \"NetWork Type TCP\"";
    // Skinned controls painting their pictures give the text the room their painting gives it, not the
    // style sheet's padding; without pictures they are ordinary controls.
    const QString skinnedFault = QStringLiteral("skinned: \"%1\"").arg(kSkinnedText);
    QTest::newRow("skinned button as wide as its text")
        << WindowBuilder([](QDialog* w) { SkinnedButton(w, 0); }) << "";
    QTest::newRow("skinned button a pixel narrower than its text")
        << WindowBuilder([](QDialog* w) { SkinnedButton(w, -1); }) << skinnedFault;
    // The disabled look paints the text a second time, offset, and so needs more room: one extra
    // pixel is enough here, while the next row, as wide as the bare text, is reported.
    QTest::newRow("disabled skinned button with room for the engraved copy")
        << WindowBuilder([](QDialog* w) { SkinnedButton(w, 1)->setEnabled(false); }) << "";
    QTest::newRow("disabled skinned button, engraved copy past its edge")
        << WindowBuilder([](QDialog* w) { SkinnedButton(w, 0)->setEnabled(false); }) << skinnedFault;
    // Ten pixels more than the text would be plenty for the painted variant, but without pictures
    // the style sheet's padding counts and uses them up.
    QTest::newRow("skinned button without pictures under padding")
        << WindowBuilder([](QDialog* w) { SkinnedButton(w, 10, false); }) << skinnedFault;
    QTest::newRow("skinned combo text as wide as its text area")
        << WindowBuilder([](QDialog* w) { SkinnedCombo(w, 0); }) << "";
    QTest::newRow("skinned combo text wider than its text area")
        << WindowBuilder([](QDialog* w) { SkinnedCombo(w, -1); })
        << QStringLiteral("skinnedCombo: \"%1\"").arg(kSkinnedText);
    // Only the current text "DVR" has to fit the 90 px box. The long item is seen in the popup,
    // which widens for it, so it is no fault.
    QTest::newRow("combo popup grows to its longest item") << WindowBuilder([](QDialog* w) {
        auto* combo = Place<QComboBox>(w, QRect(10, 10, 90, 24), QStringLiteral("combo"));
        combo->addItems({QStringLiteral("DVR"), QStringLiteral("Second version professional")});
    }) << "";
    QTest::newRow("table cell") << WindowBuilder([](QDialog* w) { TimeTable(w, 90); })
                                << "table cell 0,0: \"2026-12-19 23:59:59\"";
    // Starts from the same 90 px that the row above reports; fitting the column to its content is
    // what makes it pass.
    QTest::newRow("table column to its content") << WindowBuilder([](QDialog* w) {
        TimeTable(w, 90)->resizeColumnToContents(0);
    }) << "";
    QTest::newRow("header section") << WindowBuilder([](QDialog* w) {
        auto* table = TimeTable(w, 150);
        // At 30 px the header text "Channel" is cut. Whether the "Door" cells are reported as well
        // makes no difference, as VerifyFaults accepts other faults beside the expected one.
        table->setColumnWidth(1, 30);
    }) << "table header 1: \"Channel\"";
    QTest::newRow("tree item at the tree's width") << WindowBuilder([](QDialog* w) {
        auto* tree = Place<QTreeWidget>(w, QRect(10, 10, 90, 100), QStringLiteral("tree"));
        tree->setHeaderHidden(true);
        // Without a horizontal scroll bar, what lies beyond the tree's 90 px has no bar to bring
        // it into view. itemsCutAtTheViewport covers the tree that can scroll.
        tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        auto* device = new QTreeWidgetItem(tree, {QStringLiteral("Office camera")});
        // This item is row 0 of its own parent, hence "tree cell 0,0"; the device above it is row
        // 0 as well, so the quoted text tells the two apart.
        new QTreeWidgetItem(device, {QStringLiteral("Alarm Output 1")});
        // A child of a collapsed item is not displayed, so the tree is opened before the check
        // looks for it.
        tree->expandAll();
    }) << "tree cell 0,0: \"Alarm Output 1\"";
}

void tst_LegibilityCheck::clippedTextsReported()
{
    // QFETCH finds a column by the variable's name and type, so both have to match the addColumn
    // calls of the _data slot.
    QFETCH(WindowBuilder, build);
    QFETCH(QString, fault);
    const auto window = Show(build);
    VerifyFaults(LegibilityCheck::ClippedTexts(window.get()), fault);
}

void tst_LegibilityCheck::squeezedTextsReported_data()
{
    QTest::addColumn<WindowBuilder>("build");
    QTest::addColumn<QString>("fault");

    // A field in a row that a capped group box squeezes: the operator's digits are cut.
    const auto edit = [](int height, const QString& text) {
        // The builder runs later, inside Show(), when this lambda has long returned, so it
        // captures the height and the text by value.
        return WindowBuilder([height, text](QDialog* w) {
            Place<QLineEdit>(w, QRect(10, 10, 40, height), QStringLiteral("seconds"))->setText(text);
        });
    };
    QTest::newRow("edit lower than a line") << edit(16, QStringLiteral("30")) << "seconds: a line needs";
    // An empty edit is reported like a filled one: the fault is about the room for a line, not
    // about the text that happens to be in it.
    QTest::newRow("empty edit lower than a line") << edit(16, QString()) << "seconds: a line needs";
    QTest::newRow("edit of the form's height") << edit(20, QStringLiteral("30")) << "";
    QTest::newRow("combo lower than a line") << WindowBuilder([](QDialog* w) {
        Place<QComboBox>(w, QRect(10, 10, 120, 16), QStringLiteral("combo"))->addItem(QStringLiteral("Main stream"));
    }) << "combo: a line needs";
    QTest::newRow("label lower than a line") << WindowBuilder([](QDialog* w) {
        Place<QLabel>(w, QRect(10, 10, 80, 11), QStringLiteral("label"))->setText(QStringLiteral("(5-30s)"));
    }) << "label: a line needs";
    // A label passes at 16 px, where the edit and the combo box above are reported: their frames
    // take part of the height. At 11 px the label is too low as well.
    QTest::newRow("label of one line") << WindowBuilder([](QDialog* w) {
        Place<QLabel>(w, QRect(10, 10, 80, 16), QStringLiteral("label"))->setText(QStringLiteral("(5-30s)"));
    }) << "";
}

void tst_LegibilityCheck::squeezedTextsReported()
{
    QFETCH(WindowBuilder, build);
    QFETCH(QString, fault);
    const auto window = Show(build);
    VerifyFaults(LegibilityCheck::SqueezedTexts(window.get()), fault);
}

void tst_LegibilityCheck::collisionsReported_data()
{
    QTest::addColumn<WindowBuilder>("build");
    QTest::addColumn<QString>("fault");

    const auto buttons = [](int gap) {
        return WindowBuilder([gap](QDialog* w) {
            Place<QPushButton>(w, QRect(10, 10, 80, 26), QStringLiteral("add"))->setText(QStringLiteral("Add"));
            // The first button covers x 10 to 89. A gap of 0 puts this one at 90, directly beside
            // it, which counts as touching; -1 puts it at 89, so that they share one pixel column
            // and overlap.
            Place<QPushButton>(w, QRect(90 + gap, 10, 80, 26), QStringLiteral("update"))->setText(QStringLiteral("Update"));
        });
    };
    QTest::newRow("buttons overlap") << buttons(-1) << "add overlaps update";
    QTest::newRow("buttons touch") << buttons(0) << "add touches update";
    QTest::newRow("buttons apart") << buttons(6) << "";
    // The label ends at 89 and the combo box starts at 90, the same gap of 0 that is a fault
    // between two buttons, yet between a label and its field it passes.
    QTest::newRow("label beside edit") << WindowBuilder([](QDialog* w) {
        Place<QLabel>(w, QRect(10, 10, 80, 22), QStringLiteral("label"))->setText(QStringLiteral("Name:"));
        Place<QComboBox>(w, QRect(90, 10, 80, 22), QStringLiteral("combo"));
    }) << "";

    // The rectangle is relative to the group, which is 200 by 100. A button at x 150 and 70 wide
    // would end at 220, past the right border; one at y 2 lies on the title line; one at 20,40 is
    // inside on all sides.
    const auto inGroup = [](const QRect& at) {
        return WindowBuilder([at](QDialog* w) {
            auto* group = Place<QGroupBox>(w, QRect(10, 10, 200, 100), QStringLiteral("group"));
            group->setTitle(QStringLiteral("Project"));
            Place<QPushButton>(group, at, QStringLiteral("insert"))->setText(QStringLiteral("Insert"));
        });
    };
    QTest::newRow("control across the group's right border") << inGroup(QRect(150, 40, 70, 26))
                                                             << "insert crosses the border of group";
    QTest::newRow("control on the group's title line") << inGroup(QRect(100, 2, 70, 26))
                                                       << "insert crosses the border of group";
    QTest::newRow("control inside the group") << inGroup(QRect(20, 40, 70, 26)) << "";

    // A bar stacked over the lower end of a column, as the main window lays them out.
    const auto barOverColumn = [](int buttonTop) {
        return WindowBuilder([buttonTop](QDialog* w) {
            // In window coordinates the column covers y 10 to 309 and the bar y 250 to 349, so
            // they share x 200 to 359, y 250 to 309 in each row. What decides is whether a control
            // lies in that area.
            auto* column = Place<QWidget>(w, QRect(200, 10, 160, 300), QStringLiteral("column"));
            // The top is relative to the column: 10 becomes y 20 to 45 in the window, clear of the
            // bar, and 250 becomes y 260 to 285, underneath it.
            Place<QPushButton>(column, QRect(10, buttonTop, 70, 26), QStringLiteral("deploy"))->setText(QStringLiteral("Open"));
            // Siblings created later are stacked on top, so the order of creation puts the bar
            // over the column.
            auto* bar = Place<QWidget>(w, QRect(0, 250, 400, 100), QStringLiteral("bar"));
            Place<QPushButton>(bar, QRect(10, 10, 70, 26), QStringLiteral("play"))->setText(QStringLiteral("Play"));
        });
    };
    QTest::newRow("bar over a column's empty end") << barOverColumn(10) << "";
    QTest::newRow("bar over a control of the column") << barOverColumn(250) << "column overlaps bar";
    // The reverse order: the column comes last and lies over the bar's button, which spans x 210
    // to 279, y 260 to 285. In this row and the one above, the fault names the covered widget
    // first.
    QTest::newRow("column over a bar's control") << WindowBuilder([](QDialog* w) {
        auto* bar = Place<QWidget>(w, QRect(0, 250, 400, 100), QStringLiteral("bar"));
        Place<QPushButton>(bar, QRect(210, 10, 70, 26), QStringLiteral("play"))->setText(QStringLiteral("Play"));
        Place<QWidget>(w, QRect(200, 10, 160, 300), QStringLiteral("column"));
    }) << "bar overlaps column";
}

// A name reached only by scrolling counts as cut unless the item's tooltip shows it whole.
void tst_LegibilityCheck::itemsCutAtTheViewport()
{
    // Kept outside the builder because the checks below need the tree itself; the pointer is valid
    // as long as the window lives.
    QTreeWidget* tree = nullptr;
    const auto window = Show([&tree](QDialog* w) {
        tree = Place<QTreeWidget>(w, QRect(10, 10, 137, 100), QStringLiteral("tree"));
        tree->setHeaderHidden(true);
        // The column takes the width of its longest item and, with stretching off, keeps it, so
        // the text is whole within its cell but runs past the 137 px tree.
        tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        tree->header()->setStretchLastSection(false);
        auto* device = new QTreeWidgetItem(tree, {QStringLiteral("Entrance")});
        new QTreeWidgetItem(device, {QStringLiteral("Warehouse loading bay north 12AB")});
        tree->expandAll();
    });
    // The two checks differ here: ClippedTexts compares the text with its cell and finds nothing,
    // while CutAtViewport compares it with the visible part of the tree.
    VerifyFaults(LegibilityCheck::ClippedTexts(window.get()), QString());
    VerifyFaults(LegibilityCheck::CutAtViewport(tree), QStringLiteral("tree cell 0,0 at the viewport's edge"));
    QTreeWidgetItem* camera = tree->topLevelItem(0)->child(0);
    // The tooltip is the complete item text; with it the same item in the same place is no longer
    // a fault.
    camera->setToolTip(0, camera->text(0));
    VerifyFaults(LegibilityCheck::CutAtViewport(tree), QString());
}

void tst_LegibilityCheck::clippedAwayControlsHidden_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("fault");
    // The panel is 26 px high. A button at 40 lies wholly below it and is never seen; one at 14
    // with a height of 24 reaches down to 38, so 12 px show and the rest is cut off.
    QTest::newRow("below the band") << 40 << "";
    QTest::newRow("across the band's edge") << 14 << "button runs out of panel";
}

// Controls below the title band of a panel collapsed to it are hidden: their room, texts and
// contrasts are not the operator's; a control only partly cut by the panel still is.
void tst_LegibilityCheck::clippedAwayControlsHidden()
{
    QFETCH(int, top);
    QFETCH(QString, fault);
    const auto window = Show([top](QDialog* w) {
        auto* panel = Place<QWidget>(w, QRect(10, 10, 162, 26), QStringLiteral("panel"));
        Place<QLabel>(panel, QRect(8, 4, 100, 18), QStringLiteral("title"))->setText(QStringLiteral("PTZ Advanced"));
        // Twenty pixels are far too few for "Go Preset", so the button would give a text fault if
        // it were looked at. That makes the empty result for top 40 meaningful.
        auto* button = Place<QPushButton>(panel, QRect(8, top, 20, 24), QStringLiteral("button"));
        button->setText(QStringLiteral("Go Preset"));
        button->setEnabled(false);
    });
    // Asks Faults() rather than one particular check, so the row with top 40 passes only if
    // nothing in that whole list concerns the hidden button.
    VerifyFaults(LegibilityCheck::Faults(window.get()), fault);
}

void tst_LegibilityCheck::collisionsReported()
{
    QFETCH(WindowBuilder, build);
    QFETCH(QString, fault);
    const auto window = Show(build);
    VerifyFaults(LegibilityCheck::Collisions(window.get()), fault);
}

void tst_LegibilityCheck::columnsOutOfSightReported_data()
{
    QTest::addColumn<WindowBuilder>("build");
    QTest::addColumn<QString>("fault");

    // The time table is 380 px wide: its two columns fit at 150 + 100, not at 150 + 250.
    QTest::newRow("last column beyond the view") << WindowBuilder([](QDialog* w) {
        TimeTable(w, 150)->setColumnWidth(1, 250);
    }) << "table: columns need";
    QTest::newRow("every column in the view") << WindowBuilder([](QDialog* w) {
        TimeTable(w, 150)->setColumnWidth(1, 100);
    }) << "";
    // Rows past the lower edge are normal scrolling and no fault, unlike the columns past the
    // right edge in the first row.
    QTest::newRow("more rows than room") << WindowBuilder([](QDialog* w) {
        auto* table = TimeTable(w, 150);
        table->setRowCount(24); // the last row shown is cut; the scroll bar reaches the rest
    }) << "";
}

void tst_LegibilityCheck::columnsOutOfSightReported()
{
    QFETCH(WindowBuilder, build);
    QFETCH(QString, fault);
    const auto window = Show(build);
    VerifyFaults(LegibilityCheck::OutOfSight(window.get()), fault);
}

void tst_LegibilityCheck::spacingReported_data()
{
    QTest::addColumn<WindowBuilder>("build");
    QTest::addColumn<QString>("fault");

    // The edit spans y 20 to 39, so its centre is at 30. A label of the same height at 22 has its
    // centre at 32 and is reported as 2 px low, while 21 is within the tolerance of one pixel.
    const auto labelAt = [](int y, Qt::Alignment alignment) {
        return WindowBuilder([y, alignment](QDialog* w) {
            auto* label = Place<QLabel>(w, QRect(10, y, 80, 20), QStringLiteral("port"));
            label->setText(QStringLiteral("Port:"));
            // The vertical part varies by row. With AlignTop the label's box is level with the
            // edit but its text sits higher, and the expected fault shows that the text's position
            // is what is measured.
            label->setAlignment(Qt::AlignRight | alignment);
            Place<QLineEdit>(w, QRect(96, 20, 100, 20), QStringLiteral("txtPort"));
        });
    };
    QTest::newRow("label level with its edit") << labelAt(20, Qt::AlignVCenter) << "";
    QTest::newRow("label 1 px low") << labelAt(21, Qt::AlignVCenter) << "";
    QTest::newRow("label 2 px low") << labelAt(22, Qt::AlignVCenter) << "port is 2 px below the centre of txtPort";
    QTest::newRow("label's text at its top") << labelAt(20, Qt::AlignTop) << "above the centre of txtPort";

    const auto pair = [](const char* kind, int gap, bool stacked) {
        // Captures everything by value, as the builder outlives this call. The kind is a pointer
        // to a string literal, which exists for the whole run.
        return WindowBuilder([=](QDialog* w) {
            const QRect first(10, 10, 80, 26);
            // Shifted by the first control's own size plus the gap: side by side with gap 5 the
            // second starts at 10 + 80 + 5 = 95, and stacked with gap 4 at 10 + 26 + 4 = 40.
            const QRect second = stacked ? first.translated(0, 26 + gap) : first.translated(80 + gap, 0);
            // QByteArray compares the characters; == between two plain char pointers would compare
            // addresses.
            if (QByteArray(kind) == "buttons") {
                Place<QPushButton>(w, first, QStringLiteral("up"))->setText(QStringLiteral("Up"));
                Place<QPushButton>(w, second, QStringLiteral("down"))->setText(QStringLiteral("Down"));
            } else {
                Place<QLineEdit>(w, first, QStringLiteral("up"));
                Place<QLineEdit>(w, second, QStringLiteral("down"));
            }
        });
    };
    QTest::newRow("buttons side by side, 5 px") << pair("buttons", 5, false) << "up and down are 5 px apart";
    QTest::newRow("buttons side by side, 6 px") << pair("buttons", 6, false) << "";
    // The limit depends on the kind of control: 4 px between stacked buttons is reported, while
    // two stacked edits pass at 4 px and are reported at 3.
    QTest::newRow("buttons one above the other, 4 px") << pair("buttons", 4, true) << "up and down are 4 px apart";
    QTest::newRow("edits one above the other, 3 px") << pair("edits", 3, true) << "up and down are 3 px apart";
    QTest::newRow("edits one above the other, 4 px") << pair("edits", 4, true) << "";

    const auto inGroup = [](const QRect& at) {
        return WindowBuilder([at](QDialog* w) {
            auto* group = Place<QGroupBox>(w, QRect(10, 10, 200, 100), QStringLiteral("group"));
            group->setTitle(QStringLiteral("Device"));
            Place<QPushButton>(group, at, QStringLiteral("add"))->setText(QStringLiteral("Add"));
        });
    };
    // The group is 100 px high, so its bottom line is row 99. A button at 67 and 32 high fills
    // rows 67 to 98 and leaves nothing between; the next row's ends at 91 and leaves 7 px.
    QTest::newRow("button on the group's bottom line") << inGroup(QRect(20, 67, 70, 32))
                                                       << "add is 0 px from the frame of group";
    QTest::newRow("button clear of the group's frame") << inGroup(QRect(20, 60, 70, 32)) << "";
}

void tst_LegibilityCheck::spacingReported()
{
    QFETCH(WindowBuilder, build);
    QFETCH(QString, fault);
    const auto window = Show(build);
    VerifyFaults(LegibilityCheck::Spacing(window.get()), fault);
}

void tst_LegibilityCheck::emptyBandsInGroupsReported_data()
{
    QTest::addColumn<WindowBuilder>("build");
    QTest::addColumn<QString>("fault");

    // The group and its title stay the same and only the button moves: at 22 it follows the title
    // directly, at 60 it leaves 38 px more above it, which is the band reported.
    const auto groupWithButtonAt = [](int y) {
        return WindowBuilder([y](QDialog* w) {
            auto* group = Place<QGroupBox>(w, QRect(10, 10, 200, 120), QStringLiteral("group"));
            group->setTitle(QStringLiteral("Add arm by device"));
            Place<QPushButton>(group, QRect(10, y, 80, 26), QStringLiteral("add"))->setText(QStringLiteral("Add"));
        });
    };
    QTest::newRow("contents under the title") << groupWithButtonAt(22) << "";
    QTest::newRow("a band under the title") << groupWithButtonAt(60) << "group: an empty band";
}

void tst_LegibilityCheck::emptyBandsInGroupsReported()
{
    QFETCH(WindowBuilder, build);
    QFETCH(QString, fault);
    const auto window = Show(build);
    VerifyFaults(LegibilityCheck::EmptyBandsInGroups(window.get()), fault);
}

// Supplies a main with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_LegibilityCheck)
#include "tst_LegibilityCheck.moc"
