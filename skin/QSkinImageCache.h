#pragma once

#include <QPixmap>
#include <QString>

// One cached image: the pixmap (owned by the cache), the file it came from, and how many state
// images of skinned windows hold it.
struct _ImageInfo
{
    QPixmap* image = nullptr;
    QString path;
    int useCount = 0;
};

// The process-wide image cache of the skinned windows: one pixmap per image path, counted by use.
// GUI thread only; not locked.
class QSkinImageCache
{
public:
    QSkinImageCache() = delete;

    // The cached pixmap of the path (one more use), else the file loaded and cached with one use.
    // An empty path or a file that does not load gives null and false, and caches nothing.
    static bool Acquire(const QString& path, QPixmap*& image);
    // Gives back one use of a cached pixmap; at no uses left the entry and its pixmap are deleted.
    // A null or unknown pixmap is ignored.
    static void Release(const QPixmap* image);
    // Deletes every entry (at exit, before the QApplication goes). Skinned windows still alive lose
    // their state images and keep the base painting.
    static void Clear();

    static int Count();
    // The use count of the entry for the path, 0 when none.
    static int UseCount(const QString& path);
};
