/*
 * Adapts a form's controls to a window wider than the form, by moving some and stretching others
 * on each resize. The starting rectangles are recorded once, so Follow must be called while the
 * window still has the form's width and layout. The window owns the follower as its QObject
 * parent.
 */
#include "QWiderForm.h"

#include "QDlgSkin.h"

#include <QEvent>

QWiderForm* QWiderForm::Follow(QDlgSkin* window, const QList<QWidget*>& moving, const QList<QWidget*>& stretching)
{
    return new QWiderForm(window, moving, stretching);
}

QWiderForm::QWiderForm(QDlgSkin* window, const QList<QWidget*>& moving, const QList<QWidget*>& stretching)
    : QObject(window)
    , m_window(window)
    , m_formWidth(window->width())
{
    for (QWidget* control : moving)
        m_moving.append({control, control->geometry()});
    for (QWidget* control : stretching)
        m_stretching.append({control, control->geometry()});
    window->installEventFilter(this);
}

void QWiderForm::place()
{
    // Measured from the recorded width, so repeated resizes add no drift: a form of 600 in a
    // window of 750 gives 150, and a narrower window gives 0.
    const int wider = qMax(0, m_window->width() - m_formWidth);
    for (const auto& [control, formRect] : m_moving)
        control->setGeometry(formRect.translated(wider, 0));
    for (const auto& [control, formRect] : m_stretching)
        control->setGeometry(formRect.adjusted(0, 0, wider, 0));
    m_window->applyStateRoundMask();
}

bool QWiderForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        place();
    // Lets the window go on to handle the resize itself.
    return false;
}
