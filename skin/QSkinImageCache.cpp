/*
 * Shares loaded pixmaps by path and counts their users. Each successful Acquire needs one Release
 * with the same pointer, and the last Release deletes the pixmap. Clear deletes regardless of the
 * counts, so pointers handed out earlier become invalid.
 */
#include "QSkinImageCache.h"

#include <QList>

namespace {
QList<_ImageInfo> g_lstLoadedPixmap;

int indexOfImage(const QPixmap* image)
{
    for (int i = 0; i < g_lstLoadedPixmap.size(); ++i) {
        if (g_lstLoadedPixmap[i].image == image)
            return i;
    }
    return -1;
}
}

bool QSkinImageCache::Acquire(const QString& path, QPixmap*& image)
{
    image = nullptr;
    if (path.isEmpty())
        return false;
    for (_ImageInfo& entry : g_lstLoadedPixmap) {
        // Paths are compared as text, so two spellings of one file make two entries.
        if (entry.path == path) {
            ++entry.useCount;
            image = entry.image;
            return true;
        }
    }
    auto* loaded = new QPixmap;
    if (!loaded->load(path)) {
        delete loaded;
        return false;
    }
    // The list holds pointers to pixmaps on the heap, so growing or shrinking it leaves the
    // callers' pointers valid.
    g_lstLoadedPixmap.append(_ImageInfo{loaded, path, 1});
    image = loaded;
    return true;
}

void QSkinImageCache::Release(const QPixmap* image)
{
    if (!image)
        return;
    const int index = indexOfImage(image);
    if (index < 0)
        return;
    // After two Acquires the first Release leaves a count of 1 and the pixmap stays; the second
    // reaches 0.
    if (--g_lstLoadedPixmap[index].useCount > 0)
        return;
    delete g_lstLoadedPixmap[index].image;
    g_lstLoadedPixmap.removeAt(index);
}

void QSkinImageCache::Clear()
{
    for (const _ImageInfo& entry : g_lstLoadedPixmap)
        delete entry.image;
    g_lstLoadedPixmap.clear();
}

int QSkinImageCache::Count()
{
    return g_lstLoadedPixmap.size();
}

int QSkinImageCache::UseCount(const QString& path)
{
    for (const _ImageInfo& entry : g_lstLoadedPixmap) {
        if (entry.path == path)
            return entry.useCount;
    }
    return 0;
}
