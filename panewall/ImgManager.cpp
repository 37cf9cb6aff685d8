/*
 * Fills one shared map from image key to pixmap on the first request, looking each image up in the
 * embedded resources.
 */
#include "ImgManager.h"

#include <QFile>

ImgManager::ImageMap* ImgManager::s_instance = nullptr;

namespace {
const char* const kImageKeys[] = {
    "FullScreen_normal", "FullScreen_over", "FullScreen_down",
    "Close_normal",      "Close_over",      "Close_down",
};
}

QString ImgManager::ResourcePath(const QString& key)
{
    for (const char* suffix : {".bmp", ".png"}) {
        const QString path = QStringLiteral(":/toolbar/") + key + QLatin1String(suffix);
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

ImgManager::ImageMap* ImgManager::instance()
{
    // Built on demand rather than as a static object, because a QPixmap needs the GUI application
    // to exist first.
    if (!s_instance) {
        s_instance = new ImageMap;
        for (const char* key : kImageKeys)
            s_instance->insert(QString::fromLatin1(key), new QPixmap(ResourcePath(QString::fromLatin1(key))));
    }
    return s_instance;
}
