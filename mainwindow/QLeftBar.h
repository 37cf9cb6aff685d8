#pragma once

#include "QDlgSkin.h"

// The skinned strip down the left edge of the main window; dragging it moves the main window.
class QLeftBar : public QDlgSkin
{
public:
    explicit QLeftBar(QDlgSkin* parent);
};
