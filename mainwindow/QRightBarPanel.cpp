/*
 * Emits active_post when a panel should be toggled and leaves the geometry to the receiver.
 */
#include "QRightBarPanel.h"

#include <QMouseEvent>

QRightBarPanel::QRightBarPanel(QWidget* parent)
    : QDlgSkin(parent)
{
}

bool QRightBarPanel::IsInTitleBand(const QRect& band, int y)
{
    // A band with top 5 and height 20 accepts y from 5 to 24; a band that was never set accepts
    // nothing.
    return !band.isNull() && y >= band.top() && y <= band.top() + band.height() - 1;
}

void QRightBarPanel::on_expand()
{
    emit active_post(this, false);
}

void QRightBarPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (IsInTitleBand(m_rcTitleBand, qRound(event->position().y())))
        emit active_post(this, false);
}
