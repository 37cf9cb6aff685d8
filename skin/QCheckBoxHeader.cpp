#include "QCheckBoxHeader.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

QCheckBoxHeader::QCheckBoxHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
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
    if (columns.isEmpty())
        return;
    deleteCheckBoxes();
    for (int column : columns) {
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

QRect QCheckBoxHeader::boxRect(const QRect& section)
{
    return QRect(section.left() + 5, section.top() + 6, 8, 8);
}

QSize QCheckBoxHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (m_mapCheckBoxes.contains(logicalIndex)) {
        const QRect box = boxRect(QRect(0, 0, size.width(), size.height()));
        size.rwidth() += 2 * (box.right() + 1); // the room the box takes, on both sides of the centred text
    }
    return size;
}

void QCheckBoxHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    QStyleOptionButton* option = m_mapCheckBoxes.value(logicalIndex);
    if (!option)
        return;
    option->rect = boxRect(rect);
    style()->drawControl(QStyle::CE_CheckBox, option, painter, nullptr);
}

void QCheckBoxHeader::Clicked(int logicalIndex)
{
    QStyleOptionButton* option = m_mapCheckBoxes.value(logicalIndex);
    if (!option)
        return;
    option->state = (option->state & QStyle::State_On) ? QStyle::State_Off : QStyle::State_On;
    updateSection(logicalIndex);
    emit checkAllRows(logicalIndex, option->state & QStyle::State_On);
}
