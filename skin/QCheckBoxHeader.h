#pragma once

#include <QHeaderView>
#include <QMap>
#include <QVector>

class QStyleOptionButton;

// A table header that draws a check box in chosen columns; a click on such a column toggles its box
// and asks, through checkAllRows, for every row to be checked or unchecked.
class QCheckBoxHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit QCheckBoxHeader(Qt::Orientation orientation, QWidget* parent = nullptr);
    ~QCheckBoxHeader() override;

    // The columns with a check box, each in the default state; an empty list changes nothing.
    void setCheckBoxIndex(const QVector<int>& columns);
    // Sets a column's box on or off (to follow the rows' own boxes); columns without a box are ignored.
    void setCheckState(int column, bool on);

    bool hasCheckBox(int column) const { return m_mapCheckBoxes.contains(column); }
    bool isChecked(int column) const;
    // Where a section's box is drawn, in header coordinates.
    QRect checkBoxRect(int logicalIndex) const;

signals:
    void checkAllRows(int column, bool on);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    // A column with a box is wide enough for its centred text to clear the box.
    QSize sectionSizeFromContents(int logicalIndex) const override;

private slots:
    void Clicked(int logicalIndex);

private:
    void deleteCheckBoxes();
    // Where a section's box is drawn: the style's indicator size, left in the section.
    QRect checkBoxRectIn(const QRect& section) const;

    QMap<int, QStyleOptionButton*> m_mapCheckBoxes;
};
