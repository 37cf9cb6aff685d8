/*
 * Measures whether the texts, marks and controls of a window can be read and told apart, and
 * describes what it finds as lines of text. The public checks collect the shown controls or the
 * children of one parent and hand them to helpers by type; the helpers append to the caller's
 * list, so an empty list means that nothing was found. Geometry checks compare what a text needs
 * with the room it has, or compare rectangles with each other. Contrast checks grab the window
 * into one image and compare pixel colours at the places the style gives for a part. Sizes are
 * read as they stand, so the window should have its final look and layout first.
 */
#include "LegibilityCheck.h"

#include "QCheckBoxHeader.h"
#include "QProgramLook.h"
#include "QTextRoom.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSpinBox>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolTip>
#include <QTreeView>

#include <cmath>

namespace {

// Takes the object name, else the class name together with the text, the accessible name or the
// tooltip, in that order. Names starting with qt_ are passed over, because Qt gives them to its
// own inner widgets and they would not tell which control is meant. Without any of these the class
// name stands alone.
QString NameOf(const QWidget* control)
{
    if (!control->objectName().isEmpty() && !control->objectName().startsWith(QLatin1String("qt_")))
        return control->objectName();
    QString text = QTextRoom::OneLineText(control);
    if (text.isEmpty())
        text = control->accessibleName().isEmpty() ? control->toolTip() : control->accessibleName();
    const QString kind = QString::fromLatin1(control->metaObject()->className());
    return text.isEmpty() ? kind : QStringLiteral("%1 \"%2\"").arg(kind, text);
}

// A control that its parents clip away wholly shows nothing: one of no width or height, one inside
// such a box, or one below the title band of a collapsed panel.
bool HasArea(const QWidget* control, const QWidget* window)
{
    // Carries the control's rectangle up through its parents and cuts it at each one, the window
    // last. A control 20 high at y 95 of a parent 100 high keeps 5 rows; at y 100 nothing is left
    // and it counts as not shown.
    QRect area = control->rect();
    for (const QWidget* up = control; up != window && !up->isWindow(); up = up->parentWidget()) {
        area = area.translated(up->pos()) & up->parentWidget()->rect();
        if (area.isEmpty())
            return false;
    }
    return !area.isEmpty();
}

// The controls the operator sees in the window: shown, of this window (not a popup), not inside a
// hidden page.
QList<QWidget*> ShownControls(QWidget* window)
{
    QList<QWidget*> shown;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // isVisibleTo() looks only at the parents up to the window, so the children also count
        // while the window itself is not shown yet.
        if (child->window() == window->window() && child->isVisibleTo(window) && HasArea(child, window))
            shown << child;
    }
    return shown;
}

QString TooWide(const QString& what, const QString& text, int need, int room)
{
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(what, text).arg(need).arg(room);
}

void ClippedOwnText(const QWidget* control, QStringList& faults)
{
    const QString text = QTextRoom::OneLineText(control);
    const int room = QTextRoom::Room(control);
    // A negative room is the sign that there is no width to compare, so the control is passed over
    // instead of being reported.
    if (text.isEmpty() || room < 0)
        return;
    const int need = QTextRoom::Need(control);
    if (need > room)
        faults << TooWide(NameOf(control), text, need, room);
}

// The counterpart of ClippedOwnText() for heights: one line of the text against the height it
// gets. A negative room skips the control here too.
void SqueezedText(const QWidget* control, QStringList& faults)
{
    const int room = QTextRoom::LineRoom(control);
    const int need = QTextRoom::LineNeed(control);
    if (room >= 0 && need > room)
        faults << QStringLiteral("%1: a line needs %2 px high, has %3").arg(NameOf(control)).arg(need).arg(room);
}

void ClippedComboItems(QComboBox* combo, QStringList& faults)
{
    // QComboBox opens no popup without items, so there would be no list to measure.
    if (combo->count() == 0)
        return;
    // The list gets its real size only when the popup opens, so it is shown before the rows are
    // measured and hidden again after the last one.
    combo->showPopup();
    const QAbstractItemView* view = combo->view();
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
        const int need = QTextRoom::ComboItemNeed(combo, row);
        // The narrower of the two counts, as an item may be wider than the part of the list in
        // sight. A text that needs 120 px is reported in a viewport of 100 even if its item has
        // 150.
        const int room = qMin(QTextRoom::ItemRoom(view, index), view->viewport()->width());
        if (need > room)
            faults << TooWide(NameOf(combo) + QStringLiteral(" item"), combo->itemText(row), need, room);
    }
    combo->hidePopup();
}

// Takes the owner's name for the report, since a header has seldom a telling name of its own.
// Hidden sections and sections without a text are not reported.
void ClippedSections(const QHeaderView* header, const QString& owner, QStringList& faults)
{
    if (!header->model())
        return;
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const int need = QTextRoom::SectionNeed(header, section);
        const int room = header->sectionSize(section);
        const QString text = header->model()->headerData(section, header->orientation()).toString();
        if (!text.isEmpty() && need > room)
            faults << TooWide(QStringLiteral("%1 header %2").arg(owner).arg(section), text, need, room);
    }
}

// Every index below the parent that the view shows (expanded tree branches included).
void ShownIndexes(const QAbstractItemView* view, const QModelIndex& parent, QList<QModelIndex>& indexes)
{
    const QAbstractItemModel* model = view->model();
    const auto* tree = qobject_cast<const QTreeView*>(view);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            // Cells in hidden rows or columns have an empty rectangle. Cells of a table or tree
            // that are merely scrolled away have one outside the viewport and stay in the list, so
            // callers that read pixels must sort them out themselves.
            if (view->visualRect(index).isEmpty())
                continue;
            indexes << index;
            // A branch is followed from column 0 only, so that its children are listed once per
            // row. Children of a collapsed branch are left out.
            if (column == 0 && tree && tree->isExpanded(index))
                ShownIndexes(view, index, indexes);
        }
    }
}

// Starts at the view's root index, which need not be the model's own. A view without a model gives
// an empty list, so the callers need no check for it.
QList<QModelIndex> ShownIndexes(const QAbstractItemView* view)
{
    QList<QModelIndex> indexes;
    if (view->model())
        ShownIndexes(view, view->rootIndex(), indexes);
    return indexes;
}

// Compares each listed cell with its own item room, not with the viewport; a cell that is wide
// enough but runs past the viewport's edge is the matter of CutAtViewport().
void ClippedItems(const QAbstractItemView* view, QStringList& faults)
{
    for (const QModelIndex& index : ShownIndexes(view)) {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const int need = QTextRoom::ItemNeed(view, index);
        const int room = QTextRoom::ItemRoom(view, index);
        if (need > room)
            faults << TooWide(QStringLiteral("%1 cell %2,%3").arg(NameOf(view)).arg(index.row()).arg(index.column()),
                              text, need, room);
    }
}

// Most frequent colour of the pixels that pass the filter.
template <class Keep>
QRgb MostFrequent(const QImage& image, const QRect& area, Keep keep)
{
    // The alpha byte is set to full before counting, so that pixels differing only in alpha count
    // as one colour.
    QHash<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (keep(x, y))
                ++counts[image.pixel(x, y) | 0xff000000u];
        }
    }
    // Black is the answer when no pixel passes the filter or the area lies outside the image.
    // Between equally frequent colours the order of the hash decides.
    QRgb best = 0xff000000u;
    int bestCount = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

// Judges by the single strongest pixel, because antialiasing blends many pixels of a thin stroke
// with the background and an average would rate readable text as weak. The result starts at 1, the
// ratio of a colour with itself, so a flat area or one outside the image gives 1.
double StrongestAgainst(const QImage& image, const QRect& area, QRgb background)
{
    double strongest = 1;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = qMax(strongest, LegibilityCheck::Contrast(image.pixel(x, y), background));
    }
    return strongest;
}

QString WeakContrast(const QString& what, double contrast)
{
    return QStringLiteral("%1: contrast %2:1").arg(what).arg(contrast, 0, 'f', 2);
}

void CheckIndicator(const QImage& image, const QRect& box, bool checked, const QString& what, QStringList& faults)
{
    // An empty rectangle means that the style places no indicator here, so there is nothing to
    // judge.
    if (box.isEmpty())
        return;
    const double contrast = LegibilityCheck::IndicatorContrast(image, box, checked);
    if (contrast < LegibilityCheck::LegibleContrast)
        faults << WeakContrast(QStringLiteral("%1 (%2)").arg(what, checked ? QStringLiteral("checked")
                                                                             : QStringLiteral("unchecked")),
                               contrast);
}

// The area is in the coordinates of the grabbed window. An empty one is skipped, whereas an area
// of one flat colour gives 1:1 and is reported.
void CheckText(const QImage& image, const QRect& area, const QString& what, QStringList& faults)
{
    if (area.isEmpty())
        return;
    const double contrast = LegibilityCheck::TextContrast(image, area);
    if (contrast < LegibilityCheck::LegibleContrast)
        faults << WeakContrast(what, contrast);
}

// QGroupBox keeps its initStyleOption() protected, so the option is rebuilt here from the public
// properties. The style computes the places of frame, title and check box from these fields; one
// that differs from what the box paints with would send the checks to the wrong pixels.
QStyleOptionGroupBox GroupOption(const QGroupBox* group)
{
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = Qt::Alignment(group->alignment());
    option.subControls = QStyle::SC_GroupBoxFrame;
    if (!group->title().isEmpty())
        option.subControls |= QStyle::SC_GroupBoxLabel;
    if (group->isCheckable()) {
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
        option.state |= group->isChecked() ? QStyle::State_On : QStyle::State_Off;
    }
    if (group->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    return option;
}

// Gives the part in the group's own coordinates; callers translate it to the window or to the
// group's parent as they need.
QRect GroupPart(const QGroupBox* group, QStyle::SubControl part)
{
    const QStyleOptionGroupBox option = GroupOption(group);
    return group->style()->subControlRect(QStyle::CC_GroupBox, &option, part, group);
}

void GroupContrasts(const QImage& image, QWidget* window, const QGroupBox* group, QStringList& faults)
{
    // The style answers in the group's coordinates while the image has the window's, so both parts
    // are moved by this offset.
    const QPoint at = group->mapTo(window, QPoint(0, 0));
    if (!group->title().isEmpty())
        CheckText(image, GroupPart(group, QStyle::SC_GroupBoxLabel).translated(at),
                  QStringLiteral("%1 title").arg(NameOf(group)), faults);
    if (group->isCheckable())
        CheckIndicator(image, GroupPart(group, QStyle::SC_GroupBoxCheckBox).translated(at), group->isChecked(),
                       NameOf(group), faults);
}

void CheckBoxContrast(const QImage& image, QWidget* window, const QCheckBox* box, QStringList& faults)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    CheckIndicator(image, indicator.translated(box->mapTo(window, QPoint(0, 0))), box->isChecked(), NameOf(box),
                   faults);
}

void CellBoxContrasts(const QImage& image, QWidget* window, const QAbstractItemView* view, QStringList& faults)
{
    const QPoint at = view->viewport()->mapTo(window, QPoint(0, 0));
    for (const QModelIndex& index : ShownIndexes(view)) {
        const QVariant state = index.data(Qt::CheckStateRole);
        // Only cells whose model answers the check state role have a box to look at.
        if (!state.isValid())
            continue;
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        // Cells are judged only when they lie wholly in the viewport; for a cell cut by its edge,
        // some of the pixels read would belong to other widgets.
        option.rect = view->visualRect(index);
        if (!view->viewport()->rect().contains(option.rect))
            continue; // scrolled out of sight
        // The style lays out the cell from these flags and reserves no room for a box without
        // HasCheckIndicator. The text flag is set only for cells with a text, as the box is placed
        // together with it.
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        option.text = index.data(Qt::DisplayRole).toString();
        if (!option.text.isEmpty())
            option.features |= QStyleOptionViewItem::HasDisplay;
        option.checkState = state.value<Qt::CheckState>();
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        // A partly checked box draws a mark as well, so anything but Unchecked is held to the rule
        // for marks.
        CheckIndicator(image, box.translated(at), option.checkState != Qt::Unchecked,
                       QStringLiteral("%1 cell %2,%3 box").arg(NameOf(view)).arg(index.row()).arg(index.column()),
                       faults);
    }
}

// By class name: the checks also run inside the program itself (the end-to-end tests), whose
// header class is not the checker's own copy of it.
const QCheckBoxHeader* AsCheckBoxHeader(const QWidget* widget)
{
    // A qobject_cast would compare meta objects and fail for the program's own copy of the class.
    // The static_cast relies on both copies having the same layout.
    return widget->inherits("QCheckBoxHeader") ? static_cast<const QCheckBoxHeader*>(widget) : nullptr;
}

void HeaderBoxContrasts(const QImage& image, QWidget* window, const QCheckBoxHeader* header, QStringList& faults)
{
    // Header rectangles are relative to the viewport, so the offset is taken from there and not
    // from the header.
    const QPoint at = header->viewport()->mapTo(window, QPoint(0, 0));
    for (int section = 0; section < header->count(); ++section) {
        if (header->hasCheckBox(section) && !header->isSectionHidden(section))
            CheckIndicator(image, header->checkBoxRect(section).translated(at), header->isChecked(section),
                           QStringLiteral("header box %1").arg(section), faults);
    }
}

// The step arrows of a spin box (time and number fields): drawn, and standing out from the field.
void StepArrowContrasts(const QImage& image, QWidget* window, const QAbstractSpinBox* box, QStringList& faults)
{
    const auto* dateTime = qobject_cast<const QDateTimeEdit*>(box);
    // Neither kind has step arrows: with a calendar popup, a date field draws one drop-down button
    // in their place.
    if (box->buttonSymbols() == QAbstractSpinBox::NoButtons || (dateTime && dateTime->calendarPopup()))
        return;
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.buttonSymbols = box->buttonSymbols();
    option.frame = box->hasFrame();
    // The style is asked about the parts named here, so both step buttons have to be listed for
    // their rectangles to be found.
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp
                         | QStyle::SC_SpinBoxDown;
    const QPoint at = box->mapTo(window, QPoint(0, 0));
    // The arrow is judged like a text: the most frequent colour of the button area is taken for
    // its face, and the arrow has to stand out from it.
    for (const auto& [part, name] : {std::pair{QStyle::SC_SpinBoxUp, "up"}, std::pair{QStyle::SC_SpinBoxDown, "down"}})
        CheckText(image, box->style()->subControlRect(QStyle::CC_SpinBox, &option, part, box).translated(at),
                  QStringLiteral("%1 %2 arrow").arg(NameOf(box), QLatin1String(name)), faults);
}

void DisabledTextContrast(const QImage& image, QWidget* window, const QWidget* control, QStringList& faults)
{
    // Enabled controls are left alone here; this looks only at the paler colours that a style
    // gives to disabled text.
    if (control->isEnabled() || QTextRoom::OneLineText(control).isEmpty())
        return;
    if (!qobject_cast<const QLabel*>(control) && !qobject_cast<const QPushButton*>(control))
        return;
    // Two pixels are taken off every side, so that a button's border does not pass for its text.
    CheckText(image, control->rect().adjusted(2, 2, -2, -2).translated(control->mapTo(window, QPoint(0, 0))),
              QStringLiteral("%1 (disabled)").arg(NameOf(control)), faults);
}

// Widgets whose children are their own parts (viewport, scroll bars, edit field, pages), not
// controls placed by the window.
bool PlacesItsOwnParts(const QWidget* widget)
{
    return qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTabWidget*>(widget)
           || qobject_cast<const QStackedWidget*>(widget) || qobject_cast<const QTabBar*>(widget);
}

// A control that draws a frame around its area: two of them side by side need a gap.
bool IsFramed(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QGroupBox*>(widget);
}

// Framed controls need a pixel between their frames; plain widgets may share an edge row.
constexpr int SmallestGap = 1;
constexpr int SharedEdge = 1;

QString Edges(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a control shows of its area: a group box its frame and title, not the margin above them.
QRect VisibleRect(const QWidget* widget)
{
    if (const auto* group = qobject_cast<const QGroupBox*>(widget))
        return (GroupPart(group, QStyle::SC_GroupBoxFrame) | GroupPart(group, QStyle::SC_GroupBoxLabel))
            .translated(group->pos());
    return widget->geometry();
}

// Whether the part of a plain container under a sibling stacked above it holds only the container's
// backdrop: no text of its own and none of its shown controls (a bar laid over the end of a skinned
// column). Anything framed or with a text, or a control under the sibling, is a real overlap.
bool CoveredBackdropOnly(const QWidget* lower, const QRect& overlap)
{
    // A framed control or one with a text of its own shows something over its area, so covering it
    // is a real overlap whatever its children do.
    if (IsFramed(lower) || !QTextRoom::OneLineText(lower).isEmpty())
        return false;
    for (const QWidget* child : lower->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The overlap is given in the coordinates of the lower control's parent, so the child's
        // rectangle is moved there before the two are compared.
        if (!child->isWindow() && child->isVisible() && HasArea(child, lower->window())
            && VisibleRect(child).translated(lower->pos()).intersects(overlap))
            return false;
    }
    return true;
}

// Siblings in their stacking order, the lowest first.
void SiblingCollisions(const QList<QWidget*>& siblings, QStringList& faults)
{
    // Looks at each pair once. The order of the list matters: b is stacked above a, so only a can
    // be the covered backdrop.
    for (int i = 0; i < siblings.size(); ++i) {
        for (int j = i + 1; j < siblings.size(); ++j) {
            const QWidget* a = siblings.at(i);
            const QWidget* b = siblings.at(j);
            const QRect ra = VisibleRect(a);
            const QRect rb = VisibleRect(b);
            const QRect overlap = ra & rb;
            const bool framed = IsFramed(a) && IsFramed(b);
            if (!overlap.isEmpty() && CoveredBackdropOnly(a, overlap))
                continue;
            // Two framed controls may share no pixel, others a strip one pixel thick. Rectangles
            // 0,0 100x20 and 0,19 100x20 share one row, which passes for two labels and is
            // reported for two buttons. Without an overlap, framed controls still need a free
            // pixel: next to a button at x 0 and 74 wide, one at x 74 touches it and one at x 75
            // does not.
            if (!overlap.isEmpty() && (framed || qMin(overlap.width(), overlap.height()) > SharedEdge))
                faults << QStringLiteral("%1 overlaps %2").arg(NameOf(a), NameOf(b));
            else if (framed && overlap.isEmpty()
                     && ra.adjusted(-SmallestGap, -SmallestGap, SmallestGap, SmallestGap).intersects(rb))
                faults << QStringLiteral("%1 touches %2").arg(NameOf(a), NameOf(b));
        }
    }
}

// A plain panel: it shows nothing itself, only its children.
bool IsPanel(const QWidget* widget)
{
    // Compares the exact class. A derived widget with a meta object of its own may paint something
    // and is not taken for a panel.
    return widget->metaObject() == &QWidget::staticMetaObject;
}

// Finds the nearest group box above the control, also through panels in between. The search ends
// at the window, which is not counted even if it is a group box itself.
const QGroupBox* EnclosingGroup(const QWidget* control, const QWidget* window)
{
    for (const QWidget* up = control->parentWidget(); up && up != window; up = up->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(up))
            return group;
    }
    return nullptr;
}

// A control clipped by its parent, or standing across the frame or on the title of its group box.
void OutsideItsContainer(const QWidget* control, const QWidget* window, QStringList& faults)
{
    const QWidget* parent = control->parentWidget();
    // Panels show nothing that could be cut, and the parts of scroll areas, tab widgets and the
    // like are placed by their owner, often beyond its visible area on purpose.
    if (IsPanel(control) || PlacesItsOwnParts(parent))
        return;
    if (!parent->rect().contains(control->geometry()))
        faults << QStringLiteral("%1 runs out of %2 (%3 outside %4)")
                      .arg(NameOf(control), NameOf(parent), Edges(control->geometry()), Edges(parent->rect()));
    const QGroupBox* group = EnclosingGroup(control, window);
    if (!group)
        return;
    // Mapped to the group because the control may sit in a panel inside it, where its own geometry
    // has another origin.
    const QRect at(control->mapTo(group, QPoint(0, 0)), control->size());
    // The outermost pixel of the frame rectangle is left to its line: with a frame of 0,8 200x100,
    // a control may start at 1,9 at the earliest.
    const QRect inside = GroupPart(group, QStyle::SC_GroupBoxFrame).adjusted(1, 1, -1, -1);
    // Only the part of the title that the control covers. One shared row is let pass, as between
    // plain siblings.
    const QRect title = (GroupPart(group, QStyle::SC_GroupBoxLabel) | GroupPart(group, QStyle::SC_GroupBoxCheckBox)) & at;
    if (!inside.contains(at) || (!title.isEmpty() && title.height() > SharedEdge))
        faults << QStringLiteral("%1 crosses the border of %2 (%3 outside %4)")
                      .arg(NameOf(control), NameOf(group), Edges(at), Edges(inside));
}

// The header texts of the columns that end beyond the viewport's right edge.
QStringList ColumnsBeyond(const QTableView* table)
{
    const QHeaderView* header = table->horizontalHeader();
    const int right = table->viewport()->width();
    QStringList beyond;
    // Goes through the columns from left to right as shown, so the report names them in the order
    // the operator sees even after columns were moved.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        // sectionPosition() does not depend on scrolling, so a column is beyond when the
        // unscrolled table would not show it whole. At position 180 and 60 wide it ends at 240,
        // beyond a viewport of 200.
        if (!header->isSectionHidden(column) && header->sectionPosition(column) + header->sectionSize(column) > right)
            beyond << header->model()->headerData(column, Qt::Horizontal).toString();
    }
    return beyond;
}

void TableOutOfSight(const QTableView* table, QStringList& faults)
{
    if (!table->model())
        return;
    const QStringList beyond = ColumnsBeyond(table);
    if (!beyond.isEmpty())
        faults << QStringLiteral("%1: columns need %2 px, the view shows %3 (beyond it: %4)")
                      .arg(NameOf(table))
                      .arg(table->horizontalHeader()->length())
                      .arg(table->viewport()->width())
                      .arg(beyond.join(QStringLiteral(", ")));
    const QHeaderView* rows = table->verticalHeader();
    const int shown = table->viewport()->height();
    if (rows->length() > shown)
        return; // more rows than room: the last one shown may be cut, the scroll bar reaches the rest
    for (int row = 0; row < rows->count(); ++row) {
        // The position within the viewport includes the header's offset, so a row is also found
        // when the table stands scrolled although its rows would fit.
        if (!rows->isSectionHidden(row) && rows->sectionViewportPosition(row) + rows->sectionSize(row) > shown)
            faults << QStringLiteral("%1: row %2 cut at the bottom although all %3 rows fit")
                          .arg(NameOf(table))
                          .arg(row)
                          .arg(rows->count());
    }
}

// A field a label may name: a framed control that takes input.
bool IsField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget)
           || qobject_cast<const QAbstractSpinBox*>(widget);
}

// The vertical centre of a label's one line of text, in its parent's coordinates.
double TextCentre(const QLabel* label)
{
    const QRect inside = label->contentsRect().translated(label->pos());
    const int line = label->fontMetrics().height();
    // The label's box may be taller than its line, so the alignment decides where the text stands.
    // In a label at y 100, 32 high and without margins, a line of 16 px is centred on 108 when
    // aligned to the top, on 124 at the bottom and on 116 otherwise.
    if (label->alignment() & Qt::AlignTop)
        return inside.top() + line / 2.0;
    if (label->alignment() & Qt::AlignBottom)
        return inside.top() + inside.height() - line / 2.0;
    return inside.top() + inside.height() / 2.0;
}

double Centre(const QRect& r)
{
    // Kept as a fraction, so that odd heights are not rounded: 23 px from y 100 have their centre
    // at 111.5.
    return r.top() + r.height() / 2.0;
}

// The field a label names: the nearest one right of it, in its row, a short way off.
const QWidget* NamedField(const QLabel* label, const QList<QWidget*>& siblings)
{
    constexpr int Reach = 24;
    const QRect at = label->geometry();
    const QWidget* nearest = nullptr;
    // One more than the reach, so that a field exactly 24 px away is still accepted.
    int nearestGap = Reach + 1;
    for (const QWidget* sibling : siblings) {
        const QRect r = sibling->geometry();
        // right() is the last pixel inside, hence the extra 1: a label at x 10 and 50 wide ends at
        // 59, and a field at x 64 is 4 px away.
        const int gap = r.left() - at.right() - 1;
        const bool inRow = r.top() <= at.bottom() && at.top() <= r.bottom();
        // The label may run up to 2 px into the field and still name it. Of two fields at the same
        // distance the first in the list is kept.
        if (IsField(sibling) && inRow && gap >= -2 && gap < nearestGap) {
            nearest = sibling;
            nearestGap = gap;
        }
    }
    return nearest;
}

QList<QWidget*> ShownChildren(const QWidget* parent, const QWidget* window)
{
    QList<QWidget*> children;
    // Qt keeps child widgets in stacking order, the lowest first, and the list keeps it too;
    // SiblingCollisions() depends on that.
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow() && child->isVisibleTo(window) && HasArea(child, window))
            children << child;
    }
    return children;
}

// Every parent in the window whose children the window placed.
QList<const QWidget*> PlacingParents(QWidget* window)
{
    QList<const QWidget*> parents;
    // The window is added separately, because ShownControls() lists only what lies inside it.
    if (!PlacesItsOwnParts(window))
        parents << window;
    for (const QWidget* control : ShownControls(window)) {
        if (!PlacesItsOwnParts(control))
            parents << control;
    }
    return parents;
}

// The pixels between two rectangles that do not overlap: across the axis on which they stand
// apart, -1 when they share no span along the other axis (diagonal neighbours).
int GapBetween(const QRect& a, const QRect& b)
{
    const bool sameRows = a.top() <= b.bottom() && b.top() <= a.bottom();
    const bool sameColumns = a.left() <= b.right() && b.left() <= a.right();
    // Of the two differences, the one measured from the nearer edges is the larger. A rectangle
    // 0,0 74x32 and one at 80,10 share rows, and 80 - 73 - 1 gives 6 px.
    if (sameRows && !sameColumns)
        return qMax(b.left() - a.right(), a.left() - b.right()) - 1;
    if (sameColumns && !sameRows)
        return qMax(b.top() - a.bottom(), a.top() - b.bottom()) - 1;
    // Rectangles that overlap share rows and columns alike and end here as well, so -1 means that
    // there is no gap to judge.
    return -1;
}

// The band between a group box's title (or its frame's top) and the first of its shown children.
void EmptyBandInGroup(const QGroupBox* group, const QWidget* window, QStringList& faults)
{
    const QRect title = GroupPart(group, QStyle::SC_GroupBoxLabel);
    const int top = group->title().isEmpty() ? GroupPart(group, QStyle::SC_GroupBoxFrame).top() : title.bottom() + 1;
    // Stays -1 when the group has no shown child, in which case no band is reported.
    int first = -1;
    for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() || !child->isVisibleTo(window) || !HasArea(child, window))
            continue;
        const int childTop = VisibleRect(child).top();
        first = first < 0 ? childTop : qMin(first, childTop);
    }
    const int band = first - top;
    // A band up to one line of the group's font is normal spacing. With the title ending at y 15
    // and the first child at y 50, the band is 34 px, too much for a font 17 px high.
    if (first >= 0 && band > group->fontMetrics().height())
        faults << QStringLiteral("%1: an empty band of %2 px above its contents").arg(NameOf(group)).arg(band);
}

} // namespace

// Gives the test the font and style sheet of the program, since both decide text widths and the
// places of parts. It should run before a window is measured. A missing sheet ends the test
// program at once, because the checks would otherwise judge a different look.
void LegibilityCheck::UseProgramLook()
{
    QProgramLook::UseProgramFont();
    const QString sheet = QDir(TestSupport::appDir()).filePath(QStringLiteral("Skin/Default/Zorv_Style.css"));
    if (!QProgramLook::UseStyleSheet(sheet))
        qFatal("no style sheet at %s", qPrintable(sheet));
}

QStringList LegibilityCheck::ClippedFieldTexts(QWidget* window)
{
    QStringList faults;
    for (const QWidget* control : ShownControls(window))
        ClippedOwnText(control, faults);
    return faults;
}

// Adds to the controls' own texts those they hold: combo items, header sections and cells. It
// opens the popup of each shown combo box that has items for a moment, so it is not a purely
// passive check.
QStringList LegibilityCheck::ClippedTexts(QWidget* window)
{
    QStringList faults = ClippedFieldTexts(window);
    for (QWidget* control : ShownControls(window)) {
        // The order of the tests matters: QHeaderView is itself a QAbstractItemView and would be
        // treated as a table of cells if that cast came first.
        if (auto* combo = qobject_cast<QComboBox*>(control))
            ClippedComboItems(combo, faults);
        else if (const auto* header = qobject_cast<const QHeaderView*>(control))
            ClippedSections(header, NameOf(header->parentWidget()), faults);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
            ClippedItems(view, faults);
    }
    return faults;
}

// Accepts a text that runs past the viewport's edge if the view tells it in a tooltip.
// ClippedItems() does not see this case, because it measures against the cell and not against the
// visible part.
QStringList LegibilityCheck::CutAtViewport(QAbstractItemView* view)
{
    QStringList faults;
    QWidget* viewport = view->viewport();
    for (const QModelIndex& index : ShownIndexes(view)) {
        const QString text = index.data(Qt::DisplayRole).toString();
        // Only the part in sight counts; a cell scrolled away has none and is skipped below, since
        // the mouse cannot point at it.
        const QRect item = view->visualRect(index) & viewport->rect();
        const int need = QTextRoom::ItemNeed(view, index);
        // The room runs from the cell's left edge to the viewport's right one: a cell at x 150 in
        // a viewport of 200 has 50 px, however wide its column is.
        const int room = viewport->width() - view->visualRect(index).left();
        if (text.isEmpty() || item.isEmpty() || need <= room)
            continue;
        // Sends the event that resting the mouse on the cell would cause, so the answer comes from
        // the view's own tooltip handling.
        QHelpEvent ask(QEvent::ToolTip, item.center(), viewport->mapToGlobal(item.center()));
        QApplication::sendEvent(viewport, &ask);
        // The tooltip has to carry exactly the cell's text; any other tip counts as none.
        const bool told = QToolTip::isVisible() && QToolTip::text() == text;
        QToolTip::hideText();
        if (!told)
            faults << TooWide(QStringLiteral("%1 cell %2,%3 at the viewport's edge, no tooltip")
                                  .arg(NameOf(view)).arg(index.row()).arg(index.column()),
                              text, need, room);
    }
    return faults;
}

QStringList LegibilityCheck::SqueezedTexts(QWidget* window)
{
    QStringList faults;
    for (const QWidget* control : ShownControls(window))
        SqueezedText(control, faults);
    return faults;
}

QStringList LegibilityCheck::WeakContrasts(QWidget* window)
{
    QStringList faults;
    // One picture serves all the checks below. Widget coordinates are used directly as its pixel
    // positions, which holds at a device pixel ratio of 1.
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget* control : ShownControls(window)) {
        // The header cast has to come before the one to QAbstractItemView, which would also match
        // a header and look for boxes in its cells.
        if (const auto* box = qobject_cast<const QCheckBox*>(control))
            CheckBoxContrast(image, window, box, faults);
        else if (const auto* group = qobject_cast<const QGroupBox*>(control))
            GroupContrasts(image, window, group, faults);
        else if (const QCheckBoxHeader* header = AsCheckBoxHeader(control))
            HeaderBoxContrasts(image, window, header, faults);
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
            CellBoxContrasts(image, window, view, faults);
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
            StepArrowContrasts(image, window, spin, faults);
        // Outside the chain above, because a disabled control is to be checked for its text
        // whatever its type is.
        DisabledTextContrast(image, window, control, faults);
    }
    return faults;
}

// First compares the children of one parent with each other, then each control with its parent and
// its group box. Controls of different parents are not compared directly.
QStringList LegibilityCheck::Collisions(QWidget* window)
{
    QStringList faults;
    for (const QWidget* parent : PlacingParents(window))
        SiblingCollisions(ShownChildren(parent, window), faults);
    for (const QWidget* control : ShownControls(window))
        OutsideItsContainer(control, window, faults);
    return faults;
}

// The faults that hold for any window. OutOfSight(), EmptyBandsInGroups(), CutAtViewport() and
// Spacing() are not part of the sum and have to be called on their own.
QStringList LegibilityCheck::Faults(QWidget* window)
{
    return ClippedTexts(window) + SqueezedTexts(window) + WeakContrasts(window) + Collisions(window);
}

QStringList LegibilityCheck::OutOfSight(QWidget* window)
{
    QStringList faults;
    for (QWidget* control : ShownControls(window)) {
        if (const auto* table = qobject_cast<const QTableView*>(control))
            TableOutOfSight(table, faults);
    }
    return faults;
}

QStringList LegibilityCheck::EmptyBandsInGroups(QWidget* window)
{
    QStringList faults;
    for (QWidget* control : ShownControls(window)) {
        if (const auto* group = qobject_cast<const QGroupBox*>(control))
            EmptyBandInGroup(group, window, faults);
    }
    return faults;
}

// The contrast ratio of WCAG 2, from 1 for equal colours to 21 for black on white: (1 + 0.05) / (0
// + 0.05). The lighter colour goes on top, so the order of the arguments does not matter. A grey
// of 128 on white gives about 3.95.
double LegibilityCheck::Contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            // Turns the stored sRGB value into linear light, as the weights below apply to linear
            // channels only.
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Takes the most frequent colour for the background, so the area has to hold more background than
// text of one colour. No text colour needs to be known.
double LegibilityCheck::TextContrast(const QImage& image, const QRect& area)
{
    const QRgb background = MostFrequent(image, area, [](int, int) { return true; });
    return StrongestAgainst(image, area, background);
}

double LegibilityCheck::IndicatorContrast(const QImage& image, const QRect& box, bool checked)
{
    // The background: the ring of pixels just outside the box.
    const QRect ring = box.adjusted(-2, -2, 2, 2);
    // The box itself is filtered out, so that a large filled box cannot pass for its surroundings.
    // For a box of 13x13 the ring is what remains of 17x17.
    const QRgb around = MostFrequent(image, ring, [&](int x, int y) { return !box.contains(x, y); });
    // The border: the box's outer two pixels.
    const QRect inner = box.adjusted(2, 2, -2, -2);
    double border = 1;
    // Cut to the image, as a box at the window's edge may reach beyond it and those pixels cannot
    // be read.
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!inner.contains(x, y))
                border = qMax(border, Contrast(image.pixel(x, y), around));
        }
    }
    // An unchecked box only has to show its border. A box of 4 px or less has no inside left after
    // the border, so there its mark cannot be judged.
    if (!checked || inner.isEmpty())
        return border;
    const QRgb fill = MostFrequent(image, inner, [](int, int) { return true; });
    // The weaker of border and mark decides: a border of 4.2 with a mark of 1.8 gives 1.8, because
    // a checked box must show both.
    return qMin(border, StrongestAgainst(image, inner, fill));
}

QStringList LegibilityCheck::OffCentreLabels(QWidget* window)
{
    QStringList faults;
    for (const QWidget* parent : PlacingParents(window)) {
        const QList<QWidget*> children = ShownChildren(parent, window);
        for (const QWidget* child : children) {
            const auto* label = qobject_cast<const QLabel*>(child);
            // Labels without a single line of text, such as pictures, have no text centre to
            // compare.
            if (!label || QTextRoom::OneLineText(label).isEmpty())
                continue;
            const QWidget* field = NamedField(label, children);
            if (!field)
                continue;
            const double off = TextCentre(label) - Centre(field->geometry());
            // One pixel is tolerated, since odd and even heights cannot share an exact centre. A
            // text centred on 116 beside a field centred on 114 is reported as 2 px below.
            if (std::abs(off) > 1)
                faults << QStringLiteral("%1 is %2 px %3 the centre of %4")
                              .arg(NameOf(label))
                              .arg(std::abs(off))
                              .arg(off > 0 ? QStringLiteral("below") : QStringLiteral("above"), NameOf(field));
        }
    }
    return faults;
}

QStringList LegibilityCheck::NarrowGaps(QWidget* window)
{
    QStringList faults;
    for (const QWidget* parent : PlacingParents(window)) {
        QList<QWidget*> framed;
        for (QWidget* child : ShownChildren(parent, window)) {
            // Group boxes and controls of the class PixmapButtonEx are left out of the gap rule,
            // though Collisions() still looks at them.
            if (IsFramed(child) && !qobject_cast<const QGroupBox*>(child) && !child->inherits("PixmapButtonEx"))
                framed << child;
        }
        const auto isButton = [](const QWidget* w) { return qobject_cast<const QPushButton*>(w) != nullptr; };
        for (int i = 0; i < framed.size(); ++i) {
            for (int j = i + 1; j < framed.size(); ++j) {
                const int gap = GapBetween(framed.at(i)->geometry(), framed.at(j)->geometry());
                // The button distance applies only when both are buttons; a button beside a field
                // is held to the field distance.
                const int least = isButton(framed.at(i)) && isButton(framed.at(j)) ? ButtonGap : FieldGap;
                // A gap of -1 stands for diagonal neighbours and for overlapping controls; the
                // latter are found by Collisions().
                if (gap >= 0 && gap < least)
                    faults << QStringLiteral("%1 and %2 are %3 px apart")
                                  .arg(NameOf(framed.at(i)), NameOf(framed.at(j)))
                                  .arg(gap);
            }
        }
    }
    return faults;
}

QStringList LegibilityCheck::NearGroupFrames(QWidget* window)
{
    QStringList faults;
    for (const QWidget* control : ShownControls(window)) {
        if (!qobject_cast<const QPushButton*>(control) && !IsField(control))
            continue;
        const QGroupBox* group = EnclosingGroup(control, window);
        // Parts that a scroll area, tab widget or similar places for itself are not measured
        // against a group box around it.
        if (!group || PlacesItsOwnParts(control->parentWidget()))
            continue;
        const QRect at(control->mapTo(group, QPoint(0, 0)), control->size());
        const QRect frame = GroupPart(group, QStyle::SC_GroupBoxFrame);
        // Counts the free pixels on the tightest side: with the frame at x 0 and the control at x
        // 10, pixels 1 to 9 are free, which makes 9. A control across the frame comes out negative
        // and is reported as well.
        const int clearance = qMin(qMin(at.left() - frame.left(), frame.right() - at.right()),
                                   qMin(at.top() - frame.top(), frame.bottom() - at.bottom()))
                              - 1;
        if (clearance < FrameClearance)
            faults << QStringLiteral("%1 is %2 px from the frame of %3").arg(NameOf(control)).arg(clearance).arg(NameOf(group));
    }
    return faults;
}

// Joins the three checks on distances and alignment, which Faults() leaves out.
QStringList LegibilityCheck::Spacing(QWidget* window)
{
    return OffCentreLabels(window) + NarrowGaps(window) + NearGroupFrames(window);
}
