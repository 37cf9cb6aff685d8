#include "QColumnFit.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

void QColumnFit::WidenToContents(QTableView* table)
{
    if (!table || !table->model())
        return;
    QHeaderView* header = table->horizontalHeader();
    const bool stretched = header->stretchLastSection();
    const int last = header->logicalIndex(header->count() - 1);
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int needed = NeededWidth(table, column);
        // A stretched last column shows its stretched width; growing it would end the stretch.
        if (stretched && column == last && header->sectionSize(column) >= needed)
            continue;
        if (needed > table->columnWidth(column))
            header->resizeSection(column, needed);
    }
    // Shown row numbers: rows as high as their numbers need.
    QHeaderView* rows = table->verticalHeader();
    if (rows->isHidden())
        return;
    for (int row = 0; row < rows->count(); ++row) {
        const int needed = rows->sectionSizeHint(row);
        if (needed > rows->sectionSize(row))
            rows->resizeSection(row, needed);
    }
}

int QColumnFit::NeededWidth(const QTableView* table, int column)
{
    const QAbstractItemView* view = table; // sizeHintForColumn is public here
    return std::max(table->horizontalHeader()->sectionSizeHint(column), view->sizeHintForColumn(column));
}

void QColumnFit::StartNarrow(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    // A stretched last section falls back to the width it had when its stretch was set whenever the
    // others leave it no room: set the stretch again once it is narrow.
    const bool stretched = header->stretchLastSection();
    header->setStretchLastSection(false);
    header->setDefaultSectionSize(header->minimumSectionSize());
    header->setStretchLastSection(stretched);
}

QColumnFit* QColumnFit::Follow(QTableView* table)
{
    return new QColumnFit(table);
}

QColumnFit::QColumnFit(QTableView* table)
    : QObject(table)
    , m_table(table)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, [this] { WidenToContents(m_table); });
    table->installEventFilter(this);
    watchModel();
}

void QColumnFit::watchModel()
{
    QAbstractItemModel* model = m_table->model();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, &QColumnFit::schedule, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::dataChanged, this, &QColumnFit::schedule, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::headerDataChanged, this, &QColumnFit::schedule, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::modelReset, this, &QColumnFit::schedule, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::layoutChanged, this, &QColumnFit::schedule, Qt::UniqueConnection);
    connect(model, &QAbstractItemModel::columnsInserted, this, &QColumnFit::schedule, Qt::UniqueConnection);
}

void QColumnFit::schedule()
{
    m_pending.start();
}

bool QColumnFit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && (event->type() == QEvent::Show || event->type() == QEvent::FontChange
                               || event->type() == QEvent::StyleChange)) {
        watchModel(); // the table may have been given its model after the fit
        schedule();
    }
    return false;
}
