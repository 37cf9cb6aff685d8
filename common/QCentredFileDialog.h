#pragma once

#include <QFileDialog>

class QShowEvent;
class QWidget;

// A file dialog shown over the middle of the window it speaks for (QCentredPlacement), as the
// message boxes are. Its detail view's columns grow to their texts when it shows and whenever a
// folder has been read, and the dialog as wide as they need (inside the screen): Qt sizes them for
// a short date, which cuts this platform's "19 Dec 2026 23:59:59".
class QCentredFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    // The dialog belongs to QCentredPlacement::ShownWindowFor(speaksFor).
    QCentredFileDialog(QWidget* speaksFor, const QString& caption, const QString& dir, const QString& filter);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FitDetailColumns();
};
