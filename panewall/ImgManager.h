#pragma once

#include "PaneWallGlobal.h"

#include <QMap>
#include <QPixmap>
#include <QString>

// Process-wide cache of the pane button images, loaded once on first use and kept until the
// process ends. Every key is present; an image missing from the resources is a null pixmap.
class PANEWALL_EXPORT ImgManager
{
public:
    using ImageMap = QMap<QString, QPixmap*>;

    static ImageMap* instance();

    // Resource path of the image stored under key: its BMP, else its PNG; empty when neither
    // was embedded.
    static QString ResourcePath(const QString& key);

private:
    static ImageMap* s_instance;
};
