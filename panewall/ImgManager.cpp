#include "ImgManager.h"

ImgManager::ImageMap* ImgManager::s_instance = nullptr;

namespace {
const char* const kImageKeys[] = {
    "FullScreen_normal", "FullScreen_over", "FullScreen_down",
    "Close_normal",      "Close_over",      "Close_down",
};
}

QString ImgManager::ResourcePath(const QString& key)
{
    return QStringLiteral(":/toolbar/%1.png").arg(key);
}

ImgManager::ImageMap* ImgManager::instance()
{
    if (!s_instance) {
        s_instance = new ImageMap;
        for (const char* key : kImageKeys)
            s_instance->insert(QString::fromLatin1(key), new QPixmap(ResourcePath(QString::fromLatin1(key)), "PNG"));
    }
    return s_instance;
}
