/*
 * Carries three numbers to a receiver under one fixed event type.
 */
#include "QLogicEvent.h"

QLogicEvent::QLogicEvent(quint32 msg, quint32 w, quint32 l)
    : QEvent(EventType), message(msg), wParam(w), lParam(l)
{
}

QLogicEvent::~QLogicEvent() = default;
