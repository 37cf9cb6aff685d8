/*
 * Maps the dialog's edit state to button texts and flags, without touching any widget.
 */
#include "QDevEditButtons.h"

#include <QObject>

QDevEditButtons QDevEditButtons::ForState(DeviceEditState state, bool hasSelection, bool anyChecked)
{
    QDevEditButtons b;
    b.addText = state == EditStateAdd ? QObject::tr("Save") : QObject::tr("Add");
    b.modifyText = state == EditStateModify ? QObject::tr("Save") : QObject::tr("Update");
    // Flags a case does not set keep their false default: deleting is offered only while viewing,
    // and adding and modifying never both lead to a save.
    switch (state) {
    case EditStateView:
        b.addEnabled = true;
        b.modifyEnabled = hasSelection;
        b.delEnabled = anyChecked;
        break;
    case EditStateAdd:
        b.addEnabled = true;
        b.resetVisible = true;
        b.controlsEnabled = true;
        break;
    case EditStateModify:
        b.resetVisible = true;
        b.modifyEnabled = hasSelection;
        b.controlsEnabled = true;
        break;
    }
    return b;
}
