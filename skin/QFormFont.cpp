#include "QFormFont.h"

#include <QFont>
#include <QWidget>

namespace {

void SetOwnFontInPixels(QWidget* widget)
{
    if (!widget->testAttribute(Qt::WA_SetFont))
        return; // inherits from its parent, which is converted itself
    QFont font = widget->font();
    const int points = font.pointSize();
    if (points <= 0)
        return; // already in pixels
    font.setPixelSize(points);
    widget->setFont(font);
}

} // namespace

void QFormFont::PointsAsPixels(QWidget* form)
{
    if (!form)
        return;
    SetOwnFontInPixels(form);
    for (QWidget* child : form->findChildren<QWidget*>())
        SetOwnFontInPixels(child);
}
