/*
 * Keeps four pictures and picks one by reference; being disabled outranks the state, and an
 * unknown state number gives the normal picture.
 */
#include "QStatePixmaps.h"

void QStatePixmaps::load(const QPixmap& normal, const QPixmap& over, const QPixmap& down, const QPixmap& disable)
{
    m_pixNormal = normal;
    m_pixOver = over;
    m_pixDown = down;
    m_pixDisable = disable;
}

const QPixmap& QStatePixmaps::pick(bool enabled, int state) const
{
    if (!enabled)
        return m_pixDisable;
    if (state == StateDown)
        return m_pixDown;
    if (state == StateOver)
        return m_pixOver;
    return m_pixNormal;
}
