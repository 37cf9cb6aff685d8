#pragma once

// The edit state of the device manager dialog's record fields.
enum DeviceEditState {
    EditStateView = 0,   // the fields show the current row's record, read-only
    EditStateAdd = 1,    // the fields were emptied for a new device
    EditStateModify = 2, // the fields hold the current row's record, editable
};
