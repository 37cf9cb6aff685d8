#pragma once

#include <QFileDialog>

class QShowEvent;
class QWidget;

// A file dialog shown over the middle of the window it speaks for (QCentredPlacement), as the
// message boxes are.
class QCentredFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    // The dialog belongs to QCentredPlacement::ShownWindowFor(speaksFor).
    QCentredFileDialog(QWidget* speaksFor, const QString& caption, const QString& dir, const QString& filter);

protected:
    void showEvent(QShowEvent* event) override;
};
