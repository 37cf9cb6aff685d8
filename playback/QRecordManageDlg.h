#pragma once

#include "QDlgSkin.h"

// Stand-in for the playback window until it is built: a hidden skinned window that its owner
// prepares and shows; it shows nothing of its own yet.
class QRecordManageDlg : public QDlgSkin
{
public:
    explicit QRecordManageDlg(QWidget* parent) : QDlgSkin(parent) {}

    void Init() {}
};
