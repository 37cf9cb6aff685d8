#pragma once

#include "DeviceEditState.h"

#include <QString>

// What the record buttons and fields of the device manager dialog show in each edit state.
struct QDevEditButtons
{
    QString addText;      // translated
    bool addEnabled = false;
    bool resetVisible = false;
    QString modifyText;   // translated
    bool modifyEnabled = false;
    bool delEnabled = false;
    bool controlsEnabled = false;

    // hasSelection: the table has a selected row; anyChecked: a row's box is checked.
    static QDevEditButtons ForState(DeviceEditState state, bool hasSelection, bool anyChecked);
};
