/*
 * Adds check boxes to chosen header sections, holding one owned style option per section whose
 * State_On flag is the tick. A click anywhere in such a section flips the flag, repaints the
 * section and emits checkAllRows. setCheckState changes the flag without a signal, so a receiver
 * can set the header from the rows without starting a loop.
 */
#include "QCheckBoxHeader.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

QCheckBoxHeader::QCheckBoxHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    // A header emits sectionClicked only while its sections are clickable, so Clicked depends on
    // this.
    setSectionsClickable(true);
    m_mapCheckBoxes.insert(0, new QStyleOptionButton);
    connect(this, &QHeaderView::sectionClicked, this, &QCheckBoxHeader::Clicked);
}

QCheckBoxHeader::~QCheckBoxHeader()
{
    deleteCheckBoxes();
}

void QCheckBoxHeader::deleteCheckBoxes()
{
    qDeleteAll(m_mapCheckBoxes);
    m_mapCheckBoxes.clear();
}

void QCheckBoxHeader::setCheckBoxIndex(const QVector<int>& columns)
{
    // An empty list keeps the present boxes. Any other list replaces them all, and ticks are lost
    // even for columns that stay.
    if (columns.isEmpty())
        return;
    deleteCheckBoxes();
    for (int column : columns) {
        // A repeated column is skipped, since a second insert would overwrite the pointer and leak
        // the first option.
        if (!m_mapCheckBoxes.contains(column))
            m_mapCheckBoxes.insert(column, new QStyleOptionButton);
    }
    viewport()->update();
}

void QCheckBoxHeader::setCheckState(int column, bool on)
{
    QStyleOptionButton* option = m_mapCheckBoxes.value(column);
    if (!option)
        return;
    option->state = on ? QStyle::State_On : QStyle::State_Off;
    updateSection(column);
}

bool QCheckBoxHeader::isChecked(int column) const
{
    const QStyleOptionButton* option = m_mapCheckBoxes.value(column);
    return option && (option->state & QStyle::State_On);
}

QSize QCheckBoxHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (m_mapCheckBoxes.contains(logicalIndex)) {
        const QRect box = checkBoxRectIn(QRect(0, 0, size.width(), size.height()));
        // With an indicator 13 wide, the box spans 5 to 17, so right() + 1 is 18 and the section
        // grows by 36.
        size.rwidth() += 2 * (box.right() + 1); // the room the box takes, on both sides of the centred text
    }
    return size;
}

void QCheckBoxHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The base class may change the pen, font or clipping, so the painter is restored before the
    // box is drawn.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (!hasCheckBox(logicalIndex))
        return;
    // Drawn for this header, so that the style sheet's indicator (border and tick) applies.
    QStyleOptionButton box;
    box.initFrom(this);
    box.state |= isChecked(logicalIndex) ? QStyle::State_On : QStyle::State_Off;
    box.rect = checkBoxRectIn(rect);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

QRect QCheckBoxHeader::checkBoxRectIn(const QRect& section) const
{
    // The style's indicator size, five pixels from the section's left edge, centred in its height.
    const int width = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int height = style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this);
    return QRect(section.left() + 5, section.top() + (section.height() - height) / 2, width, height);
}

QRect QCheckBoxHeader::checkBoxRect(int logicalIndex) const
{
    if (!hasCheckBox(logicalIndex))
        return QRect();
    const QRect section = orientation() == Qt::Horizontal
                              ? QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height())
                              : QRect(0, sectionViewportPosition(logicalIndex), width(), sectionSize(logicalIndex));
    return checkBoxRectIn(section);
}


void QCheckBoxHeader::Clicked(int logicalIndex)
{
    QStyleOptionButton* option = m_mapCheckBoxes.value(logicalIndex);
    if (!option)
        return;
    option->state = (option->state & QStyle::State_On) ? QStyle::State_Off : QStyle::State_On;
    updateSection(logicalIndex);
    // Emitted after the flip, so a slot that calls isChecked gets the new value.
    emit checkAllRows(logicalIndex, option->state & QStyle::State_On);
}
