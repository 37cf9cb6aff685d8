/*
 * Fits the detail columns and the dialog's width to their contents, then centres the dialog again.
 * Two events lead to FitDetailColumns(): the first showing and each folder the file model finishes
 * loading, since new entries may need wider columns.
 */
#include "QCentredFileDialog.h"

#include "QCentredPlacement.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QShowEvent>
#include <QTreeView>

QCentredFileDialog::QCentredFileDialog(QWidget* speaksFor, const QString& caption, const QString& dir,
                                       const QString& filter)
    : QFileDialog(QCentredPlacement::ShownWindowFor(speaksFor), caption, dir, filter)
{
    if (auto* model = findChild<QFileSystemModel*>())
        connect(model, &QFileSystemModel::directoryLoaded, this, &QCentredFileDialog::FitDetailColumns);
}

void QCentredFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    // A spontaneous show comes from the window system, as on restoring a minimised window; the
    // dialog then keeps its place and size.
    if (event->spontaneous())
        return;
    FitDetailColumns();
    // Needed even after the fitting, which returns without moving when no width is lacking.
    QCentredPlacement::MoveOverParent(this);
}

void QCentredFileDialog::FitDetailColumns()
{
    auto* view = findChild<QTreeView*>();
    if (!view || !isVisible())
        return; // the showing fits them
    QHeaderView* header = view->header();
    const QAbstractItemView* items = view; // the tree view hides its column hint

    int wanted = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int fit = qMax(header->sectionSizeHint(column), items->sizeHintForColumn(column));
        // Columns grow but never shrink, so a width the user has dragged wider survives the next
        // folder.
        header->resizeSection(column, qMax(header->sectionSize(column), fit));
        wanted += header->sectionSize(column);
    }
    // Wider by what the columns lack, inside the screen.
    const int lacking = wanted - view->viewport()->width();
    if (lacking <= 0)
        return;
    // With columns needing 620 and a viewport of 500, a dialog 700 wide becomes 820, or 800 on a
    // screen that offers 800.
    int width = this->width() + lacking;
    if (const QScreen* screen = this->screen())
        width = qMin(width, screen->availableGeometry().width());
    resize(width, height());
    QCentredPlacement::MoveOverParent(this);
}
