#pragma once

// One message the logic posted, to the main window or the device tree, as the logic tests record it.

#include "LogicFixtureBase.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstring>

struct PostedMessage
{
    bool toDeviceTree;
    quint32 message;
    quint32 wParam;
    quint32 lParam;

    bool operator==(const PostedMessage& other) const
    {
        return toDeviceTree == other.toDeviceTree && message == other.message && wParam == other.wParam
            && lParam == other.lParam;
    }
};

inline char* toString(const PostedMessage& posted)
{
    return qstrdup(QByteArray(posted.toDeviceTree ? "tree " : "main ") + QByteArray::number(posted.message)
                   + "(" + QByteArray::number(posted.wParam) + ",0x" + QByteArray::number(posted.lParam, 16)
                   + ")");
}

using Messages = QList<PostedMessage>;

// The posts a fixture recorded, each marked whether it went to the device tree's stand-in.
inline Messages PostedMessages(const LogicFixtureBase& fixture, const QList<LogicFixtureBase::Post>& posts)
{
    Messages messages;
    for (const LogicFixtureBase::Post& post : posts) {
        messages.append(PostedMessage{post.receiver == fixture.deviceTreeStandIn(), post.posted.message,
                                      post.posted.wParam, post.posted.lParam});
    }
    return messages;
}
