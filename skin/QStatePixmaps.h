#pragma once

#include <QPixmap>

// The four state pictures of a skinned control and the choice among them.
class QStatePixmaps
{
public:
    enum State { StateNormal = 0, StateOver = 1, StateDown = 2 };

    void load(const QPixmap& normal, const QPixmap& over, const QPixmap& down, const QPixmap& disable);
    // The disable picture for a disabled control, else the one of the state.
    const QPixmap& pick(bool enabled, int state) const;

private:
    QPixmap m_pixNormal;
    QPixmap m_pixDown;
    QPixmap m_pixOver;
    QPixmap m_pixDisable;
};
