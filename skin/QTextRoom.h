#pragma once

#include <QString>

class QAbstractItemView;
class QComboBox;
class QHeaderView;
class QModelIndex;
class QWidget;

// One measure of text against the room the style leaves it, for the windows that grow a control
// to its text and for the checks that a window shows every text whole. Widths are in pixels of the
// control's own font; a room of -1 means the control shows no one-line text of its own.
namespace QTextRoom {

// A label's, button's or check box's text when it is one line, a combo box's shown text; empty
// otherwise.
QString OneLineText(const QWidget* control);
// The width a label, button, check box, radio button or combo box (its edit field) gives its text;
// for a skinned button or combo box that paints its picture, the width its painting gives it.
int Room(const QWidget* control);
// The width the control's one-line text (a combo box's current text) needs.
int Need(const QWidget* control);

// The width an item of a combo box's popup needs, and the width the longest item needs.
int ComboItemNeed(const QComboBox* combo, int row);
int LongestItemNeed(const QComboBox* combo);
// The width a header section needs for its text, its sort arrow and its check box.
int SectionNeed(const QHeaderView* header, int logicalIndex);
// The width an item of a view needs (text, icon, check box, margins), and the width it has.
int ItemNeed(const QAbstractItemView* view, const QModelIndex& index);
int ItemRoom(const QAbstractItemView* view, const QModelIndex& index);

// The height a label, button, check box, line edit (its text area) or combo box (its edit field)
// gives its line of text, -1 for other controls; and the height one line of its font needs.
int LineRoom(const QWidget* control);
int LineNeed(const QWidget* control);

} // namespace QTextRoom
