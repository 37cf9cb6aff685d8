/*
 * Widens a window when the columns of its visible tables need more room than their views give. A
 * resized column, a table being shown and a resized window start the same zero-interval
 * single-shot timer, so a burst of changes ends in one widen() once the event loop is reached.
 * widen() takes the largest shortfall among the visible tables and asks for a geometry wider by
 * that much within the available area.
 */
#include "QWindowColumnFit.h"

#include "QColumnFit.h"
#include "QSkinGeometry.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

QWindowColumnFit* QWindowColumnFit::Follow(QWidget* window, const QList<QTableView*>& tables)
{
    return new QWindowColumnFit(window, tables);
}

QWindowColumnFit::QWindowColumnFit(QWidget* window, const QList<QTableView*>& tables)
    : QObject(window)
    , m_window(window)
    , m_tables(tables)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &QWindowColumnFit::widen);
    for (QTableView* table : tables) {
        connect(table->horizontalHeader(), &QHeaderView::sectionResized, &m_pending, qOverload<>(&QTimer::start));
        table->installEventFilter(this); // shown with its tab page
    }
    window->installEventFilter(this);
}

int QWindowColumnFit::MissingWidth(const QTableView* table)
{
    const QHeaderView* header = table->horizontalHeader();
    const int last = header->logicalIndex(header->count() - 1);
    int columns = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // A stretched last section fills whatever space is left, so its current size would hide a
        // shortfall; the width its texts need stands in for it, held to the header's minimum.
        const bool stretched = header->stretchLastSection() && column == last;
        columns += stretched ? qMax(header->minimumSectionSize(), QColumnFit::NeededWidth(table, column))
                             : header->sectionSize(column);
    }
    return qMax(0, columns - table->viewport()->width());
}

void QWindowColumnFit::widen()
{
    int missing = 0;
    for (const QTableView* table : m_tables) {
        if (table->isVisible())
            missing = qMax(missing, MissingWidth(table));
    }
    if (missing == 0)
        return;
    const QRect available = QSkinGeometry::PrimaryAvailableArea();
    const QRect wider = QSkinGeometry::WidenedGeometry(m_window->geometry(), m_window->width() + missing, available);
    // The setGeometry() below brings a Resize and so another pass; the passes end once nothing is
    // missing or no wider geometry comes back.
    if (wider.width() <= m_window->width())
        return;
    // Qt holds a geometry between the minimum and maximum size, so the maximum must be raised
    // before the wider geometry can take effect.
    if (m_window->maximumWidth() < wider.width())
        m_window->setMaximumWidth(wider.width()); // a fixed form too
    m_window->setMinimumWidth(wider.width()); // a restored window keeps the width its columns need
    m_window->setGeometry(wider);
}

bool QWindowColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    const bool table = watched != m_window;
    if ((table && event->type() == QEvent::Show) || (!table && event->type() == QEvent::Resize))
        m_pending.start();
    return false;
}
