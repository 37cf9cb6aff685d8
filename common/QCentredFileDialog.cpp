#include "QCentredFileDialog.h"

#include "QCentredPlacement.h"

#include <QShowEvent>

QCentredFileDialog::QCentredFileDialog(QWidget* speaksFor, const QString& caption, const QString& dir,
                                       const QString& filter)
    : QFileDialog(QCentredPlacement::ShownWindowFor(speaksFor), caption, dir, filter)
{
}

void QCentredFileDialog::showEvent(QShowEvent* event)
{
    QFileDialog::showEvent(event);
    if (!event->spontaneous())
        QCentredPlacement::MoveOverParent(this);
}
