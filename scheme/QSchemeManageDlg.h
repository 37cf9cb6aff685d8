#pragma once

#include "QDlgSkin.h"

// Stand-in for the scheme dialog until it is built: a hidden skinned window that its owner
// prepares and shows; it shows nothing of its own yet.
class QSchemeManageDlg : public QDlgSkin
{
public:
    explicit QSchemeManageDlg(QWidget* parent) : QDlgSkin(parent) {}

    void Init() {}
};
