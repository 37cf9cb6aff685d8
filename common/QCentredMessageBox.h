#pragma once

#include <QMessageBox>

class QShowEvent;
class QWidget;

// A message box shown over the middle of the window it speaks for (QCentredPlacement).
class QCentredMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    // The box belongs to QCentredPlacement::ShownWindowFor(speaksFor).
    explicit QCentredMessageBox(QWidget* speaksFor);

protected:
    void showEvent(QShowEvent* event) override;
};
