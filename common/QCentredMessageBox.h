#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>

class QShowEvent;
class QWidget;

// A message box shown over the middle of the window it speaks for, kept on that window's screen.
// Qt's own placement leaves a frameless parent's box off centre, and a box whose parent is still
// hidden (a dialog filling itself before it is shown) at the screen's corner.
class QCentredMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    // The box belongs to ShownWindowFor(speaksFor).
    explicit QCentredMessageBox(QWidget* speaksFor);

    // The shown window that holds the widget: its own window when shown, else that of the nearest
    // shown ancestor, else the application's active window; null when there is none.
    static QWidget* ShownWindowFor(QWidget* widget);
    // The top-left corner of a box of the size centred on the window, moved inside the available area.
    static QPoint CentredOn(const QRect& window, const QSize& box, const QRect& available);

protected:
    void showEvent(QShowEvent* event) override;
};
