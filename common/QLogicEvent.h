#pragma once

#include <QEvent>

// The event that worker threads, SDK callbacks and windows post to a receiver
// (QCommon::PostMessage). A receiver recognises it in customEvent() by its type and then
// dispatches on message (LogicMessages.h).
class QLogicEvent : public QEvent
{
public:
    static constexpr QEvent::Type EventType = static_cast<QEvent::Type>(QEvent::User + 1);

    QLogicEvent(quint32 msg, quint32 w, quint32 l);
    ~QLogicEvent() override;

    quint32 message;
    quint32 wParam;
    quint32 lParam;
};
