#include "QCentredMessageBox.h"

#include "QCentredPlacement.h"

#include <QShowEvent>

QCentredMessageBox::QCentredMessageBox(QWidget* speaksFor)
    : QMessageBox(QCentredPlacement::ShownWindowFor(speaksFor))
{
}

void QCentredMessageBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event); // sizes the box to its text and buttons
    if (!event->spontaneous())
        QCentredPlacement::MoveOverParent(this);
}
