#include "QTextRoom.h"

#include "PixmapButtonEx.h"
#include "QElidingComboBox.h"
#include "QPixmapCmbox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

namespace {

// By class name, not qobject_cast: the legibility checks also measure with this code from a library
// loaded into the program, whose copy of the skinned classes is not the program's own.
template <class Skinned>
const Skinned* AsSkinned(const QObject* control)
{
    return control->inherits(Skinned::staticMetaObject.className()) ? static_cast<const Skinned*>(control) : nullptr;
}

int ButtonRoom(const QAbstractButton* button)
{
    if (const auto* skinned = AsSkinned<PixmapButtonEx>(button); skinned && skinned->paintsPicture())
        return skinned->pictureTextRoom();
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QStyle* style = button->style();
    if (qobject_cast<const QCheckBox*>(button))
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, button).width();
    if (qobject_cast<const QRadioButton*>(button))
        return style->subElementRect(QStyle::SE_RadioButtonContents, &option, button).width();
    // The contents rectangle knows the style sheet's padding and the frame.
    return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width()
           - style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
}

// A skinned combo box that paints its picture, and so its text, itself.
const QPixmapCmbox* PaintedCombo(const QComboBox* combo)
{
    const auto* skinned = AsSkinned<QPixmapCmbox>(combo);
    return skinned && skinned->paintsPicture() ? skinned : nullptr;
}

// Where the combo box draws its current text.
QRect ComboField(const QComboBox* combo)
{
    if (const QPixmapCmbox* skinned = PaintedCombo(combo))
        return skinned->textRect(skinned->size());
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    return combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
}

int ComboRoom(const QComboBox* combo)
{
    const QRect field = ComboField(combo);
    if (PaintedCombo(combo))
        return field.width();
    // The style draws the current text one pixel inside the field on each side.
    int room = field.width() - 2;
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        room -= combo->iconSize().width() + 4;
    return room;
}

// The area a line edit paints its text in (and clips it to): inside its frame, padding and margins.
QRect LineEditTextArea(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins());
}

} // namespace

QString QTextRoom::OneLineText(const QWidget* control)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        text = button->text();
    else if (const auto* eliding = AsSkinned<QElidingComboBox>(control))
        text = eliding->shownText();
    else if (const auto* combo = qobject_cast<const QComboBox*>(control))
        text = combo->currentText();
    text.remove(QLatin1Char('&'));
    return text.contains(QLatin1Char('\n')) ? QString() : text;
}

int QTextRoom::Room(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        if (label->wordWrap() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText)
            return -1;
        return label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return ButtonRoom(button);
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->isEditable() ? -1 : ComboRoom(combo);
    return -1;
}

int QTextRoom::Need(const QWidget* control)
{
    return control->fontMetrics().horizontalAdvance(OneLineText(control));
}

int QTextRoom::ComboItemNeed(const QComboBox* combo, int row)
{
    const QAbstractItemView* view = combo->view();
    const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
    // A popup drawn as a menu sizes its items from the width they are given, not from their text:
    // measure the text, its icon and the item's margins instead.
    if (!view->itemDelegate()->inherits("QComboMenuDelegate"))
        return ItemNeed(view, index);
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    int need = view->fontMetrics().horizontalAdvance(combo->itemText(row)) + 2 * margin;
    if (!combo->itemIcon(row).isNull())
        need += combo->iconSize().width() + 4;
    return need;
}

int QTextRoom::LongestItemNeed(const QComboBox* combo)
{
    int longest = 0;
    for (int row = 0; row < combo->count(); ++row)
        longest = qMax(longest, ComboItemNeed(combo, row));
    return longest;
}

int QTextRoom::SectionNeed(const QHeaderView* header, int logicalIndex)
{
    // The header's own hint: the style's section size for the text, its sort arrow and its icon,
    // and whatever a header subclass adds (a check box).
    return header->sectionSizeHint(logicalIndex);
}

int QTextRoom::ItemNeed(const QAbstractItemView* view, const QModelIndex& index)
{
    return view->sizeHintForIndex(index).width();
}

int QTextRoom::ItemRoom(const QAbstractItemView* view, const QModelIndex& index)
{
    const QRect item = view->visualRect(index);
    if (view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        return item.width();
    // No scrolling reaches what lies beyond the viewport's right edge.
    return qMin(item.right(), view->viewport()->rect().right()) - item.left() + 1;
}

int QTextRoom::LineRoom(const QWidget* control)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return LineEditTextArea(edit).height();
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->isEditable() ? -1 : ComboField(combo).height();
    // Labels and buttons clip their text only at their own edges.
    if (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control))
        return OneLineText(control).isEmpty() ? -1 : control->height();
    return -1;
}

int QTextRoom::LineNeed(const QWidget* control)
{
    return control->fontMetrics().height();
}
